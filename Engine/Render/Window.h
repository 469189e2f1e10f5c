#pragma once
// The game's window: a resizable portrait window with its renderer, its event pump and the
// application events of the platform.
//
//   Engine::Window window(world, {540, 960});
//   Engine::RenderStage stage(world, window.Backend(), Engine::RenderStage::Frames::Changed);
//   Engine::MainLoop::RunPaced(world, [&] { return window.PumpEvents(); }, window.DisplayFrameRate());
//
// PumpEvents runs between frames: touch and mouse events go to the input translator (read by the
// next frame), size changes to Screen, and minimise/restore, background/foreground and close to
// ApplicationEvents. While the application is paused the pump waits for the next event instead
// of returning, so a hidden game runs no frames and holds no core. In the browser, where waiting
// would freeze the tab, hiding the tab pauses the game and stops the page's frames until shown.
//
// This header keeps SDL out of its includers.
#include <memory>
#include <string>

struct SDL_Window;

namespace Engine {

class RenderBackend;
class World;

struct WindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Linkpaint";
};

class Window {
public:
    // Throws RenderError when there is no display or no renderer for it.
    Window(World& world, WindowOptions options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    RenderBackend& Backend();
    // For platform code that needs SDL's own window (text input areas).
    SDL_Window* Native() const;
    // False once the window has been closed (OnApplicationQuit has been sent by then).
    bool PumpEvents();
    bool Paused() const;
    // Waits up to seconds (0: does not wait) for the next event and handles it; false when none
    // came. Between the frames of an idle window, so that a touch is seen at once however slow
    // the frames are.
    bool WaitForEvent(double seconds);
    // True once since the window last lost its picture (uncovered, resized, shown again), which
    // must then be drawn afresh even when nothing in it changed.
    bool TakeLostPicture();
    // Hidden or minimised: nothing drawn in it is seen.
    bool Hidden() const;
    // What closing the window does, for a run that ends by itself: OnApplicationQuit, once.
    void Close();
    // The refresh rate of the window's display, or 60 when the display does not say.
    int DisplayFrameRate() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Engine
