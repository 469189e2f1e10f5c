// Saving the grid as a board record: the record's order, the names accepted, a taken name, the
// write itself, and a saved board played in the game.
#include <gtest/gtest.h>

#include "Scripts/Game/Tools/BoardStore.h"
#include "Tests/BoardBuilder/BuilderTesting.h"

namespace BuilderTest {
namespace {

using Game::Tools::BoardStore;

// Helpers to draw a grid from nothing and to read back what a save stored. The tests compare the
// record with the drawing, and the files before and after when a save must write nothing.
class Saving : public BuilderScreen {
protected:
    void OpenBlank(int width, int height) {
        WriteBoard("Blank", "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                                ", \"possibleTokens\": [], \"cells\": []}");
        Open();
        ClickBoard("Blank");
    }
    // Clicking the kind a second time deselects it, so the next call starts with no selection. The
    // kind must not be selected beforehand, or the first click would drop it, and the cells must
    // be empty, since a click on a painted cell clears it.
    void Paint(const std::string& kind, std::vector<std::pair<int, int>> cells) {
        ClickPalette(kind);
        for (auto [x, y] : cells) ClickCell(x, y);
        ClickPalette(kind);
    }
    // Goes through the same resource loading as the game, cache included, so a stale record would
    // show up here.
    static Engine::AssetPtr<Game::BoardConfiguration> Stored(const std::string& name) {
        return Engine::Resources::Load<Game::BoardConfiguration>("Boards/" + name);
    }
};

// A null kind stands for a cell that is listed in the record but holds no token.
struct ExpectedCell {
    int x, y;
    const char* kind;
};

// Order counts: cells are compared index by index. A wrong count ends only this helper, before it
// can index past the record's cells, and the calling test goes on.
void ExpectCells(const Game::BoardConfiguration& record, const std::vector<ExpectedCell>& expected) {
    ASSERT_EQ(record.cells.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Game::CellPosition& cell = record.cells[i];
        EXPECT_EQ(cell.position, (Game::Vector2Int{expected[i].x, expected[i].y})) << "cell " << i;
        if (expected[i].kind == nullptr)
            EXPECT_EQ(cell.token, nullptr) << "cell " << i;
        else
            EXPECT_TRUE(cell.token && cell.token->Name() == expected[i].kind) << "cell " << i;
    }
}

std::vector<std::string> KindNames(const Game::BoardConfiguration& record) {
    std::vector<std::string> names;
    // A missing token is named "none", so it shows up in the comparison instead of being
    // dereferenced.
    for (const auto& token : record.possibleTokens) names.push_back(token ? token->Name() : "none");
    return names;
}

TEST_F(Saving, TheTwoByTwoExampleListsCellsColumnByColumnAndKindsByFirstAppearance) {
    OpenBlank(2, 2);
    // Red is A and Blue B: Red comes after Blue in the palette, so the order is the walk's.
    Paint("Red", {{0, 0}, {1, 1}});
    Paint("Blue", {{0, 1}});
    TypeName("Example");

    const Game::BoardConfiguration built = builder->BuildBoard();
    EXPECT_EQ(built.width, 2);
    EXPECT_EQ(built.height, 2);
    // The walk takes x in the outer loop and y in the inner one: (0, 0), (0, 1), (1, 0), (1, 1).
    // The empty cell (1, 0) is listed too. Red is met first and Blue second, and the Red at (1, 1)
    // adds no further kind.
    ExpectCells(built, {{0, 0, "Red"}, {0, 1, "Blue"}, {1, 0, nullptr}, {1, 1, "Red"}});
    EXPECT_EQ(KindNames(built), (std::vector<std::string>{"Red", "Blue"}));

    ClickSave();
    EXPECT_EQ(Shown(), "Saved \"Example\"");
    const auto stored = Stored("Example");
    ASSERT_NE(stored, nullptr) << "the game finds it under its name";
    EXPECT_EQ(stored->Name(), "Example");
    EXPECT_EQ(stored->width, 2);
    EXPECT_EQ(stored->height, 2);
    ExpectCells(*stored, {{0, 0, "Red"}, {0, 1, "Blue"}, {1, 0, nullptr}, {1, 1, "Red"}});
    EXPECT_EQ(KindNames(*stored), (std::vector<std::string>{"Red", "Blue"}));
    // A leftover here would mean that the temporary file was not moved to its final name.
    EXPECT_FALSE(fs::exists(content / "Boards" / "Example.json.tmp"));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(Saving, TheListShowsASavedBoardAtOnceAndItLoadsBack) {
    OpenBlank(3, 3);
    Paint("Green", {{1, 0}, {2, 2}});
    // "Board 3" is not among the boards the fixture starts with, so one click saves it without
    // asking about a taken name.
    TypeName("Board 3");
    ClickSave();
    EXPECT_EQ(ListedBoards(), (std::vector<std::string>{"Blank", "Board 1", "Board 2", "Board 3"}));
    // Another board is shown in between, so the grid checked below has to come from the stored
    // file and not from the drawing still on screen.
    ClickBoard("Board 1");
    ClickBoard("Board 3");
    EXPECT_EQ(builder->newBoardName->Text(), "Board 3");
    EXPECT_EQ(Painted(), (std::vector<std::string>{"..G", "...", ".G."}));

    // The palette's kinds were loaded before the save refreshed the cache, the loaded cells' after
    // it: one kind all the same.
    Paint("Green", {{0, 0}});
    TypeName("Board 4");
    ClickSave();
    const auto stored = Stored("Board 4");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(KindNames(*stored), (std::vector<std::string>{"Green"}));
}

TEST_F(Saving, ADrawingOfSeveralKindsKeepsEachKindOnceAndOrdersThemByTheWalk) {
    OpenBlank(3, 2);
    // Painted in an order unlike the walk's: Stone comes first here but last in the record,
    // because its cell (2, 1) is the last one visited. Green appears at (0, 1) and again at (2, 0)
    // but is listed once.
    Paint("Stone", {{2, 1}});
    Paint("Green", {{0, 1}, {2, 0}});
    Paint("Blue", {{1, 0}});
    TypeName("Mixed");
    ClickSave();
    const auto stored = Stored("Mixed");
    ASSERT_NE(stored, nullptr);
    ExpectCells(*stored,
                {{0, 0, nullptr}, {0, 1, "Green"}, {1, 0, "Blue"}, {1, 1, nullptr}, {2, 0, "Green"}, {2, 1, "Stone"}});
    EXPECT_EQ(KindNames(*stored), (std::vector<std::string>{"Green", "Blue", "Stone"}));
}

TEST_F(Saving, CellsSkippedAtLoadingAreLeftOutOfTheSave) {
    // The grid is one cell in size, so the blue at (0, 1) falls outside it. Neither that cell nor
    // its kind may return in the saved record.
    WriteBoard("Stray", R"({"width": 1, "height": 1, "possibleTokens": ["Tokens/Red"], "cells": [
        {"token": "Tokens/Red", "position": {"x": 0, "y": 0}},
        {"token": "Tokens/Blue", "position": {"x": 0, "y": 1}}]})");
    Open();
    ClickBoard("Stray");
    TypeName("Tidy");
    ClickSave();
    const auto stored = Stored("Tidy");
    ASSERT_NE(stored, nullptr);
    ExpectCells(*stored, {{0, 0, "Red"}});
    EXPECT_EQ(KindNames(*stored), (std::vector<std::string>{"Red"}));
}

TEST_F(Saving, BeforeAnyBoardIsLoadedNothingIsWritten) {
    Open();
    const auto before = StoredFiles();
    // The name itself is acceptable, so the refusal can only come from the missing grid.
    TypeName("Early");
    ClickSave();
    EXPECT_EQ(Shown(), "Load a board first: there is no grid to save");
    EXPECT_EQ(StoredFiles(), before);
}

// Names through the field itself (which stops typing at 64 characters); longer names are below.
class RefusedNames : public Saving, public ::testing::WithParamInterface<const char*> {};

TEST_P(RefusedNames, AreToldOnScreenAndNothingIsWritten) {
    const std::string name = GetParam();
    OpenBlank(2, 2);
    Paint("Red", {{0, 0}});
    // Names such as "../Escape" lead out of the board folder, so the comparison has to reach
    // further than the stored boards.
    const auto before = AllFiles();
    TypeName(name);
    // The field must hold the name exactly as typed, outer spaces included, or the test would be
    // checking some other name.
    ASSERT_EQ(builder->newBoardName->Text(), name);
    ClickSave();
    EXPECT_EQ(Shown(), BoardStore::CheckName(name));
    // The expected text comes from CheckName itself, so if it accepted the name with an empty
    // answer, the line above could still match. This check rules that out.
    EXPECT_FALSE(Shown().empty());
    EXPECT_EQ(AllFiles(), before);
    EXPECT_FALSE(fs::exists(BoardStore::FileOf(name))) << "where the name would have led";
    EXPECT_TRUE(Logged(Engine::LogLevel::Warning, BoardStore::CheckName(name)));
}

// The list covers an empty name, paths, dots, outer spaces, a letter beyond ASCII, a wildcard, and
// the Windows device names in either case. The tests are numbered because gtest allows only
// letters, digits and underscores in their names.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames,
                         ::testing::Values("", "../Escape", "..", "Sub/Board", "/tmp/Board", ".hidden", "Board.json",
                                           "Back\\slash", "Board 3 ", " Board 3", "   ", "Caf\xc3\xa9", "Board*", "NUL",
                                           "com1"),
                         [](const auto& info) { return "Name" + std::to_string(info.index); });

