// Linkpaint: reads the command line, prepares the platform, loads the first scene and runs the loop.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "Engine/Core/Application.h"
#include "Engine/Core/MainLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/World.h"

namespace {

struct Options {
    bool headless = false;
    int frames = 0;
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    bool dev = false;
    std::string appId;
};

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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int code = Parse(argc, argv, options); code >= 0) return code;

    if (options.dev) Engine::Application::SetEditor(true);
    if (!options.appId.empty()) Engine::Application::SetIdentifier(options.appId);
    if (options.seedGiven) Engine::Random::InitState(options.seed);

    Engine::LoadHooks::RunAll();
    Engine::World world;
    world.LoadScene("Empty");

    if (!options.headless) {
        std::fprintf(stderr, "linkpaint: this build has no window yet; run it with --headless\n");
        return 1;
    }
    Engine::MainLoop::RunHeadless(world, options.frames, options.frameTime);
    world.SendApplicationQuit();
    return 0;
}
