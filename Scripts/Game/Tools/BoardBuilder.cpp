/*
 * Lets a designer load a board, paint token kinds onto its cells, and save it, playtest it or
 * place it in a level. Start wires the buttons, fills the board list and the palette, and restores
 * a board coming back from a playtest. LoadBoard checks a stored record and hands it to
 * ShowRecord, which rebuilds the grid; clicks, undo and redo then change cells through SetCell,
 * and BuildBoard turns the grid back into a record for SaveBoard and PlayBoard. The optional
 * `board` is the state they share: while it is empty, there is nothing to edit, save or play.
 */
#include "Scripts/Game/Tools/BoardBuilder.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "Engine/Assets/Json.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Image.h"
#include "Scripts/Game/BoardChains.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Game/Tools/BoardStore.h"
#include "Scripts/Game/Tools/LevelStore.h"
#include "Scripts/Game/Tools/Playtest.h"

namespace Game::Tools {
namespace {

using Engine::GameObject;
using Engine::UI::Button;
using Engine::UI::RectTransform;

constexpr Engine::Color SELECTED_TINT{0, 1, 0, 1};
constexpr Engine::Color UNSELECTED_TINT{1, 1, 1, 1};
constexpr std::string_view SELECTED_MARK = "Selected";
constexpr std::string_view ICON = "Icon";

// The tint on the entry's image, and its "Selected" mark when it has one: a green tint alone does
// not show on a green kind.
void ShowSelected(const Engine::Handle<Button>& button, bool selected) {
    if (!button) return;
    if (Engine::UI::Image* image = button->TargetImage()) image->color = selected ? SELECTED_TINT : UNSELECTED_TINT;
    if (GameObject* mark = button->gameObject().FindChild(SELECTED_MARK)) mark->SetActive(selected);
}

// One kind, whether or not both came from the same load: after a save the cache is refreshed, and
// kinds loaded since are new objects for the same file.
bool SameKind(const Engine::AssetPtr<Token>& a, const Engine::AssetPtr<Token>& b) {
    // Two null kinds already match by the first test. The path must not be empty, or two different
    // kinds that come from no file would count as one.
    return a == b || (a && b && !a->Path().empty() && a->Path() == b->Path());
}

// A copy of a template, shown, at scale 1, under parent.
GameObject& CopyOf(const Button& original, GameObject* parent) {
    GameObject& copy = GameObject::Instantiate(original.gameObject(), parent);
    copy.SetActive(true);
    copy.SetLocalScale(Engine::Vector3::One());
    return copy;
}

// Why a board can start with no chain of three, or empty when it cannot. The game reshuffles a
// board built without a chain, and a board whose kinds were drawn at random may come out any way,
// so only a board that no arrangement of its tokens on its cells gives a chain can start without
// one: no kind has three tokens, or stones and holes leave no three token cells touching. Judged
// on the cells as painted; a token painted over a hole falls, and the game judges again at rest.
std::string NoChainReason(const BoardConfiguration& record) {
    BoardChains::Kinds kinds;
    kinds.columns = record.width;
    kinds.rows = record.height;
    // Null stands for a cell that offers nothing to a chain, either empty or holding a stone. Rows
    // follow one another, so on a board 7 wide the cell (2, 3) is at 3 * 7 + 2 = 23.
    kinds.cells.assign(static_cast<std::size_t>(record.width) * static_cast<std::size_t>(record.height), nullptr);
    // Only the top edge is checked here, so x must lie within the width and neither coordinate may
    // be negative; the records from BuildBoard meet this.
    for (const CellPosition& cell : record.cells)
        if (cell.token && !cell.token->isStatic && cell.position.y < record.height)
            kinds.cells[static_cast<std::size_t>(cell.position.y * record.width + cell.position.x)] = cell.token.get();
    if (BoardChains::CanHoldChain(kinds)) return {};
    // Reached only when no chain is possible. One kind with three tokens proves that the number of
    // tokens is not what is lacking, so the shape of the free cells must be.
    for (const Token* kind : kinds.cells)
        if (kind != nullptr && std::count(kinds.cells.begin(), kinds.cells.end(), kind) >= 3)
            return "stones and holes leave no three token cells touching";
    return "no kind has three tokens";
}

}  // namespace

void BoardBuilder::Start() {
    // The callbacks hold a handle and test it before use, so a click that arrives after the
    // builder is gone does nothing.
    const Engine::Handle<BoardBuilder> self(this);
    std::string missing;
    // Collects the names of unset fields, so that one error line lists them together, as in
    // "cellPrefab, grid". Start then goes on with what is set; playButton and placeButton are not
    // listed and may be left out.
    auto require = [&missing](bool present, const char* field) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(field);
    };
    require(static_cast<bool>(cellPrefab), "cellPrefab");
    require(static_cast<bool>(saveButton), "saveButton");
    require(static_cast<bool>(boardButton), "boardButton");
    require(static_cast<bool>(selectCellButton), "selectCellButton");
    require(static_cast<bool>(newBoardName), "newBoardName");
    require(static_cast<bool>(grid), "grid");
    if (!missing.empty())
        Engine::Log::Error(fmt::format("Board builder: no {0} set on \"{1}\"", missing, gameObject().Name()));