TEST_F(Saving, ATakenNameAsksFirstAndASecondSaveWithNothingChangedReplacesIt) {
    Open();
    ClickBoard("Board 1");
    // With nothing selected this clears the red in the middle, which makes the replaced board
    // differ from the stored one.
    ClickCell(1, 1);
    const auto before = StoredFiles();
    ClickSave();
    EXPECT_EQ(Shown(), "\"Board 1\" exists: click Save again to replace it");
    EXPECT_EQ(StoredFiles(), before);

    ClickSave();
    EXPECT_EQ(Shown(), "Replaced \"Board 1\"");
    // The replaced record, not the one cached before the save.
    const auto stored = Stored("Board 1");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->cells.size(), 9u);
    // Cells are stored column by column, so (1, 1) on a board three high is at index 1 * 3 + 1 =
    // 4.
    EXPECT_EQ(stored->cells[4].position, (Game::Vector2Int{1, 1}));
    EXPECT_EQ(stored->cells[4].token, nullptr);
    ClickBoard("Board 2");
    ClickBoard("Board 1");
    EXPECT_EQ(Painted(), (std::vector<std::string>{"RRR", "R.R", "RRR"}));
    EXPECT_EQ(ListedBoards(), (std::vector<std::string>{"Board 1", "Board 2"}));
}

