#pragma once
// Turns SDL's input events into InputState writes. The only input file that knows SDL; this
// header keeps SDL out of its includers.
//
// The window's event loop hands every event to Handle and skips the ones it consumed:
//   Engine::SdlInput sdlInput(Engine::Input::Live(), screen);
//   Engine::Input::Install(world, [&] { SDL_Event e; while (SDL_PollEvent(&e)) if (!sdlInput.Handle(e)) ...; });
//
// Coordinates: SDL's y axis points down and fingers come normalised to 0..1 over the window; ours
// are pixels with y up. The top-left pixel becomes (0, height - 1), the bottom-right (width - 1, 0),
// for the mouse and for fingers alike.
#include "Engine/Input/InputState.h"

union SDL_Event;

namespace Engine {

struct ScreenSize {
    // The window in SDL's window coordinates (what mouse events use) and its drawable size in
    // pixels (what the camera converts); they differ on high-density displays.
    int windowWidth = 1;
    int windowHeight = 1;
    int pixelWidth = 1;
    int pixelHeight = 1;
};

class SdlInput {
public:
    // Sets the hints below; the window code calls this before SDL_Init (SdlInput's constructor
    // sets them again, which SDL also honours later).
    //   SDL_HINT_TOUCH_MOUSE_EVENTS "0": a touch is not also a mouse click;
    //   SDL_HINT_MOUSE_TOUCH_EVENTS "0": a click is not also a touch.
    static void SetHints();

    SdlInput(InputState& target, ScreenSize screen);

    // On every resize: the window owner knows both sizes.
    void SetScreen(ScreenSize screen) { this->screen = screen; }
    // Asks SDL whether a touch screen is present (SDL's video or events must be initialised).
    void DetectTouchDevice();

    // Writes the event into the state; true when it was an input event, consumed here.
    // Touch support follows the pointer in use: a finger switches it on and a real mouse button
    // switches it off, so on a machine with both the board listens to the one being used.
    bool Handle(const SDL_Event& event);

private:
    Vector2 MousePixels(int x, int y) const;
    Vector2 FingerPixels(float x, float y) const;

    InputState& target;
    ScreenSize screen;
};

}  // namespace Engine
