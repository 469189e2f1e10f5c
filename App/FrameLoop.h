#pragma once
// The windowed run's loop, per platform: natively a loop paced by the real clock; in the browser
// one frame per animation frame of the page, since a loop that never returns freezes the tab.
#include <functional>

#include "Engine/Core/MainLoop.h"
#include "Engine/Core/World.h"

namespace App {

// Steps the world by its clock while keepRunning says so, keeping the target frame rate (or the
// lower one pacing asks for while the window is idle), then returns finish's exit code. In the browser the call never returns: the frames run after its
// caller's stack is gone, so keepRunning, finish and everything they use must live on the heap,
// and finish's code ends the program.
int RunFrames(Engine::World& world, std::function<bool()> keepRunning, std::function<int()> finish,
              int displayFrameRate, Engine::MainLoop::Pacing pacing = {});

}  // namespace App
