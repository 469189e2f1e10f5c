// Linkpaint: reads the command line, prepares the platform, loads the first scene and runs the loop,
// in a window or headless.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "App/ContentLocation.h"
#include "App/FrameLoop.h"
#include "App/RunLimits.h"
#include "App/RunModes.h"
#include "App/Startup.h"
#include "App/WindowPacing.h"
#include "Engine/Assets/Preferences.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/SdlAudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/Window.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/SdlTextInput.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    double frameTime = 1.0 / 120.0;
    bool frameTimeGiven = false;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool editor = false;
    std::string dataDir;
    std::string appId;
    std::string scene;
    int width = 540;
    int height = 960;
    bool windowGiven = false;
    std::string screenshot;
    int screenshotFrame = 0;  // 0: the last frame of --frames, else the first
    App::RunModeOptions runs;
    std::string adsSim;
    std::string resources;
};

// "540x960" into a width and a height.
std::string ReadSize(const std::string& text, Options& options) {
    long long w = 0, h = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result width = std::from_chars(text.data(), end, w);
    const std::from_chars_result height = width.ec == std::errc() && width.ptr != end && *width.ptr == 'x'
                                              ? std::from_chars(width.ptr + 1, end, h)
                                              : std::from_chars_result{text.data(), std::errc::invalid_argument};
    if (height.ec != std::errc() || height.ptr != end || !App::RunLimits::CheckScreen(w, h).empty())
        return fmt::format("expected WIDTHxHEIGHT in pixels, {0}, like 540x960", App::RunLimits::ScreenRange());
    options.width = static_cast<int>(w);
    options.height = static_cast<int>(h);
    return {};
}

// A check of a number flag against one of the run's limits; text that is no number of that kind
// is left to CLI11, which refuses it itself.
template <class Number>
std::function<std::string(const std::string&)> Within(std::string (*check)(Number)) {
    return [check](const std::string& text) {
        Number value{};
        return CLI::detail::lexical_cast(text, value) ? check(value) : std::string();
    };
}

