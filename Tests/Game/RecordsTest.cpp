// The game's records as authored content: defaults, references and the level's picture template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Json.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/BoardConfiguration.h"
#include "Scripts/Game/GameComponents.h"
#include "Scripts/Game/GamePhase.h"
#include "Scripts/Game/GameSave.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/Level.h"
#include "Scripts/Game/LevelView.h"
#include "Scripts/Game/Token.h"
#include "Scripts/Services/AdmobConfig.h"
#include "Tests/Support/TempFolder.h"

using namespace Game;
using Engine::Resources;

namespace {

// Checks the game's records as default-constructed objects and as assets read from the JSON
// fixtures under Fixtures/Resources. Tests that load content run through a fixture that points the
// process-wide resource root at that folder and puts the old root back afterwards. The loading
// tests follow references from levels to boards to token kinds, then from a level's number to its
// picture template. The template cache test works outside the fixture, on a temporary copy,
// because it overwrites and deletes files.
struct GameContent : ::testing::Test {
    // Member initialisers run before the constructor body, so this holds the root as it was before
    // SetRoot below replaces it.
    std::filesystem::path previousRoot = Resources::Root();
    GameContent() {
        RegisterComponents();
        // The folder is found from this source file's own path, not from the working directory of
        // the test run.
        Resources::SetRoot(std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "Resources");
    }
    // The destructor also runs when a failed ASSERT leaves the test body early, so the fixture
    // root does not leak into later tests.
    ~GameContent() override { Resources::SetRoot(previousRoot); }
};

// Needs no content, as every record here is built in code. These values also matter when loading:
// a field absent from a file keeps the one set here, as the settings and ads test shows with 10, 5
// and 3.
TEST(GameRecords, NewRecordsCarryTheirDefaults) {
    const GameSave save;
    EXPECT_EQ(save.levelsCompleted, 0);
    EXPECT_FALSE(save.rated);

    const GameSettings settings;
    EXPECT_EQ(settings.shuffleLevelStartingFromNumber, 10);
    EXPECT_EQ(settings.fillSpeed, 3);
    EXPECT_EQ(settings.showAdsAfterLevelNumber, 5);
    EXPECT_EQ(settings.debugLevelNumber, 0);
    EXPECT_EQ(settings.maxSequenceSize, 5);
    EXPECT_EQ(settings.levelCompletedSound, nullptr);

    const Token token;
    EXPECT_EQ(token.fillAmount, 1);
    EXPECT_TRUE(token.randomSprites.empty());
    EXPECT_FALSE(token.isStatic);
    EXPECT_EQ(token.prefab, nullptr);

    const Level level;
    EXPECT_EQ(level.number, 0);
    EXPECT_EQ(level.board, nullptr);
    const BoardConfiguration board;
    EXPECT_EQ(board.width, 0);
    EXPECT_TRUE(board.cells.empty());
    EXPECT_EQ(CellPosition{}.token, nullptr);

    const Services::AdmobConfig ads;
    EXPECT_EQ(ads.rewardedCacheSize, 3);
    EXPECT_EQ(ads.interstitialCacheSize, 3);
    EXPECT_EQ(ads.loadDelayAfterLoadingFailure, 5);
    EXPECT_TRUE(ads.useTestAds);
    EXPECT_TRUE(ads.showBanner);
    EXPECT_FALSE(ads.enableRewardedInterstitials);
    // The unit ids are optionals, so an id that was never set differs from one set to empty text.
    EXPECT_FALSE(ads.androidConfig.rewardedAdUnitId.has_value());
    EXPECT_FALSE(ads.iOSConfig.bannerUnitId.has_value());
    EXPECT_EQ(ads.androidConfig.bannerPosition, Services::AdBannerPosition::Bottom);

    // Pins the numbers of two phases. A phase inserted between them without a value of its own
    // would push LevelFailed from 3 to 4 and fail here.
    EXPECT_EQ(static_cast<int>(GamePhase::MainMenu), 0);
    EXPECT_EQ(static_cast<int>(GamePhase::LevelFailed), 3);
}

// Order is by number, not by text: sorted as plain strings, "Level 10" would come before "Level
// 2".
TEST_F(GameContent, LevelsLoadInNumberOrderWithTheirBoards) {
    const auto levels = Resources::LoadAll<Level>("Levels");
    // An ASSERT, because the lines below index up to levels[2] and must not run on a shorter list.
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0]->Name(), "Level 1");
    EXPECT_EQ(levels[1]->Name(), "Level 2");
    EXPECT_EQ(levels[2]->Name(), "Level 10");
    EXPECT_EQ(levels[0]->attempts, 3);
    EXPECT_EQ(levels[1]->attempts, 0) << "missing: the default";
    EXPECT_EQ(levels[2]->number, 10);
    EXPECT_EQ(levels[0]->board, levels[2]->board) << "levels share the board asset they name";
    EXPECT_EQ(levels[0]->board->Name(), "Board 1");
}

