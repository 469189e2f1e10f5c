#pragma once
// Taking the pointer from the game: a full-screen overlay (a test ad) holds it while it is up, so
// that nothing under the overlay is touched through it.
//
// While a capture holds the pointer, every reader of Input.h (the board, the canvases' buttons)
// sees no finger and no button: nothing held, pressed or released, as after a touch the platform
// cancelled, so a button held down when the overlay came up is not clicked. The holder reads the
// device itself through its capture. A touch that began while the pointer was held stays the
// holder's to its end: once every capture is given back, the game reads the pointer again from the
// frame in which that touch has ended, with no press or release for what it did not see; a touch
// begun after the capture was given back reads as the game's press.
//
// Holding and giving back take effect at the next frame's input stage, so one frame reads one
// state throughout. An overlay that takes the pointer in the frame it first shows is drawn at the
// end of that frame, before any touch could have been meant for it.
//
//   PointerCapture capture;              // a member of the overlay
//   capture.Hold(overlayUp);             // every frame, or when it shows and goes
//   if (capture.PointerPressed() && closeButton.Contains(capture.PointerPosition())) Close();
//
// A capture that reaches only the game (an open panel of the interface) takes the pointer from
// the board and everything else under the interface, but not from the canvases: they go on routing
// the device's pointer, and keys, to the interface's widgets, so the panel's own buttons work.
// While a capture that reaches everything (a full-screen ad) holds it too, the interface reads
// nothing either.
//
// There is one pointer: holds count across every input system, and the pointer is the game's
// again when no capture holds it. A capture gives the pointer back when it is destroyed. Main
// thread only.
#include "Engine/Core/Math.h"

namespace Engine {

// Whom a capture takes the pointer from.
enum class CaptureReach {
    Everything,  // the game and the interface over it
    Game,        // the game under the interface
};

class PointerCapture {
public:
    explicit PointerCapture(CaptureReach reach = CaptureReach::Everything) : reach(reach) {}
    ~PointerCapture() { Hold(false); }
    PointerCapture(const PointerCapture&) = delete;
    PointerCapture& operator=(const PointerCapture&) = delete;

    // Takes the pointer from the game, or gives it back; holding twice is holding once.
    void Hold(bool hold);
    bool Held() const { return held; }
    // Whether any capture holds the pointer now.
    static bool Any();
    // Whether a capture that reaches the interface too holds it now.
    static bool AnyOverInterface();

    // The pointer as the device reports it this frame, as Input::Pointer* would read it were it
    // not taken: for the holder's own controls.
    bool PointerHeld() const;
    bool PointerPressed() const;
    bool PointerReleased() const;
    Vector2 PointerPosition() const;

private:
    CaptureReach reach;
    bool held = false;
};

}  // namespace Engine