// Usage errors exit with 2; --help prints the options and exits 0.
int Parse(int argc, char** argv, Options& options) {
    CLI::App cli{"Linkpaint: drag chains of like tokens to paint the picture."};
    cli.add_flag("--headless", options.headless, "Run without a window at a fixed frame time");
    cli.add_option("--frames", options.frames,
                   fmt::format("Frames to run, at most {0}, then exit (0: until the window closes, the replay ends "
                               "or --levels are done)",
                               App::RunLimits::MaximumFrames))
        ->check(Within<long long>(App::RunLimits::CheckFrames));
    cli.add_option("--frame-time", options.frameTime,
                   fmt::format("Seconds per frame in headless runs, above 0 and at most {0} (default 1/120)",
                               App::RunLimits::MaximumFrameTime))
        ->check(Within<double>(App::RunLimits::CheckFrameTime));
    cli.add_option("--seed", options.seed, "Seed of the shared random generator")->each([&](const std::string&) {
        options.seedGiven = true;
    });
    cli.add_flag("--editor,--dev", options.editor, "Development run: authoring switches apply");
    cli.add_option("--data-dir", options.dataDir, "Folder of the stored progress (default: the user's data folder)")
        ->check([](const std::string& dir) { return dir.empty() ? std::string("must not be empty") : std::string(); });
    cli.add_option("--app-id", options.appId, "Store identifier of the game");
    cli.add_option(
        "--scene", options.scene,
        "Scene to start with, from Assets/Resources/Scenes: Game (the game, the default), BoardBuilder "
        "(the board builder: draw a board layout cell by cell, save it, play it, place it in a level), Playtest "
        "(the builder's Play opens it; on its own it goes back to the builder), Demo (the engine's demo)");
    cli.add_option_function<std::string>(
           "--window", [&](const std::string& size) { ReadSize(size, options); },
           fmt::format("Window (or headless frame) size in pixels, WIDTHxHEIGHT, {0}; default 540x960",
                       App::RunLimits::ScreenRange()))
        ->check([&](const std::string& size) {
            Options scratch;
            return ReadSize(size, scratch);
        });
    CLI::Option* screenshot = cli.add_option("--screenshot", options.screenshot, "Write a frame to this PNG file");
    cli.add_option("--screenshot-frame", options.screenshotFrame,
                   "Which frame --screenshot writes, from 1 (default: the last of --frames, else the first)")
        ->check(CLI::PositiveNumber)
        ->check(Within<long long>(App::RunLimits::CheckFrames))
        ->needs(screenshot);
    cli.add_option("--trace", options.runs.trace, "Write the run's events to this file, one JSON object a line");
    CLI::Option* autoplay =
        cli.add_flag("--autoplay", options.runs.autoplay, "A bot plays, as a person would, through synthetic touches");
    const std::map<std::string, App::AutoplayPace> paces{{"quick", App::AutoplayPace::Quick},
                                                         {"human", App::AutoplayPace::Human}};
    cli.add_option("--bot-pace", options.runs.pace,
                   "How the bot plays: quick (the default: the best chain, at once) or human (a person's "
                   "reaction and pace, about 4 tokens a second, the chain in plain view)")
        ->transform(CLI::CheckedTransformer(paces, CLI::ignore_case))
        ->needs(autoplay);
    cli.add_option("--levels", options.runs.levels,
                   "End the run, with exit code 0, once it has completed this many levels")
        ->check(CLI::PositiveNumber);
    cli.add_option("--record", options.runs.record, "Record the run's input to this file");
    cli.add_option("--replay", options.runs.replay,
                   "Play the input of a --record file back (with its frame time, screen size and seed unless given)")
        ->excludes(autoplay);
    cli.add_option("--ads-sim", options.adsSim,
                   "Settings of the simulated ad network, a JSON file: latency, fill, failures, callback threads")
        ->check(CLI::ExistingFile);
    cli.add_option("--resources", options.resources,
                   "Folder of the game's resources, with its typeface in Fonts/ beside it (default: "
                   "Assets/Resources beside the program, else in the source tree)")
        ->check(CLI::ExistingDirectory);
    try {
        cli.parse(argc, argv);
        options.frameTimeGiven = cli.count("--frame-time") > 0;
        options.windowGiven = cli.count("--window") > 0;
        if (options.screenshotFrame == 0) options.screenshotFrame = options.frames > 0 ? options.frames : 1;
        if (!options.screenshot.empty() && options.frames > 0 && options.screenshotFrame > options.frames)
            throw CLI::ValidationError("--screenshot-frame", "is after the last of --frames");
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    return -1;
}

// The game's start from the command line: the --ads-sim file, or the defaults, for the ad network.
App::StartupSettings StartupOf(const Options& options) {
    App::StartupSettings settings;
    if (options.seedGiven) settings.seed = options.seed;
    if (!options.adsSim.empty()) settings.ads = MobileAds::AdNetworkSettings::ReadFile(options.adsSim);
    settings.headless = options.headless;
    settings.screenWidth = options.width;
    settings.screenHeight = options.height;
    return settings;
}

// The folder of the stored progress, made when missing. One that cannot hold the store is an error
// at the start rather than a run whose every save fails.
void UseDataDirectory(const std::filesystem::path& folder) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error(fmt::format("--data-dir: \"{0}\" is not a folder{1}", folder.string(),
                                             made ? ": " + made.message() : std::string()));
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        throw std::runtime_error(fmt::format("--data-dir: the folder \"{0}\" cannot be written: {1}", folder.string(),
                                             std::generic_category().message(errno)));
    Engine::Preferences::SetDataDirectory(folder);
}

// A fixed frame time and no window, as fast as the CPU allows; frames are drawn only to be written.
int RunHeadless(Engine::World& world, const Options& options, App::RunModes& modes) {
    std::unique_ptr<Engine::RenderBackend> backend;
    std::optional<Engine::RenderStage> stage;
    if (!options.screenshot.empty()) {
        backend = Engine::RenderBackend::Offscreen(options.width, options.height);
        stage.emplace(world, *backend, Engine::RenderStage::Frames::OnlyScreenshots);
        stage->ScreenshotAt(options.screenshotFrame, options.screenshot);
    }
    // Without --frames a replay lasts as long as its recording, a screenshot run until its frame is
    // written, and a run with --levels until they are completed.
    int frames = options.frames;
    if (frames == 0 && modes.HasReplay()) frames = modes.ReplayFrames();
    if (frames == 0 && stage) frames = options.screenshotFrame;
    const bool untilLevels = frames == 0 && modes.HasLevelGoal();
    Engine::InputState& live = Engine::Input::Live();
    while ((untilLevels || Engine::Time::FrameCount() < frames) && !modes.LevelsDone()) {
        const int frame = Engine::Time::FrameCount() + 1;
        modes.BeforeFrame(live, frame);
        world.Step(modes.ReplayFrameSeconds(frame).value_or(options.frameTime));
        modes.AfterFrame();
    }
    world.SendApplicationQuit();
    modes.Finish(Engine::Time::FrameCount());
    if (modes.HasLevelGoal() && !modes.LevelsDone()) {
        std::fprintf(stderr, "linkpaint: %d of the %d levels asked for were completed in %d frames\n",
                     modes.LevelsCompleted(), modes.LevelGoal(), Engine::Time::FrameCount());
        return 1;
    }
    return stage && !stage->ScreenshotWritten() ? 1 : 0;
}