// Declared ahead because Between points to functions that take the fixture, while the fixture in
// turn takes Between as its parameter.
class TakenNameAfterAChange;

// What happens between the two saves of a taken name.
struct Between {
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*act)(TakenNameAfterAChange& test);
};
// Found by gtest through the argument's namespace, so a failure prints the name of the change.
void PrintTo(const Between& between, std::ostream* out) { *out << between.name; }

// The changes are lambdas outside the class and reach the fixture's clicks through these public
// members.
class TakenNameAfterAChange : public Saving, public ::testing::WithParamInterface<Between> {
public:
    void Tap(int x, int y) { ClickCell(x, y); }
    void Retype(const std::string& name) { TypeName(name); }
    void Reload(const std::string& board) { ClickBoard(board); }
};

TEST_P(TakenNameAfterAChange, AsksAgainAndKeepsTheStoredBoard) {
    Open();
    ClickBoard("Board 1");
    const auto before = StoredFiles();
    ClickSave();
    ASSERT_EQ(Shown(), "\"Board 1\" exists: click Save again to replace it");
    GetParam().act(*this);
    // The change has used up the first question, so this click must ask again and write nothing.
    // Only the next one, with no change in between, replaces the board.
    ClickSave();
    EXPECT_EQ(Shown(), "\"Board 1\" exists: click Save again to replace it");
    EXPECT_EQ(StoredFiles(), before);
    ClickSave();
    EXPECT_EQ(Shown(), "Replaced \"Board 1\"");
}

