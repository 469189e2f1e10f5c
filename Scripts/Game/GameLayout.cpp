#include "Scripts/Game/GameLayout.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Game {

namespace {
// The scale that shows a renderer's sprite at a world size.
Engine::Vector3 ScaleFor(const Engine::AssetPtr<Engine::Sprite>& sprite, Engine::Vector2 size) {
    if (!sprite) return {size.x, size.y, 1};
    const Engine::SpriteRect rect = Engine::SpriteRect::Of(*sprite);
    const float w = rect.max.x - rect.min.x;
    const float h = rect.max.y - rect.min.y;
    return {w > 0 ? size.x / w : 1, h > 0 ? size.y / h : 1, 1};
}
}  // namespace

GameLayout::Fit GameLayout::Compute(int columns, int rows, Engine::Vector2 centre, Engine::Vector2 areaSize,
                                    float maxCellSize, float trayPadding) {
    Fit fit;
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const float byWidth = (areaSize.x - 2 * trayPadding) / static_cast<float>(columns);
    const float byHeight = (areaSize.y - 2 * trayPadding) / static_cast<float>(rows);
    fit.cell = std::max(0.0f, std::min({byWidth, byHeight, maxCellSize}));
    const Engine::Vector2 cells{fit.cell * static_cast<float>(columns), fit.cell * static_cast<float>(rows)};
    fit.origin = {centre.x - (cells.x - fit.cell) / 2, centre.y - (cells.y - fit.cell) / 2};
    fit.traySize = {cells.x + 2 * trayPadding, cells.y + 2 * trayPadding};
    fit.top = centre.y + cells.y / 2;
    return fit;
}

std::string GameLayout::LevelTitle(int levelsCompleted) {
    // A count below 0 plays the first level; one at the top of the range does not wrap.
    return fmt::format("Level {0}", static_cast<long long>(std::max(levelsCompleted, 0)) + 1);
}

float GameLayout::OrthographicSizeFor(float authoredSize, float minWidth, float aspect) {
    if (aspect <= 0) return authoredSize;
    return std::max(authoredSize, minWidth / (2 * aspect));
}

void GameLayout::Awake() {
    if (cam) authoredOrthographicSize = cam->orthographicSize;
    FitCamera();
    FitBoard(nullptr);
    if (levelLabel) levelLabel->text.clear();
}

// At start every object of the scene is awake, so the controller is found wherever it stands.
void GameLayout::Start() {
    if (GameManager* found = GameManager::Instance()) {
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

// A window can change its shape at any time; the check is two multiplications a frame.
void GameLayout::Update() { FitCamera(); }

void GameLayout::FitCamera() {
    if (!cam) return;
    cam->orthographicSize = OrthographicSizeFor(authoredOrthographicSize, minVisibleWidth, cam->Aspect());
}

void GameLayout::OnLevelStarted(const Level& level) {
    FitBoard(level.board.get());
    GameManager* found = manager.Get();
    if (levelLabel && found) levelLabel->text = LevelTitle(found->Save().levelsCompleted);
}

Engine::SpriteRenderer* GameLayout::TileAt(std::size_t index) {
    if (!tile) return nullptr;
    while (tiles.size() <= index) {
        Engine::GameObject& copy = Engine::GameObject::Instantiate(tile->gameObject(), tile->gameObject().Parent());
        tiles.emplace_back(copy.GetComponent<Engine::SpriteRenderer>());
    }
    return tiles[index].Get();
}

int GameLayout::TileCount() const {
    return static_cast<int>(std::count_if(tiles.begin(), tiles.end(), [](const auto& t) {
        return t && t->gameObject().ActiveSelf();
    }));
}

void GameLayout::FitBoard(const BoardConfiguration* layout) {
    // The board refused a layout of that size and said so; the tray shows the empty default.
    if (layout && !layout->HasPlayableSize()) layout = nullptr;
    const int columns = layout ? layout->width : defaultColumns;
    const int rows = layout ? layout->height : defaultRows;
    const Engine::Vector3 centre3 = gameObject().Position();
    current = Compute(columns, rows, {centre3.x, centre3.y}, areaSize, maxCellSize, trayPadding);

    if (Board* fitted = board.Get()) {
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
        const float bottom = current.top + maskLift * current.cell;
        mask->gameObject().SetPosition({centre3.x, bottom + maskHeight / 2, centre3.z});
        mask->gameObject().SetLocalScale(ScaleFor(mask->sprite, {current.traySize.x + 2 * current.cell, maskHeight}));
    }

    // Tiles where the layout places a token; without a layout, everywhere.
    std::vector<bool> filled(static_cast<std::size_t>(std::max(columns, 0) * std::max(rows, 0)), layout == nullptr);
    if (layout)
        for (const CellPosition& cell : layout->cells)
            if (cell.token && cell.position.x >= 0 && cell.position.x < columns && cell.position.y >= 0 &&
                cell.position.y < rows)
                filled[static_cast<std::size_t>(cell.position.y * columns + cell.position.x)] = true;
    std::size_t used = 0;
    if (tile) {
        const Engine::Vector3 tileScale = ScaleFor(tile->sprite, {current.cell * tileSize, current.cell * tileSize});
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) {
                if (!filled[static_cast<std::size_t>(y * columns + x)]) continue;
                Engine::SpriteRenderer* shown = TileAt(used++);
                if (shown == nullptr) continue;
                Engine::GameObject& object = shown->gameObject();
                object.SetPosition({current.origin.x + static_cast<float>(x) * current.cell,
                                    current.origin.y + static_cast<float>(y) * current.cell, centre3.z});
                object.SetLocalScale(tileScale);
                object.SetActive(true);
            }
    }
    for (std::size_t i = used; i < tiles.size(); ++i)
        if (tiles[i]) tiles[i]->gameObject().SetActive(false);
}

}  // namespace Game
