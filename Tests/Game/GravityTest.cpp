// The board's grid and fall in the real scene: the shared accelerating fall, resting heights,
// recorded rows, the token below, the runs of new kinds, and the walk down from a token against
// the literal whole-column scan.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;

namespace {

// Reads the board after its fixed step: added after the board, it runs after it.
class StepRecorder : public Engine::Component {
public:
    std::function<void()> onStep;

protected:
    void FixedUpdate() override {
        if (onStep) onStep();
    }
};

class Gravity : public GameScene {
protected:
    StepRecorder& Recorder(std::function<void()> onStep) {
        auto& recorder = Engine::GameObject::Create("Recorder").AddComponent<StepRecorder>();
        recorder.onStep = std::move(onStep);
        Frames(1);  // its Start
        return recorder;
    }
};

TEST_F(Gravity, TheFirstFallAfterABuildStartsFromRest) {
    LoadGame();
    manager->Begin(LevelWith(Layout({"R", "R"})));
    struct Step {
        float acceleration, speed;
    };
    const Step steps[] = {{0.2f, 0.004f}, {0.4f, 0.012f}, {0.6f, 0.024f}};
    for (const Step& step : steps) {
        Frames(1);
        EXPECT_NEAR(board->CurrentAcceleration(), step.acceleration, 1e-6f);
        EXPECT_NEAR(board->CurrentFallSpeed(), step.speed, 1e-6f);
        EXPECT_TRUE(board->HasFallingPieces()) << "movable tokens start 0.1 above their cells";
    }
    Settle();
    EXPECT_FALSE(board->HasFallingPieces());
    EXPECT_EQ(At({0, 0}).ComputedPosition().y, 0);
    EXPECT_EQ(At({0, 1}).ComputedPosition().y, 1);
    const float acceleration = board->CurrentAcceleration();
    const float speed = board->CurrentFallSpeed();
    Frames(1);
    EXPECT_GT(board->CurrentAcceleration(), acceleration) << "the fall is not reset at rest";
    EXPECT_GT(board->CurrentFallSpeed(), speed);
}

TEST_F(Gravity, StonesSitOnTheirCellsAndNeverReportAFall) {
    LoadGame();
    manager->Begin(LevelWith(Layout({"SS", "SS"})));
    EXPECT_EQ(At({1, 1}).ComputedPosition().y, 1) << "no 0.1 lift for a static token";
    Frames(1);
    EXPECT_FALSE(board->HasFallingPieces());
}

TEST_F(Gravity, TokensRestOnStonesAndFallThroughEmptyColumnsToTheBottom) {
    LoadGame();
    Game::TokenView* overStone = nullptr;
    Game::TokenView* overNothing = nullptr;
    manager->Begin(LevelWith(Layout({".RR", "...", "RS."})));
    overStone = &At({1, 2});
    overNothing = &At({2, 2});
    Settle();
    EXPECT_EQ(overStone->Position(), (Vector2Int{1, 1}));
    EXPECT_FLOAT_EQ(overStone->ComputedPosition().y, 1) << "one cell height above the stone";
    EXPECT_EQ(overNothing->Position(), (Vector2Int{2, 0}));
    EXPECT_FLOAT_EQ(overNothing->ComputedPosition().y, 0);
    EXPECT_EQ(board->TokenAt({1, 1}), overStone);
    EXPECT_EQ(board->TokenAt({1, 2}), nullptr);
    EXPECT_EQ(board->TokenAt({1, 0})->Config(), Kind("Stone"));
    // Shown where they are simulated once the display has caught up.
    EXPECT_EQ(overStone->gameObject().LocalPosition(), overStone->ComputedPosition());
}

TEST_F(Gravity, ATokenEnteringHighIsRecordedInEveryRowDownToTheTokenItRestsOn) {
    LoadGame();
    auto layout = Layout({".......", ".......", "...R...", "...R...", "...R...", "...R...", "...R..."});
    Game::CellPosition entering;
    entering.token = Kind("Red");
    entering.position = {3, 12};
    layout->cells.push_back(entering);
    manager->Begin(LevelWith(layout));
    Game::TokenView& token = At({3, 12});
    std::vector<int> rows{token.Position().y};
    Recorder([&] {
        if (token.Position().y != rows.back()) rows.push_back(token.Position().y);
    });
    Settle();
    EXPECT_EQ(rows, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5}));
    EXPECT_FLOAT_EQ(token.ComputedPosition().y, 5);
}

