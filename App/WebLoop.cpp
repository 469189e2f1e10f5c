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
    Engine::MainLoop::Pacing pacing;
    double due = 0;  // when the next frame is due, in milliseconds on the page's clock
    int rate = 0;    // frames a second until the next frame; 0 before the first
};

// The page draws at the display's rate; a game frame runs on the first animation frame that is
// (nearly) due, so a 120 fps target on a 60 Hz display runs every animation frame and a lower
// one skips some. A quarter of a frame's slack absorbs the jitter of animation frames.
bool Due(Loop& loop, double now) {
    const int requested = Engine::Application::TargetFrameRate();
    const int fps = loop.rate != 0 ? loop.rate : requested;
    if (fps <= 0 || now >= loop.due - 250.0 / fps) return true;
    // An idle page still answers a touch at its next animation frame.
    if (fps >= requested || !loop.pacing.wait || !loop.pacing.wait(0)) return false;
    loop.due = now;
    return true;
}

// The rate after a frame is the game's, or the lower one pacing keeps while the page is idle.
void ScheduleNext(Loop& loop, double frameStart) {
    const int requested = Engine::Application::TargetFrameRate();
    loop.rate = requested > 0 && loop.pacing.rate ? loop.pacing.rate(requested) : requested;
    if (loop.rate <= 0) return;
    loop.due += 1000.0 / loop.rate;
    // After a long hitch (or a hidden tab) start counting afresh instead of racing to catch up.
    if (loop.due < frameStart) loop.due = frameStart;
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
        const double now = emscripten_get_now();
        if (!Due(loop, now)) return;
        if (!loop.keepRunning()) End(loop.finish());
        loop.world.RunFrame();
        ScheduleNext(loop, now);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "linkpaint: %s\n", error.what());
        End(1);
    }
}

}  // namespace

int RunFrames(Engine::World& world, std::function<bool()> keepRunning, std::function<int()> finish, int,
              Engine::MainLoop::Pacing pacing) {
    // Lives as long as the page: the frames are its animation frames.
    auto* loop = new Loop{world, std::move(keepRunning), std::move(finish), std::move(pacing), emscripten_get_now()};
    // Unwinds this call and its callers without their destructors; the page's loop takes over.
    emscripten_set_main_loop_arg(Frame, loop, 0, true);
    return 1;  // not reached
}

}  // namespace App
