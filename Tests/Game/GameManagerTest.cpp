// The game controller in the real scene: finding it, the level list and the order of play, the
// interstitial seam, completing and storing levels, pausing and quitting, and the errors.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "Engine/Assets/Errors.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::GameManager;
using Game::GamePhase;

namespace {

// Stands in for the ads service: records what the controller asks.
class RecordingAds : public Game::ILevelAds {
public:
    // The list belongs to the test, which can still read it after the controller has taken
    // ownership of this object through a unique_ptr.
    explicit RecordingAds(std::vector<std::string>& calls) : calls(calls) {}
    void Init() override { calls.push_back("Init"); }
    void ShowInterstitial(std::string_view placementId) override {
        // The placement is part of the entry, so comparing the whole list checks the order, the
        // number and the placement of the requests at once.
        calls.push_back("ShowInterstitial " + std::string(placementId));
    }

private:
    std::vector<std::string>& calls;
};

// Reaches the controller in its own set-up, as the panels do.
class EarlyReader : public Engine::Component {
public:
    // Static because Instantiate creates the component and the test holds no pointer to it. Each
    // new Awake overwrites what the one before saw.
    inline static GameManager* seen = nullptr;
    // Starts at a phase the test does not expect, so a lookup that finds no controller cannot pass
    // for a successful read.
    inline static GamePhase phase = GamePhase::LevelFailed;

protected:
    void Awake() override {
        seen = GameManager::Instance();
        if (seen) phase = seen->Phase().Value();
    }
};

class Controller : public GameScene {
protected:
    // The fallback text tells a record that was never written from one stored as an empty string.
    std::string Stored() const { return Engine::Preferences::Shared().GetString("GameSave").value_or("(nothing)"); }
    // Writes the JSON text directly, without "rated". It goes before LoadGame, so that the
    // controller finds the record when it sets up; later changes go through manager->Save()
    // instead.
    void Store(int levelsCompleted) {
        Engine::Preferences::Shared().SetString("GameSave",
                                                "{\"levelsCompleted\":" + std::to_string(levelsCompleted) + "}");
    }
    // Gives the controller a copy of its settings, so a test's edits stay out of the object it had
    // before. The controller shares the returned pointer, so edits made after the call still reach
    // it. A second call copies the current values, earlier edits included.
    std::shared_ptr<Game::GameSettings> OwnSettings() {
        auto settings = std::make_shared<Game::GameSettings>(manager->Settings());
        manager->settings = settings;
        return settings;
    }
};

TEST_F(Controller, SetsItselfUpWithTheLevelsInOrderAndAFreshRecord) {
    // A value other than the expected 120, so the check below shows that setting up the controller
    // changed it.
    Engine::Application::SetTargetFrameRate(30);
    LoadGame();
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 120);
    ASSERT_EQ(manager->Levels().size(), 3u);
    EXPECT_EQ(manager->Levels()[0]->number, 1);
    EXPECT_EQ(manager->Levels()[2]->number, 3);
    EXPECT_EQ(manager->Phase().Value(), GamePhase::MainMenu);
    EXPECT_EQ(manager->Save().levelsCompleted, 0);
    EXPECT_EQ(manager->Ads(), nullptr) << "no ads service until one is plugged in";
    EXPECT_EQ(manager->CurrentLevelView(), nullptr);
}

