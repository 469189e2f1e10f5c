#include <emscripten.h>

#include <cstdio>
#include <exception>

#include "App/FrameLoop.h"
#include "Engine/Core/Application.h"

namespace App {
namespace {

struct Loop {
    Engine::World& world;
    std::function<bool()> keepRunning;
    std::function<int()> finish;
    double nextFrame = 0;  // milliseconds on the page's clock
};

// The page draws at the display's rate; a game frame runs on the first animation frame that is
// (nearly) due, so a 120 fps target on a 60 Hz display runs every animation frame and a lower
// one skips some. A quarter of a frame's slack absorbs the jitter of animation frames.
bool Due(Loop& loop) {
    const int fps = Engine::Application::TargetFrameRate();
    if (fps <= 0) return true;
    const double period = 1000.0 / fps;
    const double now = emscripten_get_now();
    if (now < loop.nextFrame - period / 4) return false;
    loop.nextFrame += period;
    // After a long hitch (or a hidden tab) start counting afresh instead of racing to catch up.
    if (loop.nextFrame < now) loop.nextFrame = now;
    return true;
}

// Ends the program with the run's code; the page hears of it through Module.onExit.
[[noreturn]] void End(int code) {
    emscripten_cancel_main_loop();
    emscripten_force_exit(code);
    __builtin_unreachable();
}

void Frame(void* state) {
    Loop& loop = *static_cast<Loop*>(state);
    // The errors main would report: nothing is left below this frame to catch them.
    try {
        if (!Due(loop)) return;
        if (!loop.keepRunning()) End(loop.finish());
        loop.world.RunFrame();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "linkpaint: %s\n", error.what());
        End(1);
    }
}

}  // namespace

int RunFrames(Engine::World& world, std::function<bool()> keepRunning, std::function<int()> finish, int) {
    // Lives as long as the page: the frames are its animation frames.
    auto* loop = new Loop{world, std::move(keepRunning), std::move(finish), emscripten_get_now()};
    // Unwinds this call and its callers without their destructors; the page's loop takes over.
    emscripten_set_main_loop_arg(Frame, loop, 0, true);
    return 1;  // not reached
}

}  // namespace App
