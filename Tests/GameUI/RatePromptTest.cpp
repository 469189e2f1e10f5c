// The rate prompt: when it is due, what a star and "later" do, the store page it opens, and the
// identifier that goes into that page's address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/GameUI/UIRig.h"

namespace GameUITest {
namespace {

// Tests the rate prompt from its plain rules up to the scene. The first tests call the due rule
// and the address builder directly. The rig tests complete levels from a chosen count and step the
// animation by hand, comparing the live save with what reached storage and recording the addresses
// the game tries to open. The last tests tap through the loaded scene, where the prompt lies over
// the level-complete panel.
TEST(RatePromptRules, DueAtEveryWholeMultipleUntilRated) {
    struct Case {
        int levelsCompleted;
        bool rated;
        int every;
        bool due;
    };
    // Zero and -10 are multiples of ten too, but only a positive count is due. An interval of 0 or
    // -5 is never due, which also keeps a zero out of the division. A rated save is refused even
    // at ten.
    const Case cases[] = {
        {0, false, 10, false},  {9, false, 10, false},   {10, false, 10, true}, {11, false, 10, false},
        {20, false, 10, true},  {30, false, 10, true},   {10, true, 10, false}, {1, false, 1, true},
        {2, false, 1, true},    {0, false, 1, false},    {3, false, 3, true},   {10, false, 0, false},
        {10, false, -5, false}, {-10, false, 10, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::RateUsPanel::IsDue(Game::GameSave{c.levelsCompleted, c.rated}, c.every), c.due)
            << c.levelsCompleted << " completed, rated " << c.rated << ", every " << c.every;
}

TEST(RatePromptRules, OnlyAPlainPackageNameGoesIntoTheStoreAddress) {
    const std::string accepted[] = {"com.linkpaint.game", "Com.Example_2.App", "a", "x1.y2.z3", "under_score"};
    for (const std::string& identifier : accepted) {
        EXPECT_TRUE(Game::RateUsPanel::IsPlainPackageName(identifier)) << identifier;
        EXPECT_EQ(Game::RateUsPanel::StoreUrl(identifier), "market://details?id=" + identifier);
    }
    // The refused names cover empty segments, characters that could add to or alter the address, a
    // non-ASCII letter and an excessive length. The name with an embedded zero is built with its
    // length, 10, because a plain literal would end at the zero and leave an acceptable name.
    const std::string refused[] = {"",
                                   ".",
                                   "com..game",
                                   ".com.game",
                                   "com.game.",
                                   "com.game&x=1",
                                   "com.game/../x",
                                   "com game",
                                   "com-game",
                                   "http://x.y",
                                   "com.gäme",
                                   std::string("com.game\0x", 10),
                                   std::string(256, 'a')};
    for (const std::string& identifier : refused) {
        // A new capture for each name. The check and the address builder both run on it, yet
        // together they must log exactly one error.
        Engine::LogCapture log;
        EXPECT_FALSE(Game::RateUsPanel::IsPlainPackageName(identifier)) << identifier;
        EXPECT_EQ(Game::RateUsPanel::StoreUrl(identifier), std::nullopt) << identifier;
        EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u) << identifier;
    }
}

class RatePrompt : public UIRig {
protected:
    // Addresses go into a list instead of being opened. The handler refers to this fixture, so the
    // destructor has to put the previous one back.
    RatePrompt() {
        previousHandler =
            Engine::Application::SetUrlHandler([this](std::string_view url) { opened.emplace_back(url); });
    }
    ~RatePrompt() override { Engine::Application::SetUrlHandler(previousHandler); }

    // Completes one level from a stored count.
    void CompleteFrom(int levelsCompleted) {
        // Sets the live count, and CompleteLevel then adds one: starting from 9 ends at 10.
        manager->Save().levelsCompleted = levelsCompleted;
        manager->CompleteLevel();
    }
    void BackToPlay() {
        manager->StartGame();
        Steps(3);
    }
    // Reads from storage, not from the manager's copy, so it shows what was really saved.
    Game::GameSave Stored() const { return Utils::Storage::Read<Game::GameSave>(); }