TEST_F(Controller, IsFoundByASceneSearchBeforeItsOwnSetUpAndAgainAfterTheRecordedOneIsGone) {
    auto original = Engine::GameObject::CreateTemplate("Game");
    // The panel is added ahead of the controller, so its Awake asks for the instance while the
    // controller has yet to record itself, and the lookup has to search the scene.
    original->AddChild("Panel").AddComponent<EarlyReader>();
    original->AddChild("Controller").AddComponent<GameManager>();
    Engine::LogCapture log;  // this controller has no settings or board
    Engine::GameObject& first = Engine::GameObject::Instantiate(*original);
    EXPECT_EQ(EarlyReader::seen, first.FindChild("Controller")->GetComponent<GameManager>());
    EXPECT_EQ(EarlyReader::phase, GamePhase::MainMenu) << "the phase exists from construction";

    Engine::GameObject& second = Engine::GameObject::Instantiate(*original);
    EXPECT_EQ(GameManager::Instance(), second.FindChild("Controller")->GetComponent<GameManager>())
        << "the last to set up records itself";
    // Destroys the recorded controller while the first is still alive: the next lookup must not
    // return the dead one but search again and find the first. With that gone too, the result is
    // null.
    Engine::GameObject::Destroy(second);
    EXPECT_EQ(GameManager::Instance(), first.FindChild("Controller")->GetComponent<GameManager>());
    Engine::GameObject::Destroy(first);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(Controller, KeepsTheAnalyticsHookOfItsOwnObjectAndNoOther) {
    LoadGame();
    ASSERT_NE(manager->Analytics(), nullptr);
    EXPECT_EQ(manager->Analytics(), manager->gameObject().GetComponent<Services::AnalyticsManager>());

    // A hook on another object of the scene is not the controller's.
    auto original = Engine::GameObject::CreateTemplate("Game");
    // The hook sits on a sibling, where a search of the whole scene would find it. Null below
    // therefore shows that the controller looks on its own object.
    original->AddChild("Hook").AddComponent<Services::AnalyticsManager>();
    original->AddChild("Controller").AddComponent<GameManager>();
    Engine::LogCapture log;  // this controller has no settings or board
    Engine::GameObject& copy = Engine::GameObject::Instantiate(*original);
    EXPECT_EQ(copy.FindChild("Controller")->GetComponent<GameManager>()->Analytics(), nullptr);
    Engine::GameObject::Destroy(copy);
}

TEST_F(Controller, TheShippedSceneGivesTheControllerItsAnalyticsHook) {
    Engine::UI::RegisterUIComponents();  // the shipped scene has its panels
    // Three parent steps lead from this source file through Tests/Game and Tests to the project
    // folder. The root must be set before LoadGame, which reads the scene from it.
    Engine::Resources::SetRoot(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" /
                               "Resources");
    LoadGame();
    ASSERT_NE(manager->Analytics(), nullptr);
    EXPECT_EQ(&manager->Analytics()->gameObject(), &manager->gameObject());
}

TEST_F(Controller, TheFirstStartPlaysTheLowestNumberAndLevelsFollowInOrder) {
    LoadGame();
    int started = 0;
    // These checks run inside StartGame, at the moment of the event. The counter shows that they
    // ran at all, since a handler that is not called would fail nothing.
    manager->OnLevelStarted.Subscribe(Engine::Handler<const Game::Level&>([&](const Game::Level& level) {
        ++started;
        EXPECT_EQ(&level, manager->CurrentLevel().get());
        EXPECT_EQ(manager->Phase().Value(), GamePhase::Playing);
        EXPECT_EQ(board->CurrentConfiguration(), level.board) << "raised after the board is built";
    }));
    manager->StartGame();
    EXPECT_EQ(manager->CurrentLevel()->number, 1);
    EXPECT_EQ(started, 1);
    ASSERT_NE(manager->CurrentLevelView(), nullptr);
    EXPECT_EQ(manager->CurrentLevelView()->gameObject().Position(), (Engine::Vector3{0, 5, 0})) << "at the level point";
    EXPECT_EQ(manager->CurrentLevelView()->gameObject().Parent(), nullptr);
    Game::LevelView* first = manager->CurrentLevelView();

    // Raises the count by hand instead of completing the level. One completed level selects list
    // position 1, which holds number 2.
    manager->Save().levelsCompleted = 1;
    manager->StartGame();
    EXPECT_EQ(manager->CurrentLevel()->number, 2);
    EXPECT_FALSE(first->IsAlive()) << "the old picture is destroyed";
    EXPECT_EQ(board->Tokens().size(), 49u);
}

TEST_F(Controller, OnceEveryLevelIsDoneLevelsAreDrawnFromTheShufflePositionOn) {
    // Three completed levels equal the length of the list, so there is no next level in order and
    // each start draws one.
    Store(3);
    LoadGame();
    Engine::LogCapture log;  // level 3's picture has no elements and says so
    std::set<int> played;
    // With even, independent draws from two levels, the chance that 40 starts miss one of them is
    // 2 in 2^40, so the exact set can be compared.
    for (int i = 0; i < 40; ++i) {
        manager->StartGame();
        played.insert(manager->CurrentLevel()->number);
    }
    EXPECT_EQ(played, (std::set<int>{2, 3})) << "list positions 1 and 2; position 0 is never replayed";
}

TEST_F(Controller, ChoosingALevelNeverLeavesTheListAndNamesTheBadValue) {
    struct Case {
        const char* what;
        // Compared with a list of 3 levels: 0 and 1 select the first and second in order, 7 is
        // past the end and leads to a draw, and -4 falls back to the first.
        int stored;
        // A list position counted from 0, so 1 leaves out the first level and 3 is already one
        // past the last position.
        int shuffleFrom;
        // Counted from 1, with 0 for no debug level: 2 plays the level numbered 2, and 4 is past
        // the end, so the stored count of 1 decides and also gives level 2.
        int debugLevel;
        bool editor;
        std::set<int> numbers;
        // The lines expected from a single start; a case with a bad value must log its line again
        // at every start.
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"a count below 0 plays the first level",
         -4,
         1,
         0,
         false,
         {1},
         {"Stored levelsCompleted -4 is below 0; playing from the first level"}},
        {"a shuffle start past the end draws from the whole list",
         7,
         3,
         0,
         false,
         {1, 2, 3},
         {"shuffleLevelStartingFromNumber 3 is not a position of the 3 levels; drawing from all of them"}},
        {"a negative shuffle start too",
         7,
         -1,
         0,
         false,
         {1, 2, 3},
         {"shuffleLevelStartingFromNumber -1 is not a position of the 3 levels; drawing from all of them"}},
        {"a debug level is played in development runs", 0, 1, 2, true, {2}, {}},
        {"but not in release runs", 0, 1, 2, false, {1}, {}},
        {"a debug level past the end is ignored",
         1,
         1,
         4,
         true,
         {2},
         {"debugLevelNumber 4 is past the 3 levels; it is ignored"}},
    };
    LoadGame();
    for (const Case& c : cases) {
        auto settings = OwnSettings();
        settings->shuffleLevelStartingFromNumber = c.shuffleFrom;
        settings->debugLevelNumber = c.debugLevel;
        Engine::Application::SetEditor(c.editor);
        // Set in the loaded record, since the controller has already read the stored one.
        manager->Save().levelsCompleted = c.stored;
        std::set<int> numbers;
        std::vector<std::string> errors;
        // The widest draw is from three levels. With even, independent draws, 40 starts miss one
        // of them about 3 times in 10 million.
        for (int i = 0; i < 40; ++i) {
            // A new capture for each start, so that lines from earlier starts are not collected
            // again.
            Engine::LogCapture log;
            manager->StartGame();
            numbers.insert(manager->CurrentLevel()->number);
            // Drawing level 3 also logs that its picture has no elements. That line depends on the
            // draw, so it is left out of the count.
            for (const std::string& line : log.Texts(Engine::LogLevel::Error))
                if (line.find("no elements") == std::string::npos) errors.push_back(line);
        }
        EXPECT_EQ(numbers, c.numbers) << c.what;
        const std::size_t expectedLines = c.errors.empty() ? 0 : 40;
        EXPECT_EQ(errors.size(), expectedLines) << c.what << ": one line per start";
        // EXPECT_EQ lets the test go on after a wrong count, so front() needs this guard against
        // an empty list.
        if (!c.errors.empty() && !errors.empty()) {
            EXPECT_EQ(errors.front(), c.errors.front()) << c.what;
        }
    }
}

