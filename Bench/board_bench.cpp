// One fixed step of the board (the pointer, then gravity) on a 7x7 and a 32x32 board, the largest
// a layout may be, at rest with a finger held on a token and while every token falls, finding the
// token below either by the whole-column scan or by the walk down from the token. And the build of
// a board at a level's start from empty pools, which makes every token, and the pool alone making
// as many tokens as a 300x300 layout would ask for, far past its limit of 1000.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/CircleCollider2D.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/GameComponents.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/TokenView.h"
#include "Scripts/Utils/Pool.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Lets the benchmark run the board's fixed step by itself, without the rest of the frame.
class SteppedBoard : public Game::Board {
public:
    using Game::Board::FixedUpdate;
};

// A resources folder with the one thing the controller needs from disk: a level picture.
class PictureFolder {
public:
    PictureFolder() {
        folder.Write("Prefabs/Levels/Level 1.json",
                     R"({"objects":[{"components":[{"type":"LevelView"}],"children":[{"name":"House",)"
                     R"("components":[{"type":"LevelElement"}],"children":[{"name":"Root"},{"name":"hitPoint"}]}]}]})");
        Engine::Resources::SetRoot(folder.Path());
    }
    ~PictureFolder() { Engine::Resources::SetRoot(previous); }

private:
    TestSupport::TempFolder folder{"linkpaint-board-bench"};
    fs::path previous = Engine::Resources::Root();
};

std::shared_ptr<Game::Token> MakeKind() {
    auto original = Engine::GameObject::CreateTemplate("Token");
    auto& view = original->AddComponent<Game::TokenView>();
    original->AddComponent<Engine::CircleCollider2D>().radius = 0.35f;
    Engine::GameObject& root = original->AddChild("Root");
    view.sprite = root.AddChild("Sprite").AddComponent<Engine::SpriteRenderer>();
    view.selectionSprite = root.AddChild("Selection").AddComponent<Engine::SpriteRenderer>();
    view.connectionLine = original->AddChild("Line").AddComponent<Engine::LineRenderer>();
    auto kind = std::make_shared<Game::Token>();
    kind->prefab = std::make_shared<Engine::Prefab>(std::move(original));
    return kind;
}

// A full board, or (falling) the same tokens in the rows above it, each column to fall the whole
// board's height.
std::shared_ptr<Game::BoardConfiguration> MakeLayout(int size, bool falling, const std::shared_ptr<Game::Token>& kind) {
    auto layout = std::make_shared<Game::BoardConfiguration>();
    layout->width = layout->height = size;
    layout->possibleTokens = {kind};
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y) {
            Game::CellPosition cell;
            cell.token = kind;
            cell.position = {x, falling ? y + size : y};
            layout->cells.push_back(cell);
        }
    return layout;
}

void BoardFixedStep(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool falling = state.range(1) != 0;
    const bool scan = state.range(2) != 0;

    Game::RegisterComponents();
    PictureFolder pictures;
    Engine::InputSystem input;
    Engine::World world;
    input.Install(world);
    Quenlow::Utils::Pool<Game::TokenView>::Dispose();
    Engine::GameObject::Create("Camera").AddComponent<Engine::Camera>().orthographicSize = size * 0.6f;
    Engine::GameObject& boardObject = Engine::GameObject::Create("Board");
    boardObject.SetLocalPosition({-size / 2.0f, -size / 2.0f, 0});
    auto& board = boardObject.AddComponent<SteppedBoard>();
    board.useColumnScan = scan;
    Engine::GameObject& game = Engine::GameObject::Create("Game");
    game.SetActive(false);
    auto& manager = game.AddComponent<Game::GameManager>();
    manager.settings = std::make_shared<Game::GameSettings>();
    manager.board = &board;
    {
        Engine::LogCapture quiet;  // no levels in this folder
        game.SetActive(true);
    }

    const auto kind = MakeKind();
    auto level = std::make_shared<Game::Level>();
    level->number = 1;
    level->board = MakeLayout(size, falling, kind);
    auto begin = [&] {
        Engine::LogCapture quiet;  // a 32x32 board outgrows the pool's 1000, which says so
        manager.Begin(level);
        // Slow enough that the tokens are still falling after many thousand steps.
        board.maxFallSpeed = falling ? 0.002f : 5;
    };
    begin();
    world.Step(0.02);  // the board's Start; every step from here on lasts 0.02 s
    if (!falling) {
        for (int i = 0; i < 200; ++i) world.Step(0.02);
        // A finger held on a token: the probe runs every step.
        input.Live().SetTouchSupported(true);
        const Engine::Vector3 at = Engine::Camera::Main()->WorldToScreenPoint(boardObject.TransformPoint({2, 2, 0}));
        input.Live().FingerDown(1, {at.x, at.y});
        world.Step(0.02);
    }

    constexpr int StepsPerBuild = 4000;
    int steps = 0;
    long long allocations = 0;  // counted around the step alone: the benchmark's loop allocates too
    for (auto _ : state) {
        const long long before = TestSupport::heapAllocations.load(std::memory_order_relaxed);
        board.FixedUpdate();
        allocations += TestSupport::heapAllocations.load(std::memory_order_relaxed) - before;
        if (++steps % StepsPerBuild == 0 && falling) {
            state.PauseTiming();
            begin();
            board.FixedUpdate();  // a build reads as resting until its first step
            state.ResumeTiming();
        }
    }
    if (board.HasFallingPieces() != falling) state.SkipWithError("the board is not in the state measured");
    if (!falling && board.Selection().size() != 1) state.SkipWithError("the finger's token is not in the chain");
    state.counters["tokens"] = static_cast<double>(board.Tokens().size());
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    Quenlow::Utils::Pool<Game::TokenView>::Dispose();
}
BENCHMARK(BoardFixedStep)
    ->ArgNames({"size", "falling", "scan"})
    ->Args({7, 0, 1})
    ->Args({7, 0, 0})
    ->Args({7, 1, 1})
    ->Args({7, 1, 0})
    ->Args({32, 0, 1})
    ->Args({32, 0, 0})
    ->Args({32, 1, 1})
    ->Args({32, 1, 0});

