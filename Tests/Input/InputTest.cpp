// Input as the game reads it: frames of the state that the platform or a test writes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"

using namespace Engine;

namespace {

// Writes fingers and mouse buttons to the live state and checks what the static Input readers
// report after each frame. Frame steps the world, which takes the live state as the new frame, so
// all that is written between two steps shows up together. The constructor has to install the
// input in the world before the first step for this to happen. The last test does without the
// fixture and begins a frame by hand, to show which of two nested systems is read.
struct InputFrames : ::testing::Test {
    World world;
    InputSystem input;  // a clean device, current for this test
    InputFrames() { input.Install(world); }
    void Frame() { world.Step(1.0 / 60); }
    InputState& Live() { return input.Live(); }
};

TEST_F(InputFrames, FingersAreCountedAndTheFirstTouchIsTheOldestFingerStillDown) {
    Live().SetTouchSupported(true);
    Live().FingerDown(7, {10, 20});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{10, 20}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Live().FingerDown(9, {300, 400});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    // A finger that has not moved since the last frame reads as Stationary, even though another
    // one has just come down.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 9);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Live().FingerMove(7, {15, 18});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the new place minus that of the last frame: (15 - 10, 18 - 20) = (5, -2).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, -2}));

    Live().FingerUp(7);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 9) << "the second finger becomes the first touch";
    // Only the index changes: finger 9 keeps its id and its place when it moves up from 1 to 0.
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{300, 400}));

    Live().FingerUp(9);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    // An index equal to the count is already out of range, so callers have to check TouchCount
    // first.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputFrames, AFingerLiftedAndPlacedAgainBetweenFramesIsANewTouch) {
    Live().SetTouchSupported(true);
    Live().FingerDown(1, {10, 10});
    Frame();
    // Both events fall between the same two frames, so the state has to remember the lift although
    // the finger is down again when the frame is taken.
    Live().FingerUp(1);
    Live().FingerDown(1, {50, 50});  // the platform reuses the id
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Measured from the old touch the delta would be (40, 40); a new touch starts from zero, so a
    // drag does not jump.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));
    // The lift and the new press are both reported in this one frame.
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_TRUE(Input::PointerPressed());
}

TEST_F(InputFrames, FingersBeyondTheLimitAreIgnoredUntilASlotFrees) {
    // The <= puts down one finger more than the limit, with ids 0 to MaxFingers, so the last one
    // finds no slot.
    for (int id = 0; id <= InputState::MaxFingers; ++id) Live().FingerDown(id, {float(id), 0});
    Live().FingerMove(InputState::MaxFingers, {99, 99});  // the ignored finger: no effect
    Frame();
    EXPECT_EQ(Input::TouchCount(), InputState::MaxFingers);
    // Lifting finger 0 frees a slot and finger 42 takes it before the next frame, so the count
    // stays at the limit. The newcomer is the youngest and reads at the last index, not at the
    // freed finger's place.
    Live().FingerUp(0);
    Live().FingerDown(42, {1, 2});
    Frame();
    EXPECT_EQ(Input::TouchCount(), InputState::MaxFingers);
    EXPECT_EQ(Input::GetTouch(InputState::MaxFingers - 1).fingerId, 42);
}

TEST_F(InputFrames, InputWrittenDuringAFrameIsReadFromTheNextFrameOn) {
    // Every reader of one frame, fixed steps and updates alike, sees the same input.
    struct Injector : Component {
        // Presses the button in the middle of a frame, after that frame's input has been taken.
        void Update() override { Input::Live().MouseDown(MouseButton::Left); }
    };
    struct Reader : Component {
        std::vector<std::string> seen;
        void FixedUpdate() override { seen.push_back(Input::GetMouseButton(0) ? "fixed:held" : "fixed:up"); }
        void Update() override { seen.push_back(Input::GetMouseButton(0) ? "update:held" : "update:up"); }
    };
    GameObject& object = GameObject::Create("Pointer");
    // The writer is added ahead of the reader, so that a press leaking into the current frame
    // would have the chance to show.
    object.AddComponent<Injector>();
    auto& reader = object.AddComponent<Reader>();
    world.Step(0.02);
    world.Step(0.02);
    // Each step gives one fixed step and then one update. The press made during the first step is
    // seen by neither of its readers, and by both in the second.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"fixed:up", "update:up", "fixed:held", "update:held"}));
}