    if (saveButton)
        saveButton->OnClick.Subscribe([self] {
            if (self) self->SaveBoard();
        });
    if (newBoardName)
        newBoardName->OnValueChanged.Subscribe([self](const std::string&) {
            if (self) self->Edited();
        });
    if (playButton)
        playButton->OnClick.Subscribe([self] {
            if (self) self->PlayBoard();
        });
    if (placeButton)
        placeButton->OnClick.Subscribe([self] {
            if (self) self->PlaceInLevel();
        });
    for (const Engine::Handle<Button>* template_ : {&cellPrefab, &selectCellButton, &boardButton})
        if (*template_) (*template_)->gameObject().SetActive(false);

    Engine::UI::Keyboard::Current().TakeShortcuts(shortcuts);  // pressed before the builder opened
    RefreshBoardList();
    BuildPalette();
    if (std::optional<PlaytestSession> back = Playtest::TakeReturned()) {
        if (levelNumber) levelNumber->SetText(std::to_string(back->pictureLevel));
        ShowRecord(*back->board, back->boardName);
        ShowLevelsUsing(BoardStore::FindStored(back->boardName).value_or(""));
        // Comes after ShowRecord, whose own message it replaces.
        Tell(fmt::format("Back from playing \"{0}\"", back->boardName), false);
    }
}

void BoardBuilder::RefreshBoardList() {
    for (const auto& button : boardButtons)
        if (button) GameObject::Destroy(button->gameObject());
    boardButtons.clear();
    if (!boardButton) return;

    const Engine::Handle<BoardBuilder> self(this);
    // A board at "Boards/Easy/Cross" is listed as "Easy/Cross", and LoadBoard puts the folder back
    // in front of that name.
    const std::string prefix = std::string(BoardStore::FOLDER) + "/";
    for (const auto& record : Engine::Resources::LoadAll<BoardConfiguration>(BoardStore::FOLDER)) {
        // The path below "Boards", which is the asset's name unless it sits in a subfolder.
        const std::string name = record->Path().substr(prefix.size());
        GameObject& copy = CopyOf(*boardButton, boardButton->gameObject().Parent());
        copy.SetName(name);
        if (auto* label = copy.GetComponentInChildren<Engine::UI::Label>(true)) label->text = name;
        Button* button = copy.GetComponent<Button>();
        button->OnClick.Subscribe([self, name] {
            if (self) self->LoadBoard(name);
        });
        boardButtons.emplace_back(button);
    }
}