// Empties the token pools and frees their items, so that the next request makes every token.
void DropPools(Engine::World& world, const Game::TokenView& prefab) {
    if (auto* pool = Quenlow::Utils::Pool<Game::TokenView>::Find(prefab.GetInstanceID())) pool->DisposeAll();
    Quenlow::Utils::Pool<Game::TokenView>::Dispose();
    world.FreeDestroyed();
}

// Times `work` from empty pools on every iteration, and reports its heap allocations per
// iteration and the error lines of its last run.
void RunFromEmptyPools(benchmark::State& state, Engine::World& world, const Game::TokenView& prefab,
                       const std::function<void()>& work) {
    long long allocations = 0;
    std::size_t errors = 0;
    std::optional<Engine::LogCapture> log;
    for (auto _ : state) {
        state.PauseTiming();
        DropPools(world, prefab);
        log.emplace();
        state.ResumeTiming();
        const long long before = TestSupport::heapAllocations.load(std::memory_order_relaxed);
        work();
        allocations += TestSupport::heapAllocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        errors = log->Texts(Engine::LogLevel::Error).size();
        log.reset();
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["errors_logged"] = static_cast<double>(errors);
}

// A level's first build: the pools are empty, so every token of the layout is made. The layout
// fills both halves of the grid, 2 * size * size tokens, so from 23x23 up the pool passes its
// limit of 1000.
void BoardBuild(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Game::RegisterComponents();
    Engine::World world;
    Quenlow::Utils::Pool<Game::TokenView>::Dispose();
    auto& board = Engine::GameObject::Create("Board").AddComponent<Game::Board>();
    const auto kind = MakeKind();
    auto layout = std::make_shared<Game::BoardConfiguration>();
    layout->width = layout->height = size;
    layout->possibleTokens = {kind};
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < 2 * size; ++y) {
            Game::CellPosition cell;
            cell.token = kind;
            cell.position = {x, y};
            layout->cells.push_back(cell);
        }
    const Game::TokenView& prefab = *kind->prefab->Root().GetComponent<Game::TokenView>();

    RunFromEmptyPools(state, world, prefab, [&] { board.Build(layout); });
    if (board.Tokens().size() != layout->cells.size()) state.SkipWithError("the layout was not built");
    state.counters["tokens"] = static_cast<double>(board.Tokens().size());
    DropPools(world, prefab);
}
BENCHMARK(BoardBuild)->ArgName("size")->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The pool making count tokens from one template, none returned: per token the cost stays the
// same past the limit, and the limit is reported once.
void PoolMakesPastItsLimit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Game::RegisterComponents();
    Engine::World world;
    Quenlow::Utils::Pool<Game::TokenView>::Dispose();
    const auto kind = MakeKind();
    const Game::TokenView& prefab = *kind->prefab->Root().GetComponent<Game::TokenView>();

    RunFromEmptyPools(state, world, prefab, [&] {
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(&Quenlow::Utils::Pool<Game::TokenView>::GetFromPool(prefab));
    });
    state.counters["ns_per_token"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    DropPools(world, prefab);
}
// 2048 tokens: a full 32x32 grid; 90,000: a 300x300 layout's shown rows; 180,000: its whole grid.
BENCHMARK(PoolMakesPastItsLimit)
    ->ArgName("tokens")
    ->Arg(1000)
    ->Arg(2048)
    ->Arg(90000)
    ->Arg(180000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
