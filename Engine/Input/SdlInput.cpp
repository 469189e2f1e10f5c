/*
 * Translates SDL events into calls on the InputState it was given, scaling positions to pixels and
 * flipping y on the way. Finger and mouse events are consumed even when they change nothing, such
 * as a mouse posing as a finger. Key, focus and background events write to the state too but are
 * passed on, because other readers need them. Positions depend on the last ScreenSize set, so it
 * must be current before events are handled.
 */
#include "Engine/Input/SdlInput.h"

#include <SDL.h>

namespace Engine {
namespace {

// Writes key only when it returns true; Handle passes an uninitialised one and must test the
// result before using it.
bool ToKey(SDL_Keycode code, Key& key) {
    switch (code) {
        case SDLK_ESCAPE: key = Key::Escape; return true;
        case SDLK_m: key = Key::M; return true;
        case SDLK_F11: key = Key::F11; return true;
        default: return false;
    }
}

bool ToButton(Uint8 sdlButton, MouseButton& button) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: button = MouseButton::Left; return true;
        case SDL_BUTTON_RIGHT: button = MouseButton::Right; return true;
        case SDL_BUTTON_MIDDLE: button = MouseButton::Middle; return true;
        default: return false;
    }
}

}  // namespace

void SdlInput::SetHints() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

SdlInput::SdlInput(InputState& target, ScreenSize screen) : target(target), screen(screen) { SetHints(); }

void SdlInput::DetectTouchDevice() { target.SetTouchSupported(SDL_GetNumTouchDevices() > 0); }

// Scales window coordinates to pixels, so both window sizes must be nonzero. With a 400x300 window
// drawn at 800x600, the point (100, 0) becomes (200, 599).
Vector2 SdlInput::MousePixels(int x, int y) const {
    const float sx = static_cast<float>(screen.pixelWidth) / static_cast<float>(screen.windowWidth);
    const float sy = static_cast<float>(screen.pixelHeight) / static_cast<float>(screen.windowHeight);
    return {static_cast<float>(x) * sx, static_cast<float>(screen.pixelHeight - 1) - static_cast<float>(y) * sy};
}

// Scales by size - 1 so that 1.0 lands on the last pixel: at a width of 800, x = 1 gives 799, not
// 800.
Vector2 SdlInput::FingerPixels(float x, float y) const {
    return {x * static_cast<float>(screen.pixelWidth - 1), (1 - y) * static_cast<float>(screen.pixelHeight - 1)};
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& f = event.tfinger;
            if (f.touchId == SDL_MOUSE_TOUCHID) return true;  // a mouse posing as a finger
            target.SetTouchSupported(true);
            // The lift's own coordinates are not used; the finger ends where its last down or
            // motion put it.
            if (event.type == SDL_FINGERUP)
                target.FingerUp(f.fingerId);
            else if (event.type == SDL_FINGERDOWN)
                target.FingerDown(f.fingerId, FingerPixels(f.x, f.y));
            else
                target.FingerMove(f.fingerId, FingerPixels(f.x, f.y));
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // a finger posing as a mouse
            target.MouseMove(MousePixels(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (b.which == SDL_TOUCH_MOUSEID) return true;
            MouseButton button;
            // Moves first, so a press is counted with the mouse already where the click happened,
            // even if no motion event came before. Buttons that ToButton does not know still move
            // the mouse.
            target.MouseMove(MousePixels(b.x, b.y));
            if (!ToButton(b.button, button)) return true;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                target.SetTouchSupported(false);
                target.MouseDown(button);
            } else {
                target.MouseUp(button);
            }
            return true;
        }
        case SDL_KEYDOWN: {
            Key key;
            // KeyDown counts every call as a press, so the repeats of a held key have to be
            // dropped here.
            if (event.key.repeat == 0 && ToKey(event.key.keysym.sym, key)) target.KeyDown(key);
            return false;  // the text inputs read keys too
        }
        case SDL_WINDOWEVENT:
            // The ups for what is held now will not come; input is not consumed, the window wants it.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) target.ReleaseAll();
            return false;
        case SDL_APP_WILLENTERBACKGROUND: target.ReleaseAll(); return false;
        default: return false;
    }
}

}  // namespace Engine
