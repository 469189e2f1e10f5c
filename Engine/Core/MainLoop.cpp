#include "Engine/Core/MainLoop.h"

#include <chrono>
#include <thread>

#include "Engine/Core/Application.h"

namespace Engine::MainLoop {

void RunHeadless(World& world, int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) world.Step(frameSeconds);
}

void RunPaced(World& world, const std::function<bool()>& keepRunning, int displayFrameRate) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    while (keepRunning()) {
        world.RunFrame();
        int fps = Application::TargetFrameRate();
        if (fps <= 0) fps = displayFrameRate;
        if (fps <= 0) continue;
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        // After a long hitch start counting afresh instead of racing to catch up.
        if (deadline < now) deadline = now;
        std::this_thread::sleep_until(deadline);
    }
}

}  // namespace Engine::MainLoop
