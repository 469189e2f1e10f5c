/*
 * Turns the screen's size into positions and scales for the camera, picture, board, background and
 * title, and a level's layout into a cell size and a set of tiles. Awake records the authored
 * camera size and background scale, then makes the first fit; Update repeats the screen fit when
 * the size or the banner changes. FitScreen moves this object first, because FitBoard takes its
 * position as the board's centre. A started level's layout is kept, so that a later screen change
 * fits the same board again.
 */
#include "Scripts/Game/GameLayout.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/RectTransform.h"
#include "MobileAds/BannerView.h"
#include "Scripts/Game/LevelView.h"

namespace Game {

namespace {
// The scale that shows a renderer's sprite at a world size.
Engine::Vector3 ScaleFor(const Engine::AssetPtr<Engine::Sprite>& sprite, Engine::Vector2 size) {
    // With no sprite to measure, the wanted size itself becomes the scale.
    if (!sprite) return {size.x, size.y, 1};
    const Engine::SpriteRect rect = Engine::SpriteRect::Of(*sprite);
    const float w = rect.max.x - rect.min.x;
    const float h = rect.max.y - rect.min.y;
    // A sprite 2 units wide shown 6 units wide gets scale 3. A side without extent keeps scale 1
    // instead of dividing by zero.
    return {w > 0 ? size.x / w : 1, h > 0 ? size.y / h : 1, 1};
}
}  // namespace

// The tightest of three limits sets the cell: width, height or maxCellSize. With 7 x 7 cells in an
// 8.6 x 7.4 area and padding 0.25, the width allows 8.1 / 7 = 1.157 and the height 6.9 / 7 =
// 0.986, so the cell is 0.986, the tray 7.4 x 7.4, and the top edge 3.45 above the centre.
GameLayout::Fit GameLayout::Compute(int columns, int rows, Engine::Vector2 centre, Engine::Vector2 areaSize,
                                    float maxCellSize, float trayPadding) {
    Fit fit;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const float byWidth = (areaSize.x - 2 * trayPadding) / static_cast<float>(columns);
    const float byHeight = (areaSize.y - 2 * trayPadding) / static_cast<float>(rows);
    // Padding wider than the area would make the cell negative; it stops at 0.
    fit.cell = std::max(0.0f, std::min({byWidth, byHeight, maxCellSize}));
    const Engine::Vector2 cells{fit.cell * static_cast<float>(columns), fit.cell * static_cast<float>(rows)};
    // The origin is the middle of cell (0, 0), not the board's corner, so one cell is taken off
    // before halving: 3 columns of size 1 put it 1 unit left of the centre.
    fit.origin = {centre.x - (cells.x - fit.cell) / 2, centre.y - (cells.y - fit.cell) / 2};
    fit.traySize = {cells.x + 2 * trayPadding, cells.y + 2 * trayPadding};
    fit.top = centre.y + cells.y / 2;
    return fit;
}

// Works column by column, from row 0 up. Take five rows holding token, nothing, stone, token,
// nothing: the stretch below the stone keeps one token and marks row 0, the stone marks row 2, and
// the top stretch can receive both of the column's tokens and marks rows 3 and 4. Row 1 gets no
// tile.
std::vector<bool> GameLayout::TileCells(const BoardConfiguration& layout) {
    const int columns = std::max(layout.width, 0);
    const int rows = std::max(layout.height, 0);
    // What each cell holds at the start: 0 nothing, 1 a token that falls, 2 a stone.
    std::vector<int> start(static_cast<std::size_t>(columns * rows), 0);
    // Cells without a token or outside the layout are skipped, which keeps the index below in
    // range. If two cells share a position, the later one counts.
    for (const CellPosition& cell : layout.cells)
        if (cell.token && cell.position.x >= 0 && cell.position.x < columns && cell.position.y >= 0 &&
            cell.position.y < rows)
            start[static_cast<std::size_t>(cell.position.x * rows + cell.position.y)] = cell.token->isStatic ? 2 : 1;
    std::vector<bool> tiles(start.size(), false);
    for (int x = 0; x < columns; ++x) {
        const auto at = [&](int y) { return static_cast<std::size_t>(x * rows + y); };
        int column = 0;  // its tokens that fall
        for (int y = 0; y < rows; ++y) column += start[at(y)] == 1 ? 1 : 0;
        // A stretch up to a stone keeps its own tokens on its floor; the stretch at the top also
        // takes the replacements of every token the column loses, so it can hold them all.
        int floor = 0, settled = 0;
        // Runs one step past the last row, so that the top stretch is closed by the same code as
        // one ending at a stone. The y < rows checks keep that extra step from reading outside the
        // column.
        for (int y = 0; y <= rows; ++y) {
            const bool stone = y < rows && start[at(y)] == 2;
            if (y < rows && !stone) {
                settled += start[at(y)] == 1 ? 1 : 0;
                continue;
            }
            const int resting = y == rows ? column : settled;
            // The bound y keeps a stretch from marking cells beyond its own end when the column
            // has more tokens than fit there.
            for (int k = floor; k < std::min(floor + resting, y); ++k) tiles[at(k)] = true;
            if (stone) tiles[at(y)] = true;
            floor = y + 1;
            settled = 0;
        }
    }
    return tiles;
}

// 6 completed levels give "Level 7", and -3 gives "Level 1". The sum is made in long long, after
// the widening.
std::string GameLayout::LevelTitle(int levelsCompleted) {
    // A count below 0 plays the first level; one at the top of the range does not wrap.
    return fmt::format("Level {0}", static_cast<long long>(std::max(levelsCompleted, 0)) + 1);
}

// The authored sizes must be read before FitScreen, which overwrites both of them and uses them as
// input for each later fit.
void GameLayout::Awake() {
    if (cam) authoredOrthographicSize = cam->orthographicSize;
    if (background) authoredBackgroundTiles = background->gameObject().LocalScale();
    // The forced fit leaves the board alone, so the next call must follow it, once this object
    // stands at the board's centre.
    FitScreen(true);
    FitBoard(nullptr);
    if (levelLabel) levelLabel->text.clear();
}

// At start every object of the scene is awake, so the controller is found wherever it stands.
void GameLayout::Start() {
    if (GameManager* found = GameManager::Instance()) {
        // Kept so that OnDestroy unsubscribes from the same controller that was subscribed to
        // here.
        manager = found;
        found->OnLevelStarted.Subscribe(Engine::Handler<const Level&>(this, &GameLayout::OnLevelStarted));
        // The progress was read when the controller was set up.
        if (resumeLabel) resumeLabel->text = LevelTitle(found->Save().levelsCompleted);
    } else {
        Engine::Log::Error("GameLayout: there is no GameManager in the scene; boards keep the default fit");
    }
}

void GameLayout::OnDestroy() {
    if (GameManager* found = manager.Get())
        found->OnLevelStarted.Unsubscribe(Engine::Handler<const Level&>(this, &GameLayout::OnLevelStarted));
}

// A window can change its shape at any time; the check is a comparison a frame.
void GameLayout::Update() { FitScreen(false); }

void GameLayout::FitScreen(bool always) {
    const Engine::Vector2 size{static_cast<float>(Engine::Screen::Width()),
                               static_cast<float>(Engine::Screen::Height())};
    const float banner = keepBannerClear ? static_cast<float>(MobileAds::BannerView::SmartBannerHeight(
                                               static_cast<int>(size.x), static_cast<int>(size.y)))
                                         : 0.0f;
    // The banner is compared too, so switching keepBannerClear while running also leads to a new
    // fit.
    if (!always && size == fittedScreen && banner == fittedBanner) return;
    fittedScreen = size;
    fittedBanner = banner;
    ScreenFit::Content content;
    content.picture = pictureSize;
    content.title = titleBand;
    content.board = areaSize;
    content.gap = pictureGap;
    content.minVisibleWidth = minVisibleWidth;
    // The orthographic size is half the height of the view, hence the doubling. Without a camera
    // the content keeps its own default height.
    if (authoredOrthographicSize > 0) content.authoredHeight = 2 * authoredOrthographicSize;
    screen = ScreenFit::Compute(size, banner, content);

    if (cam) {
        cam->orthographicSize = screen.orthographicSize;
        const Engine::Vector3 at = cam->gameObject().Position();
        // Only x and y follow the fit; the camera keeps its depth, as do the objects placed below.
        cam->gameObject().SetPosition({screen.camera.x, screen.camera.y, at.z});
    }
    const Engine::Vector3 own = gameObject().Position();
    // Must come before FitBoard, which reads this position.
    gameObject().SetPosition({screen.boardCentre.x, screen.boardCentre.y, own.z});
    const Engine::Vector2 picture = screen.pictureCentre;
    for (Engine::GameObject* placed : {levelPoint.Get(), pictureCard ? &pictureCard->gameObject() : nullptr}) {
        if (placed == nullptr) continue;
        const Engine::Vector3 at = placed->Position();
        placed->SetPosition({picture.x, picture.y, at.z});
    }
    // The picture of the level in play moves with its point; the next ones are placed there.
    if (GameManager* found = manager.Get(); found && levelPoint)
        if (LevelView* shown = found->CurrentLevelView()) shown->gameObject().SetPosition(levelPoint->Position());
    // Fits the last started level again, or the empty default board when none has started. During
    // set-up Awake makes this call itself.
    if (!always) FitBoard(shownLayout.get());
    FitBackground();
    FitTitle();
}

// Whole tiles, an odd number each way, so the pattern keeps its place as the view grows.
void GameLayout::FitBackground() {
    // A tile size of 0 or less would keep the loop below from ending; written this way, the test
    // also turns away NaN.
    if (!background || !(backgroundTile > 0)) return;
    const ScreenFit::Rect view = screen.View();
    // Counts the tiles needed to reach the farther edge from the background's centre. Setting the
    // lowest bit makes the count odd, and steps of 2 keep it odd: with tiles of 4 units, 3
    // authored and a reach of 9, 3 tiles reach only 6, so it takes 5, which reach 10.
    const auto tilesFor = [&](float reach, int authored) {
        int tiles = std::max(authored, 1) | 1;
        while (static_cast<float>(tiles) * backgroundTile / 2 < reach) tiles += 2;
        return tiles;
    };
    Engine::GameObject& object = background->gameObject();
    const Engine::Vector3 centre = object.Position();
    // Starting from the authored counts, not the present scale, lets the background shrink again
    // when the view does.
    const Engine::Vector3 authored = authoredBackgroundTiles;
    const int across = tilesFor(std::max(std::abs(view.min.x - centre.x), std::abs(view.max.x - centre.x)),
                                static_cast<int>(authored.x + 0.5f));
    const int down = tilesFor(std::max(std::abs(view.min.y - centre.y), std::abs(view.max.y - centre.y)),
                              static_cast<int>(authored.y + 0.5f));
    // The object's scale and the texture's repeat get the same counts, so the pattern is not
    // stretched as the object grows.
    object.SetLocalScale({static_cast<float>(across), static_cast<float>(down), authored.z});
    if (background->material)
        background->material->SetTextureScale("_MainTex", {static_cast<float>(across), static_cast<float>(down)});
}

// The name sits just above the card, wherever the card is.
void GameLayout::FitTitle() {
    if (!levelLabel) return;
    auto* rect = levelLabel->gameObject().GetComponent<Engine::UI::RectTransform>();
    if (rect == nullptr) return;
    const Engine::Vector2 title{screen.pictureCentre.x, screen.pictureCentre.y + pictureSize.y / 2 + titleLift};
    // Both anchors meet in one point, and the local position is cleared so that no earlier offset
    // shifts the title away from it.
    rect->anchorMin = rect->anchorMax = ScreenPoint(title);
    levelLabel->gameObject().SetLocalPosition({0, 0, 0});
}

// Answers from the last fit. Board means the tray's rectangle, padding included, not the whole
// area reserved for it. The banner's height is turned from pixels into world units, 100 pixels at
// 50 per unit being 2 units, and is 0 when no strip is kept clear.
ScreenFit::Rect GameLayout::Area(Region region) const {
    switch (region) {
        case Region::Picture:
            return {screen.pictureCentre - pictureSize * 0.5f, screen.pictureCentre + pictureSize * 0.5f};
        case Region::Board: {
            const Engine::Vector2 centre = screen.boardCentre;
            return {centre - current.traySize * 0.5f, centre + current.traySize * 0.5f};
        }
        case Region::Banner: {
            const ScreenFit::Rect view = screen.View();
            return {view.min, {view.max.x, view.min.y + fittedBanner / screen.pixelsPerUnit}};
        }
    }
    return {};
}

// The camera's position maps to (0.5, 0.5), and the view's edges to 0 and 1. With a half width of
// 4.5, a point 2.25 to the right of the camera gets x = 0.75. Points out of view fall outside 0 to
// 1. It needs a screen fit first, for the divisors.
Engine::Vector2 GameLayout::ScreenPoint(Engine::Vector2 world) const {
    return {0.5f + (world.x - screen.camera.x) / (2 * screen.halfWidth),
            0.5f + (world.y - screen.camera.y) / (2 * screen.orthographicSize)};
}

// Runs before CompleteLevel raises the count for this level, so with 3 completed the title reads
// "Level 4".
void GameLayout::OnLevelStarted(const Level& level) {
    shownLayout = level.board;
    FitBoard(level.board.get());
    GameManager* found = manager.Get();
    if (levelLabel && found) levelLabel->text = LevelTitle(found->Save().levelsCompleted);
}

// Copies are made on demand and then reused for later boards; the list only grows. The result can
// be null, when there is no template or a tile's renderer is gone, so callers must check it.
Engine::SpriteRenderer* GameLayout::TileAt(std::size_t index) {
    if (!tile) return nullptr;
    while (tiles.size() <= index) {
        Engine::GameObject& copy = Engine::GameObject::Instantiate(tile->gameObject(), tile->gameObject().Parent());
        tiles.emplace_back(copy.GetComponent<Engine::SpriteRenderer>());
    }
    return tiles[index].Get();
}

int GameLayout::TileCount() const {
    return static_cast<int>(
        std::count_if(tiles.begin(), tiles.end(), [](const auto& t) { return t && t->gameObject().ActiveSelf(); }));
}

void GameLayout::FitBoard(const BoardConfiguration* layout) {
    // The board refused a layout of that size and said so; the tray shows the empty default.
    if (layout && !layout->HasPlayableSize()) layout = nullptr;
    const int columns = layout ? layout->width : defaultColumns;
    const int rows = layout ? layout->height : defaultRows;
    const Engine::Vector3 centre3 = gameObject().Position();
    current = Compute(columns, rows, {centre3.x, centre3.y}, areaSize, maxCellSize, trayPadding);

    if (Board* fitted = board.Get()) {
        // The board scales evenly on both axes, so the longer side of its own cell decides: a side
        // of 2 fitted to cells of 1 gives scale 0.5.
        const float cellLength = std::max(fitted->cellSize.x, fitted->cellSize.y);
        const float scale = cellLength > 0 ? current.cell / cellLength : 1;
        fitted->gameObject().SetPosition({current.origin.x, current.origin.y, centre3.z});
        fitted->gameObject().SetLocalScale({scale, scale, 1});
    }
    if (tray) {
        tray->gameObject().SetPosition({centre3.x, centre3.y, centre3.z});
        tray->gameObject().SetLocalScale(ScaleFor(tray->sprite, current.traySize));
    }
    if (mask) {
        // With cell 1 and the board's top at 3.5, the mask starts at 3.55. Its position is its
        // middle, so with height 16 it sits at 11.55.
        const float bottom = current.top + maskLift * current.cell;
        mask->gameObject().SetPosition({centre3.x, bottom + maskHeight / 2, centre3.z});
        mask->gameObject().SetLocalScale(ScaleFor(mask->sprite, {current.traySize.x + 2 * current.cell, maskHeight}));
    }

    // Tiles where a token can rest; without a layout, everywhere.
    const std::vector<bool> filled =
        layout ? TileCells(*layout)
               : std::vector<bool>(static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0)), true);
    std::size_t used = 0;
    if (tile) {
        const Engine::Vector3 tileScale = ScaleFor(tile->sprite, {current.cell * tileSize, current.cell * tileSize});
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                // The index is column-major, as TileCells fills it, although the loops go row by
                // row.
                if (!filled[static_cast<std::size_t>(x * rows + y)]) continue;
                Engine::SpriteRenderer* shown = TileAt(used++);
                if (shown == nullptr) continue;
                Engine::GameObject& object = shown->gameObject();
                object.SetPosition({current.origin.x + static_cast<float>(x) * current.cell,
                                    current.origin.y + static_cast<float>(y) * current.cell, centre3.z});
                object.SetLocalScale(tileScale);
                object.SetActive(true);
            }
    }
    // Hides what a larger board left over. Without a template nothing was used, so all existing
    // tiles are hidden.
    for (std::size_t i = used; i < tiles.size(); ++i)
        if (tiles[i]) tiles[i]->gameObject().SetActive(false);
}

}  // namespace Game
