// The whole game, played by taps and drags as a player would: every level can be finished by
// taking long chains, the prompt comes at the tenth and twentieth, and no two tokens ever share
// a cell on the way.
#include <gtest/gtest.h>

#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

class PlayThrough : public GameWorld {};

TEST_F(PlayThrough, EveryLevelFromTheFirstToTheLastCanBeFinished) {
    LoadGame();
    watchCells = true;
    Tap("Interface/Start Panel/Card/Play Button");
    const int levels = static_cast<int>(manager->Levels().size());
    std::vector<int> prompted;
    for (int number = 1; number <= levels; ++number) {
        SCOPED_TRACE("level " + std::to_string(number));
        ASSERT_EQ(manager->CurrentLevel()->number, number);
        const int chains = PlayUntilComplete(300);
        ASSERT_EQ(Name(manager->Phase().Value()), "LevelCompleted") << "after " << chains << " chains";
        EXPECT_TRUE(Active("Interface/Level Complete Panel"));
        if (Active("Interface/Rate Prompt/Panel")) {
            prompted.push_back(number);
            Tap("Interface/Rate Prompt/Panel/Card/Later Button");
            Seconds(1);
        }
        Tap("Interface/Level Complete Panel/Card/Next Button");
        ASSERT_EQ(Name(manager->Phase().Value()), "Playing");
    }
    EXPECT_EQ(sharedCellFrames, 0);
    EXPECT_EQ(prompted, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(Utils::Storage::Read<Game::GameSave>().levelsCompleted, levels);
    // After the last level the game goes on with levels from the shuffle.
    EXPECT_GE(manager->CurrentLevel()->number, manager->Settings().shuffleLevelStartingFromNumber + 1);
}

}  // namespace
}  // namespace GameUITest
