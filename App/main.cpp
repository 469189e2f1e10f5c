// Linkpaint: reads the command line, prepares the platform, loads the first scene and runs the loop,
// in a window or headless.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "App/DemoScroll.h"
#include "Engine/Anim/AnimComponents.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Audio/AudioComponents.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Audio/SdlAudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/PhysicsComponents.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/RenderComponents.h"
#include "Engine/Render/RenderStage.h"
#include "Engine/Render/Screen.h"
#include "Engine/Render/Window.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/SdlTextInput.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Game/GameComponents.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool dev = false;
    std::string appId;
    std::string scene;
    int width = 540;
    int height = 960;
    std::string screenshot;
    int screenshotFrame = 0;  // 0: the last frame of --frames, else the first
};

// "540x960" into a width and a height.
std::string ReadSize(const std::string& text, Options& options) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 16 || h < 16 || w > 8192 ||
        h > 8192)
        return "expected WIDTHxHEIGHT in pixels, each from 16 to 8192, like 540x960";
    options.width = w;
    options.height = h;
    return {};
}

// Usage errors exit with 2; --help prints the options and exits 0.
int Parse(int argc, char** argv, Options& options) {
    CLI::App cli{"Linkpaint: drag chains of like tokens to paint the picture."};
    cli.add_flag("--headless", options.headless, "Run without a window at a fixed frame time");
    cli.add_option("--frames", options.frames, "Frames to run, then exit (0: until closed)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--frame-time", options.frameTime, "Seconds per frame in headless runs")
        ->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "Seed of the shared random generator")->each([&](const std::string&) {
        options.seedGiven = true;
    });
    cli.add_flag("--dev", options.dev, "Development run: authoring switches apply");
    cli.add_option("--app-id", options.appId, "Store identifier of the game");
    cli.add_option("--scene", options.scene, "Scene to start with, from Assets/Resources/Scenes (default: Game)");
    cli.add_option_function<std::string>(
           "--window", [&](const std::string& size) { ReadSize(size, options); },
           "Window (or headless frame) size in pixels, WIDTHxHEIGHT; default 540x960")
        ->check([&](const std::string& size) {
            Options scratch;
            return ReadSize(size, scratch);
        });
    CLI::Option* screenshot = cli.add_option("--screenshot", options.screenshot, "Write a frame to this PNG file");
    cli.add_option("--screenshot-frame", options.screenshotFrame,
                   "Which frame --screenshot writes, from 1 (default: the last of --frames, else the first)")
        ->check(CLI::PositiveNumber)
        ->needs(screenshot);
    try {
        cli.parse(argc, argv);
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

// Every module's components, so scenes and prefabs can name them.
void RegisterComponents() {
    Engine::RegisterRenderComponents();
    Engine::RegisterAnimComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterAudioComponents();
    Engine::UI::RegisterUIComponents();
    Demo::RegisterComponents();
    Game::RegisterComponents();
}

// Without --scene, the game.
bool LoadFirstScene(const std::string& scene) {
    return Engine::SceneManager::LoadScene("Scenes/" + (scene.empty() ? std::string("Game") : scene));
}

// A fixed frame time and no window; frames are drawn only to be written.
int RunHeadless(Engine::World& world, const Options& options) {
    std::unique_ptr<Engine::RenderBackend> backend;
    std::optional<Engine::RenderStage> stage;
    if (!options.screenshot.empty()) {
        backend = Engine::RenderBackend::Offscreen(options.width, options.height);
        stage.emplace(world, *backend, Engine::RenderStage::Frames::OnlyScreenshots);
        stage->ScreenshotAt(options.screenshotFrame, options.screenshot);
    }
    // Without --frames a headless screenshot run lasts until its frame is written.
    const int frames = options.frames > 0 || !stage ? options.frames : options.screenshotFrame;
    Engine::MainLoop::RunHeadless(world, frames, options.frameTime);
    world.SendApplicationQuit();
    return stage && !stage->ScreenshotWritten() ? 1 : 0;
}

// Real time, paced to the target frame rate, until the window is closed or --frames are done.
int RunWindowed(Engine::World& world, const Options& options) {
    Engine::Window window(world, {options.width, options.height});
    // Sound for a person at the window; without a sound card the game runs silent.
    Engine::SdlAudioDevice sound(Engine::AudioSystem::Current());
    // Typing for the text fields, read from the window's events.
    Engine::UI::SdlTextInput typing(Engine::UI::Keyboard::Current());
    Engine::RenderStage stage(world, window.Backend(), Engine::RenderStage::Frames::Every);
    if (!options.screenshot.empty()) stage.ScreenshotAt(options.screenshotFrame, options.screenshot);
    Engine::MainLoop::RunPaced(
        world, [&] { return window.PumpEvents() && (options.frames == 0 || stage.FrameCount() < options.frames); },
        window.DisplayFrameRate());
    window.Close();
    return !options.screenshot.empty() && !stage.ScreenshotWritten() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) return code;

    if (options.dev) Engine::Application::SetEditor(true);
    if (!options.appId.empty()) Engine::Application::SetIdentifier(options.appId);
    if (options.seedGiven) Engine::Random::InitState(options.seed);
    RegisterComponents();
    Engine::LoadHooks::Run(Engine::LoadStage::Earliest);

    // Headless runs keep a manual clock that only their fixed frames advance.
    Engine::World world(options.headless ? nullptr : std::make_unique<Engine::SteadyClock>());
    // Hooks of this stage make objects that outlive scenes (the dispatcher): they need the world.
    Engine::LoadHooks::Run(Engine::LoadStage::BeforeFirstScene);
    Engine::Input::Install(world);
    // The scene may ask for the screen's size as it wakes; the window corrects it for high density.
    Engine::Screen::SetSize(options.width, options.height);
    if (!LoadFirstScene(options.scene)) return 1;

    try {
        return options.headless ? RunHeadless(world, options) : RunWindowed(world, options);
    } catch (const Engine::RenderError& error) {
        std::fprintf(stderr, "linkpaint: %s%s\n", error.what(),
                     options.headless ? "" : " (without a display, run with --headless)");
        return 1;
    }
}
