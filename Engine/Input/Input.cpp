#include "Engine/Input/Input.h"

#include <cassert>
#include <utility>

#include "Engine/Core/World.h"

namespace Engine {
namespace {

InputSystem* current = nullptr;

bool ValidButton(int button) { return button >= 0 && button < InputState::ButtonCount; }
const ButtonState& Button(const InputState& state, int button) {
    return state.Mouse(static_cast<MouseButton>(button));
}

}  // namespace

InputSystem::InputSystem() : outer(current) { current = this; }

InputSystem::~InputSystem() {
    if (current == this) current = outer;
}

InputSystem& InputSystem::Current() {
    if (current) return *current;
    static InputSystem fallback;  // constructing it makes it current
    return fallback;
}

void InputSystem::BeginFrame() {
    previous = frame;
    frame = live;
}

void InputSystem::Install(World& world, std::function<void()> pumpEvents) {
    world.inputStage = [this, pump = std::move(pumpEvents)] {
        if (pump) pump();
        BeginFrame();
    };
}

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
    if (const Finger* before = input.PreviousFrame().FindSerial(finger.serial)) {
        touch.deltaPosition = finger.position - before->position;
        touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    return touch;
}

bool GetMouseButton(int button) {
    return ValidButton(button) && Button(InputSystem::Current().Frame(), button).held;
}

bool GetMouseButtonDown(int button) {
    if (!ValidButton(button)) return false;
    const InputSystem& input = InputSystem::Current();
    return Button(input.Frame(), button).presses != Button(input.PreviousFrame(), button).presses;
}

bool GetMouseButtonUp(int button) {
    if (!ValidButton(button)) return false;
    const InputSystem& input = InputSystem::Current();
    return Button(input.Frame(), button).releases != Button(input.PreviousFrame(), button).releases;
}

Vector2 MousePosition() { return InputSystem::Current().Frame().MousePosition(); }

bool PointerHeld() { return TouchSupported() ? TouchCount() > 0 : GetMouseButton(0); }

bool PointerPressed() {
    const InputSystem& input = InputSystem::Current();
    if (!TouchSupported()) return GetMouseButtonDown(0);
    return input.Frame().TouchGestureStarts() != input.PreviousFrame().TouchGestureStarts();
}

bool PointerReleased() {
    const InputSystem& input = InputSystem::Current();
    if (!TouchSupported()) return GetMouseButtonUp(0);
    return input.Frame().TouchGestureEnds() != input.PreviousFrame().TouchGestureEnds();
}

Vector2 PointerPosition() { return TouchSupported() ? InputSystem::Current().Frame().LastTouchPosition() : MousePosition(); }

}  // namespace Input
}  // namespace Engine