INSTANTIATE_TEST_SUITE_P(Changes, TakenNameAfterAChange,
                         ::testing::Values(Between{"Paint", [](TakenNameAfterAChange& t) { t.Tap(0, 0); }},
                                           Between{"RenameAndBack",
                                                   [](TakenNameAfterAChange& t) {
                                                       // The name ends as it began, yet the agreement to
                                                       // replace must be gone: what counts is that it was
                                                       // edited, not whether it differs. Loading the same
                                                       // board again is held to the same rule.
                                                       t.Retype("Board 1x");
                                                       t.Retype("Board 1");
                                                   }},
                                           Between{"LoadAgain", [](TakenNameAfterAChange& t) { t.Reload("Board 1"); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Saving, ANameThatDiffersFromAStoredOneOnlyInCaseIsRefused) {
    Open();
    ClickBoard("Board 1");
    TypeName("BOARD 1");
    const auto before = StoredFiles();
    ClickSave();
    // The second click shows that this is a refusal and not the question about a taken name, which
    // a repeated save would answer.
    ClickSave();
    EXPECT_EQ(Shown(), "\"BOARD 1\" differs from \"Board 1\" only in case");
    EXPECT_EQ(StoredFiles(), before);
}

TEST_F(Saving, AFailedWriteSaysWhyAndLeavesNoTemporaryFile) {
    OpenBlank(2, 2);
    // A folder where the file would go: the rename over it fails.
    fs::create_directories(content / "Boards" / "Blocked.json");
    TypeName("Blocked");
    ClickSave();
    // The message is read after the second click, so it does not matter whether the first one
    // asked about the taken name or already tried to write.
    ClickSave();
    // Matches only the beginning of the message, leaving the rest of the reason open.
    EXPECT_EQ(Shown().rfind("Could not save \"Blocked\": could not replace the file", 0), 0u) << Shown();
    EXPECT_TRUE(fs::is_directory(content / "Boards" / "Blocked.json"));
    EXPECT_FALSE(fs::exists(content / "Boards" / "Blocked.json.tmp"));
    EXPECT_EQ(ListedBoards(), (std::vector<std::string>{"Blank", "Board 1", "Board 2"}));
}

TEST_F(Saving, AnInterruptedSavesTemporaryFileIsNoBoard) {
    // Cut off in the middle of the JSON, as a broken write would leave it. Trying to read it as a
    // board would fail, so the list must pass over it and no error may be logged.
    content.Write("Boards/Half.json.tmp", R"({"width": 2, "hei)");
    Open();
    EXPECT_EQ(ListedBoards(), (std::vector<std::string>{"Board 1", "Board 2"}));
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

class SavedAndPlayed : public Saving {};

TEST_F(SavedAndPlayed, ABoardDrawnInTheBuilderIsBuiltByTheGameAndItsChainIsCollected) {
    OpenBlank(3, 3);
    // The only straight row of one kind is the red one at the bottom, which the drag below
    // collects.
    Paint("Red", {{0, 0}, {1, 0}, {2, 0}});
    Paint("Blue", {{0, 1}, {2, 1}, {1, 2}});
    Paint("Green", {{1, 1}, {0, 2}, {2, 2}});
    TypeName("Drawn");
    ClickSave();
    ASSERT_EQ(Shown(), "Saved \"Drawn\"");

    LoadGame();
    const auto drawn = Stored("Drawn");
    ASSERT_NE(drawn, nullptr);
    manager->Begin(PlayTest::LevelWith(drawn));
    Settle();
    // Written top row first, so row y is rows[2 - y]: y = 0 reads "RRR". One letter is enough,
    // since the three kinds begin with different ones.
    const std::vector<std::string> rows{"GBG", "BGB", "RRR"};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            Game::TokenView* token = board->TokenAt({x, y});
            ASSERT_NE(token, nullptr) << x << "," << y;
            EXPECT_EQ(token->Config()->Name().front(),
                      rows[static_cast<std::size_t>(2 - y)][static_cast<std::size_t>(x)])
                << x << "," << y;
        }

    int applied = 0;
    // The handler counts into a local variable, so a chain applied twice would show as 2.
    board->OnSelectionApplied.Subscribe(Engine::Handler<>([&] { ++applied; }));
    Drag({{0, 0}, {1, 0}, {2, 0}});
    Lift();
    Settle();
    EXPECT_EQ(applied, 1);
    for (int x = 0; x < 3; ++x) {
        Game::TokenView* token = board->TokenAt({x, 0});
        ASSERT_NE(token, nullptr) << "the column fell and was refilled";
        // Collecting the bottom row drops each column by one, so y = 0 now shows what was drawn at
        // y = 1, "BGB". The kinds that refill the top are not checked.
        EXPECT_EQ(token->Config()->Name().front(), rows[1][static_cast<std::size_t>(x)]);
    }
}

}  // namespace
}  // namespace BuilderTest
