#pragma once
// The board builder: an authoring screen on which a designer draws board layouts cell by cell.
//
// At start it lists every board record under "Boards" (a button each, which loads that board) and
// every token kind under "Tokens" (the palette). A loaded board shows as a grid of square cell
// buttons; a click on a cell clears it if it holds a kind, else paints the selected kind on it.
// A kind shows as the picture its token view shows (not its highlight, which may come first).
// The selected palette entry's image is tinted green, the others white; a child of the entry named
// "Selected", when there is one, shows only on the selected entry. An entry with a child "Icon"
// shows its kind there, apart from the tinted image, so a tint never recolours the kind.
// Save turns the grid into a board record and keeps it as "Boards/<name>", the name typed in
// newBoardName, where the game and the list find it at once.
//
// What the designer is told, on messageLabel and in the log:
//   - a name that is not a plain name (BoardStore) is refused and nothing is written;
//   - a name already stored is only replaced by a second click of Save with nothing changed in
//     between (no paint, clear, load or edit of the name); a name that differs from a stored one
//     only in case is refused, as some systems keep both in one file;
//   - Save before any board is loaded is ignored;
//   - a board whose size is not 1 to MAX_SIDE a side is not loaded, and cells of a loaded board that
//     lie outside its width x height are skipped (so a save leaves them out).
//
// Cells are squares of side s = the smaller of the grid's width / width and height / height as
// authored, so a tall board stays inside the grid too. The grid is then fitted to the cells (s width
// by s height, centred where the authored grid was), and cell (x, y) sits at (s x, s y) from its
// bottom left.
//
// Play opens a playtest (Playtest) of the grid as drawn, saved or not, with the picture of the level
// typed in levelNumber, else of the first level that plays the loaded board, else of the first
// level; Back returns here with the grid, its name and that level as they were. Place makes the
// level typed in levelNumber play the stored board named in newBoardName (LevelStore), and
// levelsLabel lists the levels that play the loaded board.
//
// Undo (Ctrl+Z) takes back the last paint or clear, Redo (Ctrl+Y) does it again; a new paint or
// clear forgets what was undone, and showing another board forgets both.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/TextInput.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/Token.h"

namespace Game::Tools {

// One cell of the grid: its button and the kind painted on it, or none.
struct BuilderCell {
    Engine::Handle<Engine::UI::Button> btn;
    Engine::AssetPtr<Token> token;
};

// One entry of the palette: its button and its kind.
struct PaletteEntry {
    Engine::Handle<Engine::UI::Button> btn;
    Engine::AssetPtr<Token> cell;
};

class BoardBuilder : public Engine::Component {
public:
    static constexpr int MAX_SIDE = BoardConfiguration::MAX_SIDE;  // the game's own limit

    // Authored.
    Engine::AssetPtr<Engine::Sprite> emptySprite;
    // Templates, hidden at start; the cell's copies go into grid, the others' beside the template.
    Engine::Handle<Engine::UI::Button> cellPrefab;
    Engine::Handle<Engine::UI::Button> saveButton;
    Engine::Handle<Engine::UI::Button> boardButton;
    Engine::Handle<Engine::UI::Button> selectCellButton;
    Engine::Handle<Engine::UI::TextInput> newBoardName;
    Engine::Handle<Engine::UI::RectTransform> grid;
    Engine::Handle<Engine::UI::Label> messageLabel;
    Engine::Handle<Engine::UI::Button> playButton;
    Engine::Handle<Engine::UI::Button> placeButton;
    Engine::Handle<Engine::UI::TextInput> levelNumber;
    Engine::Handle<Engine::UI::Label> levelsLabel;
    // The grid's size; a loaded board's replaces it.
    int width = 7;
    int height = 7;

    // Shows the board "Boards/<boardName>" in the grid.
    void LoadBoard(const std::string& boardName);
    // Selects the entry, or deselects it when it is the selected one.
    void SelectCell(const PaletteEntry& entry);
    // Clears the cell at column x, row y, or paints the selected kind on it.
    void OnCellClick(int x, int y);
    void Undo();
    void Redo();
    // Keeps the grid as the board named in newBoardName, after the checks above.
    void SaveBoard();
    // Plays the grid as drawn (see above); ignored before a board is loaded.
    void PlayBoard();
    // Makes the level in levelNumber play the board named in newBoardName, which must be stored.
    void PlaceInLevel();
    // The level whose picture a playtest paints.
    int PlaytestLevel() const;

    // The record the grid describes: every cell, column by column and from row 0 upwards, and
    // each kind on the grid once, in the order of that walk. Empty when no board is loaded.
    BoardConfiguration BuildBoard() const;

