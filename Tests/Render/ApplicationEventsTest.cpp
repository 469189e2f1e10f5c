/*
 * Turns platform events into the pause, resume and quit calls that components receive, and checks
 * their order and number. The first test hands events straight to ApplicationEvents; the others
 * push SDL events into the queue and let a real Window pump them, which also covers input,
 * resizing and idle waiting. In both, a Listener component writes what it hears into one global
 * list. That list outlives each test, so every setup steps the world once and then clears it
 * before sending events.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/ApplicationEvents.h"
#include "Engine/Render/RenderBackend.h"
#include "Engine/Render/Screen.h"
#include "Engine/Render/Window.h"

using namespace Engine;

namespace {

std::vector<std::string> heard;

// Writes one word per call, so a single comparison checks both how many calls came and in which
// order.
struct Listener : Component {
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { heard.push_back("quit"); }
};

using Heard = std::vector<std::string>;

// Minimising and going to the background are two causes of one paused state. Minimised,
// EnteredBackground, Restored, EnteredForeground therefore give one pause and one resume, not two
// of each. Closing is final: a second request or a later minimise is not heard, and closing while
// paused sends no resume first.
TEST(ApplicationEvents, PausingAndResumingAreHeardOncePerChange) {
    using E = PlatformEvent;
    struct Case {
        const char* name;
        std::vector<PlatformEvent> events;
        Heard expected;
    };
    const Case cases[] = {
        {"minimise and restore", {E::Minimised, E::Restored}, {"pause", "resume"}},
        {"background and foreground", {E::EnteredBackground, E::EnteredForeground}, {"pause", "resume"}},
        {"paused twice over",
         {E::Minimised, E::EnteredBackground, E::Restored, E::EnteredForeground},
         {"pause", "resume"}},
        {"minimised twice", {E::Minimised, E::Minimised}, {"pause"}},
        {"restored without minimising", {E::Restored, E::EnteredForeground}, {}},
        {"closed", {E::CloseRequested, E::CloseRequested}, {"quit"}},
        {"nothing after closing", {E::CloseRequested, E::Minimised}, {"quit"}},
        {"closed while paused", {E::Minimised, E::CloseRequested}, {"pause", "quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        GameObject::Create("Listener").AddComponent<Listener>();
        world.Step(0.1);
        heard.clear();
        ApplicationEvents events(world);
        for (PlatformEvent event : c.events) events.Handle(event);
        EXPECT_EQ(heard, c.expected);
        // The empty check has to come first, since back() on an empty vector is undefined.
        EXPECT_EQ(events.Quitting(), !c.expected.empty() && c.expected.back() == "quit");
    }
}

// The members are built in this order: the log capture must exist before the window opens to catch
// the fallback's message, and the window needs the world.
struct DummyWindow : ::testing::Test {
    World world;
    InputSystem input;
    LogCapture log;  // the dummy display has no acceleration; the fallback says so
    Window window{world, {200, 300}};

    DummyWindow() {
        GameObject::Create("Listener").AddComponent<Listener>();
        world.Step(0.1);
        heard.clear();
    }
    // SDL copies the event into its queue, so the local may go out of scope. Being static, this
    // can also be called from a timer callback, which has no fixture to hand.
    static void Push(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&event);
    }
};

TEST_F(DummyWindow, OpensAtItsSizeWithTheSoftwareFallback) {
    EXPECT_EQ(window.Backend().Width(), 200);
    EXPECT_EQ(window.Backend().Height(), 300);
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 300);
    EXPECT_TRUE(window.Backend().IsSoftware());
}

TEST_F(DummyWindow, MinimiseRestoreAndCloseReachTheComponents) {
    Push(SDL_WINDOWEVENT_MINIMIZED);
    Push(SDL_WINDOWEVENT_RESTORED);
    // One pump handles both queued events, in the order they were pushed.
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_EQ(heard, (Heard{"pause", "resume"}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window.PumpEvents());
    // Close comes after the quit event was already handled, and the list below still has just one
    // quit.
    window.Close();
    EXPECT_EQ(heard, (Heard{"pause", "resume", "quit"}));
}

TEST_F(DummyWindow, AMinimisedWindowWaitsForItsRestore) {
    Push(SDL_WINDOWEVENT_MINIMIZED);
    // Restored from another thread a little later, as the player would.
    SDL_AddTimer(
        50,
        [](Uint32, void*) -> Uint32 {
            // Runs on SDL's timer thread, so it only pushes an event, which SDL allows from any
            // thread; the listener is called from the pump.
            Push(SDL_WINDOWEVENT_RESTORED);
            // Returning 0 stops the timer, so the restore is sent once.
            return 0;
        },
        nullptr);
    // The pump does not return while the window is minimised. The timer has to be set before this
    // call, or nothing would end the wait.
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_FALSE(window.Paused());
    EXPECT_EQ(heard, (Heard{"pause", "resume"}));
}

// The window is 300 high, so y 10 from the top becomes 299 - 10 = 289. The live state is read,
// which is why no step is needed after the pump.
TEST_F(DummyWindow, PointerEventsGoToTheInputTranslator) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 20;
    press.button.y = 10;
    SDL_PushEvent(&press);
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_TRUE(Input::Live().Mouse(MouseButton::Left).held);
    EXPECT_EQ(Input::Live().MousePosition(), (Vector2{20, 289}));  // y up from the bottom row
    EXPECT_TRUE(heard.empty());
}

TEST_F(DummyWindow, ResizingChangesTheScreen) {
    SDL_SetWindowSize(window.Native(), 240, 400);
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_EQ(Screen::Width(), 240);
    EXPECT_EQ(Screen::Height(), 400);
    EXPECT_TRUE(heard.empty());
}

// Between the frames of an idle window the loop waits on its events: a touch ends the wait and
// is in the input at once; a resized window says its picture must be drawn afresh, once.
TEST_F(DummyWindow, AnIdleWindowsWaitEndsAtATouchAndAResizedPictureIsDrawnAgain) {
    EXPECT_TRUE(window.PumpEvents());
    // Taking the flag also clears it, so each loss is reported once and the second call returns
    // false.
    EXPECT_TRUE(window.TakeLostPicture());  // nothing shown yet
    EXPECT_FALSE(window.TakeLostPicture());
    EXPECT_FALSE(window.Hidden());
    SDL_SetWindowSize(window.Native(), 240, 400);
    EXPECT_TRUE(window.PumpEvents());
    EXPECT_TRUE(window.TakeLostPicture());
    EXPECT_FALSE(window.TakeLostPicture());

    // The queue was emptied by the pump above, so a wait of 0 returns false at once.
    EXPECT_FALSE(window.WaitForEvent(0));
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&press);
    // The press is already queued, so the wait ends early. It must also handle the event itself:
    // the button reads as held without another PumpEvents.
    EXPECT_TRUE(window.WaitForEvent(10));
    EXPECT_TRUE(Input::Live().Mouse(MouseButton::Left).held);
}

}  // namespace
