// Board names as file names, and the board files the builder writes.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Assets/Resources.h"
#include "Scripts/Game/Tools/BoardStore.h"
#include "Tests/Assets/TestContent.h"
#include "Tests/Support/GameFixture.h"

namespace {

using Game::Tools::BoardStore;

// Checks which board names CheckName accepts, and that boards are written as the exact text
// expected of their files. CheckName returns an empty string for a good name and a description of
// the problem otherwise. The file tests move the shared resource root to a scratch folder or to
// the shipped assets and put the old one back at their end, because other tests in the same
// process load through it.
struct NameCase {
    std::string name;
    bool accepted;
};

class BoardNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(BoardNames, OnlyPlainNamesAreAccepted) {
    const NameCase& c = GetParam();
    const std::string problem = BoardStore::CheckName(c.name);
    EXPECT_EQ(problem.empty(), c.accepted) << '"' << c.name << "\": " << problem;
}

// The cases sit at the edges of the rules: 64 characters pass and 65 do not, and Windows device
// names are refused in either case, while CONSOLE and COM0 are ordinary names. The name with a
// zero byte needs its length of 3, or the string would stop at the a. Tests are named by index
// because GoogleTest does not allow such characters in test names.
INSTANTIATE_TEST_SUITE_P(
    Names, BoardNames,
    ::testing::Values(NameCase{"Board 7", true}, NameCase{"a", true}, NameCase{"Level_3-hard", true},
                      NameCase{"0", true}, NameCase{std::string(64, 'x'), true}, NameCase{"CONSOLE", true},
                      NameCase{"COM0", true}, NameCase{"", false}, NameCase{std::string(65, 'x'), false},
                      NameCase{"..", false}, NameCase{".", false}, NameCase{"../Board", false},
                      NameCase{"Boards/Board", false}, NameCase{"/abs", false}, NameCase{"C:\\x", false},
                      NameCase{".hidden", false}, NameCase{"Board.json", false}, NameCase{" Board", false},
                      NameCase{"Board ", false}, NameCase{" ", false}, NameCase{"a\tb", false}, NameCase{"a\nb", false},
                      NameCase{std::string("a\0b", 3), false}, NameCase{"Caf\xc3\xa9", false}, NameCase{"a:b", false},
                      NameCase{"a*b", false}, NameCase{"aux", false}, NameCase{"Lpt9", false}, NameCase{"NUL", false}),
    [](const auto& info) { return "Name" + std::to_string(info.index); });

TEST(BoardFiles, AWrittenBoardReadsBackThroughTheResourcesWithOneCellPerLine) {
    AssetsTest::TempDir root;
    const auto previous = Engine::Resources::Root();
    Engine::Resources::SetRoot(root.Path());
    Game::BoardConfiguration record;
    record.width = 1;
    record.height = 3;
    record.cells.resize(3);
    // The first cell is left at its default position, which is written as 0, 0.
    record.cells[1].position = {0, 1};
    record.cells[2].position = {0, 2};
    std::string failure;
    ASSERT_TRUE(BoardStore::Write("Tiny", record, failure)) << failure;
    // As the content tool lays a board out.
    EXPECT_EQ(AssetsTest::ReadFile(root / "Boards/Tiny.json"), R"({
  "width": 1,
  "height": 3,
  "possibleTokens": [],
  "cells": [
    {"token": null, "position": {"x": 0, "y": 0}},
    {"token": null, "position": {"x": 0, "y": 1}},
    {"token": null, "position": {"x": 0, "y": 2}}
  ]
}
)");
    const auto loaded = Engine::Resources::Load<Game::BoardConfiguration>("Boards/Tiny");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->height, 3);
    ASSERT_EQ(loaded->cells.size(), 3u);
    EXPECT_EQ(loaded->cells[1].position, (Game::Vector2Int{0, 1}));

    EXPECT_FALSE(BoardStore::Write("../Tiny", record, failure));
    // Where "../Tiny" would land if it were joined to the boards folder.
    EXPECT_FALSE(std::filesystem::exists(root / "Tiny.json"));
    Engine::Resources::SetRoot(previous);
}

// What the builder writes is what the content tool writes: every shipped board, read and written
// again, gives its file's bytes, so a board saved unchanged is no diff and passes the content check.
TEST(BoardFiles, EveryShippedBoardIsWrittenBackByteForByte) {
    TestSupport::RegisterGameComponents();  // the token kinds' templates
    const auto previous = Engine::Resources::Root();
    // Three folders up from this source file is the project's root.
    const std::filesystem::path shipped =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Resources";
    Engine::Resources::SetRoot(shipped);
    int boards = 0;
    for (const auto& record : Engine::Resources::LoadAll<Game::BoardConfiguration>("Boards")) {
        EXPECT_EQ(BoardStore::ToText(*record), AssetsTest::ReadFile(shipped / (record->Path() + ".json")))
            << record->Path();
        ++boards;
    }
    // Keeps the test from passing on an empty or wrong folder, where the loop would compare
    // nothing.
    EXPECT_GE(boards, 30);
    // Drops the shipped records before the root changes back, so they do not stay loaded under
    // another root.
    Engine::Resources::UnloadAll();
    Engine::Resources::SetRoot(previous);
}

}  // namespace
