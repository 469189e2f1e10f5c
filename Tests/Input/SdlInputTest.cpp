// SDL events, built by hand, through the translator into the input state. No window needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/SdlInput.h"

using namespace Engine;

namespace {

// The event starts zeroed, so fields not set here stay 0. Positions are SDL's normalised ones, 0
// to 1 from the top left. The default device of 1 stands for a real touch screen; passing
// SDL_MOUSE_TOUCHID instead makes a touch that SDL derived from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are in window units, not pixels. A which of 0 is an ordinary mouse, while
// SDL_TOUCH_MOUSEID marks a click that SDL derived from a finger.
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives window changes one event type and tells them apart by this second code.
SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// The first pair is the size in window units, the second the size in pixels.
constexpr ScreenSize Portrait{100, 200, 100, 200};
constexpr ScreenSize DenseDisplay{100, 200, 200, 400};  // two pixels per window unit

TEST(SdlInputTranslation, FingersGoFromNormalisedTopDownToPixelsBottomUp) {
    struct Case {
        ScreenSize screen;
        float x, y;
        Vector2 expected;
    };
    const Case cases[] = {
        {Portrait, 0, 0, {0, 199}},  // top left
        {Portrait, 1, 1, {99, 0}},   // bottom right
        {Portrait, 0.5f, 0.25f, {49.5f, 149.25f}},
        {DenseDisplay, 1, 0, {199, 399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // A fresh state for each case keeps the finger count at one, so index 0 is this case's
        // finger.
        InputState state;
        SdlInput sdl(state, c.screen);
        EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 5, c.x, c.y)));
        ASSERT_EQ(state.FingerCount(), 1);
        ExpectNear(state.FingerAt(0).position, c.expected);
    }
}

// The mouse is scaled by pixels per window unit before y is flipped. On the dense display (10, 20)
// becomes (20, 40) from the top, and 399 - 40 gives 359 from the bottom.
TEST(SdlInputTranslation, MouseGoesFromWindowUnitsTopDownToPixelsBottomUp) {
    struct Case {
        ScreenSize screen;
        int x, y;
        Vector2 expected;
    };
    const Case cases[] = {
        {Portrait, 0, 0, {0, 199}},
        {Portrait, 99, 199, {99, 0}},
        {Portrait, 30, 50, {30, 149}},
        {DenseDisplay, 10, 20, {20, 359}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        InputState state;
        SdlInput sdl(state, c.screen);
        EXPECT_TRUE(sdl.Handle(MouseMotion(c.x, c.y)));
        ExpectNear(state.MousePosition(), c.expected);
        // Moves the pointer back to the corner, so that the position checked after the click has
        // to come from the click event itself.
        sdl.Handle(MouseMotion(0, 0));
        sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y));
        ExpectNear(state.MousePosition(), c.expected);  // a click carries its own position
    }
}

// Fingers are matched by SDL's id, not by the order in which they landed. Lifting 11 moves 22 down
// to index 0, so code that keeps an index across a lift would read another finger.
TEST(SdlInputTranslation, FingerEventsMoveAndLiftTheRightFinger) {
    InputState state;
    SdlInput sdl(state, Portrait);
    sdl.Handle(Finger(SDL_FINGERDOWN, 11, 0.1f, 0.1f));
    sdl.Handle(Finger(SDL_FINGERDOWN, 22, 0.9f, 0.9f));
    sdl.Handle(Finger(SDL_FINGERMOTION, 22, 0.5f, 0.5f));
    ASSERT_EQ(state.FingerCount(), 2);
    ExpectNear(state.FindFinger(22)->position, {49.5f, 99.5f});
    sdl.Handle(Finger(SDL_FINGERUP, 11, 0.1f, 0.1f));
    ASSERT_EQ(state.FingerCount(), 1);
    EXPECT_EQ(state.FingerAt(0).id, 22);
}

