#include "Engine/Core/MainLoop.h"

#include <chrono>
#include <thread>

#include "Engine/Core/Application.h"

namespace Engine::MainLoop {

void RunHeadless(World& world, int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) world.Step(frameSeconds);
}

void RunPaced(World& world, const std::function<bool()>& keepRunning, int displayFrameRate, const Pacing& pacing) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    while (keepRunning()) {
        world.RunFrame();
        int requested = Application::TargetFrameRate();
        if (requested <= 0) requested = displayFrameRate;
        if (requested <= 0) continue;
        const int fps = pacing.rate ? pacing.rate(requested) : requested;
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        // After a long hitch start counting afresh instead of racing to catch up.
        if (deadline < now) deadline = now;
        if (fps >= requested || !pacing.wait) {
            std::this_thread::sleep_until(deadline);
            continue;
        }
        // A slow frame rate must not slow the answer to a touch: woken, the next frame runs now.
        if (pacing.wait(std::chrono::duration<double>(deadline - now).count())) deadline = Clock::now();
    }
}

}  // namespace Engine::MainLoop