// Runs once, from Start. The entries keep the kinds loaded here even after SaveBoard has emptied
// the cache, so a board loaded later can hold other objects for the same files. That is why
// BuildBoard compares kinds with SameKind.
void BoardBuilder::BuildPalette() {
    if (!selectCellButton) return;
    const Engine::Handle<BoardBuilder> self(this);
    for (const auto& token : Engine::Resources::LoadAll<Token>("Tokens")) {
        GameObject& copy = CopyOf(*selectCellButton, selectCellButton->gameObject().Parent());
        copy.SetName(token->Name());
        Button* button = copy.GetComponent<Button>();
        // The kind shows on the entry's "Icon" when it has one, apart from the image that is tinted
        // on selection, so a selected kind keeps its own colours.
        GameObject* icon = copy.FindChild(ICON);
        Engine::UI::Image* image = icon != nullptr ? icon->GetComponent<Engine::UI::Image>() : button->TargetImage();
        if (image != nullptr) image->sprite = SpriteOf(token);
        const PaletteEntry entry{button, token};
        button->OnClick.Subscribe([self, entry] {
            if (self) self->SelectCell(entry);
        });
        palette.push_back(entry);
    }
}

// Prefers the picture named by the template's TokenView and falls back to the first renderer
// found. Null means that the kind, its template or a renderer is lacking, and ShowOn then leaves
// the image without a sprite.
Engine::AssetPtr<Engine::Sprite> BoardBuilder::SpriteOf(const Engine::AssetPtr<Token>& token) {
    if (!token || !token->prefab) return nullptr;
    const GameObject& root = token->prefab->Root();
    // A token view's own picture; its highlight may well be the first renderer, drawn behind it.
    if (const auto* view = root.GetComponent<TokenView>(); view != nullptr && view->sprite) return view->sprite->sprite;
    const auto* renderer = root.GetComponentInChildren<Engine::SpriteRenderer>(true);
    return renderer != nullptr ? renderer->sprite : nullptr;
}

void BoardBuilder::ShowOn(const BuilderCell& cell, const Engine::AssetPtr<Engine::Sprite>& sprite) const {
    if (!cell.btn) return;
    if (Engine::UI::Image* image = cell.btn->TargetImage()) image->sprite = sprite;
}

// The buttons are destroyed first, because `board` holds the handles needed to reach them.
void BoardBuilder::ClearGrid() {
    if (!board) return;
    for (const BuilderCell& cell : *board)
        if (cell.btn) GameObject::Destroy(cell.btn->gameObject());
    board.reset();
}

// All checks come before ShowRecord, so a load that fails leaves the present grid and its history
// as they were. The name field gets the record's own name, while the levels are looked up by the
// path below the folder.
void BoardBuilder::LoadBoard(const std::string& boardName) {
    const auto record = Engine::Resources::Load<BoardConfiguration>(std::string(BoardStore::FOLDER) + "/" + boardName);
    if (!record) return Tell(fmt::format("There is no board \"{0}\"", boardName), true);
    // Must hold before the grid is drawn, since FitGrid divides by both sides.
    if (!record->HasPlayableSize())
        return Tell(fmt::format("\"{0}\" is {1}x{2}: a side must be {3} to {4}", boardName, record->width,
                                record->height, BoardConfiguration::MIN_SIDE, MAX_SIDE),
                    true);
    if (!grid || !cellPrefab) return Tell("The builder has no grid or cell to draw with", true);

    ShowRecord(*record, record->Name());
    ShowLevelsUsing(boardName);
}