// No frame is stepped here, so the press and release counts add up in the live state. Each mapped
// button goes down and up once and must end with a count of one for each.
TEST(SdlInputTranslation, ButtonsMapAndOnlyTheFirstThreeCount) {
    InputState state;
    SdlInput sdl(state, Portrait);
    const std::pair<Uint8, MouseButton> mapped[] = {{SDL_BUTTON_LEFT, MouseButton::Left},
                                                    {SDL_BUTTON_RIGHT, MouseButton::Right},
                                                    {SDL_BUTTON_MIDDLE, MouseButton::Middle}};
    for (auto [sdlButton, button] : mapped) {
        sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, sdlButton, 1, 1));
        EXPECT_TRUE(state.Mouse(button).held);
        sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONUP, sdlButton, 1, 1));
        EXPECT_FALSE(state.Mouse(button).held);
        EXPECT_EQ(state.Mouse(button).releases, 1u);
    }
    EXPECT_TRUE(sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1))) << "consumed, ignored";
    // Had the extra button been taken for one of the three, that button's count would now be 2.
    for (auto [sdlButton, button] : mapped) EXPECT_EQ(state.Mouse(button).presses, 1u);
}

// Both hints are read after the translator is built and must be off by then; otherwise one tap
// could arrive both as a finger and as a click.
TEST(SdlInputTranslation, ATouchIsNotAlsoAClickNorAClickAlsoATouch) {
    InputState state;
    SdlInput sdl(state, Portrait);
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
    // Should SDL synthesise them anyway, the copies are swallowed.
    EXPECT_TRUE(sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(sdl.Handle(MouseMotion(10, 10, SDL_TOUCH_MOUSEID)));
    EXPECT_TRUE(sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)));
    // Handle returned true for all three copies, yet the state is as it was at the start. The
    // copied touch does not even switch touch support on.
    EXPECT_FALSE(state.Mouse(MouseButton::Left).held);
    EXPECT_EQ(state.MousePosition(), (Vector2{}));
    EXPECT_EQ(state.FingerCount(), 0);
    EXPECT_FALSE(state.TouchSupported());
}

// A finger going down turns touch support on, and it outlasts that finger. Only a mouse press
// turns it off again, so a stray mouse movement cannot change how the game reads its pointer.
TEST(SdlInputTranslation, TouchSupportFollowsThePointerInUse) {
    InputState state;
    SdlInput sdl(state, Portrait);
    sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    EXPECT_TRUE(state.TouchSupported());
    sdl.Handle(Finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    sdl.Handle(MouseMotion(3, 3));
    EXPECT_TRUE(state.TouchSupported()) << "moving the mouse alone does not switch";
    sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3));
    EXPECT_FALSE(state.TouchSupported());
    EXPECT_TRUE(state.Mouse(MouseButton::Left).held) << "the switching click counts";
}

// A release that happens while the window is out of focus may never be delivered, so held input
// has to end here. Handle returns false although it acted, because the window needs the same event
// too.
TEST(SdlInputTranslation, LosingFocusOrGoingToTheBackgroundLiftsEverythingAndPassesTheEventOn) {
    for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND)}) {
        InputState state;
        SdlInput sdl(state, Portrait);
        sdl.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
        sdl.Handle(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 3));
        SDL_Event e = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        // Changes nothing on the first pass; on the second it turns the event into the background
        // notice.
        e.type = type;
        EXPECT_FALSE(sdl.Handle(e));
        EXPECT_EQ(state.FingerCount(), 0);
        EXPECT_FALSE(state.Mouse(MouseButton::Left).held);
    }
    InputState state;
    SdlInput sdl(state, Portrait);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(sdl.Handle(quit)) << "not input: left to the window";
    EXPECT_FALSE(sdl.Handle(WindowEvent(SDL_WINDOWEVENT_RESIZED)));
}

TEST(SdlInputTranslation, EventsPumpedAtTheInputStageAreReadInThatFrame) {
    // Only the event queue is needed, so no video subsystem is started.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        World world;
        InputSystem input;
        SdlInput sdl(input.Live(), Portrait);
        // The callback runs inside Step, before the frame's state is read. It captures the
        // translator by reference, so sdl has to outlive every step of this world.
        input.Install(world, [&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) sdl.Handle(e);
        });
        SDL_Event down = Finger(SDL_FINGERDOWN, 1, 0, 1);
        ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
        // The finger is still only in SDL's queue at this point. A single step must both pump it
        // and show it through the static Input reads; pumping after the state was taken would show
        // it one frame late.
        world.Step(1.0 / 60);
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_TRUE(Input::TouchSupported());
        // Normalised (0, 1) is the bottom left corner, which is pixel (0, 0) exactly, so no
        // tolerance is needed.
        EXPECT_EQ(Input::GetTouch(0).position, (Vector2{0, 0}));
    }
    SDL_Quit();
}

}  // namespace
