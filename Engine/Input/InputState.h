#pragma once
// The pointer devices as they are right now: fingers on the screen, the mouse and its buttons.
//
// This is what the platform writes (SdlInput.cpp turns SDL events into these calls) and what
// tests, the bot and replays write to inject input; the game reads frames of it through Input.h.
// Plain C++, copyable, no allocation. Positions are screen pixels, origin at the bottom left, y up.
#include <array>
#include <cstdint>

#include "Engine/Core/Math.h"

namespace Engine {

enum class MouseButton { Left, Right, Middle };

// The keys the game answers on a desktop: Escape (the settings), M (sound), F11 (full screen).
enum class Key { Escape, M, F11 };

struct ButtonState {
    bool held = false;
    // Running totals. Two frames are compared by these, so a click that went down and up between
    // two frames still reads as pressed and released in the later one.
    std::uint32_t presses = 0;
    std::uint32_t releases = 0;
};

struct Finger {
    std::int64_t id = 0;       // the platform's finger id; may be reused once the finger is lifted
    std::uint32_t serial = 0;  // unique per touch, so a lifted and re-placed finger is a new touch
    Vector2 position{};
};

class InputState {
public:
    // Fingers beyond this many are ignored until one of the others is lifted.
    static constexpr int MaxFingers = 10;
    static constexpr int ButtonCount = 3;
    static constexpr int KeyCount = 3;

    void SetTouchSupported(bool supported) { touchSupported = supported; }
    // A finger id that is already down is moved instead (its up was missed).
    void FingerDown(std::int64_t id, Vector2 position);
    // Unknown ids are ignored: a finger that arrived while all slots were taken.
    void FingerMove(std::int64_t id, Vector2 position);
    void FingerUp(std::int64_t id);
    void MouseMove(Vector2 position) { mousePosition = position; }
    void MouseDown(MouseButton button);
    void MouseUp(MouseButton button);
    // A key went down (repeats of a held key are not presses).
    void KeyDown(Key key) { ++keyPresses[static_cast<std::size_t>(key)]; }
    // Lifts every finger and button: the window lost focus or the app went to the background,
    // and the matching ups will never arrive.
    void ReleaseAll();
    // Takes every finger and button away without counting a lifted touch or a released button,
    // as a touch cancelled by the platform: what was pressed is not clicked.
    void CancelPointer();

    bool TouchSupported() const { return touchSupported; }
    // Whether any finger or button is down.
    bool PointerDown() const;
    int FingerCount() const { return fingerCount; }
    // Fingers in the order they touched; index 0 is the first touch. Throws std::out_of_range for
    // an index outside 0..FingerCount() - 1.
    const Finger& FingerAt(int index) const;
    const Finger* FindFinger(std::int64_t id) const;
    const Finger* FindSerial(std::uint32_t serial) const;
    // Where the first finger is, or was when the last finger was lifted.
    Vector2 LastTouchPosition() const { return lastTouchPosition; }
    // One "touch gesture" runs from the first finger down to the last finger up.
    std::uint32_t TouchGestureStarts() const { return gestureStarts; }
    std::uint32_t TouchGestureEnds() const { return gestureEnds; }

    Vector2 MousePosition() const { return mousePosition; }
    const ButtonState& Mouse(MouseButton button) const { return buttons[Index(button)]; }
    // A running total, compared between frames as the buttons' are.
    std::uint32_t KeyPresses(Key key) const { return keyPresses[static_cast<std::size_t>(key)]; }

private:
    static int Index(MouseButton button) { return static_cast<int>(button); }
    int FindIndex(std::int64_t id) const;

    bool touchSupported = false;
    int fingerCount = 0;
    std::array<Finger, MaxFingers> fingers{};
    std::uint32_t nextSerial = 1;
    std::uint32_t gestureStarts = 0;
    std::uint32_t gestureEnds = 0;
    Vector2 lastTouchPosition{};
    Vector2 mousePosition{};
    std::array<ButtonState, ButtonCount> buttons{};
    std::array<std::uint32_t, KeyCount> keyPresses{};
};

}  // namespace Engine
