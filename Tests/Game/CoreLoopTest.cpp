// The road of one collected chain through the real scene: touch, chain, collection, flights,
// fills, reveals, the settled board, and the level completed and stored.
#include <gtest/gtest.h>

#include "Engine/Core/Log.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::GamePhase;

namespace {

class CoreLoop : public GameScene {};

TEST_F(CoreLoop, AChainOfThreeIsCollectedReplacedFlownAndTheBoardSettlesAgain) {
    LoadGame();
    // Blue fills 2: the second blue reveals Walls (3 -> 1 -> 0, one point lost) and the third
    // goes to the Roof (3 -> 1).
    Play({"RRR", "BRR", "BBR"}, {"Red"});
    Game::LevelView* picture = manager->CurrentLevelView();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->CurrentElement()->gameObject().Name(), "Walls");
    Game::TokenView& first = At({0, 0});
    Game::TokenView& second = At({1, 0});
    Game::TokenView& third = At({0, 1});

    Drag({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {0, 1}}));
    Lift();
    Frames(1);

    ASSERT_TRUE(board->IsApplyingSelection());
    // Replacements enter above the board in the chain's columns, keeping its shape.
    EXPECT_EQ(board->TokenAt({0, 0}), nullptr);
    EXPECT_EQ(board->TokenAt({1, 0}), nullptr);
    EXPECT_EQ(board->TokenAt({0, 1}), nullptr);
    ASSERT_NE(board->TokenAt({0, 3}), nullptr);
    ASSERT_NE(board->TokenAt({1, 3}), nullptr);
    ASSERT_NE(board->TokenAt({0, 4}), nullptr);
    EXPECT_EQ(board->TokenAt({0, 3})->Config(), Kind("Red"));
    EXPECT_EQ(board->Tokens().size(), 9u);
    EXPECT_FALSE(first.IsOnBoard());
    EXPECT_FALSE(first.IsSelected());

    int applied = 0;
    board->OnSelectionApplied.Subscribe(Engine::Handler<>([&] {
        ++applied;
        EXPECT_FALSE(board->IsApplyingSelection());
    }));
    Settle();
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(board->Selection().empty());
    // Flown and faded back into their pool.
    EXPECT_FALSE(first.IsInUse());
    EXPECT_FALSE(second.IsInUse());
    EXPECT_FALSE(third.IsInUse());
    // The first element is revealed and the second shown.
    ASSERT_EQ(picture->RevealedElements().size(), 1u);
    EXPECT_EQ(picture->RevealedElements()[0]->gameObject().Name(), "Walls");
    EXPECT_EQ(picture->CurrentElement()->gameObject().Name(), "Roof");
    EXPECT_EQ(picture->CurrentElement()->Health(), 1);
    // The board is full again and at rest, each token on its cell.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            Game::TokenView* token = board->TokenAt({x, y});
            ASSERT_NE(token, nullptr) << x << "," << y;
            EXPECT_EQ(token->ComputedPosition().y, static_cast<float>(y));
        }
    EXPECT_EQ(board->TokenAt({0, 3}), nullptr);
}

TEST_F(CoreLoop, AWholeLevelIsPlayedToCompletionAndStoredBeforeThePhaseChanges) {
    LoadGame();
    manager->StartGame();
    ASSERT_EQ(manager->CurrentLevel()->number, 1);
    EXPECT_EQ(manager->Phase().Value(), GamePhase::Playing);
    Settle();

    std::vector<std::string> storedWhenCompleted;
    manager->Phase().Subscribe(
        Engine::Handler<GamePhase>([&](GamePhase phase) {
            if (phase == GamePhase::LevelCompleted)
                storedWhenCompleted.push_back(Engine::Preferences::Shared().GetString("GameSave").value_or(""));
        }),
        false);
    for (int chain = 0; chain < 2; ++chain) {
        Drag({{0, 0}, {1, 0}, {2, 0}});
        Lift();
        Settle();
    }
    Game::LevelView* picture = manager->CurrentLevelView();
    ASSERT_TRUE(picture->Revealed());
    EXPECT_EQ(manager->Phase().Value(), GamePhase::Playing) << "the picture celebrates for 3 seconds first";
    Seconds(3);
    EXPECT_EQ(manager->Phase().Value(), GamePhase::LevelCompleted);
    EXPECT_EQ(storedWhenCompleted, (std::vector<std::string>{R"({"levelsCompleted":1,"rated":false})"}));
    EXPECT_EQ(manager->LevelsCompletedDuringSession(), 1);

    manager->StartGame();
    EXPECT_EQ(manager->CurrentLevel()->number, 2);
}

}  // namespace