// Real time, paced to the target frame rate, until the window is closed or --frames are done.
// What the frames use is held here and in the run's state, on the heap (see App::RunFrames).
class WindowedRun {
public:
    WindowedRun(Engine::World& world, const Options& options, App::RunModes& modes)
        : options(options),
          modes(modes),
          window(world, {options.width, options.height}),
          sound(Engine::AudioSystem::Current()),
          typing(Engine::UI::Keyboard::Current()),
          stage(world, window.Backend(), Engine::RenderStage::Frames::Changed),
          pacing(world, window, stage) {
        if (!options.screenshot.empty()) stage.ScreenshotAt(options.screenshotFrame, options.screenshot);
    }

    int DisplayFrameRate() const { return window.DisplayFrameRate(); }
    Engine::MainLoop::Pacing Pacing() { return pacing.Pacing(); }

    bool KeepRunning() {
        if (Engine::Time::FrameCount() > 0) modes.AfterFrame();
        if (modes.LevelsDone() || !window.PumpEvents() || (options.frames != 0 && stage.FrameCount() >= options.frames))
            return false;
        pacing.BeforeFrame();
        const double now = Engine::Time::UnscaledTimeSinceStart();
        modes.BeforeFrame(Engine::Input::Live(), Engine::Time::FrameCount() + 1, now - frameStart);
        frameStart = now;
        return true;
    }

    int Finish() {
        window.Close();
        modes.Finish(Engine::Time::FrameCount(), Engine::Time::UnscaledTimeSinceStart() - frameStart);
        return !options.screenshot.empty() && !stage.ScreenshotWritten() ? 1 : 0;
    }

private:
    const Options& options;
    App::RunModes& modes;
    Engine::Window window;
    // Sound for a person at the window; without a sound card the game runs silent.
    Engine::SdlAudioDevice sound;
    // Typing for the text fields, read from the window's events.
    Engine::UI::SdlTextInput typing;
    Engine::RenderStage stage;
    App::WindowPacing pacing;
    double frameStart = 0;
};

int RunWindowed(Engine::World& world, const Options& options, App::RunModes& modes) {
    auto run = std::make_shared<WindowedRun>(world, options, modes);
    return App::RunFrames(
        world, [run] { return run->KeepRunning(); }, [run] { return run->Finish(); }, run->DisplayFrameRate(),
        run->Pacing());
}

// What a run owns, made in this order and ended in the reverse one. On the heap, since in the
// browser the frames outlive Run.
struct RunState {
    explicit RunState(Options given) : options(std::move(given)) {}
    Options options;
    std::optional<App::RunModes> modes;
    std::optional<App::Startup> game;
};

int Run(const Options& given) {
    auto state = std::make_unique<RunState>(given);
    Options& options = state->options;
    if (options.editor) Engine::Application::SetEditor(true);
    if (!options.appId.empty()) Engine::Application::SetIdentifier(options.appId);
    if (!options.dataDir.empty()) UseDataDirectory(options.dataDir);
    App::UseContent(App::LocateContent(options.resources, App::ExecutableFolder(), Engine::Resources::Root()));
    App::RunModes& modes = state->modes.emplace(options.runs);
    // A replay sees the screen and the random numbers of the run it recorded.
    if (const App::RecordingHeader* recorded = modes.ReplayHeader()) {
        if (!options.frameTimeGiven) options.frameTime = recorded->frameTime;
        if (!options.windowGiven) {
            options.width = recorded->screenWidth;
            options.height = recorded->screenHeight;
        }
        if (!options.seedGiven && recorded->seed) {
            options.seed = *recorded->seed;
            options.seedGiven = true;
        }
    }
    Engine::World& world = state->game.emplace(StartupOf(options)).StartWorld();
    App::RecordingHeader header{options.frameTime, options.width, options.height, std::nullopt};
    if (options.seedGiven) header.seed = options.seed;
    modes.Start(header);
    if (!App::LoadFirstScene(options.scene)) return 1;
    modes.SceneLoaded();

    try {
        return options.headless ? RunHeadless(world, options, modes) : RunWindowed(world, options, modes);
    } catch (const Engine::RenderError& error) {
        std::fprintf(stderr, "linkpaint: %s%s\n", error.what(),
                     options.headless ? "" : " (without a display, run with --headless)");
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) return code;
    int code = 1;
    try {
        code = Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "linkpaint: %s\n", error.what());
    }
    Engine::Preferences::Flush();  // the last saves are on disk before the program ends
    // Cached templates hold objects too: free them while the object table they are listed in
    // still exists, not in the static destructors that may run after its own.
    Engine::Resources::UnloadAll();
    return code;
}
