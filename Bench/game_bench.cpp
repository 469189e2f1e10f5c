// The real game scene played headless by the autoplay bot, at 540x960 and at 1080x1920: heap
// allocations per frame in steady play after the first level, drawn and undrawn, in frames with a
// full-screen ad, and per level begun and completed (and where they come from), the median and 99th-percentile CPU time of a
// frame with and without drawing beside a minimal SDL program drawing as many sprites on the same
// renderer, the time from process start to the first interactive frame, and the peak resident
// memory after each size. Prints one block to compare from run to run.
//
//   build/Bench/game_bench [--levels N] [--seed N] [--no-draw] [--stacks] [--small]
//
// Allocations are counted at malloc (Tests/Support/AllocationCount.h), SDL's included, on the main thread;
// the call stacks of the main thread's allocations are recorded as well. --stacks prints every
// recorded stack whole, not the twelve most frequent in brief. Frames shown as "game_bench(+0x...)"
// are functions of the program with no exported name (coroutine bodies, inlined helpers):
// `addr2line -f -C -e build/Bench/game_bench 0x...` names them. --small plays at 540x960 only, so
// that a heap profiler's peak is that size's.
#include <cxxabi.h>
#include <execinfo.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "App/Autoplay.h"
#include "App/Startup.h"
#include "Bench/MinimalSdlFrames.h"
#include "Bench/ResidentMemory.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/UI/TextMetrics.h"
#include "MobileAds/AdPresenter.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/UIManager.h"
#include "Tests/Support/AllocationCount.h"
#include "Tests/Support/TempFolder.h"

// ---- Counting allocator ------------------------------------------------------------------------

namespace {

// Call stacks of the main thread's allocations, recorded while `recording` is set, in fixed
// tables so that recording allocates nothing itself. A frame's stacks go to `frameSites` and are
// added to steady play's, to the level changes' or to the full-screen ads' once the frame is known to
// be one of them.
constexpr int StackDepth = 16;
constexpr int SiteCount = 1024;
struct Site {
    std::array<void*, StackDepth> frames{};
    int depth = 0;
    long long count = 0;
};
struct Sites {
    std::array<Site, SiteCount> table{};
    int used = 0;
    long long dropped = 0;  // allocations whose stack found no free entry

    void Add(void* const* frames, int depth, long long count) {
        std::uint64_t hash = 1469598103934665603ull;
        for (int i = 0; i < depth; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
        for (int probe = 0; probe < SiteCount; ++probe) {
            Site& site = table[(hash + static_cast<std::uint64_t>(probe)) % SiteCount];
            if (site.count == 0) {
                site.depth = depth;
                std::copy(frames, frames + depth, site.frames.begin());
                ++used;
            } else if (site.depth != depth || !std::equal(frames, frames + depth, site.frames.begin())) {
                continue;
            }
            site.count += count;
            return;
        }
        dropped += count;
    }
    void MergeInto(Sites& other) const {
        for (const Site& site : table)
            if (site.count > 0) other.Add(site.frames.data(), site.depth, site.count);
        other.dropped += dropped;
    }
    void Clear() {
        if (used == 0 && dropped == 0) return;
        table.fill(Site{});
        used = 0;
        dropped = 0;
    }
};
Sites frameSites, steadySites, changeSites, adSites;
thread_local bool recording = false;

void RecordSite() {
    if (!recording) return;
    std::array<void*, StackDepth + 3> frames{};
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    // Skip this function; the allocator's own frames are skipped when printed.
    const int skip = std::min(depth, 1);
    frameSites.Add(frames.data() + skip, std::min(depth - skip, StackDepth), 1);
}

}  // namespace

// ---- The game, as the program starts it ---------------------------------------------------------

extern char** environ;

namespace {

constexpr double FrameSeconds = 1.0 / 120;
// The phone-sized frame every run plays at; drawn frames are measured at a second, larger one.
constexpr int ScreenWidth = 540;
constexpr int ScreenHeight = 960;
constexpr int LargeWidth = 1080;
constexpr int LargeHeight = 1920;
constexpr int DrawnFrames = 1200;
constexpr std::size_t CompletionFollowers = 8;  // ten seconds of play; drawing in software is slow

double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A headless world with the game scene, as `linkpaint --headless --scene Game` makes it.
struct GameRun {
    App::Startup startup;
    Engine::World& world;
    Game::GameManager* manager = nullptr;

