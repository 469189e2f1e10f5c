// Sizes on the shipped game scene: every token of a board has the board's size, however the
// layout scales the board, and a layout whose sides are out of range is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "Tests/GameUI/GameUITesting.h"

namespace GameUITest {
namespace {

class BoardSizes : public GameWorld {
protected:
    Engine::AssetPtr<Game::Level> LevelNumber(int number) const {
        for (const auto& level : manager->Levels())
            if (level->number == number) return level;
        throw std::runtime_error(fmt::format("no shipped level {0}", number));
    }

    float BoardScale() const { return TheBoard().gameObject().LossyScale().x; }

    // Every token standing on the board has the board's size on both axes.
    void ExpectEveryTokenAtTheBoardsSize(const std::string& when) const {
        SCOPED_TRACE(when);
        ASSERT_FALSE(TheBoard().Tokens().empty());
        int offSize = 0;
        std::string example;
        for (const auto& token : TheBoard().Tokens()) {
            const Engine::Vector3 scale = token->gameObject().LossyScale();
            if (std::abs(scale.x - BoardScale()) <= 1e-4f && std::abs(scale.y - BoardScale()) <= 1e-4f) continue;
            if (offSize++ == 0)
                example = fmt::format("the token at ({0}, {1}) has {2} x {3}", token->Position().x, token->Position().y,
                                      scale.x, scale.y);
        }
        EXPECT_EQ(offSize, 0) << "of " << TheBoard().Tokens().size() << " tokens on a board of scale " << BoardScale()
                              << "; " << example;
    }
};

// Level 12 is 8x8, fitted smaller than the empty 7x7 tray it starts from; level 2 is 5x5,
// fitted larger than level 12. Tokens made before the fit, replacements made after it and a token
// taking off for the picture must all agree with the board.
TEST_F(BoardSizes, EveryTokenOfAScaledBoardHasTheBoardsSizeFromItsStartToItsFlight) {
    LoadGame();
    manager->Begin(LevelNumber(12));
    WaitForRest();
    ASSERT_GT(std::abs(BoardScale() - 1), 0.05f) << "the layout should scale this board";
    ExpectEveryTokenAtTheBoardsSize("level 12, start tokens");

    manager->Begin(LevelNumber(2));
    WaitForRest();
    ExpectEveryTokenAtTheBoardsSize("level 2 after level 12, start tokens");

    const auto chain = LongestChain();
    ASSERT_GE(chain.size(), 3u);
    DragThrough(chain);
    Engine::Handle<Game::TokenView> first = TheBoard().Selection().front();
    ASSERT_TRUE(first);
    const float onBoard = first->gameObject().LossyScale().x;
    input.Live().FingerUp(1);
    for (int i = 0; i < 10 && first->IsOnBoard(); ++i) Frames(1);
    ASSERT_FALSE(first->IsOnBoard()) << "the chain was not collected";
    // The flight's curve starts at 1: the first frames of the flight keep the size on the board.
    const float takingOff = first->gameObject().LossyScale().x;
    EXPECT_NEAR(takingOff / onBoard, 1, 0.03) << "the token's size jumps when its flight starts";

    WaitForRest();
    ExpectEveryTokenAtTheBoardsSize("level 2, after a collection with its replacements");
}

// Layouts are files anyone can edit. One that would overflow the row count (2147483647 rows
// doubled), take gigabytes of grid (10000x10000) or has a side of 0 or less is refused with one
// error naming its file, and the game goes on with an empty board.
TEST_F(BoardSizes, ALayoutWithASideOutsideOneToThirtyTwoIsRefusedWithOneErrorNamingItsFile) {
    LoadGame();
    const std::filesystem::path shipped = Engine::Resources::Root();
    struct Case {
        int width, height;
    };
    const Case cases[] = {{0, 7},
                          {7, 0},
                          {-3, 7},
                          {7, -1},
                          {33, 8},
                          {8, 33},
                          {33, 33},
                          {10000, 10000},
                          {2147483647, 7},
                          {7, 2147483647},
                          {-2147483647 - 1, 5}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(fmt::format("{0}x{1}", c.width, c.height));
        AssetsTest::TempDir folder;
        std::filesystem::create_directories(folder.Path() / "Boards");
        std::ofstream(folder.Path() / "Boards" / "Odd.json")
            << fmt::format(R"({{"width": {0}, "height": {1}, "possibleTokens": [], "cells": []}})", c.width, c.height);
        Engine::Resources::SetRoot(folder.Path());
        auto level = std::make_shared<Game::Level>(*LevelNumber(1));
        level->board = Engine::Resources::Load<Game::BoardConfiguration>("Boards/Odd");
        Engine::Resources::SetRoot(shipped);
        ASSERT_TRUE(level->board);

        Engine::LogCapture capture;
        manager->Begin(level);
        Frames(3);
        const auto errors = capture.Texts(Engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.front());
        EXPECT_NE(errors.front().find("\"Boards/Odd\""), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("1 to 32"), std::string::npos) << errors.front();
        EXPECT_EQ(TheBoard().Columns(), 0);
        EXPECT_EQ(TheBoard().Rows(), 0);
        EXPECT_TRUE(TheBoard().Tokens().empty());
    }

    // The sides at both ends of the range are played.
    for (const int side : {1, 32}) {
        SCOPED_TRACE(side);
        auto layout = std::make_shared<Game::BoardConfiguration>(*LevelNumber(1)->board);
        layout->width = layout->height = side;
        layout->cells.clear();
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y) {
                Game::CellPosition cell;
                cell.token = layout->possibleTokens.front();
                cell.position = {x, y};
                layout->cells.push_back(cell);
            }
        auto level = std::make_shared<Game::Level>(*LevelNumber(1));
        level->board = layout;
        Engine::LogCapture capture;  // a full 32x32 board outgrows the pool's 1000 and says so
        manager->Begin(level);
        EXPECT_EQ(TheBoard().Columns(), side);
        EXPECT_EQ(TheBoard().Rows(), 2 * side);
        EXPECT_EQ(TheBoard().Tokens().size(), static_cast<std::size_t>(side * side));
        for (const auto& error : capture.Texts(Engine::LogLevel::Error)) EXPECT_EQ(error, "Pool is full");
    }
}

}  // namespace
}  // namespace GameUITest
