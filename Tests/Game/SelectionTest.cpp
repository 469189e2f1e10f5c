// Turning the finger into a chain, in the real scene with synthetic touch: who may join, stepping
// back, dimming, the line and the pitch, the walk of the probe, and when the pointer is ignored.
#include <gtest/gtest.h>

#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::GamePhase;

namespace {

class Selection : public GameScene {
protected:
    bool Dimmed(Vector2Int cell) const { return At(cell).sprite->color.a == 0.5f; }
    bool LineShown(Vector2Int cell) const { return At(cell).connectionLine->Enabled(); }
    bool HighlightShown(Vector2Int cell) const { return At(cell).selectionSprite->Enabled(); }
};

TEST_F(Selection, AChainOfTwoIsDroppedAndTheBoardUndimmed) {
    LoadGame();
    Play({"RRB", "BBB"});
    Drag({{0, 1}, {1, 1}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 1}, {1, 1}}));
    EXPECT_TRUE(Dimmed({2, 1})) << "the other kinds are dimmed while a chain is built";
    EXPECT_TRUE(Dimmed({0, 0}));
    EXPECT_FALSE(Dimmed({1, 1}));
    Game::TokenView& first = At({0, 1});

    Lift();
    Frames(1);
    EXPECT_TRUE(board->Selection().empty());
    EXPECT_FALSE(board->IsApplyingSelection());
    EXPECT_FALSE(Dimmed({2, 1}));
    EXPECT_FALSE(Dimmed({0, 0}));
    EXPECT_FALSE(first.IsSelected());
    EXPECT_FALSE(HighlightShown({1, 1}));
    EXPECT_FALSE(LineShown({1, 1}));
    EXPECT_EQ(&At({0, 1}), &first) << "nothing collected";
    EXPECT_EQ(board->Tokens().size(), 6u);
}

TEST_F(Selection, EachJoinBouncesLightsUpDrawsTheLineBackAndPlaysARisingNote) {
    LoadGame();
    Play({"RRR"});
    Engine::AudioSource& source = *board->gameObject().GetComponent<Engine::AudioSource>();
    const int owner = source.GetInstanceID();

    Drag({{0, 0}});
    EXPECT_TRUE(HighlightShown({0, 0}));
    EXPECT_FALSE(LineShown({0, 0})) << "the first token has no predecessor";
    EXPECT_FLOAT_EQ(source.pitch, 0.6f);
    EXPECT_EQ(audio.PlayingCount(owner), 1);
    Frames(1);
    EXPECT_EQ(At({0, 0}).gameObject().GetComponent<Engine::Animator>()->CurrentState(), "Bounce");

    Drag({{1, 0}});
    EXPECT_TRUE(HighlightShown({1, 0}));
    ASSERT_TRUE(LineShown({1, 0}));
    const auto& line = At({1, 0}).connectionLine->positions;
    EXPECT_EQ(line[0], At({1, 0}).gameObject().Position()) << "from the new token...";
    EXPECT_EQ(line[1], At({0, 0}).gameObject().Position()) << "...back to its predecessor";
    EXPECT_FLOAT_EQ(source.pitch, 0.7f);
    EXPECT_EQ(audio.PlayingCount(owner), 2) << "notes overlap";
}

TEST_F(Selection, SteppingBackOntoTheTokenBeforeTheEndCutsTheChainByOne) {
    LoadGame();
    Play({"RRRR"});
    Drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ASSERT_EQ(board->Selection().size(), 4u);

    Drag({{2, 0}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_FALSE(HighlightShown({3, 0}));
    EXPECT_FALSE(LineShown({3, 0}));
    EXPECT_FALSE(At({3, 0}).IsSelected());

    Drag({{1, 0}});  // the finger slides on: again the one before the end
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}}));
    Drag({{2, 0}, {3, 0}});  // and forward again
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(Selection, MovingOntoAnEarlierTokenOfTheChainChangesNothing) {
    LoadGame();
    Play({"BBR", "BBR", "RRB"});
    Drag({{0, 0}, {1, 0}, {2, 1}, {2, 2}});
    ASSERT_EQ(board->Selection().size(), 4u);
    Drag({{0, 0}});  // back across the blues to the first token
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {2, 1}, {2, 2}}));
    Drag({{1, 0}});  // nor the second
    EXPECT_EQ(board->Selection().size(), 4u);
}

