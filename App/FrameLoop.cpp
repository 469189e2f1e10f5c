/*
 * Runs the world until keepRunning ends the loop, and only then calls finish for the exit code.
 */
#include "App/FrameLoop.h"

#include "Engine/Core/MainLoop.h"

namespace App {

int RunFrames(Engine::World& world, std::function<bool()> keepRunning, std::function<int()> finish,
              int displayFrameRate, Engine::MainLoop::Pacing pacing) {
    Engine::MainLoop::RunPaced(world, keepRunning, displayFrameRate, pacing);
    return finish();
}

}  // namespace App
