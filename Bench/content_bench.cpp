// Loading content: a folder of 100 board records from disk, copying a 50-object prefab, parsing
// the shipped scene, and refusing a record nested far past the JSON limit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/World.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Weight : Engine::Component {
    float weight = 1;
    static constexpr auto Describe() {
        return Engine::Describe<Weight>("Weight", Engine::Field("weight", &Weight::weight));
    }
};

// A component like a token view's: a value and references into its own prefab.
struct Link : Engine::Component {
    float speed = 1;
    Engine::Handle<Engine::GameObject> next;
    Engine::Handle<Weight> parentWeight;
    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Link>("Link", Field("speed", &Link::speed), Field("next", &Link::next),
                                      Field("parentWeight", &Link::parentWeight));
    }
};

// The shipped content, as it is before the benchmarks point the resources elsewhere.
const fs::path shippedRoot = Engine::Resources::Root();

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// 3 token kinds, 100 boards of 7 x 7 shown cells (98 placed cells each), one 50-object prefab.
struct Content {
    TestSupport::TempFolder folder{"linkpaint-bench"};
    fs::path root = folder.Path();
    Content() {
        for (const char* kind : {"Red", "Green", "Blue"})
            Write(root / fmt::format("Tokens/{0}.json", kind),
                  R"({"fillAmount":1,"color":{"colorKeys":[{"color":{"r":1,"g":0,"b":0},"time":0}]}})");
        const char* kinds[] = {"Tokens/Red", "Tokens/Green", "Tokens/Blue"};
        for (int b = 1; b <= 100; ++b) {
            std::string cells;
            for (int x = 0; x < 7; ++x)
                for (int y = 0; y < 14; ++y)
                    cells += fmt::format(R"({0}{{"token":"{1}","position":{{"x":{2},"y":{3}}}}})",
                                         cells.empty() ? "" : ",", kinds[(x + y + b) % 3], x, y);
            Write(root / fmt::format("Boards/Board {0}.json", b),
                  fmt::format(R"({{"width":7,"height":7,"possibleTokens":["Tokens/Red","Tokens/Green","Tokens/Blue"],)"
                              R"("cells":[{0}]}})",
                              cells));
        }
        // Root, 7 children, 6 grandchildren each: 50 objects with 57 components and 91 references.
        std::string children;
        for (int c = 0; c < 7; ++c) {
            std::string grandchildren;
            for (int g = 0; g < 6; ++g)
                grandchildren += fmt::format(
                    R"({0}{{"name":"G{1}","components":[{{"type":"Link","fields":{{"next":"Wheel/C{2}","parentWeight":"Wheel/C{2}"}}}}]}})",
                    g ? "," : "", g, c);
            children += fmt::format(
                R"({0}{{"name":"C{1}","position":{{"x":{1}}},"components":[{{"type":"Weight","fields":{{"weight":2}}}},{{"type":"Link","fields":{{"next":"Wheel/C{2}/G0"}}}}],"children":[{3}]}})",
                c ? "," : "", c, c, grandchildren);
        }
        Write(root / "Prefabs/Wheel.json",
              fmt::format(R"({{"objects":[{{"name":"Wheel","components":[{{"type":"Link"}}],"children":[{0}]}}]}})",
                          children));
        Engine::ComponentRegistry::Register<Weight>();
        Engine::ComponentRegistry::Register<Link>();
        Engine::Resources::SetRoot(root);
    }
};

Content& SharedContent() {
    static Content content;
    return content;
}

void LoadAllOfAFolderOf100Records(benchmark::State& state) {
    SharedContent();
    std::size_t loaded = 0;
    for (auto _ : state) {
        Engine::Resources::UnloadAll();  // from disk every time
        auto boards = Engine::Resources::LoadAll<Game::BoardConfiguration>("Boards");
        loaded = boards.size();
        benchmark::DoNotOptimize(boards.data());
    }
    if (loaded != 100) state.SkipWithError("the folder did not load whole");
    state.counters["files"] = static_cast<double>(loaded);
}
BENCHMARK(LoadAllOfAFolderOf100Records)->Unit(benchmark::kMillisecond);

void LoadAllCached(benchmark::State& state) {
    SharedContent();
    Engine::Resources::LoadAll<Game::BoardConfiguration>("Boards");
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Resources::LoadAll<Game::BoardConfiguration>("Boards"));
}
BENCHMARK(LoadAllCached)->Unit(benchmark::kMicrosecond);

void Instantiate50ObjectPrefab1000Times(benchmark::State& state) {
    SharedContent();
    Engine::World world;
    const auto prefab = Engine::Resources::Load<Engine::Prefab>("Prefabs/Wheel");
    if (!prefab) return state.SkipWithError("the prefab did not load");
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = TestSupport::heapAllocations.load();
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(&prefab->Instantiate());
        allocations += TestSupport::heapAllocations.load() - before;
        state.PauseTiming();
        world.LoadScene("Empty");
        world.FreeDestroyed();
        state.ResumeTiming();
    }
    state.counters["objects"] = 50;
    state.counters["allocs_per_copy"] =
        static_cast<double>(allocations) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(Instantiate50ObjectPrefab1000Times)->Unit(benchmark::kMillisecond);

// Parsing a content file: the shipped game scene through ParseJson (with its nesting check) and
// through the library alone, to show what the check costs.
std::string ShippedSceneText() {
    static const std::string text = [] {
        std::ifstream in(shippedRoot / "Scenes/Game.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return text;
}

void ParseShippedScene(benchmark::State& state) {
    const std::string text = ShippedSceneText();
    if (text.empty()) return state.SkipWithError("no shipped scene");
    for (auto _ : state) benchmark::DoNotOptimize(Engine::ParseJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseShippedScene)->Unit(benchmark::kMicrosecond);

void ParseShippedSceneWithTheLibraryAlone(benchmark::State& state) {
    const std::string text = ShippedSceneText();
    if (text.empty()) return state.SkipWithError("no shipped scene");
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseShippedSceneWithTheLibraryAlone)->Unit(benchmark::kMicrosecond);

struct Progress {
    int levelsCompleted = 0;
    static constexpr auto Describe() {
        return Engine::Describe<Progress>("Progress", Engine::Field("levelsCompleted", &Progress::levelsCompleted));
    }
};

std::string NestedRecord(int depth) {
    return R"({"levelsCompleted":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A stored record with a member nested depth levels: refused at the first bracket past the limit,
// in the same time whatever the depth.
void RefuseANestedRecord(benchmark::State& state) {
    const std::string text = NestedRecord(static_cast<int>(state.range(0)));
    bool refused = true;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Engine::FromJsonText<Progress>(text));
            refused = false;
        } catch (const Engine::ContentError&) {}
    }
    if (!refused) state.SkipWithError("the record was read");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(RefuseANestedRecord)->Arg(1'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// What the readers did with such text before the limit, up to the message that then overflowed
// the stack: the library builds (and frees) the whole nested value.
void BuildANestedRecordWithTheLibraryAlone(benchmark::State& state) {
    const std::string text = NestedRecord(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Json::parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BuildANestedRecordWithTheLibraryAlone)
    ->Arg(1'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
