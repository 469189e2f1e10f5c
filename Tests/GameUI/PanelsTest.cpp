// The phase panels: which panel a change of phase shows or hides, the panel animation frame by
// frame, and the panels and their buttons in the game scene.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "Engine/Input/PointerCapture.h"

#include "Tests/GameUI/UIRig.h"

namespace GameUITest {
namespace {

using Game::GamePhase;
using Change = Game::UIManager::PanelChange;

// Tests the panels at three levels: the pure table that maps a phase and the one before it to a
// panel change, the animation routine that carries a change out, and the whole scene driven by
// taps. The rig tests step time by hand, and their expected values rest on steps of 0.1 seconds
// against a 0.3-second animation. The scene tests load the game and also check that an open panel
// keeps the pointer from the board.
TEST(PanelTable, EveryPhaseAfterEveryPhase) {
    const GamePhase all[] = {GamePhase::MainMenu, GamePhase::Playing, GamePhase::LevelCompleted,
                             GamePhase::LevelFailed};
    for (const GamePhase previous : all) {
        SCOPED_TRACE("after " + Name(previous));
        EXPECT_EQ(Game::UIManager::ChangeFor(GamePhase::LevelFailed, previous), Change::ShowLevelFailed);
        EXPECT_EQ(Game::UIManager::ChangeFor(GamePhase::LevelCompleted, previous), Change::ShowLevelComplete);
        EXPECT_EQ(Game::UIManager::ChangeFor(GamePhase::MainMenu, previous), Change::None);
    }
    // Entering play is the one change whose result depends on the previous phase: that phase tells
    // which panel is still up and has to leave.
    const std::tuple<GamePhase, Change> playing[] = {{GamePhase::LevelCompleted, Change::HideLevelComplete},
                                                     {GamePhase::MainMenu, Change::HideStart},
                                                     {GamePhase::LevelFailed, Change::HideLevelFailed},
                                                     {GamePhase::Playing, Change::None}};
    for (const auto& [previous, change] : playing)
        EXPECT_EQ(Game::UIManager::ChangeFor(GamePhase::Playing, previous), change) << "after " << Name(previous);
}

class PanelAnimation : public UIRig {
protected:
    // A component to own the routines under test.
    Engine::Component& Owner() { return canvasObject->AddComponent<Engine::UI::RectTransform>(); }
};

// Evaluate adds the frame's 0.1 seconds to the caller's time, then writes the curve's value at
// time divided by duration: 0.1 / 0.3 gives 1/3. The caller keeps the time, so the animation
// itself can stay const.
TEST_F(PanelAnimation, CurveAnimationAdvancesByTheFrameAndStopsAtTheDuration) {
    const Game::CurveAnimation animation = Linear(0.3f);
    float time = 0, value = -1;
    EXPECT_TRUE(animation.Evaluate(time, value));
    EXPECT_FLOAT_EQ(time, 0.1f);
    EXPECT_NEAR(value, 1.0f / 3, 1e-5);
    EXPECT_TRUE(animation.Evaluate(time, value));
    EXPECT_NEAR(value, 2.0f / 3, 1e-5);
    // 0.3 is not less than 0.3.
    EXPECT_FALSE(animation.Evaluate(time, value));
    // The value is written on the last call too, although that call returns false.
    EXPECT_NEAR(value, 1, 1e-5);
}

TEST_F(PanelAnimation, CurveAnimationDoesNotClampTheWeight) {
    // This curve is -1 + 4t, so the first frame at t = 0.1 gives -0.6. Any limiting has to happen
    // in the code that uses the weight.
    const Game::CurveAnimation animation{1, Engine::AnimationCurve::Linear(0, -1, 1, 3)};
    float time = 0, value = 0;
    animation.Evaluate(time, value);
    EXPECT_NEAR(value, -0.6f, 1e-5);
}

// The routine runs up to its first wait inside StartRoutine, so the panel is active and already
// one frame in before any step. With weight w, alpha is w and scale is 1.3 - 0.3w: a weight of 1/3
// gives a scale of 1.2, and 2/3 gives 1.1.
TEST_F(PanelAnimation, ShowingWritesTheFirstFrameAtOnceThenEachFrameThenTheEndValues) {
    Engine::UI::Panel& panel = MakePanel("Panel");
    panel.gameObject().SetActive(false);
    const Game::CurveAnimation animation = Linear(0.3f);
    Owner().StartRoutine(Game::AnimatePanel(&panel, animation, true));
    // Weights for t = 0.1 and 0.2 of 0.3; at t = 0.3 the end values.
    EXPECT_TRUE(Shown(&panel));
    EXPECT_NEAR(panel.alpha, 1.0f / 3, 1e-5);
    EXPECT_NEAR(Scale(&panel), 1.3f - 0.1f, 1e-5);
    Steps(1);
    EXPECT_NEAR(panel.alpha, 2.0f / 3, 1e-5);
    EXPECT_NEAR(Scale(&panel), 1.1f, 1e-5);
    Steps(1);
    EXPECT_FLOAT_EQ(panel.alpha, 1);
    EXPECT_FLOAT_EQ(Scale(&panel), 1);
    EXPECT_TRUE(Shown(&panel));
    // Further steps must change nothing once the routine has ended.
    Steps(3);
    EXPECT_FLOAT_EQ(panel.alpha, 1);
}

// Hiding uses the weight in reverse: the first frame at 1/3 leaves alpha at 2/3 and scale at 1.1.
// The panel stays active through the fade and is deactivated only with the end values, alpha 0 and
// scale 1.3.
TEST_F(PanelAnimation, HidingGrowsAndFadesThenDeactivates) {
    Engine::UI::Panel& panel = MakePanel("Panel");
    const Game::CurveAnimation animation = Linear(0.3f);
    Owner().StartRoutine(Game::AnimatePanel(&panel, animation, false));
    EXPECT_NEAR(panel.alpha, 2.0f / 3, 1e-5);
    EXPECT_NEAR(Scale(&panel), 1.1f, 1e-5);
    Steps(1);
    EXPECT_NEAR(panel.alpha, 1.0f / 3, 1e-5);
    EXPECT_TRUE(Shown(&panel));
    Steps(1);
    EXPECT_FLOAT_EQ(panel.alpha, 0);
    EXPECT_FLOAT_EQ(Scale(&panel), 1.3f);
    EXPECT_FALSE(Shown(&panel));
}

TEST_F(PanelAnimation, AnOvershootingCurveIsClampedToTheTwoEnds) {
    Engine::UI::Panel& panel = MakePanel("Panel");
    // Below 0 at first, above 1 later.
    const Game::CurveAnimation animation{1, Engine::AnimationCurve::Linear(0, -1, 1, 3)};
    Owner().StartRoutine(Game::AnimatePanel(&panel, animation, true));
    // Each extreme starts outside the range it tracks, so the first frame read replaces it.
    float lowestAlpha = 2, highestAlpha = -1, lowestScale = 2, highestScale = 0;
    // Twelve frames of 0.1 seconds cover the whole one-second animation and its end values.
    for (int frame = 0; frame < 12; ++frame) {
        lowestAlpha = std::min(lowestAlpha, panel.alpha);
        highestAlpha = std::max(highestAlpha, panel.alpha);
        lowestScale = std::min(lowestScale, Scale(&panel));
        highestScale = std::max(highestScale, Scale(&panel));
        Steps(1);
    }
    EXPECT_FLOAT_EQ(lowestAlpha, 0);
    EXPECT_FLOAT_EQ(highestAlpha, 1);
    EXPECT_FLOAT_EQ(lowestScale, 1);
    EXPECT_FLOAT_EQ(highestScale, 1.3f);
}

TEST_F(PanelAnimation, TheDefaultCurveShowsThePanelWholeFromTheFirstFrame) {
    Engine::UI::Panel& panel = MakePanel("Panel");
    // Starting from 0 shows that the animation itself writes the 1 expected on the first frame.
    panel.alpha = 0;
    const Game::CurveAnimation animation;
    EXPECT_FLOAT_EQ(animation.Duration(), 1);
    Owner().StartRoutine(Game::AnimatePanel(&panel, animation, true));
    for (int frame = 0; frame < 11; ++frame) {
        EXPECT_FLOAT_EQ(panel.alpha, 1) << "frame " << frame;
        EXPECT_FLOAT_EQ(Scale(&panel), 1) << "frame " << frame;
        Steps(1);
    }
}

// Both routines write to the same panel, and the one that finishes last decides its state. The
// hide is at 0.2 seconds when the show starts at 0.1. The next step ends the hide and takes the
// show to 0.2, and the step after that ends the show, which must leave the panel active despite
// the deactivation in between.
TEST_F(PanelAnimation, AShowThatEndsAfterAHideOnTheSamePanelLeavesItShown) {
    Engine::UI::Panel& panel = MakePanel("Panel");
    const Game::CurveAnimation animation = Linear(0.3f);
    Engine::Component& owner = Owner();
    owner.StartRoutine(Game::AnimatePanel(&panel, animation, false));
    Steps(1);
    owner.StartRoutine(Game::AnimatePanel(&panel, animation, true));
    // The hide ends first and deactivates the panel; the show goes on and ends last.
    Steps(1);
    Steps(1);
    EXPECT_TRUE(Shown(&panel));
    Steps(1);
    EXPECT_TRUE(Shown(&panel));
    EXPECT_FLOAT_EQ(panel.alpha, 1);
    EXPECT_FLOAT_EQ(Scale(&panel), 1);
}

class PhasePanels : public UIRig {};

TEST_F(PhasePanels, OnlyTheStartPanelIsUpAtFirst) {
    MakePanels();
    EXPECT_TRUE(Shown(start));
    EXPECT_FALSE(Shown(complete));
    EXPECT_FALSE(Shown(failed));
}

// The first change is passed to the UI manager directly, while the completion goes through the
// game manager. The complete panel appearing therefore shows that the UI manager follows the game
// manager's phase.
TEST_F(PhasePanels, ALevelHidesTheStartPanelAndItsCompletionShowsTheCompletePanel) {
    Game::UIManager& panels = MakePanels();
    panels.OnPhaseChanged(GamePhase::Playing);
    // The first frame is written when the change arrives, so two steps finish a 0.3-second
    // animation and three leave one to spare.
    Steps(3);
    EXPECT_FALSE(Shown(start));
    EXPECT_EQ(panels.PrevPhase(), GamePhase::Playing);
    manager->CompleteLevel();
    EXPECT_TRUE(Shown(complete));
    Steps(3);
    EXPECT_FLOAT_EQ(complete->alpha, 1);
    EXPECT_FALSE(Shown(failed));
    // Back to play: the complete panel leaves, nothing else moves.
    panels.OnPhaseChanged(GamePhase::Playing);
    Steps(3);
    EXPECT_FALSE(Shown(complete));
    EXPECT_FALSE(Shown(start));
}

// The previous phase is recorded even when no panel moves, because the next change to play is
// chosen from it. Here the menu replaces the failed phase as the previous one, so the failed panel
// stays up.
TEST_F(PhasePanels, AChangeToTheMainMenuIsRememberedAndMovesNothing) {
    Game::UIManager& panels = MakePanels();
    panels.OnPhaseChanged(GamePhase::LevelFailed);
    Steps(3);
    panels.OnPhaseChanged(GamePhase::MainMenu);
    Steps(3);
    EXPECT_TRUE(Shown(failed));
    EXPECT_EQ(panels.PrevPhase(), GamePhase::MainMenu);
    // So the next change to play hides the start panel, not the failed one.
    panels.OnPhaseChanged(GamePhase::Playing);
    Steps(3);
    EXPECT_FALSE(Shown(start));
    EXPECT_TRUE(Shown(failed));
}

// Each change starts a routine of its own, and a new one does not cut short the one before it.
TEST_F(PhasePanels, PanelsOfTwoChangesAnimateSideBySide) {
    Game::UIManager& panels = MakePanels();
    panels.OnPhaseChanged(GamePhase::Playing);
    Steps(1);
    panels.OnPhaseChanged(GamePhase::LevelCompleted);
    // The start panel is two frames into leaving while the complete panel is one frame in.
    EXPECT_NEAR(start->alpha, 1.0f / 3, 1e-5);
    EXPECT_NEAR(complete->alpha, 1.0f / 3, 1e-5);
    Steps(1);
    EXPECT_FALSE(Shown(start));
    EXPECT_NEAR(complete->alpha, 2.0f / 3, 1e-5);
    Steps(1);
    EXPECT_FLOAT_EQ(complete->alpha, 1);
}

// The first play button belongs to the start panel and the second to the complete panel, while
// retry belongs to the failed panel. A completion between presses is needed because a further
// press during play starts nothing.
TEST_F(PhasePanels, PlayAndRetryButtonsStartTheNextLevel) {
    Game::UIManager& panels = MakePanels();
    int started = 0;
    const auto counter = manager->OnLevelStarted.Subscribe([&started](const Game::Level&) { ++started; });
    panels.playButtons[0]->Click();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(manager->Phase().Value(), GamePhase::Playing);
    // A button reacts only on a panel that is up.
    complete->gameObject().SetActive(true);
    failed->gameObject().SetActive(true);
    manager->CompleteLevel();
    panels.playButtons[1]->Click();
    manager->CompleteLevel();
    panels.retryButton->Click();
    EXPECT_EQ(started, 3);
    // The subscriber holds a reference to a local variable, so it has to be removed before the
    // test returns.
    manager->OnLevelStarted.Unsubscribe(counter);
}

// After the first click, three more attempts follow: a second click and both handlers called
// directly. The count still rises by one, so the rule has to hold in the handlers and not just in
// the buttons. Completing the level makes the next button's press count again.
TEST_F(PhasePanels, APlayPressCountsOnceUntilTheNextPanelIsUp) {
    Game::UIManager& panels = MakePanels();
    int started = 0;
    const auto counter = manager->OnLevelStarted.Subscribe([&started](const Game::Level&) { ++started; });
    complete->gameObject().SetActive(true);
    failed->gameObject().SetActive(true);
    for (Engine::UI::Button* button :
         {panels.playButtons[0].Get(), panels.playButtons[1].Get(), panels.retryButton.Get()}) {
        SCOPED_TRACE(button->gameObject().Name());
        const int before = started;
        button->Click();
        button->Click();
        panels.OnPlayClick();
        panels.OnRetryClick();
        EXPECT_EQ(started, before + 1);
        manager->CompleteLevel();
    }
    manager->OnLevelStarted.Unsubscribe(counter);
}

// The game scene: the panels, their buttons and a finger.
class ScenePanels : public GameWorld {
protected:
    // A test here may install a factory that refers to its own local counter. Clearing the static
    // factory keeps later tests from calling it.
    ~ScenePanels() override { Game::GameManager::SetAdsFactory({}); }
};

// Stands in for the ads service: counts the interstitials asked for.
class CountingAds : public Game::ILevelAds {
public:
    // Takes the counter by reference because the game receives the object itself as a unique_ptr,
    // while the test needs to read the count from outside.
    explicit CountingAds(int& interstitials) : interstitials(interstitials) {}
    void Init() override {}
    void ShowInterstitial(std::string_view) override { ++interstitials; }

private:
    int& interstitials;
};

// Every panel of the game holds the pointer from the board under it while it is up: a finger on
// the board reaches the interface only, the panel's own button still works, and the panel gives
// the pointer back as it leaves.
TEST_F(ScenePanels, EveryOpenPanelKeepsTheBoardFromThePointerAndItsOwnButtonsWork) {
    struct Row {
        const char* panel;
        int storedLevels;
        std::function<void()> show;
        const char* closeButton;  // the panel's own button that sends it away
        bool uncoversTheGame;     // nothing else holds the pointer once it has gone
    };
    // The one-second wait lets the start panel finish leaving, so it cannot be what holds the
    // pointer when the next panel is checked.
    const auto play = [this] {
        Tap("Interface/Start Panel/Card/Play Button");
        Seconds(1);
    };
    // Each row says how to bring a panel up from a fresh scene. The prompt's row stores nine
    // levels so that its completion is the tenth. The failed row hands the phase to the UI alone,
    // so the game manager itself stays in play, and it therefore has no button to press.
    const Row rows[] = {
        {"Interface/Start Panel", 0, [] {}, "Interface/Start Panel/Card/Play Button", true},
        {"Interface/Level Complete Panel", 0,
         [&] {
             play();
             manager->CompleteLevel();
         },
         "Interface/Level Complete Panel/Card/Next Button", true},
        {"Interface/Level Failed Panel", 0,
         [&] {
             play();
             ui->OnPhaseChanged(GamePhase::LevelFailed);
         },
         nullptr, true},
        {"Interface/Rate Prompt/Panel", 9,
         [&] {
             play();
             manager->CompleteLevel();
         },
         "Interface/Rate Prompt/Panel/Card/Later Button", false},
        {"Interface/Settings Panel", 0,
         [&] {
             play();
             Tap("Interface/Gear Button");
         },
         "Interface/Settings Panel/Card/Main/Close Button", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panel);
        // Progress is stored before the scene loads, and the scene is loaded anew for each row, so
        // no panel is left over from the row before.
        StoreProgress(row.storedLevels, false);
        LoadGame();
        row.show();
        Seconds(0.5);
        auto* panel = Find(row.panel).GetComponent<Engine::UI::Panel>();
        ASSERT_TRUE(panel != nullptr && Active(row.panel));
        EXPECT_TRUE(panel->HoldsPointer());

        // The finger is aimed at a board cell, and both counts are read while it is still down:
        // the game must see no touch although the interface sees the pointer held.
        input.Live().FingerDown(1, CellOnScreen({1, 1}));
        Frames(1);
        EXPECT_EQ(Engine::Input::TouchCount(), 0) << "the game under the panel reads no finger";
        EXPECT_TRUE(Engine::Input::PointerHeld()) << "the interface still does";
        input.Live().FingerUp(1);
        Frames(1);

        // The failed panel's retry needs a failed level; the phase change sends it away.
        if (row.closeButton != nullptr)
            Tap(row.closeButton);
        else
            ui->OnPhaseChanged(GamePhase::Playing);
        Seconds(0.5);
        EXPECT_FALSE(panel->HoldsPointer());
        EXPECT_FALSE(Active(row.panel)) << "its own button sent it away";
        // The rate prompt leaves the level-complete panel up beneath it, and that panel still
        // holds the pointer, so the checks on a free board do not apply.
        if (!row.uncoversTheGame) continue;
        EXPECT_FALSE(Engine::PointerCapture::Any());
        input.Live().FingerDown(1, CellOnScreen({1, 1}));
        Frames(1);
        EXPECT_EQ(Engine::Input::TouchCount(), 1) << "the board reads the pointer again";
        input.Live().FingerUp(1);
        Frames(1);
    }
}

TEST_F(ScenePanels, PressingPlayFadesTheStartPanelOutOverAFullBoard) {
    LoadGame();
    EXPECT_TRUE(Active("Interface/Start Panel"));
    EXPECT_FALSE(Active("Interface/Level Complete Panel"));
    EXPECT_FALSE(Active("Interface/Level Failed Panel"));
    EXPECT_FALSE(Active("Interface/Rate Prompt/Panel"));
    EXPECT_EQ(manager->CurrentLevelView(), nullptr);
    // The same label is read before and after the press: empty while no level has begun, then the
    // first title.
    const auto* levelName = Find("Interface/Level Label").GetComponent<Engine::UI::Label>();
    ASSERT_NE(levelName, nullptr);
    EXPECT_EQ(levelName->text, "");

    Tap("Interface/Start Panel/Card/Play Button");
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    EXPECT_EQ(levelName->text, "Level 1");
    ASSERT_NE(manager->CurrentLevelView(), nullptr);
    EXPECT_EQ(manager->CurrentLevel()->number, 1);
    Seconds(1);
    EXPECT_FALSE(Active("Interface/Start Panel"));
    WaitForRest();
    // Counts the cells whose authored data holds a token. The settled board must have exactly that
    // many, which shows that it was filled behind the fading panel.
    int placed = 0;
    for (const auto& cell : manager->CurrentLevel()->board->cells) placed += cell.token ? 1 : 0;
    EXPECT_EQ(static_cast<int>(TheBoard().Tokens().size()), placed);
}

// Plays the level with real chains instead of calling CompleteLevel, so the panel appears as the
// result of play.
TEST_F(ScenePanels, ACompletedLevelShowsItsPanelAndNextBeginsTheFollowingLevel) {
    LoadGame();
    Tap("Interface/Start Panel/Card/Play Button");
    const int chains = PlayUntilComplete();
    EXPECT_GE(chains, 5);
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);
    EXPECT_TRUE(Active("Interface/Level Complete Panel"));
    EXPECT_FALSE(Active("Interface/Rate Prompt/Panel"));

