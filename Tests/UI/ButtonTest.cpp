// Buttons under the pointer: clicks through the canvas scaling, by mouse and by finger, only the
// topmost button, panels that hide or lock their buttons, and the pressed look.
#include <gtest/gtest.h>

#include <string>

#include "Engine/UI/Label.h"
#include "Tests/UI/UITesting.h"

namespace UITest {
namespace {

// A 400x200 button at the canvas centre: screen pixels 170..370 across, 430..530 up.
constexpr Vector2 Centre{270, 480};
// Ten pixels in from the right edge at 370 and five below the top at 530, so a hit area that comes
// out too small misses it.
constexpr Vector2 Inside{360, 525};
// Five pixels past the right edge. Reading the 400 canvas units as pixels would stretch the button
// to 470 and wrongly include this point.
constexpr Vector2 JustOutside{375, 480};

enum class Pointer { Mouse, Finger };

// Runs the same gestures once by mouse and once by finger. Each test calls Down, Move and Up and
// leaves the choice of input to the parameter.
class PointerClicks : public Screen, public ::testing::WithParamInterface<Pointer> {
protected:
    void Down(Vector2 at) {
        if (GetParam() == Pointer::Mouse) {
            // The mouse button event has no position of its own, so the pointer must be moved
            // first. A finger brings its position with the touch.
            MoveMouse(at);
            MouseDown();
        } else {
            input.Live().SetTouchSupported(true);
            // Down, Move and Up share the finger id 7, which is what makes them one touch. Up
            // gives no position: the release counts where the finger last was.
            input.Live().FingerDown(7, at);
        }
    }
    void Move(Vector2 to) {
        if (GetParam() == Pointer::Mouse)
            MoveMouse(to);
        else
            input.Live().FingerMove(7, to);
    }
    void Up() {
        if (GetParam() == Pointer::Mouse)
            MouseUp();
        else
            input.Live().FingerUp(7);
    }
};

TEST_P(PointerClicks, APressAndReleaseOverTheButtonIsOneClick) {
    int clicks = 0;
    Button& button = MakeButton(CanvasObject(), "Play", {0, 0}, {400, 200}, clicks);
    Down(Inside);
    Step();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(clicks, 0) << "a click needs the release";
    EXPECT_TRUE(Input::PointerHeld()) << "the pointer is only reported, never taken from the game";
    Up();
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());
    // Three more frames without input: a finished click must not be reported again.
    Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_P(PointerClicks, ATapBetweenTwoFramesIsAClick) {
    int clicks = 0;
    MakeButton(CanvasObject(), "Play", {0, 0}, {400, 200}, clicks);
    Step();
    // Press and release both fall before the next Step, so no frame finds the pointer held at its
    // end. The click must come from the press and release themselves.
    Down(Centre);
    Up();
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_P(PointerClicks, PressAndReleaseMustBothBeOverTheButton) {
    int clicks = 0;
    Button& button = MakeButton(CanvasObject(), "Play", {0, 0}, {400, 200}, clicks);
    // First half: press outside, slide in, release inside. Neither the pressed look nor a click
    // may follow, since the press did not start on the button.
    Down(JustOutside);
    Step();
    Move(Centre);
    Step();
    EXPECT_FALSE(button.IsPressed()) << "a press that began elsewhere does not press the button";
    Up();
    Step();
    EXPECT_EQ(clicks, 0);

    Down(Centre);
    Step();
    Move(JustOutside);
    Step();
    EXPECT_FALSE(button.IsPressed()) << "the pressed look leaves with the pointer";
    Move(Inside);
    Step();
    EXPECT_TRUE(button.IsPressed()) << "and comes back with it";
    // The last move before the release decides. The press began on the button and even came back
    // to it, but the pointer is outside when it is let go.
    Move(JustOutside);
    Step();
    Up();
    Step();
    EXPECT_EQ(clicks, 0) << "released away from the button";
}

// The name generator replaces the numeric suffixes, so a failure reads as Mouse or Finger. Such
// names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pointers, PointerClicks, ::testing::Values(Pointer::Mouse, Pointer::Finger),
                         [](const ::testing::TestParamInfo<Pointer>& info) {
                             return std::string(info.param == Pointer::Mouse ? "Mouse" : "Finger");
                         });

TEST_F(Screen, ClicksFollowTheCanvasScalingOnEveryWindowShape) {
    int clicks = 0;
    // Pinned to the bottom edge, where the primary button of a panel sits.
    GameObject& object = Widget(CanvasObject(), "Next", {0, 300}, {600, 200}, {0.5f, 0});
    object.AddComponent<Image>();
    object.AddComponent<Button>().OnClick.Subscribe([&] { ++clicks; });
    struct Window {
        int width, height;
        // Each pair straddles an edge. At 1080 wide the scale is 1 and the left edge is 240,
        // between 235 and 245. At 540 it is 0.5 and the edge 120, between 118 and 122. At 720 it
        // is 2/3, and the bottom edge, 200 * 2/3 = 133.3, lies between 132 and 135.
        Vector2 inside, outside;
    };
    // The button's canvas rectangle is x 240..840, y 200..400 on every shape (the canvas is 1080
    // wide whenever the window is taller than the reference); the screen scale differs.
    for (const Window& window : {Window{1080, 1920, {245, 205}, {235, 205}}, Window{540, 960, {122, 102}, {118, 102}},
                                 Window{720, 1560, {162, 135}, {162, 132}}}) {
        Engine::Screen::SetSize(window.width, window.height);
        clicks = 0;
        ClickAt(window.inside);
        ClickAt(window.outside);
        EXPECT_EQ(clicks, 1) << window.width << "x" << window.height;
    }
}

TEST_F(Screen, OnlyTheTopmostButtonUnderThePointerIsClicked) {
    int back = 0, front = 0;
    MakeButton(CanvasObject(), "Back", {0, 0}, {400, 200}, back);
    MakeButton(CanvasObject(), "Front", {100, 0}, {400, 200}, front);  // a later sibling draws on top
    // Back covers pixels 170..370 and Front, shifted by 100 canvas units or 50 pixels, covers
    // 220..420. This click at 310 is over both; the one at 180 is over Back alone.
    ClickAt(Centre + Vector2{40, 0});
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    ClickAt(Centre - Vector2{90, 0});
    EXPECT_EQ(back, 1) << "where only the back button is";
}

TEST_F(Screen, APanelBackgroundKeepsPressesFromTheButtonsUnderIt) {
    int play = 0, star = 0;
    MakeButton(CanvasObject(), "Play", {0, 0}, {400, 200}, play);
    GameObject& prompt = Widget(CanvasObject(), "Rate prompt", {0, 0}, {900, 900});
    prompt.AddComponent<Panel>();
    // The image is what catches the press. It spans 900 units around the centre and so covers the
    // whole Play button, though the prompt has no button there itself.
    prompt.AddComponent<Image>();
    MakeButton(prompt, "Star", {300, 300}, {100, 100}, star);
    ClickAt(Centre);
    EXPECT_EQ(play, 0);
    ClickAt(OnScreen({540 + 300, 960 + 300}));
    EXPECT_EQ(star, 1);

    // Without its background the prompt lets presses through between its stars.
    prompt.GetComponent<Image>()->catchesPointer = false;
    ClickAt(Centre);
    EXPECT_EQ(play, 1);
}

TEST_F(Screen, PanelsHideOrLockTheirButtons) {
    int play = 0, retry = 0;
    MakeButton(CanvasObject(), "Play", {0, 0}, {400, 200}, play);
    GameObject& panelObject = Widget(CanvasObject(), "Failed", {0, 0}, {800, 800});
    Panel& panel = panelObject.AddComponent<Panel>();
    // Lies exactly over Play, so one click at the centre shows which of the two the panel lets
    // through, if either.
    Button& retryButton = MakeButton(panelObject, "Retry", {0, 0}, {400, 200}, retry);

    struct Case {
        const char* what;
        float alpha;
        bool interactable, blocksPointer, active;
        int play, retry;
    };
    const Case cases[] = {
        {"an open panel takes the press", 1, true, true, true, 0, 1},
        {"a half-faded panel still does", 0.5f, true, true, true, 0, 1},
        {"a transparent panel is not there", 0, true, true, true, 1, 0},
        {"a locked panel hides what is under it but does not react", 1, false, true, true, 0, 0},
        {"a pass-through panel lets the press reach under it", 1, true, false, true, 1, 0},
        {"an inactive panel is not there", 1, true, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        // Each row sets all four properties, so nothing carries over from the row before and rows
        // can be added or reordered freely.
        panel.alpha = c.alpha;
        panel.interactable = c.interactable;
        panel.blocksPointer = c.blocksPointer;
        panelObject.SetActive(c.active);
        play = retry = 0;
        ClickAt(Centre);
        EXPECT_EQ(play, c.play) << c.what;
        EXPECT_EQ(retry, c.retry) << c.what;
    }
    // The last row left the panel inactive. It is switched on and made opaque again so that the
    // lock alone explains the refusal.
    panelObject.SetActive(true);
    panel.alpha = 1;
    panel.interactable = false;
    EXPECT_FALSE(retryButton.IsInteractable());
    // The button's own flag is untouched: IsInteractable also takes the panel into account, and
    // Click respects it. retry is still 0 from the last row.
    retryButton.Click();
    EXPECT_EQ(retry, 0) << "code cannot click a locked button either";
}

TEST_F(Screen, PressingAWidgetInsideAButtonPressesTheButton) {
    int clicks = 0;
    Button& button = MakeButton(CanvasObject(), "Board 3", {0, 0}, {400, 200}, clicks);
    GameObject& icon = Widget(button.gameObject(), "Icon", {-150, 0}, {80, 80});
    icon.AddComponent<Image>();
    Widget(button.gameObject(), "Name", {50, 0}, {250, 100}).AddComponent<Label>().text = "Board 3";
    // Canvas x 390 is the middle of the icon, and 590 below lies on the label. Neither has a
    // button of its own, so the press has to find the one on their parent.
    ClickAt(OnScreen({540 - 150, 960}));
    ClickAt(OnScreen({540 + 50, 960}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(Screen, TheHigherCanvasWinsWhereTwoCanvasesOverlap) {
    int under = 0, over = 0;
    Canvas& overlay = GameObject::Create("Overlay").AddComponent<Canvas>();
    overlay.sortingOrder = 5;
    MakeButton(overlay.gameObject(), "Over", {0, 0}, {400, 200}, over);
    MakeButton(CanvasObject(), "Under", {0, 0}, {400, 200}, under);  // newer, but on the lower canvas
    ClickAt(Centre);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Changed between two clicks on the same widgets: the order has to be looked up at the time of
    // the press, not fixed when the canvas is made.
    overlay.sortingOrder = -5;
    ClickAt(Centre);
    EXPECT_EQ(under, 1);
}

TEST_F(Screen, TheImageShowsThePressedAndDisabledLooksOverItsOwnTint) {
    int clicks = 0;
    Button& button = MakeButton(CanvasObject(), "Cell", {0, 0}, {400, 200}, clicks);
    Image& image = *button.TargetImage();
    image.color = {0, 1, 0, 1};  // the board builder marks a selected palette entry green
    Step();
    EXPECT_EQ(image.StateTint(), button.normalColor);
    MoveMouse(Centre);
    MouseDown();
    Step();
    EXPECT_EQ(image.StateTint(), button.pressedColor);
    // The mouse button is still down here. The look follows the pointer off the button, just as
    // IsPressed does.
    MoveMouse(JustOutside);
    Step();
    EXPECT_EQ(image.StateTint(), button.normalColor);
    MouseUp();
    button.interactable = false;
    Step();
    EXPECT_EQ(image.StateTint(), button.disabledColor);
    EXPECT_EQ(image.color, (Color{0, 1, 0, 1})) << "the game's own tint is left alone";

    // An authored image elsewhere shows the looks instead.
    GameObject& frame = Widget(button.gameObject(), "Frame", {0, 0}, {420, 220});
    // With an image assigned, the state tint goes to that one in place of the image on the
    // button's own object.
    button.image = &frame.AddComponent<Image>();
    button.interactable = true;
    MoveMouse(Centre);
    MouseDown();
    Step();
    EXPECT_EQ(frame.GetComponent<Image>()->StateTint(), button.pressedColor);
}

TEST_F(Screen, AListenerMayRebuildTheButtonsItWasPressedAmong) {
    // The board builder destroys every cell and makes new ones when a board button is clicked.
    GameObject& grid = Widget(CanvasObject(), "Grid", {0, 0}, {800, 800});
    int rebuilt = 0;
    // Held in a std::function so that the listeners can call it by name. They capture it by
    // reference, so it must outlive the cells, as it does within this test.
    std::function<void()> build = [&] {
        // Goes from the last child to the first, so removing one cannot shift those still to be
        // visited. During a click one of them is the cell whose listener is running.
        for (int i = grid.ChildCount() - 1; i >= 0; --i) GameObject::Destroy(grid.Child(i));
        for (int i = 0; i < 4; ++i) {
            // The cells stand at -300, -100, 100 and 300 and are 190 wide, which leaves gaps of
            // 10. The clicks below hit the second and the third.
            GameObject& cell = Widget(grid, "Cell", {-300.0f + 200 * i, 0}, {190, 190});
            cell.AddComponent<Image>();
            cell.AddComponent<Button>().OnClick.Subscribe([&] {
                ++rebuilt;
                build();
            });
        }
    };
    build();
    ClickAt(OnScreen({540 - 100, 960}));
    ClickAt(OnScreen({540 + 100, 960}));
    // The second click lands on a cell made during the first. Exactly 2 also shows that the
    // destroyed cells no longer answer beside the new ones.
    EXPECT_EQ(rebuilt, 2);
}

TEST_F(Screen, ACopiedButtonHasNoListenersOfTheOriginal) {
    int clicks = 0;
    Button& original = MakeButton(CanvasObject(), "Template", {0, 0}, {400, 200}, clicks);
    GameObject& copy = GameObject::Instantiate(original.gameObject(), &CanvasObject());
    // Moves the copy 500 units up, clear of the original, so the click at y = 960 + 500 = 1460 can
    // reach only the copy.
    copy.SetLocalPosition({0, 500, 0});
    ClickAt(OnScreen({540, 1460}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(copy.GetComponent<Button>()->OnClick.Count(), 0u);
}

TEST_F(Screen, ACopyOfAButtonHeldDownIsNotPressed) {
    int clicks = 0;
    Button& original = MakeButton(CanvasObject(), "Held", {0, 0}, {400, 200}, clicks);
    MoveMouse(OnScreen({540, 960}));
    MouseDown();
    Step();
    ASSERT_TRUE(original.IsPressed());
    // The copy is made while the mouse is still down and the original is pressed, so a press state
    // copied with the other fields would show here.
    GameObject& copy = GameObject::Instantiate(original.gameObject(), &CanvasObject());
    EXPECT_FALSE(copy.GetComponent<Button>()->IsPressed()) << "the press belongs to the original";
}

}  // namespace
}  // namespace UITest
