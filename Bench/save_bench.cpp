// What storing the progress at a level completion costs the frame that does it: the durable write
// made on the frame (as the game saved before its writer thread), against the same save handed to
// the writer; and the whole frames in which the real game, played by the bot, completes a level.
// Wall time, since the frame waits for the disk however little CPU the write takes; the median,
// 90th percentile and largest are the counters, in milliseconds, of one run.
//
//   build/Bench/save_bench [--benchmark_filter=...]
//
// The store lives in a fresh folder under $TMPDIR (default /tmp): put that on the disk to measure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "App/Autoplay.h"
#include "App/Startup.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/GameSave.h"
#include "Tests/Support/TempFolder.h"
#include "Scripts/Utils/Storage.h"

namespace {

namespace fs = std::filesystem;

constexpr int Saves = 200;

// A store of its own, in a fresh folder removed at the end.
struct DataFolder {
    TestSupport::TempFolder folder{"linkpaint-save-bench"};
    DataFolder() { Engine::Preferences::SetDataDirectory(folder.Path()); }
    ~DataFolder() { Engine::Preferences::SetDataDirectory(Engine::Preferences::DefaultDataDirectory()); }
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// Times save() on every iteration; between two, a level is played (the writer is idle again)
// unless rapid, when the saves come back to back as when the game is paused right after a level.
void Report(benchmark::State& state, const std::vector<double>& milliseconds) {
    state.counters["median_ms"] = Percentile(milliseconds, 0.5);
    state.counters["p90_ms"] = Percentile(milliseconds, 0.9);
    state.counters["max_ms"] = Percentile(milliseconds, 1.0);
}

template <class Save>
void TimeSaves(benchmark::State& state, Save save, bool rapid) {
    DataFolder folder;
    std::vector<double> milliseconds;
    milliseconds.reserve(Saves);
    int level = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        save(Game::GameSave{++level, false});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1e3);
        if (!rapid) Engine::Preferences::Flush();
    }
    Engine::Preferences::Flush();
    Report(state, milliseconds);
}

// Before: the record stored and the store written durably on the frame, as Storage did.
void BM_LevelSaveOnTheFrame(benchmark::State& state) {
    TimeSaves(
        state,
        [](const Game::GameSave& save) {
            Engine::Preferences& store = Engine::Preferences::Shared();
            store.SetString("GameSave", Engine::ToJsonText(save));
            store.Save();
        },
        state.range(0) != 0);
}

// After: the game's own save, handed to the writer.
void BM_LevelSaveThroughTheWriter(benchmark::State& state) {
    TimeSaves(
        state, [](const Game::GameSave& save) { Utils::Storage::Write(save); }, state.range(0) != 0);
}

// The game scene headless at 1/120 s a frame, undrawn, the bot playing: every iteration plays to
// the next completed level and times the frame that completed it, save included.
void BM_LevelCompletionFrame(benchmark::State& state) {
    DataFolder folder;
    App::StartupSettings settings;
    settings.seed = 1;
    App::Startup startup(settings);
    Engine::World& world = startup.StartWorld();
    if (!App::LoadFirstScene()) return state.SkipWithError("no game scene");
    Game::GameManager& game = *Game::GameManager::Instance();
    App::Autoplay bot;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const int completed = game.LevelsCompletedDuringSession();
        std::chrono::duration<double> took{};
        for (int frame = 0; frame < 200'000 && game.LevelsCompletedDuringSession() == completed; ++frame) {
            bot.BeforeFrame(Engine::Input::Live());
            const auto start = std::chrono::steady_clock::now();
            world.Step(1.0 / 120.0);
            took = std::chrono::steady_clock::now() - start;
        }
        if (game.LevelsCompletedDuringSession() == completed) return state.SkipWithError("the bot completed no level");
        state.SetIterationTime(took.count());
        milliseconds.push_back(took.count() * 1e3);
    }
    world.SendApplicationQuit();
    Engine::Preferences::Flush();
    Report(state, milliseconds);
}

// Both ways of saving are measured alike, single saves and rapid ones, so their figures compare.
void SaveSettings(benchmark::internal::Benchmark* save) {
    save->ArgName("rapid")->Arg(0)->Arg(1)->Iterations(Saves)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LevelSaveOnTheFrame)->Apply(SaveSettings);
BENCHMARK(BM_LevelSaveThroughTheWriter)->Apply(SaveSettings);
BENCHMARK(BM_LevelCompletionFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