void BoardBuilder::ShowRecord(const BoardConfiguration& record, const std::string& name) {
    if (newBoardName) newBoardName->SetText(name);
    // Counts as a change, so a replacement that was asked for before this load is not confirmed by
    // the next Save.
    Edited();
    width = record.width;
    height = record.height;
    ClearGrid();
    // The stored edits name cells of the grid just destroyed. Kept, they would put old tokens on
    // the new board, or index past its end when it is smaller.
    done.clear();
    undone.clear();
    board.emplace(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));

    // Needs the new width and height, which are set above.
    const float s = FitGrid();
    const Engine::Handle<BoardBuilder> self(this);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            GameObject& copy = CopyOf(*cellPrefab, &grid->gameObject());
            copy.SetName(fmt::format("Cell {0},{1}", x, y));
            // Measured from the grid's bottom left, whatever the template says.
            RectTransform* rect = copy.GetComponent<RectTransform>();
            if (rect == nullptr) rect = &copy.AddComponent<RectTransform>();
            rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
            // The cell's rectangle; a template may inset its image inside it, for a gap between cells.
            rect->size = {s, s};
            // With s = 50 the cell (2, 3) sits at (100, 150), since anchors and pivot are at the
            // bottom left.
            copy.SetLocalPosition({s * static_cast<float>(x), s * static_cast<float>(y), 0});
            Button* button = copy.GetComponent<Button>();
            button->OnClick.Subscribe([self, x, y] {
                if (self) self->OnCellClick(x, y);
            });
            BuilderCell& cell = (*board)[Index(x, y)];
            cell.btn = button;
            ShowOn(cell, emptySprite);
        }
    }

    std::string skipped;
    int skippedCount = 0;
    // Runs after the whole grid exists, so cells without an entry keep the empty picture. When two
    // entries name one cell, the later one wins.
    for (const CellPosition& entry : record.cells) {
        const Vector2Int at = entry.position;
        if (at.x < 0 || at.x >= width || at.y < 0 || at.y >= height) {
            skipped += fmt::format("{0}({1}, {2})", skippedCount++ == 0 ? "" : ", ", at.x, at.y);
            continue;
        }
        BuilderCell& cell = (*board)[Index(at.x, at.y)];
        cell.token = entry.token;
        ShowOn(cell, entry.token ? SpriteOf(entry.token) : emptySprite);
    }
    if (skippedCount > 0) {
        Engine::Log::Warning(fmt::format("Board builder: \"{0}\" has cells outside its {1}x{2} grid, skipped: {3}",
                                         record.Path().empty() ? name : record.Path(), width, height, skipped));
        return Tell(fmt::format("Skipped {0} cells outside {1}x{2}; a save drops them", skippedCount, width, height),
                    true);
    }
    Tell(fmt::format("Loaded \"{0}\"", name), false);
}

float BoardBuilder::FitGrid() {
    RectTransform& rect = *grid;
    GameObject& object = grid->gameObject();
    // Remembered at the first fit only. Every later fit starts again from the authored size and
    // position, or each board would shrink the area left by the one before.
    if (!authoredGrid) authoredGrid.emplace(rect.size, object.LocalPosition());
    rect.size = authoredGrid->first;
    const Engine::UI::Rect area = rect.GetRect();
    const float s = std::min(area.Width() / static_cast<float>(width), area.Height() / static_cast<float>(height));
    // Shrink to the cells and keep the centre: the rectangle grows about its pivot.
    const Engine::Vector2 change{s * static_cast<float>(width) - area.Width(),
                                 s * static_cast<float>(height) - area.Height()};
    rect.size = rect.size + change;
    const Engine::Vector3 at = authoredGrid->second;
    // Example: an area of 700x800 for 7x10 cells gives s = min(100, 80) = 80 and a change of
    // (-140, 0). With the pivot at the left edge the object moves right by 0.5 * 140 = 70, which
    // keeps the middle where it was.
    object.SetLocalPosition({at.x - (0.5f - rect.pivot.x) * change.x, at.y - (0.5f - rect.pivot.y) * change.y, at.z});
    return s;
}

// At most one entry is selected. The old mark is cleared first; a second click on the same entry
// stops there and leaves nothing selected.
void BoardBuilder::SelectCell(const PaletteEntry& entry) {
    if (selectedCell) {
        ShowSelected(selectedCell->btn, false);
        if (selectedCell->btn == entry.btn) {
            selectedCell.reset();
            return;
        }
    }
    ShowSelected(entry.btn, true);
    selectedCell = entry;
}

// A click on a filled cell empties it, whatever is selected; a click on an empty cell paints the
// selected kind. Changing one kind into another thus takes two clicks, and two steps of undo.
void BoardBuilder::OnCellClick(int x, int y) {
    if (!board || x < 0 || x >= width || y < 0 || y >= height) return;
    const Engine::AssetPtr<Token> before = (*board)[Index(x, y)].token;
    Engine::AssetPtr<Token> after;
    if (!before) {
        if (!selectedCell) return;
        after = selectedCell->cell;
    }
    SetCell(x, y, after);
    // At the limit the oldest edit is dropped, so the history never grows beyond MAX_HISTORY.
    if (done.size() == MAX_HISTORY) done.erase(done.begin());
    done.push_back({x, y, before, after});
    // A new edit starts from the present board, so the edits undone before it no longer fit and
    // cannot be redone.
    undone.clear();
}

