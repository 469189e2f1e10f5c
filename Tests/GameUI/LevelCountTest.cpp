// The level counter counts: the title above the picture and the start panel name the player's own
// count of levels, on past the last authored level into the shuffled replay.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

// Checks the level title first as a plain function of the completed count, then as the labels in
// the scene show it. The scene tests store a count, load the game and read the start panel. One of
// them also plays a level through to see the title advance.
class LevelCount : public GameWorld {
protected:
    static std::string Text(const std::string& path) {
        // A missing label gives a text that matches no title, so the comparison fails readably
        // instead of reading through null.
        const auto* label = Find(path).GetComponent<Engine::UI::Label>();
        return label ? label->text : "(no label)";
    }
};

TEST(LevelTitle, IsTheLevelsCompletedPlusOneAndNeverWrapsOrGoesBelowOne) {
    // A count of -4 is raised to level 1. The largest 32-bit count gives 2147483648, which needs a
    // wider type for the addition.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "Level 1"}, {11, "Level 12"}, {30, "Level 31"}, {-4, "Level 1"}, {2147483647, "Level 2147483648"}};
    for (const auto& [completed, title] : cases) EXPECT_EQ(Game::GameLayout::LevelTitle(completed), title) << completed;
}

TEST_F(LevelCount, PastTheLastAuthoredLevelTheTitleAndTheStartPanelCountOn) {
    const int authored = 30;
    StoreProgress(authored, true);
    LoadGame();
    ASSERT_EQ(static_cast<int>(manager->Levels().size()), authored);
    EXPECT_EQ(Text("Interface/Start Panel/Card/Resume Label"), "Level 31");

    Tap("Interface/Start Panel/Card/Play Button");
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
    EXPECT_EQ(Text("Interface/Level Label"), "Level 31") << "level " << manager->CurrentLevel()->number << " replayed";

    ASSERT_GE(PlayUntilComplete(), 1);
    ASSERT_EQ(manager->Phase().Value(), Game::GamePhase::LevelCompleted);
    Seconds(1);
    Tap("Interface/Level Complete Panel/Card/Next Button");
    // Finishing the replayed level takes the count from 30 to 31, so the title becomes 32.
    EXPECT_EQ(Text("Interface/Level Label"), "Level 32");
}

TEST_F(LevelCount, AFreshStartResumesAtLevelOne) {
    LoadGame();
    EXPECT_EQ(Text("Interface/Start Panel/Card/Resume Label"), "Level 1");
}

}  // namespace
}  // namespace GameUITest