TEST_F(Controller, AnInterstitialPrecedesALevelFromTheThresholdOnOnceALevelWasCompletedInThisRun) {
    std::vector<std::string> calls;
    // Set before LoadGame, because the controller creates its ads service and calls Init while it
    // sets up.
    GameManager::SetAdsFactory([&] { return std::make_unique<RecordingAds>(calls); });
    LoadGame();
    ASSERT_NE(manager->Ads(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init"}));
    // The fixture shows ads from level 2 on.
    const auto& levels = manager->Levels();
    // Begin takes the level directly, so the test picks the number without going through the
    // stored count.
    manager->Begin(levels[1]);
    EXPECT_EQ(calls.size(), 1u) << "the first level of a run never has one, whatever its number";
    // Raises the session count from 0 to 1, which meets the first condition for an ad. The two
    // starts after it then differ only in their level number, 1 and 2 against a threshold of 2.
    manager->CompleteLevel();
    manager->Begin(levels[0]);
    EXPECT_EQ(calls.size(), 1u) << "level 1 is below the threshold";
    manager->Begin(levels[1]);
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "ShowInterstitial LevelCompleted"}));
    EXPECT_EQ(manager->Phase().Value(), GamePhase::Playing) << "the level is set up behind the ad at once";
}

TEST_F(Controller, CompletingALevelStoresTheCountBeforeThePhaseChanges) {
    LoadGame();
    manager->StartGame();
    manager->Save().levelsCompleted = 3;
    std::vector<std::string> seen;
    // The final argument, false, leaves out a call with the current phase, which would put an
    // "other" entry first. Each entry records the stored text and the session count as they are
    // during the change.
    manager->Phase().Subscribe(
        Engine::Handler<GamePhase>([&](GamePhase phase) {
            seen.push_back(std::string(phase == GamePhase::LevelCompleted ? "completed " : "other ") + Stored() + " " +
                           std::to_string(manager->LevelsCompletedDuringSession()));
        }),
        false);
    // The count goes from 3 to 4 whichever level was played. The entry shows 4 already stored
    // while the session count is still 0, so a listener that needs the session total must not read
    // it during the phase change.
    manager->CompleteLevel();
    EXPECT_EQ(seen, (std::vector<std::string>{R"(completed {"levelsCompleted":4,"rated":false} 0)"}));
    EXPECT_EQ(manager->LevelsCompletedDuringSession(), 1) << "counted after the phase change";

    // One more than this maximum would overflow a signed int, so completing a level must leave the
    // count where it is.
    manager->Save().levelsCompleted = std::numeric_limits<int>::max();
    manager->CompleteLevel();
    EXPECT_EQ(manager->Save().levelsCompleted, std::numeric_limits<int>::max()) << "a tampered count does not wrap";
}