// With the game scene's quicker fall, a token listed before the one under it can step past the
// height it rests at; its cell must come from that height, or it rounds into the row of the
// token below, the two record one cell, and the upper one falls through the lower one.
TEST_F(Gravity, ATokenLandingOnAFallingOneIsRecordedInTheRowAboveIt) {
    LoadGame();
    board->maxFallSpeed = 9;
    board->fallAcceleration = 40;
    board->startAcceleration = 24;
    // One column of height 3, four tokens waiting in rows 5 down to 2, listed top first.
    auto layout = Layout({".", ".", "."});
    for (const int row : {5, 4, 3, 2}) {
        Game::CellPosition cell;
        cell.token = Kind("Red");
        cell.position = {0, row};
        layout->cells.push_back(cell);
    }
    manager->Begin(LevelWith(layout));
    std::vector<Game::TokenView*> topFirst;
    for (const int row : {5, 4, 3, 2}) topFirst.push_back(&At({0, row}));
    int sharedSteps = 0;
    Recorder([&] {
        for (std::size_t i = 1; i < topFirst.size(); ++i)
            if (topFirst[i - 1]->Position().y <= topFirst[i]->Position().y) ++sharedSteps;
    });
    Settle();
    EXPECT_EQ(sharedSteps, 0) << "a token was recorded in or below the row of the token under it";
    for (std::size_t i = 0; i < topFirst.size(); ++i) {
        SCOPED_TRACE(i);
        const int row = static_cast<int>(topFirst.size() - 1 - i);
        EXPECT_EQ(topFirst[i]->Position(), (Vector2Int{0, row}));
        EXPECT_FLOAT_EQ(topFirst[i]->ComputedPosition().y, static_cast<float>(row));
        EXPECT_EQ(board->TokenAt({0, row}), topFirst[i]);
    }
}

TEST_F(Gravity, TheShownPositionFollowsTheSimulatedOneAtEightUnitsPerSecond) {
    LoadGame();
    Play({"S"});
    Game::TokenView& stone = At({0, 0});  // gravity leaves stones alone; the display does not
    stone.SetComputedPosition({0, 1, 0});
    Frames(1);
    EXPECT_NEAR(stone.gameObject().LocalPosition().y, 0.16f, 1e-6f);
    Frames(5);
    EXPECT_NEAR(stone.gameObject().LocalPosition().y, 0.96f, 1e-5f);
    Frames(1);
    EXPECT_EQ(stone.gameObject().LocalPosition().y, 1) << "lands exactly once closer than a frame's reach";
}

TEST_F(Gravity, TheTokenBelowIsTheNearestLowerOneInTheColumnDirColumnsAway) {
    LoadGame();
    Play({"R.R", "..R", "R.S"});
    struct Case {
        Vector2Int from;
        int dir;
        bool result;
        std::optional<Vector2Int> below;
    };
    const Case cases[] = {
        {{0, 0}, 0, false, std::nullopt},     // the bottom row
        {{0, 1}, 0, true, Vector2Int{0, 0}},  // (0, 2) fell onto (0, 0): it is at (0, 1) now
        {{0, 1}, 1, true, std::nullopt},      // nothing lower in column 1
        {{0, 1}, 2, true, Vector2Int{2, 0}},  // the nearest lower of (2, 0) and (2, 2)... is row 0
        {{0, 1}, -1, false, std::nullopt},    // no column left of the board
        {{2, 2}, 0, true, Vector2Int{2, 1}},  {{2, 2}, 1, false, std::nullopt},  // no column right of it
        {{2, 1}, -2, true, Vector2Int{0, 0}},
    };
    for (const Case& c : cases) {
        Game::TokenView* below = &At(c.from);
        EXPECT_EQ(board->GetTokenBelow(At(c.from), c.dir, below), c.result) << c.from.x << "," << c.from.y;
        if (c.below)
            EXPECT_EQ(below, &At(*c.below)) << c.from.x << "," << c.from.y << " dir " << c.dir;
        else
            EXPECT_EQ(below, nullptr) << c.from.x << "," << c.from.y << " dir " << c.dir;
    }
}

TEST_F(Gravity, NewKindsComeInRunsOfOneToMaxSequenceSize) {
    LoadGame();
    Play({"RGB"}, {"Red", "Green", "Blue"});
    auto settings = std::make_shared<Game::GameSettings>(manager->Settings());
    manager->settings = settings;
    for (const int maxSequenceSize : {5, 1, 0}) {
        settings->maxSequenceSize = maxSequenceSize;
        Quenlow::Utils::Pool<Game::TokenView>::ReleaseAll();
        board->Build(board->CurrentConfiguration());  // a build starts a new run
        std::map<int, int> runLengths;
        std::set<const Game::Token*> kinds;
        int run = 0;
        for (int draw = 0; draw < 3000; ++draw) {
            kinds.insert(board->GetRandomToken().get());
            if (board->SameTokenSequence() == 0 && run > 0) {
                ++runLengths[run];
                run = 0;
            }
            ++run;
        }
        const int longest = std::max(maxSequenceSize, 1);
        EXPECT_EQ(kinds.size(), 3u);
        EXPECT_EQ(runLengths.begin()->first, 1) << "max " << maxSequenceSize;
        EXPECT_EQ(runLengths.rbegin()->first, longest) << "max " << maxSequenceSize;
        EXPECT_EQ(static_cast<int>(runLengths.size()), longest) << "every length from 1 to the max occurs";
    }
}