// Checks neither the board nor the range, which is left to the callers. It also records no
// history, so that MoveEdit can use it without adding new edits.
void BoardBuilder::SetCell(int x, int y, const Engine::AssetPtr<Token>& token) {
    BuilderCell& cell = (*board)[Index(x, y)];
    ShowOn(cell, token ? SpriteOf(token) : emptySprite);
    cell.token = token;
    Edited();
}

void BoardBuilder::Undo() { MoveEdit(done, undone, false); }

void BoardBuilder::Redo() { MoveEdit(undone, done, true); }

// One edit travels between the two stacks and keeps both tokens. For a kind painted on an empty
// cell, undo sets the null in `before` and redo sets the kind in `after` again.
void BoardBuilder::MoveEdit(std::vector<CellEdit>& from, std::vector<CellEdit>& to, bool redo) {
    if (from.empty() || !board) return;
    // Copied, not referenced, because pop_back destroys the element.
    const CellEdit edit = from.back();
    from.pop_back();
    SetCell(edit.x, edit.y, redo ? edit.after : edit.before);
    to.push_back(edit);
}

void BoardBuilder::Update() {
    Engine::UI::Keyboard::Current().TakeShortcuts(shortcuts);
    // Applied in the order taken, and whatever is not Undo counts as Redo.
    for (const Engine::UI::Shortcut shortcut : shortcuts) shortcut == Engine::UI::Shortcut::Undo ? Undo() : Redo();
}

// Writes an entry for each cell, empty ones included, column by column: a 3x2 board gives six,
// starting (0, 0), (0, 1), (1, 0). The possible tokens are gathered anew from the grid, each kind
// once, so a kind that the loaded record listed but no cell holds is not carried over.
BoardConfiguration BoardBuilder::BuildBoard() const {
    BoardConfiguration record;
    if (!board) return record;
    record.width = width;
    record.height = height;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const Engine::AssetPtr<Token>& token = (*board)[Index(x, y)].token;
            const auto& kinds = record.possibleTokens;
            if (token && std::none_of(kinds.begin(), kinds.end(), [&](const auto& k) { return SameKind(k, token); }))
                record.possibleTokens.push_back(token);
            CellPosition cell;
            cell.token = token;
            cell.position = {x, y};
            record.cells.push_back(std::move(cell));
        }
    }
    return record;
}

void BoardBuilder::SaveBoard() {
    if (!board) return Tell("Load a board first: there is no grid to save", true);
    const std::string name = newBoardName ? newBoardName->Text() : std::string();
    if (const std::string problem = BoardStore::CheckName(name); !problem.empty()) return Tell(problem, true);

    const std::optional<std::string> stored = BoardStore::FindStored(name);
    // FindStored may return a name spelled in another case: with "Cross" stored, saving "cross" is
    // refused here and does not replace it.
    if (stored && *stored != name)
        return Tell(fmt::format("\"{0}\" differs from \"{1}\" only in case", name, *stored), true);
    // Replacing takes two clicks with the same name and no change between them. Painting, undoing
    // or typing in the name field calls Edited, after which the next click asks again.
    if (stored && !(replacePending && replacePending->first == name && replacePending->second == edits)) {
        replacePending.emplace(name, edits);
        return Tell(fmt::format("\"{0}\" exists: click Save again to replace it", name), false);
    }
    // Cleared before the write, so after a failed replacement the next click has to be confirmed
    // afresh.
    replacePending.reset();

    std::string failure;
    const BoardConfiguration record = BuildBoard();
    if (!BoardStore::Write(name, record, failure))
        return Tell(fmt::format("Could not save \"{0}\": {1}", name, failure), true);
    // Only a warning in the log: the board is already written, and the save counts as done.
    if (const std::string reason = NoChainReason(record); !reason.empty())
        Engine::Log::Warning(fmt::format("Board builder: \"{0}\" can start with no chain of three: {1}", name, reason));
    // A replaced board must not be served from the cache, and the list must show a new one.
    Engine::Resources::UnloadAll();
    RefreshBoardList();
    ShowLevelsUsing(name);
    // The click on Save took the focus; a designer saving variants goes on typing names.
    if (newBoardName) newBoardName->Focus();
    // `stored` was read before the write, so it still tells a replaced board from a new one.
    Tell(stored ? fmt::format("Replaced \"{0}\"", name) : fmt::format("Saved \"{0}\"", name), false);
}

