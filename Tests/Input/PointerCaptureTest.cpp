// A full-screen overlay taking the pointer: what the game reads meanwhile, what the holder reads,
// and how the pointer comes back to the game. Every case runs with fingers and with the mouse.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/PointerCapture.h"

using namespace Engine;

namespace {

struct Device {
    const char* name;
    bool touch;
};
constexpr Device Devices[] = {{"fingers", true}, {"mouse", false}};

struct Capture : ::testing::Test {
    World world;
    InputSystem input;
    Capture() { input.Install(world); }
    void Frame() { world.Step(1.0 / 60); }

    void Use(const Device& device) { input.Live().SetTouchSupported(device.touch); }
    void Down(Vector2 at) {
        if (input.Live().TouchSupported()) {
            input.Live().FingerDown(1, at);
        } else {
            input.Live().MouseMove(at);
            input.Live().MouseDown(MouseButton::Left);
        }
    }
    void Move(Vector2 at) {
        if (input.Live().TouchSupported())
            input.Live().FingerMove(1, at);
        else
            input.Live().MouseMove(at);
    }
    void Up() {
        if (input.Live().TouchSupported())
            input.Live().FingerUp(1);
        else
            input.Live().MouseUp(MouseButton::Left);
    }

    // The game's reads of this frame, as one line: held, pressed, released, and the device's own
    // count of what is down (fingers, or the primary button).
    static std::string Game() {
        const bool down = Input::TouchSupported() ? Input::TouchCount() > 0 : Input::GetMouseButton(0);
        const bool edge = Input::TouchSupported() ? false : Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
        return std::string(Input::PointerHeld() ? "held" : "-") + (Input::PointerPressed() ? " pressed" : "") +
               (Input::PointerReleased() ? " released" : "") + (down ? " down" : "") + (edge ? " edge" : "");
    }
    static std::string Holder(const PointerCapture& capture) {
        return std::string(capture.PointerHeld() ? "held" : "-") + (capture.PointerPressed() ? " pressed" : "") +
               (capture.PointerReleased() ? " released" : "");
    }
};

TEST_F(Capture, WhileHeldTheGameReadsNoPointerAndTheHolderReadsTheDevice) {
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        Use(device);
        PointerCapture capture;
        capture.Hold(true);
        Frame();
        EXPECT_TRUE(input.PointerTaken());
        Down({40, 50});
        Frame();
        EXPECT_EQ(Game(), "-");
        EXPECT_EQ(Holder(capture), "held pressed");
        EXPECT_EQ(capture.PointerPosition(), (Vector2{40, 50}));
        Move({60, 70});
        Frame();
        EXPECT_EQ(Game(), "-");
        EXPECT_EQ(capture.PointerPosition(), (Vector2{60, 70}));
        Up();
        Frame();
        EXPECT_EQ(Game(), "-");
        EXPECT_EQ(Holder(capture), "- released");
    }
}

TEST_F(Capture, HoldingAndGivingBackTakeEffectAtTheNextFrame) {
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        Use(device);
        Down({10, 10});
        Frame();
        PointerCapture capture;
        capture.Hold(true);
        EXPECT_EQ(Game(), "held pressed down" + std::string(device.touch ? "" : " edge"))
            << "the frame reads one state throughout";
        EXPECT_FALSE(input.PointerTaken());
        Frame();
        EXPECT_TRUE(input.PointerTaken());
        Up();
        Frame();
        capture.Hold(false);
        EXPECT_TRUE(input.PointerTaken());
        // A press after the capture is given back is the game's, from the next frame.
        Down({20, 20});
        Frame();
        EXPECT_FALSE(input.PointerTaken());
        EXPECT_EQ(Game(), "held pressed down" + std::string(device.touch ? "" : " edge"));
        Up();
        Frame();
    }
}

TEST_F(Capture, APointerDownWhenTakenIsGoneWithoutARelease) {
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        Use(device);
        Down({10, 10});
        Frame();
        Frame();
        EXPECT_EQ(Game(), "held down");
        PointerCapture capture;
        capture.Hold(true);
        Frame();
        // A button held when the overlay came up must not be clicked by this.
        EXPECT_EQ(Game(), "-");
        EXPECT_EQ(Holder(capture), "held");
        Up();
        Frame();
        EXPECT_EQ(Game(), "-");
    }
}