TEST_F(Controller, PausingAndQuittingStoreTheProgressButResumingDoesNot) {
    LoadGame();
    manager->Save().levelsCompleted = 5;
    // False means resuming. Nothing has been stored so far, so "(nothing)" also shows that loading
    // the game writes no record.
    world.SendApplicationPause(false);
    EXPECT_EQ(Stored(), "(nothing)");
    world.SendApplicationPause(true);
    EXPECT_EQ(Stored(), R"({"levelsCompleted":5,"rated":false})");
    // Changes the record after the pause, so the text checked below can only come from a second
    // write on quitting.
    manager->Save().rated = true;
    world.SendApplicationQuit();
    EXPECT_EQ(Stored(), R"({"levelsCompleted":5,"rated":true})");
}

TEST_F(Controller, ALevelWithoutAPictureFailsWithItsNumberAndLeavesThePhase) {
    LoadGame();
    manager->StartGame();
    // Leaves the Playing phase first; otherwise a failed start that wrongly set Playing would go
    // unnoticed.
    manager->CompleteLevel();
    ASSERT_EQ(manager->Phase().Value(), GamePhase::LevelCompleted);
    Game::LevelView* old = manager->CurrentLevelView();
    const auto built = board->CurrentConfiguration();
    int started = 0;
    manager->OnLevelStarted.Subscribe(Engine::Handler<const Game::Level&>([&](const Game::Level&) { ++started; }));
    const auto missing = LevelWith(Layout({"RRR"}), 7);
    // Caught by hand rather than with EXPECT_THROW, so that the message can be compared too.
    try {
        manager->Begin(missing);
        ADD_FAILURE() << "there is no Prefabs/Levels/Level 7";
    } catch (const Engine::InvalidPathException& error) {
        EXPECT_STREQ(error.what(), "Level 7 not found");
    }
    EXPECT_EQ(manager->Phase().Value(), GamePhase::LevelCompleted);
    EXPECT_EQ(started, 0);
    // A failed start is not rolled back. The level is already current, the old picture destroyed
    // and the tokens returned, while the board's configuration, the phase and the event come after
    // the picture and are not reached.
    EXPECT_EQ(board->CurrentConfiguration(), built) << "the board is not rebuilt";
    EXPECT_FALSE(old->IsAlive()) << "the steps before the picture have taken effect";
    EXPECT_EQ(manager->CurrentLevel(), missing);
    for (const auto& token : board->Tokens()) EXPECT_FALSE(token->IsInUse()) << "tokens are back in their pools";
    Frames(10);  // a board left without its tokens runs on quietly
}

}  // namespace
