// Play takes nothing from the heap once a level is built: the longest chain the board allows,
// longer than any before it, is drawn, flies into the picture, fills and fades, and its
// replacements fall, without a single allocation (counted at malloc).
#include <gtest/gtest.h>

#include "Tests/Game/PlayTesting.h"
#include "Tests/Support/AllocationCount.h"

using namespace PlayTest;

namespace {

class PlayAllocations : public GameScene {
protected:
    PlayAllocations() { LoadGame(); }

    // Every cell of a board of `columns` x `rows`, row by row and turning at each end, so that
    // each cell touches the one before it.
    static std::vector<Vector2Int> Serpentine(int columns, int rows) {
        std::vector<Vector2Int> cells;
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < columns; ++i) cells.push_back({y % 2 == 0 ? i : columns - 1 - i, y});
        return cells;
    }
    void Collect(const std::vector<Vector2Int>& chain) {
        Drag(chain);
        ASSERT_EQ(ChainCells(), chain);
        Lift();
        Settle();
    }
};

TEST_F(PlayAllocations, TheLongestChainOfALevelIsCollectedWithoutAskingForMemory) {
    // The picture has more fill points than the chains, so it is filled, not completed.
    const std::vector<std::string> allRed{"RRRRR", "RRRRR", "RRRRR", "RRRRR"};
    // A short chain in a level before: what any first chain of a run makes (its sounds, lines, looks).
    Play(allRed, {"Red", "Blue"}, 4);
    Collect({{0, 0}, {1, 0}, {2, 0}});
    Play(allRed, {"Red", "Blue"}, 4);

    const std::vector<Vector2Int> everyCell = Serpentine(5, 4);
    const long long before = TestSupport::ThreadAllocations();
    Drag(everyCell);
    const std::size_t drawn = board->Selection().size();
    Lift();
    Settle();
    EXPECT_EQ(TestSupport::ThreadAllocations() - before, 0);
    EXPECT_EQ(drawn, everyCell.size());
    EXPECT_EQ(board->Tokens().size(), 20u) << "the replacements have filled the board again";
    EXPECT_EQ(manager->Phase().Value(), Game::GamePhase::Playing);
}

}  // namespace