    explicit GameRun(App::StartupSettings settings) : startup(std::move(settings)), world(startup.StartWorld()) {
        if (!App::LoadFirstScene()) {
            std::fprintf(stderr, "game_bench: no game scene\n");
            std::exit(1);
        }
        manager = Game::GameManager::Instance();
        if (manager == nullptr) {
            std::fprintf(stderr, "game_bench: the game scene has no game controller\n");
            std::exit(1);
        }
    }
};

// Whether a person could press play now.
bool PlayPressable() {
    const auto* panels = Engine::FindObjectOfType<Game::UIManager>();
    if (panels == nullptr) return false;
    Engine::Vector2 centre;
    for (const auto& play : panels->playButtons)
        if (App::Autoplay::PressableAt(play.Get(), centre)) return true;
    return false;
}

// The child process of the start-up measure: from its start (the parent's clock just before
// spawning it) to the end of the first frame in which play can be pressed.
int StartupChild(double spawnedAt) {
    App::StartupSettings settings;
    settings.ads.seed = 1;
    GameRun game(settings);
    int frames = 0;
    do {
        game.world.Step(FrameSeconds);
        ++frames;
    } while (!PlayPressable() && frames < 1200);
    const double elapsed = Now(CLOCK_MONOTONIC) - spawnedAt;
    std::printf("%.9f %d\n", elapsed, frames);
    std::fflush(stdout);
    // The measure is taken; the rest of the process need not be torn down.
    std::_Exit(0);
}

struct Startup {
    double seconds = 0;
    int frames = 0;
};

std::optional<Startup> MeasureStartup(const char* self) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const double start = Now(CLOCK_MONOTONIC);
    const std::string startText = std::to_string(start);
    char* arguments[] = {const_cast<char*>(self), const_cast<char*>("--startup-child"),
                         const_cast<char*>(startText.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return std::nullopt;
    }
    char buffer[128] = {};
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Startup result;
    if (got <= 0 || std::sscanf(buffer, "%lf %d", &result.seconds, &result.frames) != 2) return std::nullopt;
    return result;
}

// ---- Steady play ---------------------------------------------------------------------------------

bool FullScreenAdShown() {
    const MobileAds::AdPresenter* screen = MobileAds::AdPresenter::Live();
    return screen != nullptr && screen->Shown().fullScreen.has_value();
}

struct Section {
    std::vector<double> cpu;  // seconds per frame
    // The main thread's allocations in frames of play, neither beginning nor completing a level.
    long long allocations = 0;
    long long framesWithAllocations = 0;
    long long botAllocations = 0;
    // Frames in which a level began, and frames in which one was completed, kept apart from play.
    long long beginFrames = 0;
    long long beginAllocations = 0;
    long long completionFrames = 0;
    long long completionAllocations = 0;
    std::vector<std::size_t> completedAt;  // indices into cpu of the frames that completed a level
    // Frames of play in which a full-screen ad was on screen at the start or the end, kept apart
    // from steady play: the stand-in ad network's own work (deliveries, its thread hand-off) lands
    // in them, as an outside SDK's would.
    long long adFrames = 0;
    long long adAllocations = 0;
    // What the other threads (the ad network's, SDL's) allocated meanwhile.
    long long otherThreads = 0;
    int levels = 0;
    std::vector<int> sprites;  // drawn a frame, when frames were drawn
};

// Quads of images and lines of text: what a sprite is to a plain SDL program.
int SpritesDrawn(const Engine::DrawList& list) {
    int sprites = 0;
    for (const Engine::DrawCommand& command : list.Commands())
        sprites += command.text >= 0 ? 1 : command.texture.sprite != nullptr ? command.indexCount / 6 : 0;
    return sprites;
}

template <class T>
T Percentile(std::vector<T> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// With warmUp, plays on until the current level is completed (the first one, on a fresh store);
// then measures frames until `levels` more are completed, or `maxFrames` have run.
// With a stage, counts the sprites each frame drew.
Section Play(GameRun& game, App::Autoplay& bot, int levels, bool warmUp, int maxFrames = 1'000'000,
             const Engine::RenderStage* stage = nullptr) {
    Engine::InputState& live = Engine::Input::Live();
    Game::GameManager& manager = *game.manager;
    auto step = [&](Section* section) {
        const long long beforeBot = TestSupport::ThreadAllocations();
        bot.BeforeFrame(live);
        const long long beforeFrame = TestSupport::ThreadAllocations();
        const long long everyThreadBefore = TestSupport::heapAllocations.load();
        const int completedBefore = manager.LevelsCompletedDuringSession();
        const auto* levelBefore = manager.CurrentLevel().get();
        const bool adBefore = FullScreenAdShown();
        recording = section != nullptr;
        const double cpuStart = Now(CLOCK_THREAD_CPUTIME_ID);
        game.world.Step(FrameSeconds);
        const double cpu = Now(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
        recording = false;
        const long long made = TestSupport::ThreadAllocations() - beforeFrame;
        const long long everyThread = TestSupport::heapAllocations.load() - everyThreadBefore;
        if (section == nullptr) return;
        section->cpu.push_back(cpu);
        if (stage != nullptr) section->sprites.push_back(SpritesDrawn(stage->LastFrame()));
        section->botAllocations += beforeFrame - beforeBot;
        section->otherThreads += everyThread - made;
        const bool began = manager.CurrentLevel().get() != levelBefore;
        const bool completed = manager.LevelsCompletedDuringSession() != completedBefore;
        const bool ad = !began && !completed && (adBefore || FullScreenAdShown());
        frameSites.MergeInto(began || completed ? changeSites : ad ? adSites : steadySites);
        frameSites.Clear();
        if (began) {
            ++section->beginFrames;
            section->beginAllocations += made;
        }
        if (completed) {
            section->completedAt.push_back(section->cpu.size() - 1);
            ++section->completionFrames;
            section->completionAllocations += made;
        }
        if (began || completed) return;
        if (ad) {
            ++section->adFrames;
            section->adAllocations += made;
            return;
        }
        section->allocations += made;
        section->framesWithAllocations += made > 0;
    };
    const int cap = 1'000'000;
    int frames = 0;
    const int first = manager.LevelsCompletedDuringSession() + 1;
    while (warmUp && manager.LevelsCompletedDuringSession() < first && ++frames < cap) step(nullptr);
    Section section;
    section.cpu.reserve(static_cast<std::size_t>(std::min(levels * 20000, maxFrames)));
    const int goal = manager.LevelsCompletedDuringSession() + levels;
    int measured = 0;
    while (manager.LevelsCompletedDuringSession() < goal && measured++ < maxFrames && ++frames < cap) step(&section);
    section.levels = manager.LevelsCompletedDuringSession() - (goal - levels);
    if (frames >= cap) std::fprintf(stderr, "game_bench: the bot did not finish its levels\n");
    return section;
}

double PerFrame(long long allocations, long long frames) {
    return static_cast<double>(allocations) / static_cast<double>(std::max(frames, 1LL));
}

void Report(const char* what, const Section& section) {
    const long long playFrames = static_cast<long long>(section.cpu.size()) - section.beginFrames -
                                 section.completionFrames - section.adFrames;
    std::printf("%s: %zu frames, %d level%s completed\n", what, section.cpu.size(), section.levels,
                section.levels == 1 ? "" : "s");
    std::printf(
        "  malloc-level allocations per steady frame   %.4f  (%lld in %lld of %lld frames; the bot made %lld)\n",
        PerFrame(section.allocations, playFrames), section.allocations, section.framesWithAllocations, playFrames,
        section.botAllocations);
    if (section.adFrames > 0)
        std::printf("  frames with a full-screen ad                %.4f  (%lld in %lld frames)\n",
                    PerFrame(section.adAllocations, section.adFrames), section.adAllocations, section.adFrames);
    if (section.beginFrames > 0)
        std::printf("  allocations per level begun                 %.0f  (%lld levels)\n",
                    PerFrame(section.beginAllocations, section.beginFrames), section.beginFrames);
    if (section.completionFrames > 0)
        std::printf("  allocations per level completed             %.0f  (%lld levels)\n",
                    PerFrame(section.completionAllocations, section.completionFrames), section.completionFrames);
    std::printf("  other threads' allocations meanwhile        %lld\n", section.otherThreads);
    std::printf("  frame CPU time                              median %.1f us, p99 %.1f us, max %.1f us\n",
                Percentile(section.cpu, 0.5) * 1e6, Percentile(section.cpu, 0.99) * 1e6,
                Percentile(section.cpu, 1.0) * 1e6);
}

std::string Demangled(const char* symbol) {
    // "binary(mangled+0x12) [0x...]"
    std::string text = symbol;
    const auto open = text.find('(');
    const auto plus = text.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return text;
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    std::string readable = status == 0 && name ? std::string(name.get()) : mangled;
    // Parameter lists and template arguments make the lines long and say little here.
    if (const auto paren = readable.find('('); paren != std::string::npos) readable.erase(paren);
    if (readable.size() > 60) readable = readable.substr(0, 57) + "...";
    return readable;
}

// The allocator's own frames and the standard library's containers say nothing of who allocated.
bool InAllocator(const char* symbol, const std::string& name) {
    static constexpr std::array<std::string_view, 10> names = {
        "malloc",       "calloc",         "realloc",
        "memalign",     "aligned_alloc",  "posix_memalign",
        "operator new", "operator new[]", "TestSupport::detail::Count",
        "RecordSite"};
    const std::string_view text = symbol;
    if (text.find("libstdc++.so") != std::string_view::npos || text.find("libc.so") != std::string_view::npos)
        return true;
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The recorded stacks, most frequent first: the `limit` most frequent with their five innermost
// calls of our own (or SDL's), or with `full`, every one with its whole recorded stack.
void ReportSites(const char* what, const Sites& sites, bool full) {
    std::vector<const Site*> found;
    for (const Site& site : sites.table)
        if (site.count > 0) found.push_back(&site);
    if (found.empty()) return;
    std::sort(found.begin(), found.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    std::printf("  where the allocations of %s come from (innermost call first):\n", what);
    const std::size_t limit = full ? found.size() : std::min<std::size_t>(found.size(), 12);
    for (std::size_t i = 0; i < limit; ++i) {
        const Site& site = *found[i];
        char** symbols = backtrace_symbols(const_cast<void* const*>(site.frames.data()), site.depth);
        std::string stack;
        int shown = 0;
        for (int f = 0; f < site.depth && symbols && (full || shown < 5); ++f) {
            const std::string name = Demangled(symbols[f]);
            if (shown == 0 && InAllocator(symbols[f], name)) continue;
            stack += (shown++ == 0 ? "" : full ? "\n             < " : " < ") + name;
        }
        std::free(symbols);
        std::printf("  %7lld  %s\n", site.count, stack.c_str());
    }
    if (sites.dropped > 0) std::printf("  %7lld  (stacks not kept: the table was full)\n", sites.dropped);
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Where the memory of drawing goes, as the last drawn frame left it.
void ReportMemory(const Engine::RenderBackend& backend) {
    const struct mallinfo2 heap = mallinfo2();
    const auto mib = [](double bytes) { return bytes / (1 << 20); };
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    std::printf(
        "  memory after the last drawn frame: target %.1f MiB, images %.1f MiB (%d), copies at shown sizes "
        "%.1f MiB (%d), heap in use %.1f MiB of %.1f MiB taken (%.1f MiB in large blocks), resident %.1f MiB\n",
        mib(4.0 * backend.Width() * backend.Height()), mib(static_cast<double>(backend.TextureBytes())),
        backend.TextureCount(), mib(static_cast<double>(backend.ScaledBytes())), backend.ScaledCount(),
        mib(static_cast<double>(heap.uordblks + heap.hblkhd)), mib(static_cast<double>(heap.arena + heap.hblkhd)),
        mib(static_cast<double>(heap.hblkhd)),
        mib(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE))));
    const Bench::ResidentMemory parts = Bench::ReadResidentMemory();
    const std::size_t cached = Engine::Resources::CachedCount();
    double sounds = 0;
    int soundCount = 0;
    for (const auto& clip : Engine::Resources::LoadAll<Engine::AudioClip>("Sounds")) {
        const Engine::AudioClipView view = clip->View();
        sounds += static_cast<double>(view.SampleCount() * (view.pcm16.empty() ? sizeof(float) : sizeof(std::int16_t)));
        ++soundCount;
    }
    const std::size_t loadedNow = Engine::Resources::CachedCount() - cached;
    std::printf(
        "  resident by kind: program and libraries %.1f MiB, stacks %.1f MiB (%d threads besides the main one), "
        "private %.1f MiB (the heap's %.1f MiB taken among it); of the heap, sounds %.1f MiB (%d%s), sizes of "
        "the typeface open %d to draw and %zu to measure\n",
        mib(parts.files), mib(parts.stacks), parts.threadStacks, mib(parts.privateMemory),
        mib(static_cast<double>(heap.arena + heap.hblkhd)), mib(sounds), soundCount,
        loadedNow > 0 ? ", some loaded only now" : "", backend.FontCount(), Engine::UI::MeasuringFontCount());
}

// The game's drawn frames beside a minimal SDL program drawing as many sprites as the game's
// median frame on the same renderer at the same size, measured now, in the same process.
void ReportBesideMinimalSdl(const Section& drawn, const Section& undrawn, int width, int height) {
    const int sprites = Percentile(drawn.sprites, 0.5);
    const std::vector<double> minimal = Bench::MinimalSdlFrames(width, height, sprites, DrawnFrames);
    if (minimal.empty()) {
        std::printf("  the minimal SDL program could not make its frame\n");
        return;
    }
    const auto row = [](const char* what, const std::vector<double>& cpu) {
        std::printf("    %-34s median %7.3f ms   p99 %7.3f ms\n", what, Percentile(cpu, 0.5) * 1e3,
                    Percentile(cpu, 0.99) * 1e3);
    };
    std::printf("  beside a minimal SDL program drawing %d sprites (the game's median frame) at %dx%d:\n", sprites,
                width, height);
    row("the game, drawn", drawn.cpu);
    row("the game, not drawn", undrawn.cpu);
    row("minimal SDL program", minimal);
    std::printf("    %-34s median %7.2fx     p99 %7.2fx\n", "drawn game / minimal SDL",
                Percentile(drawn.cpu, 0.5) / Percentile(minimal, 0.5),
                Percentile(drawn.cpu, 0.99) / Percentile(minimal, 0.99));
}

// The frame that completes a level hands the save to the writer and opens the level's panel;
// it and the frames just after it (in next), against the 120 Hz frame of 8.3 ms.
void ReportCompletion(const char* how, const Section& section, const Section& next) {
    for (const std::size_t at : section.completedAt) {
        std::vector<double> after(section.cpu.begin() + static_cast<std::ptrdiff_t>(at) + 1, section.cpu.end());
        if (at + 1 == section.cpu.size()) after = next.cpu;
        after.resize(std::min<std::size_t>(after.size(), CompletionFollowers));
        std::printf("  the %s frame that completes a level%*s%.3f ms  (the %zu after it: at most %.3f ms)\n", how,
                    static_cast<int>(9 - std::strlen(how)), "", section.cpu[at] * 1e3, after.size(),
                    Percentile(after, 1.0) * 1e3);
    }
    if (section.completedAt.empty()) std::printf("  no level was completed\n");
}

// Steady play at one size, undrawn and then, with draw, drawn off-screen frame by frame as on a
// phone, with the peak memory of the process once each is done.
void PlayAt(int width, int height, int levels, std::uint64_t seed, bool draw, bool fullStacks) {
    const auto peak = [](const char* when) {
        std::printf("  peak resident memory %-21s %.1f MiB\n", when,
                    static_cast<double>(PeakResidentKilobytes()) / 1024.0);
    };
    std::printf("---- %dx%d\n", width, height);
    App::StartupSettings settings;
    settings.seed = seed;
    settings.screenWidth = width;
    settings.screenHeight = height;
    GameRun game(settings);
    App::Autoplay bot;
    steadySites.Clear();
    changeSites.Clear();
    adSites.Clear();
    const Section play = Play(game, bot, levels, true);
    Report("steady play after the first level, no drawing", play);
    ReportCompletion("undrawn", play, {});
    ReportSites("steady frames", steadySites, fullStacks);
    ReportSites("frames with a full-screen ad", adSites, fullStacks);
    ReportSites("level changes", changeSites, fullStacks);
    peak("so far");
    if (!draw) return;
    const std::unique_ptr<Engine::RenderBackend> backend = Engine::RenderBackend::Offscreen(width, height);
    Engine::RenderStage stage(game.world, *backend, Engine::RenderStage::Frames::Every);
    steadySites.Clear();
    changeSites.Clear();
    adSites.Clear();
    const Section drawn = Play(game, bot, 1, false, DrawnFrames, &stage);
    Report("the same game on, every frame drawn off-screen", drawn);
    ReportSites("drawn steady frames", steadySites, fullStacks);
    ReportSites("drawn frames with a full-screen ad", adSites, fullStacks);
    ReportSites("level changes", changeSites, fullStacks);
    peak("with drawing");
    ReportMemory(*backend);
    ReportBesideMinimalSdl(drawn, play, width, height);
    const Section completing = Play(game, bot, 1, false, 1'000'000, &stage);
    ReportCompletion("drawn", completing, Play(game, bot, 1, false, CompletionFollowers, &stage));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--startup-child") == 0) return StartupChild(std::atof(argv[2]));
    int levels = 3;
    std::uint64_t seed = 1;
    bool draw = true;
    bool fullStacks = false;
    bool smallOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--levels") == 0 && i + 1 < argc)
            levels = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--no-draw") == 0)
            draw = false;
        else if (std::strcmp(argv[i], "--stacks") == 0)
            fullStacks = true;
        else if (std::strcmp(argv[i], "--small") == 0)
            smallOnly = true;
        else {
            std::fprintf(stderr, "usage: %s [--levels N] [--seed N] [--no-draw] [--stacks] [--small]\n", argv[0]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A fresh store, so every run plays the same levels; the start-up runs read it too.
    const TestSupport::TempFolder scratch("linkpaint-bench");
    setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);

    std::vector<double> startups;
    int startupFrames = 0;
    for (int i = 0; i < 7; ++i)
        if (const auto measured = MeasureStartup(argv[0])) {
            startups.push_back(measured->seconds);
            startupFrames = measured->frames;
        }

    // The first backtrace loads the unwinder, which allocates; do it before anything is recorded.
    std::array<void*, 4> primer{};
    backtrace(primer.data(), static_cast<int>(primer.size()));
    TestSupport::allocationHook = &RecordSite;

    const std::string sizes = std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) +
                              (smallOnly ? "" : " and " + std::to_string(LargeWidth) + "x" + std::to_string(LargeHeight));
    std::printf("Linkpaint game benchmark: scene Game, %s, frames of 1/120 s, seed %llu\n", sizes.c_str(),
                static_cast<unsigned long long>(seed));
    if (!startups.empty())
        std::printf(
            "start-up: process start to the first frame where play can be pressed: median %.1f ms "
            "(%zu runs, %d frame%s)\n",
            Percentile(startups, 0.5) * 1e3, startups.size(), startupFrames, startupFrames == 1 ? "" : "s");
    PlayAt(ScreenWidth, ScreenHeight, levels, seed, draw, fullStacks);
    if (!smallOnly) PlayAt(LargeWidth, LargeHeight, levels, seed, draw, fullStacks);
    TestSupport::allocationHook = nullptr;
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(PeakResidentKilobytes()) / 1024.0);
    Engine::Resources::UnloadAll();
    return 0;
}
