// Board names as file names, and the board files the builder writes.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Assets/Resources.h"
#include "Scripts/Game/Tools/BoardStore.h"
#include "Tests/Assets/TestContent.h"

namespace {

using Game::Tools::BoardStore;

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
    [](const auto& info) {
        return "Name" + std::to_string(info.index);
    });

TEST(BoardFiles, AWrittenBoardReadsBackThroughTheResourcesWithOneCellPerLine) {
    AssetsTest::TempDir root;
    const auto previous = Engine::Resources::Root();
    Engine::Resources::SetRoot(root.Path());
    Game::BoardConfiguration record;
    record.width = 1;
    record.height = 2;
    record.cells.resize(2);
    record.cells[1].position = {0, 1};
    std::string failure;
    ASSERT_TRUE(BoardStore::Write("Tiny", record, failure)) << failure;
    const std::string text = AssetsTest::ReadFile(root / "Boards/Tiny.json");
    EXPECT_NE(text.find("\n    {\"token\":null,\"position\":{\"x\":0,\"y\":1}}\n"), std::string::npos) << text;
    const auto loaded = Engine::Resources::Load<Game::BoardConfiguration>("Boards/Tiny");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->height, 2);
    ASSERT_EQ(loaded->cells.size(), 2u);
    EXPECT_EQ(loaded->cells[1].position, (Game::Vector2Int{0, 1}));

    EXPECT_FALSE(BoardStore::Write("../Tiny", record, failure));
    EXPECT_FALSE(std::filesystem::exists(root / "Tiny.json"));
    Engine::Resources::SetRoot(previous);
}

}  // namespace
