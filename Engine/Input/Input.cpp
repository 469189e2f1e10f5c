/*
 * Latches the live input once per frame and answers readers by comparing that frame with the one
 * before. BeginFrame shifts the old states back, FollowCapture decides whether the pointer is
 * taken, and the game's frame becomes either the device's state or its own last one without the
 * pointer. Presses and releases are found from running counts, so a click that starts and ends
 * between two frames is still seen.
 */
#include "Engine/Input/Input.h"

#include <utility>

#include "Engine/Core/World.h"
#include "Engine/Input/PointerCapture.h"

namespace Engine {
namespace {

bool ValidButton(int button) { return button >= 0 && button < InputState::ButtonCount; }
// The cast checks no range, so callers test ValidButton first.
const ButtonState& Button(const InputState& state, int button) { return state.Mouse(static_cast<MouseButton>(button)); }

}  // namespace

InputSystem& InputSystem::Current() { return CurrentInstance<InputSystem>::GetOrDefault(); }

void InputSystem::BeginFrame() {
    previousDevice = device;
    device = live;
    previous = frame;
    // Runs after the shift because it compares device with previousDevice, and before frame is set
    // because it updates taken and may replace previous.
    FollowCapture();
    if (!taken) {
        frame = device;
        return;
    }
    // The game's last frame with the pointer gone: its running totals stay, so nothing reads as
    // pressed or released, and the rest of the device shows through.
    frame = previous;
    frame.CancelPointer();
    frame.SetTouchSupported(device.TouchSupported());
    frame.MouseMove(device.MousePosition());
}

void InputSystem::FollowCapture() {
    interfaceTaken = StillTaken(interfaceTaken, PointerCapture::AnyOverInterface());
    const bool wasTaken = std::exchange(taken, StillTaken(taken, PointerCapture::Any()));
    if (!wasTaken || taken) return;
    // The holder's last touch has ended, so the game reads the device again from here. Nothing
    // it did not see counts as pressed or released, but a touch begun since the last frame, after
    // the capture was given back, is a press of the game's.
    previous = device.PointerDown() ? previousDevice : device;
}

// Once the capture is given back, the take lasts only while the pointer is down in both device
// frames; a lift, or a touch that has just begun, ends it.
bool InputSystem::StillTaken(bool wasTaken, bool held) const {
    return held || (wasTaken && device.PointerDown() && previousDevice.PointerDown());
}

void InputSystem::Install(World& world, std::function<void()> pumpEvents) {
    world.inputStage = [this, pump = std::move(pumpEvents)] {
        // Events are pumped before the latch, so what they write to the live state is read in this
        // same frame.
        if (pump) pump();
        BeginFrame();
    };
}

bool PointerFrames::Held() const {
    return now.TouchSupported() ? now.FingerCount() > 0 : now.Mouse(MouseButton::Left).held;
}

bool PointerFrames::Pressed() const {
    if (!now.TouchSupported()) return now.Mouse(MouseButton::Left).presses != before.Mouse(MouseButton::Left).presses;
    return now.TouchGestureStarts() != before.TouchGestureStarts();
}

bool PointerFrames::Released() const {
    if (!now.TouchSupported()) return now.Mouse(MouseButton::Left).releases != before.Mouse(MouseButton::Left).releases;
    return now.TouchGestureEnds() != before.TouchGestureEnds();
}

Vector2 PointerFrames::Position() const { return now.TouchSupported() ? now.LastTouchPosition() : now.MousePosition(); }

namespace Input {

InputState& Live() { return InputSystem::Current().Live(); }

void Install(World& world, std::function<void()> pumpEvents) {
    InputSystem::Current().Install(world, std::move(pumpEvents));
}

bool TouchSupported() { return InputSystem::Current().Frame().TouchSupported(); }

int TouchCount() { return InputSystem::Current().Frame().FingerCount(); }

Touch GetTouch(int index) {
    const InputSystem& input = InputSystem::Current();
    const Finger& finger = input.Frame().FingerAt(index);
    Touch touch{finger.id, finger.position, {}, TouchPhase::Began};
    // Matched by serial, not by id: a finger whose serial the previous frame lacks stays Began
    // with no delta. One that went from {120, 300} to {125, 300} gets {5, 0} and Moved.
    if (const Finger* before = input.PreviousFrame().FindSerial(finger.serial)) {
        touch.deltaPosition = finger.position - before->position;
        touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    return touch;
}

bool GetMouseButton(int button) { return ValidButton(button) && Button(InputSystem::Current().Frame(), button).held; }

bool GetKeyDown(Key key) {
    const InputSystem& system = InputSystem::Current();
    return system.InterfaceFrame().KeyPresses(key) != system.PreviousInterfaceFrame().KeyPresses(key);
}

bool GetMouseButtonDown(int button) {
    if (!ValidButton(button)) return false;
    const InputSystem& input = InputSystem::Current();
    // Two clicks between frames raise the count by 2 but still read as one press.
    return Button(input.Frame(), button).presses != Button(input.PreviousFrame(), button).presses;
}

bool GetMouseButtonUp(int button) {
    if (!ValidButton(button)) return false;
    const InputSystem& input = InputSystem::Current();
    return Button(input.Frame(), button).releases != Button(input.PreviousFrame(), button).releases;
}

Vector2 MousePosition() { return InputSystem::Current().Frame().MousePosition(); }

namespace {
// The pair refers to the system's own states, so it is built for each call; a kept one would
// change with the next BeginFrame.
PointerFrames Pointer() {
    const InputSystem& input = InputSystem::Current();
    return {input.InterfaceFrame(), input.PreviousInterfaceFrame()};
}
}  // namespace

bool PointerHeld() { return Pointer().Held(); }
bool PointerPressed() { return Pointer().Pressed(); }
bool PointerReleased() { return Pointer().Released(); }
Vector2 PointerPosition() { return Pointer().Position(); }

}  // namespace Input
}  // namespace Engine