    Engine::Application::UrlHandler previousHandler;
    std::vector<std::string> opened;
};

TEST_F(RatePrompt, ShowsAtTheTenthAndTwentiethCompletedLevelsOnly) {
    MakePrompt(10);
    EXPECT_FALSE(Shown(promptPanel));
    // These counts become 9, 11 and 19, on either side of the multiples.
    for (const int before : {8, 10, 18}) {
        CompleteFrom(before);
        Steps(3);
        EXPECT_FALSE(Shown(promptPanel)) << before + 1 << " completed";
        BackToPlay();
    }
    for (const int before : {9, 19}) {
        CompleteFrom(before);
        EXPECT_TRUE(Shown(promptPanel)) << before + 1 << " completed";
        Steps(3);
        EXPECT_FLOAT_EQ(promptPanel->alpha, 1);
        // Takes the panel down without an answer, so neither Later nor a rating affects the next
        // count.
        promptPanel->gameObject().SetActive(false);
        BackToPlay();
    }
}

// With an interval of one and five levels completed the prompt is due by count, so only the phase
// keeps it away.
TEST_F(RatePrompt, OtherPhasesNeverShowIt) {
    Game::RateUsPanel& prompt = MakePrompt(1);
    manager->Save().levelsCompleted = 5;
    for (const Game::GamePhase phase :
         {Game::GamePhase::MainMenu, Game::GamePhase::Playing, Game::GamePhase::LevelFailed})
        prompt.OnPhaseChanged(phase);
    EXPECT_FALSE(Shown(promptPanel));
}

TEST_F(RatePrompt, EveryLevelWhenAskedEveryLevelUntilRated) {
    Game::RateUsPanel& prompt = MakePrompt(1);
    for (int level = 0; level < 3; ++level) {
        CompleteFrom(level);
        EXPECT_TRUE(Shown(promptPanel)) << level + 1;
        Steps(1);
        prompt.laterButton->Click();
        Steps(3);
        EXPECT_FALSE(Shown(promptPanel));
        BackToPlay();
    }
    CompleteFrom(3);
    // Any star counts as a rating, even the second. The next completion would be due at this
    // interval, but the prompt stays hidden.
    prompt.stars[1]->Click();
    BackToPlay();
    CompleteFrom(4);
    EXPECT_FALSE(Shown(promptPanel));
}

TEST_F(RatePrompt, LaterHidesItUntilTheNextMultipleAndStoresNothing) {
    Game::RateUsPanel& prompt = MakePrompt(10);
    CompleteFrom(9);
    Steps(3);
    const Game::GameSave before = Stored();
    prompt.laterButton->Click();
    // Later starts the hide animation, so the panel is still up right after the click and gone
    // three steps on.
    EXPECT_TRUE(Shown(promptPanel));
    Steps(3);
    EXPECT_FALSE(Shown(promptPanel));
    // Only the inner panel is deactivated. The prompt's own object stays active and can show the
    // panel again at 20.
    EXPECT_TRUE(prompt.gameObject().ActiveSelf());
    EXPECT_EQ(Stored().rated, before.rated);
    BackToPlay();
    CompleteFrom(19);
    EXPECT_TRUE(Shown(promptPanel));
}

// A star deactivates the whole prompt object at once instead of fading the panel. It is pressed
// during the show animation, and the later steps check that this animation does not bring the
// panel back.
TEST_F(RatePrompt, AnyStarStoresTheRatingAndClosesThePromptAtOnce) {
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(std::to_string(stars) + " stars");
        Game::RateUsPanel& prompt = MakePrompt(10);
        manager->Save().rated = false;
        CompleteFrom(9);
        // Half-way through its show animation.
        Steps(1);
        prompt.stars[static_cast<std::size_t>(stars - 1)]->Click();
        EXPECT_FALSE(prompt.gameObject().ActiveSelf());
        EXPECT_FALSE(Shown(promptPanel));
        EXPECT_TRUE(manager->Save().rated);
        EXPECT_TRUE(Stored().rated);
        EXPECT_EQ(Stored().levelsCompleted, 10);
        Steps(3);
        EXPECT_FALSE(Shown(promptPanel));
        BackToPlay();
        // A used prompt stays deactivated, so each pass builds a new one and removes the old one
        // first.
        Engine::GameObject::Destroy(prompt.gameObject());
    }
    // On the desktop no rating opens anything.
    EXPECT_TRUE(opened.empty());
}

TEST_F(RatePrompt, OnAndroidFourOrFiveStarsOpenTheStorePage) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Engine::Application::SetIdentifier("com.linkpaint.game");
    for (int stars = 1; stars <= 5; ++stars) {
        Game::RateUsPanel& prompt = MakePrompt(10);
        manager->Save().rated = false;
        CompleteFrom(9);
        prompt.stars[static_cast<std::size_t>(stars - 1)]->Click();
        // The list grows across the passes: one to three stars leave it empty, four make it one
        // entry and five make it two.
        EXPECT_EQ(opened.size(), stars > 3 ? static_cast<std::size_t>(stars - 3) : 0u) << stars << " stars";
        BackToPlay();
        Engine::GameObject::Destroy(prompt.gameObject());
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.linkpaint.game",
                                                "market://details?id=com.linkpaint.game"}));
}

