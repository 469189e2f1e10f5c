/*
 * Counts the captures that hold the pointer in two totals shared by the whole program, while each
 * capture remembers its own hold. The holder's pointer reads compare the current input system's
 * device frame with the one before.
 */
#include "Engine/Input/PointerCapture.h"

#include "Engine/Input/Input.h"

namespace Engine {
namespace {

int holds = 0;
int interfaceHolds = 0;  // of those, the holds that reach the interface too

PointerFrames Device() {
    const InputSystem& input = InputSystem::Current();
    return {input.DeviceFrame(), input.PreviousDeviceFrame()};
}

}  // namespace

void PointerCapture::Hold(bool hold) {
    // Each capture counts at most once, so the destructor's Hold(false) cannot take away another
    // capture's hold.
    if (hold == held) return;
    held = hold;
    holds += hold ? 1 : -1;
    if (reach == CaptureReach::Everything) interfaceHolds += hold ? 1 : -1;
}

bool PointerCapture::Any() { return holds > 0; }
bool PointerCapture::AnyOverInterface() { return interfaceHolds > 0; }

bool PointerCapture::PointerHeld() const { return Device().Held(); }
bool PointerCapture::PointerPressed() const { return Device().Pressed(); }
bool PointerCapture::PointerReleased() const { return Device().Released(); }
Vector2 PointerCapture::PointerPosition() const { return Device().Position(); }

}  // namespace Engine