TEST_F(Selection, OnlyNeighboursOfTheSameKindJoinDiagonalsIncluded) {
    LoadGame();
    Play({"R.R", "BR.", "RBR"});
    Drag({{0, 0}});
    Drag({{1, 0}});  // blue: another kind
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}}));
    Drag({{1, 1}});  // red, diagonal
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 1}}));
    Lift();
    Frames(1);

    Drag({{0, 0}, {2, 0}});  // red but two cells away (the path crosses only blue)
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}}));
    Drag({{2, 2}});  // nor two rows up
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}}));
}

TEST_F(Selection, AnyMovableTokenMayStartAChainButStonesNeverJoin) {
    LoadGame();
    Play({"BRR", "RSR"});
    Drag({{1, 0}});
    EXPECT_TRUE(board->Selection().empty()) << "a stone does not start a chain";
    Lift();
    Frames(1);
    Drag({{0, 1}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 1}})) << "blue may start one";
    Lift();
    Frames(1);
    Drag({{2, 0}, {1, 0}, {0, 0}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{2, 0}})) << "the path over the stone adds nothing";
}

TEST_F(Selection, AFastDragSkipsNoCellAndAddsOneTokenPerFixedStep) {
    LoadGame();
    Play({"RRRRR"});
    Drag({{0, 0}});
    Touch(Vector2Int{4, 0});  // four cells in one step
    Frames(1);
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}}));
    Frames(1);
    EXPECT_EQ(board->Selection().size(), 3u);
    Frames(2);
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

TEST_F(Selection, AWalkThatFallsBehindFollowsTheFingersPathRatherThanCuttingItsCorners) {
    LoadGame();
    Play({"RRR", "RBR", "RBB"});
    Drag({{0, 0}});
    Touch(Vector2Int{0, 2});  // up two cells in one step: one joins, the walk falls behind
    Frames(1);
    Touch(Vector2Int{2, 2});  // and along the top in the next
    Frames(1);
    Frames(3);
    // The straight line from where the walk was, (0, 1), to the finger would take (1, 2) and
    // miss (0, 2), which the finger went through.
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}));
    Drag({{2, 1}});
    EXPECT_EQ(ChainCells().back(), (Vector2Int{2, 1}));
}

TEST_F(Selection, ANewDragStartsAtTheFingerNotWhereTheLastOneEnded) {
    LoadGame();
    Play({"RRR", "RRR", "RRR"});
    Drag({{0, 0}});
    Lift();
    Frames(1);
    Drag({{2, 2}});
    EXPECT_EQ(ChainCells(), (std::vector<Vector2Int>{{2, 2}})) << "no walk across from (0, 0)";
    Frames(2);
    EXPECT_EQ(board->Selection().size(), 1u);
}

TEST_F(Selection, WhileTokensFallTheFingerChangesNothingAndAReleaseWaitsForTheFall) {
    LoadGame();
    Play({"RRR", "RRR"});
    Drag({{0, 0}, {1, 0}, {2, 0}});
    Game::TokenView& lifted = At({2, 1});
    lifted.SetComputedPosition({2, 1.5f, 0});  // as if it had not landed yet
    Frames(1);
    Drag({{2, 1}});
    EXPECT_TRUE(board->HasFallingPieces());
    EXPECT_EQ(board->Selection().size(), 3u) << "the touch during the fall adds nothing";
    Lift();
    Frames(1);
    EXPECT_FALSE(board->IsApplyingSelection()) << "the release is held back while tokens fall";
    EXPECT_EQ(board->Selection().size(), 3u);
    int frames = 0;
    while (!board->IsApplyingSelection() && frames++ < 100) Frames(1);
    EXPECT_FALSE(board->HasFallingPieces());
    EXPECT_TRUE(board->IsApplyingSelection()) << "handled once the fall is over";
}

TEST_F(Selection, OutsidePlayThePointerHasNoEffect) {
    LoadGame();
    // MainMenu: a board built before any level began.
    Quenlow::Utils::Pool<Game::TokenView>::ReleaseAll();
    board->Build(Layout({"RRR"}));
    Settle();
    ASSERT_EQ(manager->Phase().Value(), GamePhase::MainMenu);
    Drag({{0, 0}, {1, 0}});
    EXPECT_TRUE(board->Selection().empty());
    Lift();
    Frames(1);

    Play({"RRR"});
    manager->CompleteLevel();
    ASSERT_EQ(manager->Phase().Value(), GamePhase::LevelCompleted);
    Drag({{0, 0}, {1, 0}});
    EXPECT_TRUE(board->Selection().empty());
}

}  // namespace
