// The board's arithmetic, as tables: the fall step, the cell lookup, replacement rows, dispatch
// gaps and the chain's pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Scripts/Game/Board.h"

namespace BoardRules = Game::BoardRules;

namespace {

TEST(BoardRules, AFallStepIsTheSpeedOverTheStepButAtMostHalfACellAndNeverUpward) {
    struct Case {
        float dt, speed, cellHeight, step;
    };
    const Case cases[] = {
        {0.02f, 40, 1, 0.5f},      // 0.8 is limited to half a cell
        {0.02f, 5, 1, 0.1f},       // the default top speed
        {0.02f, 0.2f, 1, 0.004f},  // the first step after a build
        {0.02f, 0, 1, 0},          // a token at rest
        {0.02f, -3, 1, 0},         // never upward
        {0.02f, 100, 0.6f, 0.3f},  // half of a smaller cell
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BoardRules::FallStep(c.dt, c.speed, c.cellHeight), c.step)
            << "dt " << c.dt << ", speed " << c.speed << ", cell " << c.cellHeight;
}

TEST(BoardRules, ACoordinateRoundsToTheNearestCellWithTiesToEvenAndStaysInTheGrid) {
    struct Case {
        float coordinate, cellLength;
        int count, cell;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {4.5f, 1, 14, 4},  {5.5f, 1, 14, 6},     {4.49f, 1, 14, 4},    {4.51f, 1, 14, 5}, {0.5f, 1, 14, 0},
        {1.5f, 1, 14, 2},  {2.25f, 0.5f, 14, 4}, {2.75f, 0.5f, 14, 6},  // 4.5 and 5.5 cells of half a unit
        {-0.4f, 1, 14, 0}, {-3, 1, 14, 0},       {13.4f, 1, 14, 13},   {20, 1, 14, 13},   {nan, 1, 14, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoardRules::CellIndex(c.coordinate, c.cellLength, c.count), c.cell)
            << c.coordinate << " in cells of " << c.cellLength;
}

TEST(BoardRules, ReplacementsEnterAboveTheBoardKeepingTheChainsShape) {
    struct Case {
        const char* shape;
        int rows[3];
        int replacementRows[3];
    };
    // A board of height 7; the lowest row of each chain is the smallest of its rows.
    const Case cases[] = {
        {"vertical at rows 2, 3, 4", {2, 3, 4}, {7, 8, 9}},
        {"horizontal at row 3", {3, 3, 3}, {7, 7, 7}},
        {"at rows 0, 1 and 1", {0, 1, 1}, {7, 8, 8}},
    };
    for (const Case& c : cases) {
        const int lowest = std::min({c.rows[0], c.rows[1], c.rows[2]});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(BoardRules::ReplacementRow(7, c.rows[i], lowest), c.replacementRows[i]) << c.shape;
    }
}

TEST(BoardRules, DispatchGapsShrinkByTheDecreaseDownToTheMinimum) {
    struct Case {
        float first, decrease, minimum;
        std::vector<float> gaps;
    };
    const Case cases[] = {
        {0.5f, 0.1f, 0.2f, {0.5f, 0.4f, 0.3f, 0.2f, 0.2f}},
        {0.1f, 0.1f, 0.1f, {0.1f, 0.1f, 0.1f}},  // the defaults: 0.1 s apart
        {0.3f, 0, 0.1f, {0.3f, 0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        float delay = c.first;
        for (std::size_t i = 0; i < c.gaps.size(); ++i) {
            EXPECT_NEAR(delay, c.gaps[i], 1e-6f) << "gap " << i << " from " << c.first;
            delay = BoardRules::NextUsageDelay(delay, c.decrease, c.minimum);
        }
    }
}

TEST(BoardRules, ThePitchRisesWithTheChainUpToThree) {
    const std::pair<int, float> cases[] = {{1, 0.6f}, {2, 0.7f}, {10, 1.5f}, {25, 3}, {40, 3}};
    for (const auto& [length, pitch] : cases) EXPECT_FLOAT_EQ(BoardRules::ChainPitch(length), pitch) << length;
}

}  // namespace
