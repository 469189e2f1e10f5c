// CPU per second of the windowed start panel, where nothing but the background moves, beside a
// program that only clears and presents a window of the same size at the same rate, on the same
// renderer. Needs a display: run it under Xvfb,
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/Bench/idle_cpu_bench [--seconds 10] [--rounds 3]
//
// Each side runs as a child process twice, briefly and for longer, and its CPU comes from
// getrusage of the ended child (every thread, user and system): the difference of the two runs
// over the difference of their lengths is what a second of steady running costs, without start-up.
#include <SDL.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
// The game's requested rate (GameManager): the clear-and-present loop keeps the same.
constexpr int DefaultRate = 120;
constexpr double ShortSeconds = 2;

// The reference: a window cleared and presented at rate frames a second, paced like the game.
int ClearAndPresent(int rate) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("clear and present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer == nullptr) return 1;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    auto deadline = Clock::now();
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        SDL_SetRenderDrawColor(renderer, 40, 60, 90, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        deadline = std::max(deadline + period, Clock::now());
        std::this_thread::sleep_until(deadline);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

// Runs argv as a child for the given seconds, asks it to close (SDL turns SIGTERM into a quit)
// and returns the CPU seconds it used, or a negative number when it did not end well.
double ChildCpuSeconds(const std::vector<std::string>& args, double seconds) {
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        // The game's log lines would drown the figures.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto toSeconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
}

// Percent of one core a second of steady running costs.
double SteadyPercent(const std::vector<std::string>& args, double seconds) {
    const double brief = ChildCpuSeconds(args, ShortSeconds);
    const double longer = ChildCpuSeconds(args, ShortSeconds + seconds);
    if (brief < 0 || longer < 0) return -1;
    return 100 * (longer - brief) / seconds;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Joined(const std::vector<double>& values) {
    std::string text;
    for (double value : values) text += (text.empty() ? "" : " ") + std::to_string(value).substr(0, 5);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int rounds = 3;
    int rate = DefaultRate;
    bool clearLoop = false;
    std::string game = (std::filesystem::path(argv[0]).parent_path().parent_path() / "linkpaint").string();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--clear-loop")
            clearLoop = true;
        else if (arg == "--seconds" && hasValue)
            seconds = std::atof(argv[++i]);
        else if (arg == "--rounds" && hasValue)
            rounds = std::atoi(argv[++i]);
        else if (arg == "--rate" && hasValue)
            rate = std::atoi(argv[++i]);
        else if (arg == "--game" && hasValue)
            game = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--rounds N] [--rate FPS] [--game PATH]\n", argv[0]);
            return 2;
        }
    }
    if (clearLoop) return ClearAndPresent(rate);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "%s needs a display: run it under xvfb-run\n", argv[0]);
        return 2;
    }
    const std::string data = (std::filesystem::temp_directory_path() / ("idle_cpu_bench." + std::to_string(getpid())));
    const std::vector<std::string> panel{game, "--data-dir", data, "--window", "540x960"};
    const std::vector<std::string> reference{argv[0], "--clear-loop", "--rate", std::to_string(rate)};
    std::vector<double> panels, references, ratios;
    for (int round = 0; round < rounds; ++round) {
        panels.push_back(SteadyPercent(panel, seconds));
        references.push_back(SteadyPercent(reference, seconds));
        if (panels.back() < 0 || references.back() < 0) {
            std::fprintf(stderr, "a child did not run or did not end cleanly\n");
            return 1;
        }
        ratios.push_back(panels.back() / references.back());
    }
    std::filesystem::remove_all(data);
    std::printf("idle CPU, %dx%d window, %d fps, %g s steady, %d rounds (%% of one core)\n", Width, Height, rate,
                seconds, rounds);
    std::printf("%-28s median %7.1f%%   [%s]\n", "start panel", Median(panels), Joined(panels).c_str());
    std::printf("%-28s median %7.1f%%   [%s]\n", "clear and present", Median(references), Joined(references).c_str());
    std::printf("%-28s median %7.2fx   [%s]\n", "panel / clear and present", Median(ratios), Joined(ratios).c_str());
    return 0;
}