    bool HasBoard() const { return board.has_value(); }
    // The cell at column x, row y of the loaded board; std::out_of_range outside it or without one.
    const BuilderCell& CellAt(int x, int y) const;
    const std::optional<PaletteEntry>& SelectedCell() const { return selectedCell; }
    const std::vector<PaletteEntry>& Palette() const { return palette; }
    // The board list's buttons, in the loader's order of the boards.
    const std::vector<Engine::Handle<Engine::UI::Button>>& BoardButtons() const { return boardButtons; }
    // The last message for the designer.
    const std::string& Message() const { return message; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<BoardBuilder>(
            "BoardBuilder", Field("emptySprite", &BoardBuilder::emptySprite),
            Field("cellPrefab", &BoardBuilder::cellPrefab), Field("saveButton", &BoardBuilder::saveButton),
            Field("boardButton", &BoardBuilder::boardButton),
            Field("selectCellButton", &BoardBuilder::selectCellButton),
            Field("newBoardName", &BoardBuilder::newBoardName), Field("grid", &BoardBuilder::grid),
            Field("messageLabel", &BoardBuilder::messageLabel), Field("playButton", &BoardBuilder::playButton),
            Field("placeButton", &BoardBuilder::placeButton), Field("levelNumber", &BoardBuilder::levelNumber),
            Field("levelsLabel", &BoardBuilder::levelsLabel), Field("width", &BoardBuilder::width),
            Field("height", &BoardBuilder::height));
    }

protected:
    void Start() override;
    void Update() override;

private:
    static constexpr std::size_t MAX_HISTORY = 1000;
    // One paint or clear: the cell and its kind before and after.
    struct CellEdit {
        int x = 0, y = 0;
        Engine::AssetPtr<Token> before, after;
    };

    // What a token kind looks like: the picture of the token view on its template's root, else the
    // sprite of the first sprite renderer in the template.
    static Engine::AssetPtr<Engine::Sprite> SpriteOf(const Engine::AssetPtr<Token>& token);
    // Shows the record in the grid; the name goes into newBoardName.
    void ShowRecord(const BoardConfiguration& record, const std::string& name);
    // Lists on levelsLabel the levels that play the board of that name.
    void ShowLevelsUsing(const std::string& name);
    // The level number typed in levelNumber, when it is one.
    std::optional<int> TypedLevel() const;
    // Takes the last edit of from back (or, redoing, again) and keeps it on to.
    void MoveEdit(std::vector<CellEdit>& from, std::vector<CellEdit>& to, bool redo);
    // Puts the kind (or none) on the cell and shows it.
    void SetCell(int x, int y, const Engine::AssetPtr<Token>& token);
    void ShowOn(const BuilderCell& cell, const Engine::AssetPtr<Engine::Sprite>& sprite) const;
    void RefreshBoardList();
    void BuildPalette();
    void ClearGrid();
    // Fits the grid to a width x height board and returns the side of a cell.
    float FitGrid();
    void Tell(std::string text, bool problem);
    // Anything that makes a pending replace-confirmation stale.
    void Edited() { ++edits; }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y);
    }

    // What the builder made and did in its session: its buttons (which its set-up and loads
    // destroy), the board drawn and its history. A copy starts a session of its own with none of
    // them, so its set-up never destroys the original's buttons.
    Engine::NotCopied<std::optional<PaletteEntry>> selectedCell;
    // width x height cells, column x then row y; none until a board is loaded.
    Engine::NotCopied<std::optional<std::vector<BuilderCell>>> board;
    Engine::NotCopied<std::vector<PaletteEntry>> palette;
    Engine::NotCopied<std::vector<Engine::Handle<Engine::UI::Button>>> boardButtons;
    Engine::NotCopied<std::string> message;
    // The name a first Save found taken, and the edit count then: a second Save replaces it only
    // while both still hold.
    Engine::NotCopied<std::optional<std::pair<std::string, int>>> replacePending;
    // The grid's authored size and position, which every fitting starts from. The grid is not the
    // builder's to copy, so a copy takes over what the original found.
    std::optional<std::pair<Engine::Vector2, Engine::Vector3>> authoredGrid;
    Engine::NotCopied<int> edits;
    Engine::NotCopied<std::vector<CellEdit>> done;
    Engine::NotCopied<std::vector<CellEdit>> undone;
    Engine::NotCopied<std::vector<Engine::UI::Shortcut>> shortcuts;  // taken from the keyboard each frame
    // The stored board last loaded or saved, whose levels levelsLabel lists.
    Engine::NotCopied<std::string> loadedName;
};

}  // namespace Game::Tools