// A cell's place comes from its position field, not from its index. Counted row by row on this 2 x
// 2 board, index 3 would be (1, 1), yet cells[3] reads as (1, 0), the same place as cells[1].
TEST_F(GameContent, BoardHoldsItsCellsInOrderAndCellsWithoutAKind) {
    const auto board = Resources::Load<BoardConfiguration>("Boards/Board 1");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->width, 2);
    EXPECT_EQ(board->height, 2);
    ASSERT_EQ(board->possibleTokens.size(), 2u);
    const auto red = Resources::Load<Token>("Tokens/Red");
    EXPECT_EQ(board->possibleTokens[0], red);
    ASSERT_EQ(board->cells.size(), 4u);
    EXPECT_EQ(board->cells[0].token, red) << "many cells point at one token kind";
    EXPECT_EQ(board->cells[0].position, (Vector2Int{0, 0}));
    EXPECT_EQ(board->cells[1].token, nullptr) << "a cell without a kind";
    EXPECT_EQ(board->cells[1].position, (Vector2Int{1, 0}));
    EXPECT_TRUE(board->cells[2].token->isStatic);
    EXPECT_EQ(board->cells[3].token, nullptr);
    EXPECT_EQ(board->cells[3].position, (Vector2Int{1, 0})) << "a missing y is 0";
}

