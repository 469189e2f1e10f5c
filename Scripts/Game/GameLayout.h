#pragma once
// Fits the game to the screen, whatever its shape: the picture and the board stacked or side by
// side (ScreenFit picks the larger), the banner's strip kept clear, the background over the whole
// view, the level's name ("Level 7") over the picture. Every level's board is centred and sized in
// the board's area, with its tray and cell tiles behind it and the sprite mask over the rows above
// it, where new tokens wait.
//
// The board's area is centred on this component's object, which the fit moves. Cells are square,
// as large as the area allows up to maxCellSize, so a small board has big tokens and an 8x8 board
// still fits. A cell gets a tile when a token can come to rest in it (TileCells). Before the first
// level the tray shows an empty board of defaultColumns x defaultRows. The board is re-fitted when
// a level starts (after it is built: moving the board object moves its tokens with it) and when
// the screen changes shape.
//
// Anchors: Area() gives where the picture, the board or the banner lie on the screen now, and
// ScreenPoint() where a world point is, as fractions of the screen (RectTransform's anchor
// units), so a widget can follow them from frame to frame.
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
#include "Scripts/Game/ScreenFit.h"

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
    Engine::Handle<Engine::UI::Label> levelLabel;   // empty until the first level starts
    Engine::Handle<Engine::UI::Label> resumeLabel;  // on the start panel
    Engine::Handle<Engine::GameObject> levelPoint;  // where pictures are placed: moved with the fit
    Engine::Handle<Engine::SpriteRenderer> pictureCard;
    Engine::Vector2 pictureSize{8, 6};                  // world units of the card
    float titleBand = 0.75f;                            // world units above the card for the level's name...
    float titleLift = 0.4167f;                          // ...whose centre is this far above the card's top
    float pictureGap = 0.25f;                           // world units between the card and the board's area
    Engine::Handle<Engine::SpriteRenderer> background;  // tiled over the whole view
    float backgroundTile = 4;                           // world units of one background tile
    bool keepBannerClear = true;                        // keep the bottom strip a banner takes free of the game

    // Where a board of columns x rows goes in an area centred on `centre`.
    struct Fit {
        float cell = 0;            // world units between cell centres
        Engine::Vector2 origin;    // world centre of cell (0, 0)
        Engine::Vector2 traySize;  // world size of the tray
        float top = 0;             // world y of the board's top edge
    };
    static Fit Compute(int columns, int rows, Engine::Vector2 centre, Engine::Vector2 areaSize, float maxCellSize,
                       float trayPadding);
    // The player's count of a level: the levels completed before it, plus one.
    static std::string LevelTitle(int levelsCompleted);
    // The cells a token can come to rest in, column-major within the layout's rows, and the
    // stones. A column keeps its number of tokens (a collected token's replacement enters the same
    // column): each stretch below a stone holds its own tokens on its floor, and the stretch above
    // the highest stone ends up holding every token of the column, as far as it reaches.
    static std::vector<bool> TileCells(const BoardConfiguration& layout);

    // Fits the board, tray, tiles and mask to a layout (none: the empty default board).
    void FitBoard(const BoardConfiguration* layout);
    const Fit& Current() const { return current; }
    // The tiles shown now.
    int TileCount() const;
    const ScreenFit::Fit& Screen() const { return screen; }

    // Anchors, in world units and as fractions of the screen.
    enum class Region { Picture, Board, Banner };
    ScreenFit::Rect Area(Region region) const;
    Engine::Vector2 ScreenPoint(Engine::Vector2 world) const;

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
            Field("levelLabel", &GameLayout::levelLabel), Field("resumeLabel", &GameLayout::resumeLabel),
            Field("levelPoint", &GameLayout::levelPoint), Field("pictureCard", &GameLayout::pictureCard),
            Field("pictureSize", &GameLayout::pictureSize), Field("titleBand", &GameLayout::titleBand),
            Field("titleLift", &GameLayout::titleLift), Field("pictureGap", &GameLayout::pictureGap),
            Field("background", &GameLayout::background), Field("backgroundTile", &GameLayout::backgroundTile),
            Field("keepBannerClear", &GameLayout::keepBannerClear));
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLevelStarted(const Level& level);
    // Fits everything to the screen when its size differs from the one last fitted.
    void FitScreen(bool always);
    void FitBackground();
    void FitTitle();
    Engine::SpriteRenderer* TileAt(std::size_t index);

    // A copy fits itself and makes its own tiles at its own set-up.
    Engine::NotCopied<Fit> current;
    Engine::NotCopied<ScreenFit::Fit> screen;
    Engine::NotCopied<Engine::Vector2, -1, -1> fittedScreen;  // no window fitted yet
    Engine::NotCopied<float, -1> fittedBanner;
    Engine::NotCopied<Engine::AssetPtr<BoardConfiguration>> shownLayout;
    Engine::NotCopied<float> authoredOrthographicSize;
    Engine::NotCopied<Engine::Vector3, 1, 1, 1> authoredBackgroundTiles;  // its scale: tiles each way
    Engine::NotCopied<std::vector<Engine::Handle<Engine::SpriteRenderer>>> tiles;
    Engine::NotCopied<Engine::Handle<GameManager>> manager;
};

}  // namespace Game