TEST_F(Capture, ATouchThatBeganWhileHeldStaysTheHoldersToItsEnd) {
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        Use(device);
        PointerCapture capture;
        capture.Hold(true);
        Frame();
        Down({500, 900});  // the overlay's close button
        Frame();
        capture.Hold(false);  // the overlay closes on the press
        Frame();
        Move({300, 400});  // and the finger slides onto the game
        Frame();
        EXPECT_TRUE(input.PointerTaken());
        EXPECT_EQ(Game(), "-");
        Up();
        Frame();
        EXPECT_FALSE(input.PointerTaken());
        EXPECT_EQ(Game(), "-") << "the end of the holder's touch is not the game's release";
        Frame();
        EXPECT_EQ(Game(), "-");

        Down({300, 400});
        Frame();
        EXPECT_EQ(Game(), "held pressed down" + std::string(device.touch ? "" : " edge"));
        EXPECT_EQ(Input::PointerPosition(), (Vector2{300, 400}));
        if (device.touch) {
            EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
        }
        Up();
        Frame();
        EXPECT_EQ(Game(), "- released" + std::string(device.touch ? "" : " edge"));
    }
}

// An open panel takes the pointer from the game under the interface only: the widgets' pointer and
// the keys still read the device, until a full-screen overlay takes them as well.
TEST_F(Capture, APanelsCaptureLeavesTheInterfaceThePointerAndTheKeysUntilAnOverlayTakesThemToo) {
    for (const Device& device : Devices) {
        SCOPED_TRACE(device.name);
        Use(device);
        const auto gameDown = [] { return Input::TouchSupported() ? Input::TouchCount() > 0 : Input::GetMouseButton(0); };
        PointerCapture panel(CaptureReach::Game);
        panel.Hold(true);
        Frame();
        Down({40, 50});
        input.Live().KeyDown(Key::Escape);
        Frame();
        EXPECT_TRUE(input.PointerTaken());
        EXPECT_FALSE(gameDown()) << "the game reads no finger";
        EXPECT_TRUE(Input::PointerHeld() && Input::PointerPressed()) << "the interface does";
        EXPECT_EQ(Input::PointerPosition(), (Vector2{40, 50}));
        EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
        Up();
        Frame();
        EXPECT_TRUE(Input::PointerReleased());

        PointerCapture overlay;
        overlay.Hold(true);
        Frame();
        Down({60, 70});
        input.Live().KeyDown(Key::M);
        Frame();
        EXPECT_EQ(Holder(overlay), "held pressed");
        EXPECT_FALSE(Input::PointerHeld() || Input::PointerPressed()) << "the overlay covers the interface";
        EXPECT_FALSE(Input::GetKeyDown(Key::M));
        EXPECT_FALSE(gameDown());
        Up();
        Frame();
        overlay.Hold(false);
        Frame();
        Down({80, 90});
        Frame();
        EXPECT_TRUE(Input::PointerPressed()) << "the interface has it again under the panel";
        EXPECT_FALSE(gameDown());
        Up();
        Frame();
        panel.Hold(false);
        Frame();
    }
}

TEST_F(Capture, ThePointerIsTheGamesAgainOnceNoCaptureHoldsIt) {
    Use(Devices[0]);
    auto second = std::make_unique<PointerCapture>();
    {
        PointerCapture first;
        first.Hold(true);
        first.Hold(true);  // twice is once
        second->Hold(true);
        Frame();
        EXPECT_TRUE(PointerCapture::Any());
        first.Hold(false);
        Frame();
        EXPECT_TRUE(input.PointerTaken()) << "the other capture still holds it";
        second->Hold(false);
        second->Hold(true);
    }
    // The first gave nothing back twice; destroying the second gives the pointer back.
    EXPECT_TRUE(PointerCapture::Any());
    second.reset();
    EXPECT_FALSE(PointerCapture::Any());
    Frame();
    EXPECT_FALSE(input.PointerTaken());
    Down({1, 1});
    Frame();
    EXPECT_EQ(Game(), "held pressed down");
}

}  // namespace