// The identifier is checked only when the page is to be opened. The rating is stored all the same,
// and the single error names the refused identifier.
TEST_F(RatePrompt, AnUnsafeIdentifierOpensNothingAndSaysWhy) {
    Engine::Application::SetPlatform(Engine::RuntimePlatform::Android);
    Engine::Application::SetIdentifier("com.game&referrer=evil");
    Game::RateUsPanel& prompt = MakePrompt(10);
    CompleteFrom(9);
    Engine::LogCapture log;
    prompt.stars[4]->Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Stored().rated);
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(Engine::LogLevel::Error)[0].find("com.game&referrer=evil"), std::string::npos);
}

TEST_F(RatePrompt, ARatedGameNeverShowsIt) {
    MakePrompt(10);
    // Set after the prompt was built, so the rating must be read when the level completes, not at
    // set-up.
    manager->Save().rated = true;
    CompleteFrom(9);
    EXPECT_FALSE(Shown(promptPanel));
}

TEST_F(RatePrompt, ACountOfZeroLevelsIsRefusedAtSetUp) {
    // The capture starts before set-up because the error is expected there, and the completion
    // that follows must not show the panel.
    Engine::LogCapture log;
    MakePrompt(0);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    CompleteFrom(9);
    EXPECT_FALSE(Shown(promptPanel));
}

// The game scene: a stored count of 9, one level played, the prompt over the complete panel.
class ScenePrompt : public GameWorld {};

// Next is tapped twice at the same place. The first tap is stopped by the prompt and leaves the
// phase unchanged, while the second, after the star has removed the prompt, begins level 11.
TEST_F(ScenePrompt, TheTenthLevelBringsThePromptAndAStarClosesItForGood) {
    StoreProgress(9, false);
    LoadGame();
    Tap("Interface/Start Panel/Card/Play Button");
    EXPECT_EQ(manager->CurrentLevel()->number, 10);
    PlayUntilComplete();
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);
    EXPECT_TRUE(Active("Interface/Rate Prompt/Panel"));
    EXPECT_TRUE(Active("Interface/Level Complete Panel"));
    // The prompt lies over the complete panel: its Next button cannot be pressed through it.
    Tap("Interface/Level Complete Panel/Card/Next Button");
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);

    Tap("Interface/Rate Prompt/Panel/Card/Stars/Star 5");
    EXPECT_FALSE(Active("Interface/Rate Prompt"));
    EXPECT_EQ(Utils::Storage::Read<Game::GameSave>().rated, true);
    Tap("Interface/Level Complete Panel/Card/Next Button");
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    EXPECT_EQ(manager->CurrentLevel()->number, 11);
}

TEST_F(ScenePrompt, LaterUncoversTheCompletePanel) {
    StoreProgress(9, false);
    LoadGame();
    manager->CompleteLevel();
    Seconds(1);
    Tap("Interface/Rate Prompt/Panel/Card/Later Button");
    Seconds(1);
    EXPECT_FALSE(Active("Interface/Rate Prompt/Panel"));
    // Unlike a star, Later leaves the outer object active and hides only the panel, which is
    // enough to let the tap on Next through.
    EXPECT_TRUE(Active("Interface/Rate Prompt"));
    Tap("Interface/Level Complete Panel/Card/Next Button");
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
}

}  // namespace
}  // namespace GameUITest