// Plays the grid as painted, without storing it or checking its name. The session carries the
// board itself, and Start takes it up again on the way back, so unsaved edits survive the
// playtest.
void BoardBuilder::PlayBoard() {
    if (!board) return Tell("Load a board first: there is no grid to play", true);
    PlaytestSession session;
    session.board = std::make_shared<const BoardConfiguration>(BuildBoard());
    session.boardName = newBoardName ? newBoardName->Text() : std::string();
    session.pictureLevel = PlaytestLevel();
    if (!Playtest::Open(std::move(session))) Tell("The playtest scene could not be opened", true);
}

std::optional<int> BoardBuilder::TypedLevel() const {
    if (!levelNumber) return std::nullopt;
    const std::string& text = levelNumber->Text();
    // Six digits at most keep std::stoi within the range of int, so it cannot throw. Signs and
    // spaces give no level, while leading zeros are accepted: "007" is level 7.
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

// Tries the typed number if such a level exists, then the first level that plays the loaded board,
// then the lowest number. With levels 4, 2 and 9, a typed 50 and a board used nowhere, the result
// is 2; without any levels it is 1.
int BoardBuilder::PlaytestLevel() const {
    const auto levels = Engine::Resources::LoadAll<Level>(LevelStore::FOLDER);
    const std::optional<int> typed = TypedLevel();
    if (typed && std::any_of(levels.begin(), levels.end(), [&](const auto& l) { return l->number == *typed; }))
        return *typed;
    if (!loadedName.empty())
        if (const std::vector<int> using_ = LevelStore::LevelsUsing(loadedName); !using_.empty()) return using_.front();
    int first = 1;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (i == 0 || levels[i]->number < first) first = levels[i]->number;
    return first;
}

// Hands over only the name in the field and not the painted cells, so edits that were not saved do
// not reach the level.
void BoardBuilder::PlaceInLevel() {
    const std::optional<int> number = TypedLevel();
    if (!number) return Tell("Type the number of the level to place the board in", true);
    const std::string name = newBoardName ? newBoardName->Text() : std::string();
    std::string failure;
    if (!LevelStore::PlaceBoard(*number, name, failure))
        return Tell(fmt::format("Could not place \"{0}\" in level {1}: {2}", name, *number, failure), true);
    ShowLevelsUsing(name);
    Tell(fmt::format("Level {0} now plays \"{1}\"", *number, name), false);
}

void BoardBuilder::ShowLevelsUsing(const std::string& name) {
    // Set before the label is checked, because PlaytestLevel needs it even when there is no label.
    loadedName = name;
    if (!levelsLabel) return;
    std::string numbers;
    for (const int number : name.empty() ? std::vector<int>{} : LevelStore::LevelsUsing(name))
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
    levelsLabel->text = numbers.empty() ? "Played in no level" : "Played in levels " + numbers;
}

// Throws where OnCellClick would quietly return, so the caller must know that a board is loaded
// and that the cell lies on it.
const BuilderCell& BoardBuilder::CellAt(int x, int y) const {
    if (!board) throw std::out_of_range("Board builder: no board is loaded");
    if (x < 0 || x >= width || y < 0 || y >= height)
        throw std::out_of_range(
            fmt::format("Board builder: no cell ({0}, {1}) on a {2}x{3} board", x, y, width, height));
    return (*board)[Index(x, y)];
}

void BoardBuilder::Tell(std::string text, bool problem) {
    const std::string line = "Board builder: " + text;
    if (problem)
        Engine::Log::Warning(line);
    else
        Engine::Log::Info(line);
    // The label gets the text without the log's prefix, and must be set before the text is moved
    // away.
    if (messageLabel) messageLabel->text = text;
    message = std::move(text);
}

}  // namespace Game::Tools