TEST_F(InputFrames, MouseButtonEdgesCompareThisFrameWithTheLast) {
    enum Op { Press, Release };
    struct Expected {
        std::vector<Op> ops;  // written before the frame
        // The state at the frame, then whether a press and whether a release took place since the
        // frame before.
        bool held, down, up;
    };
    // The rows run in order on one device, so each starts from the state the row before left
    // behind; moving one changes what the next should expect. In the last row the button begins up
    // and ends down, yet both edges are set, because the release in the middle counts too.
    const std::vector<Expected> frames = {
        {{Press}, true, true, false},          {{}, true, false, false},
        {{Press}, true, false, false},  // already held: not a second press
        {{Release}, false, false, true},       {{}, false, false, false},
        {{Press, Release}, false, true, true},  // a click between two frames is not lost
        {{Release}, false, false, false},      {{Press, Release, Press}, true, true, true},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // A row without operations still runs a frame, which shows that an edge lasts for one
        // frame only.
        for (Op op : frames[i].ops)
            op == Press ? Live().MouseDown(MouseButton::Left) : Live().MouseUp(MouseButton::Left);
        Frame();
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(Input::GetMouseButton(0), frames[i].held);
        EXPECT_EQ(Input::GetMouseButtonDown(0), frames[i].down);
        EXPECT_EQ(Input::GetMouseButtonUp(0), frames[i].up);
        EXPECT_FALSE(Input::GetMouseButton(1)) << "other buttons are apart";
    }
}

TEST_F(InputFrames, MouseButtonsAreApartAndUnknownNumbersReadAsNeverPressed) {
    Live().MouseDown(MouseButton::Right);
    Live().MouseMove({12, 34});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
    // Buttons 0, 1 and 2 are left, right and middle. Numbers outside them read as not pressed,
    // where a bad index to GetTouch throws.
    for (int button : {-1, 3, 7}) {
        EXPECT_FALSE(Input::GetMouseButton(button));
        EXPECT_FALSE(Input::GetMouseButtonDown(button));
        EXPECT_FALSE(Input::GetMouseButtonUp(button));
    }
    EXPECT_EQ(Input::MousePosition(), (Vector2{12, 34}));
}

TEST_F(InputFrames, TouchSupportDecidesWhetherThePointerIsTheFirstFingerOrTheMouse) {
    Live().MouseMove({5, 6});
    // This button is never let go in the test, which is what lets the last check find the mouse
    // still held.
    Live().MouseDown(MouseButton::Left);
    Frame();
    EXPECT_FALSE(Input::TouchSupported());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{5, 6}));

    Live().SetTouchSupported(true);
    Frame();
    EXPECT_TRUE(Input::TouchSupported());
    EXPECT_FALSE(Input::PointerHeld()) << "with touch, a held mouse button is not the pointer";

    Live().FingerDown(3, {100, 200});
    Frame();
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{100, 200}));

    // The pointer goes on following finger 3, the older one, so its position is (110, 210) and not
    // finger 4's (400, 500).
    Live().FingerDown(4, {400, 500});  // a second finger does not start another press
    Live().FingerMove(3, {110, 210});
    Frame();
    EXPECT_FALSE(Input::PointerPressed());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{110, 210}));

    Live().FingerUp(4);
    Frame();
    EXPECT_FALSE(Input::PointerReleased()) << "released only when the last finger lifts";
    Live().FingerUp(3);
    Frame();
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_EQ(Input::PointerPosition(), (Vector2{110, 210})) << "where the finger was lifted";

    Live().SetTouchSupported(false);
    Frame();
    EXPECT_TRUE(Input::PointerHeld()) << "back to the mouse, still held";
}

TEST_F(InputFrames, ReleaseAllLiftsEveryFingerAndButton) {
    // Touch support is off here, yet the fingers are tracked: the setting decides what the pointer
    // follows, not which events are kept.
    Live().FingerDown(1, {1, 1});
    Live().FingerDown(2, {2, 2});
    Live().MouseDown(MouseButton::Left);
    Live().MouseDown(MouseButton::Middle);
    Frame();
    Live().ReleaseAll();
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButton(2));
    // ReleaseAll counts as a real release, so code that waits for a button to come up still gets
    // its edge.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    // Switched on only now, so that the pointer reads from the fingers and not from the mouse.
    Live().SetTouchSupported(true);
    Frame();
    EXPECT_EQ(Input::PointerPosition(), (Vector2{1, 1})) << "the first finger's last place";
}

TEST(InputSystems, TheOneConstructedLastIsReadUntilItGoes) {
    InputSystem outer;
    outer.Live().MouseDown(MouseButton::Left);
    // There is no world to step here, so the frame is taken by hand; without it the press would
    // stay in the live state, unread.
    outer.BeginFrame();
    {
        // Becomes the current system by being constructed, with a state of its own, so the outer
        // one's held button does not show through.
        InputSystem inner;
        EXPECT_EQ(&InputSystem::Current(), &inner);
        EXPECT_FALSE(Input::GetMouseButton(0));
    }
    // The inner system's end hands reading back to the outer one, whose last frame is still there
    // with the button held.
    EXPECT_EQ(&InputSystem::Current(), &outer);
    EXPECT_TRUE(Input::GetMouseButton(0));
}

}  // namespace