    Tap("Interface/Level Complete Panel/Card/Next Button");
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    EXPECT_EQ(manager->CurrentLevel()->number, 2);
    Seconds(1);
    EXPECT_FALSE(Active("Interface/Level Complete Panel"));
}

TEST_F(ScenePanels, TwoQuickTapsDuringTheFadeBeginOneLevelWithOneInterstitial) {
    // Every level done, so each start draws a level at random; past level 5, with a level done in
    // this run, each start asks for an interstitial.
    StoreProgress(41, true);
    int interstitials = 0;
    Game::GameManager::SetAdsFactory([&] { return std::make_unique<CountingAds>(interstitials); });
    LoadGame();
    int started = 0;
    const auto counter = manager->OnLevelStarted.Subscribe([&started](const Game::Level&) { ++started; });
    // The last column is the number of interstitials each start should ask for. The first start
    // has no completed level in this run and asks for none, while the second asks for one.
    const struct {
        const char* button;
        const char* panel;
        int interstitials;
    } cases[] = {{"Interface/Start Panel/Card/Play Button", "Interface/Start Panel", 0},
                 {"Interface/Level Complete Panel/Card/Next Button", "Interface/Level Complete Panel", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const int startedBefore = started, interstitialsBefore = interstitials;
        // The position is taken before the first tap, because the panel grows as it fades and can
        // move its button on the screen.
        const Engine::Vector2 at = ScreenCentre(Find(c.button));
        Tap(c.button);
        ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
        // Kept to compare identity: a second start would draw at random again and could replace
        // the current level.
        const Game::Level* first = manager->CurrentLevel().get();
        // Without a panel still on screen, the second tap would hit nothing and the counts below
        // would prove nothing.
        ASSERT_TRUE(Active(c.panel)) << "the second tap lands while the panel fades out";
        input.Live().FingerDown(1, at);
        Frames(1);
        input.Live().FingerUp(1);
        Frames(1);
        EXPECT_EQ(started, startedBefore + 1);
        EXPECT_EQ(interstitials, interstitialsBefore + c.interstitials);
        EXPECT_EQ(manager->CurrentLevel().get(), first);
        Seconds(1);
        EXPECT_FALSE(Active(c.panel));
        // Brings up the complete panel that the second case presses, and gives it time to finish
        // its animation.
        manager->CompleteLevel();
        Seconds(1);
    }
    manager->OnLevelStarted.Unsubscribe(counter);
}

}  // namespace
}  // namespace GameUITest
