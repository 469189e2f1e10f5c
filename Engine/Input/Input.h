#pragma once
// Touch and mouse as the game reads them, one frame at a time.
//
// The platform, tests, the bot and replays write the live InputState (Input::Live()); at the
// input stage of every frame the live state becomes the frame's state, and everything read here
// stays the same for the whole frame, fixed steps included. "Down"/"Up" and touch phases come
// from comparing this frame's state with the previous frame's.
//
//   Engine::World world;
//   Engine::Input::Install(world);          // the frame loop now latches input every frame
//   Engine::Input::Live().FingerDown(1, {120, 300});
//   world.Step(1.0 / 60);                   // Input::TouchCount() == 1 from here on
//
// One input system is current at a time: the one constructed last and still alive, else a
// process-wide default. Tests construct their own for a clean device. Main thread only.
//
// A full-screen overlay can take the pointer from everything under it (PointerCapture.h): the
// frame that Frame() and the readers below give is then the device's frame without its fingers and
// buttons, while DeviceFrame() stays what the device reports. An open panel takes it from the game
// only: the interface's readers (the widgets' pointer and the keys) still read the device.
#include <functional>

#include "Engine/Core/CurrentInstance.h"
#include "Engine/Input/InputState.h"

namespace Engine {

class World;

enum class TouchPhase { Began, Moved, Stationary };

struct Touch {
    std::int64_t fingerId = 0;
    Vector2 position{};
    Vector2 deltaPosition{};  // since the previous frame; zero for a touch that began
    TouchPhase phase = TouchPhase::Began;
};

// The one pointer that widgets use, read from two consecutive frames: the first finger when touch
// is supported, else the primary button. A press and release between the two frames reads as both
// Pressed and Released.
struct PointerFrames {
    const InputState& now;
    const InputState& before;

    bool Held() const;
    bool Pressed() const;
    bool Released() const;
    // Where the pointer is, or where it was lifted.
    Vector2 Position() const;
};

class InputSystem {
public:
    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Current();

    // Written by the platform and by injected input; read by the next frame.
    InputState& Live() { return live; }
    // Latches the live state as this frame's; the frame loop's input stage calls it.
    void BeginFrame();
    // The frame as the game reads it: the device's, or while the pointer is taken, the device's
    // with no finger and no button down and nothing pressed or released.
    const InputState& Frame() const { return frame; }
    const InputState& PreviousFrame() const { return previous; }
    // The frame as the device reports it, taken pointer or not: for the overlay that holds it.
    const InputState& DeviceFrame() const { return device; }
    const InputState& PreviousDeviceFrame() const { return previousDevice; }
    // Whether this frame's pointer is kept from the game.
    bool PointerTaken() const { return taken; }
    // The frames the interface reads: the device's while only the game's pointer is taken, else
    // the game's.
    const InputState& InterfaceFrame() const { return InterfaceReadsDevice() ? device : frame; }
    const InputState& PreviousInterfaceFrame() const { return InterfaceReadsDevice() ? previousDevice : previous; }

    // Makes the world's input stage run pumpEvents (the platform's event loop, which feeds Live())
    // and then BeginFrame. This system must outlive the world's frames.
    void Install(World& world, std::function<void()> pumpEvents = {});

private:
    // Whether the game's frame, and the interface's, go without the pointer, from the captures and
    // the device.
    void FollowCapture();
    // A take lasts while a capture holds the pointer, and then to the end of the holder's touch.
    bool StillTaken(bool wasTaken, bool held) const;
    bool InterfaceReadsDevice() const { return taken && !interfaceTaken; }

    InputState live;
    InputState device;
    InputState previousDevice;
    InputState frame;
    InputState previous;
    bool taken = false;
    bool interfaceTaken = false;
    CurrentInstance<InputSystem>::Entry entry{*this};
};

// Readers of the current input system's frame.
namespace Input {

InputState& Live();
void Install(World& world, std::function<void()> pumpEvents = {});

// Whether the device has a touch screen; when it has, the game reads fingers instead of the mouse.
bool TouchSupported();
// Fingers on the screen now; lifted fingers are not counted.
int TouchCount();
// index 0 is the first touch; an index outside 0..TouchCount() - 1 throws std::out_of_range.
Touch GetTouch(int index);

// 0 primary, 1 secondary, 2 middle; other numbers read as never pressed.
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);  // pressed this frame
bool GetMouseButtonUp(int button);    // released this frame
Vector2 MousePosition();

// Whether the key went down this frame. While an overlay holds the pointer from the interface,
// keys do not reach the game either.
bool GetKeyDown(Key key);

// The widgets' pointer (PointerFrames) over this frame and the previous one, as the interface
// reads it: under an open panel it is still there.
bool PointerHeld();
bool PointerPressed();
bool PointerReleased();
// Where the pointer is, or where it was lifted.
Vector2 PointerPosition();

}  // namespace Input
}  // namespace Engine