TEST_F(Gravity, AKindDrawFromAnEmptyListIsAnOutOfRangeError) {
    LoadGame();
    Engine::LogCapture log;
    Play({"R"}, {});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Board layout \"\" lists no possible tokens; a collected chain cannot be replaced"));
    EXPECT_THROW(board->GetRandomToken(), std::out_of_range);
}

// Random layouts with holes, stones, tokens above the board and cells listed twice (the second
// token placed over the first, which keeps recording a cell it is not in), falling at speeds up to
// twelve times the default, so that tokens also land in cells other tokens still hold.
class TokenBelowSearch : public Gravity {
protected:
    std::shared_ptr<Game::BoardConfiguration> RandomLayout(int width, int height) {
        auto layout = std::make_shared<Game::BoardConfiguration>();
        layout->width = width;
        layout->height = height;
        layout->possibleTokens = {Kind("Red")};
        const Engine::AssetPtr<Game::Token> kinds[] = {Kind("Red"), Kind("Blue"), Kind("Stone"), nullptr};
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < 2 * height; ++y) {
                const bool upper = y >= height;
                if (Engine::Random::Range(0, upper ? 4 : 1) != 0) continue;
                Game::CellPosition cell;
                cell.position = {x, y};
                cell.token = kinds[Engine::Random::Range(0, 4)];
                layout->cells.push_back(cell);
                if (Engine::Random::Range(0, 6) == 0) {
                    cell.token = Kind("Red");
                    layout->cells.push_back(cell);
                }
            }
        return layout;
    }
};

TEST_F(TokenBelowSearch, TheWalkDownFromATokenAnswersLikeTheWholeColumnScan) {
    LoadGame();
    int compared = 0;
    int found = 0;
    int mismatches = 0;
    int stale = 0;  // questions from a token that its recorded cell does not hold
    std::vector<Game::TokenView*> everyToken;
    Recorder([&] {
        for (Game::TokenView* token : everyToken) {
            if (board->TokenAt(token->Position()) != token) stale += 5;
            for (int dir = -2; dir <= 2; ++dir) {
                Game::TokenView* walked = token;
                Game::TokenView* scanned = token;
                const bool walkResult = board->GetTokenBelow(*token, dir, walked);
                const bool scanResult = board->GetTokenBelowByScan(*token, dir, scanned);
                ++compared;
                found += walked != nullptr;
                if (walkResult != scanResult || walked != scanned) ++mismatches;
            }
        }
    });
    const float speeds[] = {5, 25, 60};
    for (int round = 0; round < 200; ++round) {
        board->maxFallSpeed = speeds[round % 3];
        board->fallAcceleration = board->maxFallSpeed * 20;
        const int width = Engine::Random::Range(1, 9);
        const int height = Engine::Random::Range(1, 9);
        Quenlow::Utils::Pool<Game::TokenView>::ReleaseAll();
        board->Build(RandomLayout(width, height));
        everyToken.clear();
        for (const auto& token : board->Tokens()) everyToken.push_back(token.Get());
        Frames(40);
    }
    EXPECT_EQ(mismatches, 0) << "of " << compared << " questions";
    EXPECT_GT(found, compared / 4);
    EXPECT_GT(stale, compared / 100) << "cells placed over must be part of the comparison";
}

TEST_F(TokenBelowSearch, BothSearchesMakeTheSameFall) {
    LoadGame();
    const auto layout = [&] {
        Engine::Random::InitState(99);
        return RandomLayout(8, 8);
    }();
    std::vector<std::vector<Engine::Vector3>> runs;
    for (const bool scan : {true, false}) {
        board->useColumnScan = scan;
        board->maxFallSpeed = 40;
        Quenlow::Utils::Pool<Game::TokenView>::ReleaseAll();
        board->Build(layout);
        std::vector<Engine::Vector3> positions;
        for (int step = 0; step < 60; ++step) {
            Frames(1);
            for (const auto& token : board->Tokens()) positions.push_back(token->ComputedPosition());
        }
        runs.push_back(std::move(positions));
    }
    ASSERT_FALSE(runs[0].empty());
    ASSERT_EQ(runs[0].size(), runs[1].size());
    int differing = 0;
    for (std::size_t i = 0; i < runs[0].size(); ++i) differing += runs[0][i] != runs[1][i];
    EXPECT_EQ(differing, 0) << "of " << runs[0].size() << " positions";
}

}  // namespace
