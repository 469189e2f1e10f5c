// The cost of one frame: of an idle scene (objects with components that have nothing to do), and
// of telling a game frame from the picture on screen before a window draws it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "App/Autoplay.h"
#include "App/Startup.h"
#include "Engine/Core/FramePacer.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/DrawList.h"
#include "Engine/Render/FrameBuilder.h"
#include "Engine/Render/FrameChange.h"
#include "Engine/Render/RenderStage.h"
#include "Scripts/Game/GameManager.h"
#include "Tests/Support/AllocationCount.h"

namespace {

struct Idle : Engine::Component {};

struct Ticking : Engine::Component {
    float elapsed = 0;
    void Update() override { elapsed += Engine::Time::DeltaTime(); }
    void FixedUpdate() override { elapsed += 0; }
};

template <class C>
void IdleFrame(benchmark::State& state) {
    Engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& object = Engine::GameObject::Create("Object");
        object.AddComponent<C>();
    }
    world.Step(1.0 / 120);  // the Starts
    const long long before = TestSupport::heapAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Step(1.0 / 120);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(TestSupport::heapAllocations.load() - before) / static_cast<double>(frames);
    state.counters["components"] = count;
}
BENCHMARK_TEMPLATE(IdleFrame, Idle)->Arg(1000);
BENCHMARK_TEMPLATE(IdleFrame, Ticking)->Arg(1000);

// ---- A game frame against the picture on screen -------------------------------------------------
// Every windowed frame compares its draw list with the one on screen (FrameChange) before drawing
// anything. The lists are the game scene's in play at 540x960, seed 7: the same picture again, a
// drift (at rest only the background slides on, here over an idle frame of 0.1 s) and a change
// (the bot's first chain: the same shapes, some moved further than a drift).

constexpr double FrameSeconds = 1.0 / 120;
constexpr float DriftPixels = Engine::RenderStage::DriftPixelsPerSecond / Engine::FramePacer::IdleFrameRate;

struct FramePair {
    Engine::DrawList shown;
    Engine::DrawList next;
    Engine::Color background;
};

struct GameFrames {
    FramePair same, drift, change;
};

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "frame_bench: %s\n", why);
    std::exit(1);
}

GameFrames CaptureGameFrames() {
    App::StartupSettings settings;
    settings.seed = 7;
    // The lists point at the scene's sprites, so the scene stays for the rest of the run.
    static App::Startup startup(settings);
    Engine::World& world = startup.StartWorld();
    if (!App::LoadFirstScene()) Fail("no game scene");
    Game::GameManager* manager = Game::GameManager::Instance();
    if (manager == nullptr) Fail("the game scene has no game controller");
    world.Step(FrameSeconds);
    manager->StartGame();
    for (int frame = 0; frame < 600; ++frame) world.Step(FrameSeconds);  // the start panel has gone

    Engine::FrameBuilder builder;
    const Engine::Vector2 size{static_cast<float>(settings.screenWidth), static_cast<float>(settings.screenHeight)};
    GameFrames frames;
    FramePair& drift = frames.drift;
    drift.background = builder.Build(size, drift.shown);
    for (int frame = 0; frame < 120 / Engine::FramePacer::IdleFrameRate; ++frame) world.Step(FrameSeconds);
    builder.Build(size, drift.next);
    frames.same = {drift.shown, drift.shown, drift.background};

    App::Autoplay bot;
    FramePair& change = frames.change;
    Engine::Color shownBackground = builder.Build(size, change.shown);
    for (int frame = 0;; ++frame) {
        if (frame == 6000) Fail("the bot moved no token in fifty seconds of play");
        bot.BeforeFrame(Engine::Input::Live());
        world.Step(FrameSeconds);
        change.background = builder.Build(size, change.next);
        const Engine::FrameDifference difference =
            Engine::CompareFrames({change.shown, shownBackground}, {change.next, change.background}, DriftPixels);
        if (difference.change == Engine::FrameChange::Change && difference.pixels > 0) break;
        std::swap(change.shown, change.next);
        shownBackground = change.background;
    }
    return frames;
}

const GameFrames& TheGameFrames() {
    static const GameFrames frames = CaptureGameFrames();
    return frames;
}

void CompareGameFrames(benchmark::State& state, FramePair GameFrames::*pair, Engine::FrameChange expected) {
    const FramePair& frames = TheGameFrames().*pair;
    const Engine::DrawnFrame shown{frames.shown, frames.background};
    const Engine::DrawnFrame next{frames.next, frames.background};
    if (Engine::CompareFrames(shown, next, DriftPixels).change != expected)
        return state.SkipWithError("the captured frames are not what this case measures");
    const long long before = TestSupport::heapAllocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(Engine::CompareFrames(shown, next, DriftPixels));
    state.counters["allocs_per_frame"] = static_cast<double>(TestSupport::heapAllocations.load() - before) /
                                         static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(frames.next.Vertices().size());
    state.counters["commands"] = static_cast<double>(frames.next.Commands().size());
    state.counters["texts"] = static_cast<double>(frames.next.Texts().size());
}
BENCHMARK_CAPTURE(CompareGameFrames, same, &GameFrames::same, Engine::FrameChange::None);
BENCHMARK_CAPTURE(CompareGameFrames, drift, &GameFrames::drift, Engine::FrameChange::Drift);
BENCHMARK_CAPTURE(CompareGameFrames, change, &GameFrames::change, Engine::FrameChange::Change);

}  // namespace

BENCHMARK_MAIN();