// Red gives a value to the fields checked here, while Plain shows what a kind is left with when
// its file gives none of them.
TEST_F(GameContent, TokenKindsWithEveryFieldAndWithNone) {
    const auto red = Resources::Load<Token>("Tokens/Red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->fillAmount, 2);
    EXPECT_EQ(red->color.ColorKeys()[0].color, (Engine::Color{1, 0.2f, 0.2f, 1}));
    ASSERT_NE(red->prefab, nullptr);
    EXPECT_TRUE(red->prefab->Root().IsTemplate());
    EXPECT_NE(red->prefab->Root().FindChild("Root"), nullptr);
    ASSERT_NE(red->collectSound, nullptr);
    EXPECT_EQ(red->collectSound->Frequency(), 22050);
    ASSERT_EQ(red->randomSprites.size(), 2u);
    // Both entries hold the same pointer, so naming one sprite twice yields one shared asset, and
    // the duplicate stays in the list.
    EXPECT_EQ(red->randomSprites[0], red->randomSprites[1]);
    EXPECT_EQ(red->randomSprites[0]->Width(), 8);

    const auto plain = Resources::Load<Token>("Tokens/Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->fillAmount, 1);
    EXPECT_TRUE(plain->randomSprites.empty());
    EXPECT_EQ(plain->collectSound, nullptr);
    EXPECT_EQ(plain->color.Evaluate(0.5f), Engine::Color::White());
}

TEST_F(GameContent, SettingsAndAdsConfigKeepDefaultsForWhatTheFileLeavesOut) {
    const auto settings = Resources::Load<GameSettings>("GameSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_NE(settings->levelCompletedSound, nullptr);
    EXPECT_EQ(settings->elementRevealSound, nullptr);
    EXPECT_EQ(settings->fillSpeed, 4);
    EXPECT_NEAR(settings->fillCurve.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(settings->shuffleLevelStartingFromNumber, 10);
    EXPECT_EQ(settings->maxSequenceSize, 5);

    const auto ads = Resources::Load<Services::AdmobConfig>("AdmobConfig");
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->useTestAds);
    // 2.5 has an exact binary form, so plain equality works here without a tolerance.
    EXPECT_EQ(ads->loadDelayAfterLoadingFailure, 2.5f);
    EXPECT_EQ(ads->rewardedCacheSize, 3);
    // Comparing an optional with a text passes only if it holds a value and that value matches, so
    // no separate has_value check is needed.
    EXPECT_EQ(ads->androidConfig.rewardedAdUnitId, "android-rewarded");
    EXPECT_FALSE(ads->androidConfig.interstitialUnitId.has_value());
    // Defaults apply field by field inside the nested platform records too: Android's position is
    // read as Top while its missing interstitial id stays unset.
    EXPECT_EQ(ads->androidConfig.bannerPosition, Services::AdBannerPosition::Top);
    EXPECT_EQ(ads->iOSConfig.bannerUnitId, "ios-banner");
    EXPECT_EQ(ads->iOSConfig.bannerPosition, Services::AdBannerPosition::Bottom);
}

TEST_F(GameContent, ViewIsTheLevelViewOnTheRootOfTheLevelsPictureTemplate) {
    const auto level = Resources::Load<Level>("Levels/Level 1");
    ASSERT_NE(level, nullptr);
    const auto view = level->View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->gameObject().IsTemplate());
    EXPECT_EQ(view->gameObject().Name(), "Level 1");
    // Compares addresses: the view sits on the loaded template itself, not on a copy made from it.
    EXPECT_EQ(&view->gameObject(), &Resources::Load<Engine::Prefab>("Prefabs/Levels/Level 1")->Root());

    // Drops what Resources holds, so the name below can be read only if the pointer returned by
    // View shares ownership of the template.
    Resources::UnloadAll();
    EXPECT_EQ(view->gameObject().Name(), "Level 1") << "the view keeps its template alive";
}

// A level begun again takes its picture from what was read the first time: the file is not read
// again, so changing or removing it in between changes nothing. Read afresh, the same files give
// the messages they always gave.
TEST(GameContentCache, APictureTemplateIsReadFromItsFileOnceAndAFreshReadReportsAsBefore) {
    RegisterComponents();
    // Taken before SetRoot below; this test has no fixture to remember the old root for it.
    const std::filesystem::path previousRoot = Resources::Root();
    const TestSupport::TempFolder content("linkpaint-pictures");
    // The copy must be recursive, since the levels and templates lie in subfolders. The fixtures
    // in the source tree stay untouched by the writes and the removal below.
    std::filesystem::copy(std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "Resources", content.Path(),
                          std::filesystem::copy_options::recursive);
    Resources::SetRoot(content.Path());
    const auto level = Resources::Load<Level>("Levels/Level 1");
    ASSERT_NE(level, nullptr);
    // Kept only to compare addresses while the template is still cached; it is not used after
    // UnloadAll.
    const LevelView* first = level->View().get();
    const auto file = content / "Prefabs/Levels/Level 1.json";

    // Capturing starts before the file is damaged, so a second read of it would leave a line and
    // fail the empty check below.
    Engine::LogCapture log;
    content.Write("Prefabs/Levels/Level 1.json", "{ not a template");
    EXPECT_EQ(level->View().get(), first) << "a changed file";
    std::filesystem::remove(file);
    EXPECT_EQ(level->View().get(), first) << "a removed file";
    EXPECT_TRUE(log.Lines().empty());

    // Empties the cache, so the next View has to go to the disk. The level itself stays usable
    // through the pointer held here.
    Resources::UnloadAll();
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
        level->View();
        ADD_FAILURE() << "the template's file is gone";
    } catch (const Engine::InvalidPathException& error) {
        EXPECT_STREQ(error.what(), "Level 1 not found");
    }
    // The file exists again but does not parse. The caller gets the same exception type as for a
    // missing file, and the log names the file that failed.
    content.Write("Prefabs/Levels/Level 1.json", "{ not a template");
    EXPECT_THROW(level->View(), Engine::InvalidPathException);
    // The capture has run since before the removal, so exactly one error also means that the
    // missing file above logged none.
    ASSERT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Texts(Engine::LogLevel::Error).front(), ::testing::StartsWith("Prefabs/Levels/Level 1.json: "));
    Resources::SetRoot(previousRoot);
}

// The level is built in code and has only a number, which is enough for View to work out the
// template's path.
TEST_F(GameContent, ViewOfALevelWithoutAPictureTemplateRaisesAnInvalidPathError) {
    Level level;
    level.number = 7;
    try {
        level.View();
        ADD_FAILURE() << "no template at Prefabs/Levels/Level 7";
    } catch (const Engine::InvalidPathException& error) {
        EXPECT_STREQ(error.what(), "Level 7 not found");
    }

    level.number = 2;  // a template whose root has no LevelView
    // The same object is asked again after its number changed, so View goes by the current number
    // on each call.
    EXPECT_THROW(level.View(), Engine::InvalidPathException);
}

}  // namespace
