#pragma once
// Drives a world frame after frame: headless at a fixed frame time, or paced by the real clock.
#include <functional>

#include "Engine/Core/World.h"

namespace Engine::MainLoop {

// Steps exactly `frames` frames of frameSeconds each; the world's clock is expected to be manual.
void RunHeadless(World& world, int frames, double frameSeconds);

// What a window adds to the pacing of its frames; both may be left empty.
struct Pacing {
    // The rate to keep until the next frame, given the one the game asks for (FramePacer).
    std::function<int(int requested)> rate;
    // Used instead of sleeping while below the requested rate: waits up to seconds and returns
    // true when something arrived that the next frame should see at once (a touch).
    std::function<bool(double seconds)> wait;
};

// Runs frames by the world's clock until keepRunning returns false, sleeping between frames so
// that the target frame rate is kept without holding a core. A target of -1 ("as fast as the
// display allows") is paced to displayFrameRate, since a renderer without vertical sync would
// otherwise spin.
void RunPaced(World& world, const std::function<bool()>& keepRunning, int displayFrameRate = 60,
              const Pacing& pacing = {});

}  // namespace Engine::MainLoop
