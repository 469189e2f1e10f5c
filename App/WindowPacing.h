#pragma once
// The windowed run's pacing: what the last frame saw (a finger, routines, a new sound, how the
// picture changed) sets how soon the next frame runs, and the window's news (hidden, uncovered)
// tells the render stage what to draw.
#include <cstdint>

#include "Engine/Core/FramePacer.h"
#include "Engine/Core/MainLoop.h"

namespace Engine {
class RenderStage;
class Window;
class World;
}  // namespace Engine

namespace App {

class WindowPacing {
public:
    WindowPacing(Engine::World& world, Engine::Window& window, Engine::RenderStage& stage);

    // Before each frame, after the window's events are in.
    void BeforeFrame();
    // The frame loop's side of it; holds this by reference.
    Engine::MainLoop::Pacing Pacing();

private:
    int Rate(int requested);

    Engine::World& world;
    Engine::Window& window;
    Engine::RenderStage& stage;
    Engine::FramePacer pacer;
    std::uint64_t soundsStarted = 0;
};

}  // namespace App
