#pragma once
// Fits the game to the screen: the camera shows at least the width the layout was authored for,
// and every level's board is centred and sized in the board's area, with its tray and cell tiles
// behind it and the sprite mask over the rows above it, where new tokens wait. It also names the
// level being played ("Level 7") on a label, when one is authored.
//
// The area is centred on this component's object. Cells are square, as large as the area allows
// up to maxCellSize, so a small board has big tokens and an 8x8 board still fits. A cell that the
// layout leaves empty (a hole) gets no tile. Before the first level the tray shows an empty board
// of defaultColumns x defaultRows. The board is re-fitted when a level starts (after it is built:
// moving the board object moves its tokens with it).
#include <string>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/SpriteMask.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/UI/Label.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/Level.h"

namespace Game {

class GameLayout : public Engine::Component {
public:
    // Authored.
    Engine::Handle<Engine::Camera> cam;
    float minVisibleWidth = 9;  // world units the camera always shows across
    Engine::Handle<Board> board;
    Engine::Vector2 areaSize{8.6f, 7.4f};  // world units, centred on this object
    float maxCellSize = 1.15f;             // world units
    float trayPadding = 0.25f;             // world units between the outer cells and the tray's edge
    float tileSize = 0.94f;                // of a cell; the rest is the gap between tiles
    float maskHeight = 16;                 // world units covered above the board's top edge
    float maskLift = 0.05f;                // of a cell: the mask starts this far above the top edge
    int defaultColumns = 7;
    int defaultRows = 7;
    Engine::Handle<Engine::SpriteRenderer> tray;
    Engine::Handle<Engine::SpriteRenderer> tile;  // inactive template, copied for every cell
    Engine::Handle<Engine::SpriteMask> mask;
    Engine::Handle<Engine::UI::Label> levelLabel;  // empty until the first level starts
    Engine::Handle<Engine::UI::Label> resumeLabel;  // on the start panel

    // Where a board of columns x rows goes in an area centred on `centre`.
    struct Fit {
        float cell = 0;             // world units between cell centres
        Engine::Vector2 origin;     // world centre of cell (0, 0)
        Engine::Vector2 traySize;   // world size of the tray
        float top = 0;              // world y of the board's top edge
    };
    static Fit Compute(int columns, int rows, Engine::Vector2 centre, Engine::Vector2 areaSize, float maxCellSize,
                       float trayPadding);
    // The player's count of a level: the levels completed before it, plus one.
    static std::string LevelTitle(int levelsCompleted);
    // The camera's half height that shows at least minWidth across at that aspect.
    static float OrthographicSizeFor(float authoredSize, float minWidth, float aspect);

    // Fits the board, tray, tiles and mask to a layout (none: the empty default board).
    void FitBoard(const BoardConfiguration* layout);
    const Fit& Current() const { return current; }
    // The tiles shown now.
    int TileCount() const;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<GameLayout>(
            "GameLayout", Field("cam", &GameLayout::cam), Field("minVisibleWidth", &GameLayout::minVisibleWidth),
            Field("board", &GameLayout::board), Field("areaSize", &GameLayout::areaSize),
            Field("maxCellSize", &GameLayout::maxCellSize), Field("trayPadding", &GameLayout::trayPadding),
            Field("tileSize", &GameLayout::tileSize), Field("maskHeight", &GameLayout::maskHeight),
            Field("maskLift", &GameLayout::maskLift), Field("defaultColumns", &GameLayout::defaultColumns),
            Field("defaultRows", &GameLayout::defaultRows), Field("tray", &GameLayout::tray),
            Field("tile", &GameLayout::tile), Field("mask", &GameLayout::mask),
            Field("levelLabel", &GameLayout::levelLabel), Field("resumeLabel", &GameLayout::resumeLabel));
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLevelStarted(const Level& level);
    void FitCamera();
    Engine::SpriteRenderer* TileAt(std::size_t index);

    // A copy fits itself and makes its own tiles at its own set-up.
    Engine::NotCopied<Fit> current;
    Engine::NotCopied<float> authoredOrthographicSize;
    Engine::NotCopied<std::vector<Engine::Handle<Engine::SpriteRenderer>>> tiles;
    Engine::NotCopied<Engine::Handle<GameManager>> manager;
};

}  // namespace Game
