/*
 * Keeps the fingers that are down packed at the front of a fixed array in touch order, and the
 * mouse buttons as held flags with running totals. Finger calls look up the slot by id with a
 * linear search, and slots from fingerCount on hold stale data that no lookup reaches. Lifting
 * counts a gesture end or a release, while cancelling clears the same state uncounted.
 */
#include "Engine/Input/InputState.h"

#include <stdexcept>
#include <string>

namespace Engine {

int InputState::FindIndex(std::int64_t id) const {
    for (int i = 0; i < fingerCount; ++i)
        if (fingers[static_cast<std::size_t>(i)].id == id) return i;
    return -1;
}

const Finger& InputState::FingerAt(int index) const {
    if (index < 0 || index >= fingerCount)
        throw std::out_of_range("finger " + std::to_string(index) + " asked for, " + std::to_string(fingerCount) +
                                " on the screen: check the touch count first");
    return fingers[static_cast<std::size_t>(index)];
}

// The result points at a slot, not at a touch: a later FingerUp shifts the slots and may leave
// another finger under it.
const Finger* InputState::FindFinger(std::int64_t id) const {
    const int i = FindIndex(id);
    return i < 0 ? nullptr : &fingers[static_cast<std::size_t>(i)];
}

const Finger* InputState::FindSerial(std::uint32_t serial) const {
    for (int i = 0; i < fingerCount; ++i)
        if (fingers[static_cast<std::size_t>(i)].serial == serial) return &fingers[static_cast<std::size_t>(i)];
    return nullptr;
}

void InputState::FingerDown(std::int64_t id, Vector2 position) {
    if (FindIndex(id) >= 0) {
        FingerMove(id, position);
        return;
    }
    if (fingerCount == MaxFingers) return;
    if (fingerCount == 0) {
        ++gestureStarts;
        lastTouchPosition = position;
    }
    fingers[static_cast<std::size_t>(fingerCount++)] = {id, nextSerial++, position};
}

void InputState::FingerMove(std::int64_t id, Vector2 position) {
    const int i = FindIndex(id);
    if (i < 0) return;
    fingers[static_cast<std::size_t>(i)].position = position;
    if (i == 0) lastTouchPosition = position;
}

void InputState::FingerUp(std::int64_t id) {
    const int i = FindIndex(id);
    if (i < 0) return;
    // Keep the order of touching: the next finger becomes the first.
    for (int j = i; j + 1 < fingerCount; ++j)
        fingers[static_cast<std::size_t>(j)] = fingers[static_cast<std::size_t>(j + 1)];
    --fingerCount;
    // With A, B and C down, lifting A makes B the first and moves lastTouchPosition to B; lifting
    // B instead leaves it alone.
    if (fingerCount == 0)
        ++gestureEnds;
    else if (i == 0)
        lastTouchPosition = fingers[0].position;
}

void InputState::MouseDown(MouseButton button) {
    ButtonState& b = buttons[static_cast<std::size_t>(Index(button))];
    if (b.held) return;
    b.held = true;
    ++b.presses;
}

void InputState::MouseUp(MouseButton button) {
    ButtonState& b = buttons[static_cast<std::size_t>(Index(button))];
    if (!b.held) return;
    b.held = false;
    ++b.releases;
}

bool InputState::PointerDown() const {
    if (fingerCount > 0) return true;
    for (const ButtonState& button : buttons)
        if (button.held) return true;
    return false;
}

// An up that arrives after this finds no finger and no held button, so it counts nothing either.
void InputState::CancelPointer() {
    fingerCount = 0;
    for (ButtonState& button : buttons) button.held = false;
}

// Lifts from the back, so no slot has to shift and lastTouchPosition stays with the first finger,
// the last to go.
void InputState::ReleaseAll() {
    while (fingerCount > 0) FingerUp(fingers[static_cast<std::size_t>(fingerCount - 1)].id);
    for (int i = 0; i < ButtonCount; ++i) MouseUp(static_cast<MouseButton>(i));
}

}  // namespace Engine
