// Never stuck: the chain rules on plain boards (a chain, room for one, the reshuffle that makes one)
// and the board reshuffling its tokens when it is built, or comes to rest, without a chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "Scripts/Game/BoardChains.h"
#include "Tests/Game/PlayTesting.h"

using namespace PlayTest;
using Game::BoardChains::Kinds;

namespace {

// Kinds drawn as text, top row first: a letter a kind, '.' none (a stone or a hole).
struct Drawn {
    // Owns the kinds that the cells point at. A std::map does not move its elements when it grows,
    // so pointers taken while later letters are added stay valid.
    std::map<char, Game::Token> tokens;
    // Points into the map above, so it must not be used after this object is gone.
    Kinds kinds;

    // Needs at least one row, and rows of equal length, as the width is taken from the first.
    explicit Drawn(const std::vector<std::string>& rowsTopFirst) {
        kinds.rows = static_cast<int>(rowsTopFirst.size());
        kinds.columns = static_cast<int>(rowsTopFirst.front().size());
        for (int y = 0; y < kinds.rows; ++y)
            for (int x = 0; x < kinds.columns; ++x) {
                // Turns the drawing over, so that y = 0 is the bottom row. For {"ABA", "...",
                // "BAB"}, y = 0 reads "BAB", and cells[0] is a B. The cell at (x, y) ends up at
                // index y * columns + x.
                const char mark =
                    rowsTopFirst[static_cast<std::size_t>(kinds.rows - 1 - y)][static_cast<std::size_t>(x)];
                // The first use of a letter creates its kind and later uses find the same one, so
                // like tokens share one address.
                kinds.cells.push_back(mark == '.' ? nullptr : &tokens[mark]);
            }
    }
};

// from[i] is the cell whose token ends up in cell i: {2, 0, 1} turns A B C into C A B. It reads
// from the untouched original, since reading from the copy would pick up cells already
// overwritten.
Kinds Moved(const Kinds& kinds, const std::vector<int>& from) {
    Kinds after = kinds;
    for (std::size_t i = 0; i < from.size(); ++i) after.cells[i] = kinds.cells[static_cast<std::size_t>(from[i])];
    return after;
}

struct ChainCase {
    std::vector<std::string> rows;
    bool chain;
    bool room;
};

TEST(ChainRules, AChainIsThreeTouchingLikeTokensDiagonalsIncludedAndRoomNeedsThreeOfAKindAndThreeTouchingCells) {
    // The two tall boards differ only in the last row. With five rows there are three As, two rows
    // apart, so there is no chain but room for one; with four rows only two of each kind are left,
    // so there is no room either.
    const std::vector<ChainCase> cases{
        {{"AAA"}, true, true},
        {{"A..", ".A.", "..A"}, true, true},  // diagonals touch
        {{"AB", "BA", "AB"}, true, true},     // the As touch corner to corner
        {{"AB", "CD", "AB", "CD", "AB"}, false, true},
        {{"AB", "CD", "AB", "CD"}, false, false},  // two of each kind
        {{"ABAB", "CDCD", "ABAB"}, false, true},
        {{"AA.A"}, false, false},  // a hole leaves no three touching cells
        {{"A.A.A"}, false, false},
        {{"AB", "BA"}, false, false},  // no kind has three
        {{"AAB", "ABC"}, true, true},
    };
    for (const ChainCase& c : cases) {
        // A named local, because its kinds are used by both calls below and point into it.
        const Drawn drawn(c.rows);
        EXPECT_EQ(Game::BoardChains::HasChain(drawn.kinds), c.chain) << testing::PrintToString(c.rows);
        EXPECT_EQ(Game::BoardChains::CanHoldChain(drawn.kinds), c.room) << testing::PrintToString(c.rows);
    }
}

TEST(ChainRules, AReshuffleKeepsEveryKindsCountLeavesStonesAndHolesAndMakesAChainTheSameForASeed) {
    const std::vector<std::vector<std::string>> boards{
        {"ABAB", "CDCD", "ABAB", "CDCD"},
        {"AB.CD", "CD.AB", "AB.CD"},
        {"ABA", "...", "BAB"},  // rows apart: only a straight chain fits
        {"A.B", ".C.", "BCA", "C.B"},
        {"ABCDEFG", "DEFGABC", "GABCDEF"},
    };
    for (const auto& rows : boards) {
        const Drawn drawn(rows);
        // Reshuffle is tried only on boards that can hold a chain, which is what makes the
        // HasChain check below a fair demand.
        ASSERT_TRUE(Game::BoardChains::CanHoldChain(drawn.kinds)) << testing::PrintToString(rows);
        for (const std::uint64_t seed : {1u, 7u, 20240611u}) {
            Engine::Random::InitState(seed);
            const std::vector<int> from = Game::BoardChains::Reshuffle(drawn.kinds);
            // Reshuffle draws from the engine's shared random state, which the first call has
            // moved on, so the seed is set again before the second.
            Engine::Random::InitState(seed);
            EXPECT_EQ(Game::BoardChains::Reshuffle(drawn.kinds), from) << "seed " << seed;

            const Kinds after = Moved(drawn.kinds, from);
            EXPECT_TRUE(Game::BoardChains::HasChain(after)) << testing::PrintToString(rows) << " seed " << seed;
            // Sorted in a copy, as the order in from is still needed below. If the result reads 0,
            // 1, 2 and so on, each source cell is used exactly once, so no token is lost or
            // doubled.
            std::vector<int> sorted = from;
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t i = 0; i < sorted.size(); ++i)
                ASSERT_EQ(sorted[i], static_cast<int>(i)) << "a permutation";
            for (std::size_t i = 0; i < from.size(); ++i)
                if (drawn.kinds.cells[i] == nullptr) {
                    EXPECT_EQ(from[i], static_cast<int>(i)) << "stones and holes stay";
                }
            // Bound by reference on purpose: kinds are counted by address, and the address of a
            // copy would be found on neither board.
            for (const auto& [mark, token] : drawn.tokens)
                EXPECT_EQ(std::count(after.cells.begin(), after.cells.end(), &token),
                          std::count(drawn.kinds.cells.begin(), drawn.kinds.cells.end(), &token))
                    << mark;
        }
    }
}

class Reshuffle : public GameScene {
protected:
    // Call it after LoadGame, which sets board, and before Begin, since a reshuffle can happen
    // while the board is being built.
    void Follow() {
        board->OnReshuffled.Subscribe([this] { ++reshuffles; });
    }
    // Counts by the address of the shared kind, stones included, so two counts are equal only if
    // the board holds the same tokens.
    std::map<const Game::Token*, int> CountKinds() const {
        std::map<const Game::Token*, int> counts;
        for (const auto& token : board->Tokens()) ++counts[token->Config().get()];
        return counts;
    }
    int reshuffles = 0;
};

TEST_F(Reshuffle, ABoardLaidOutWithoutAChainIsBuiltWithOneAndItsStonesStayPut) {
    LoadGame();
    Follow();
    const auto layout = Layout({"RBRB", "GSGS", "RBRB", "GSGS"}, {"Red", "Blue", "Green"});
    // Stones are drawn as '.' here because they take no part in a chain. The temporary Drawn lives
    // until the end of the whole statement, so its pointers hold during the call.
    ASSERT_FALSE(Game::BoardChains::HasChain(Drawn({"RBRB", "G.G.", "RBRB", "G.G."}).kinds));
    // Begin is called directly, as Play would also let the board settle and the checks below look
    // at it just after it is built.
    manager->Begin(LevelWith(layout));
    EXPECT_EQ(reshuffles, 1);
    EXPECT_TRUE(Game::BoardChains::HasChain(board->VisibleKinds()));
    EXPECT_FALSE(board->IsReshuffling()) << "a new board shows its tokens where they are";
    // With y counted from the bottom, the two "GSGS" rows are y = 0 and y = 2, with stones at x =
    // 1 and x = 3.
    for (const Vector2Int stone : {Vector2Int{1, 0}, Vector2Int{3, 0}, Vector2Int{1, 2}, Vector2Int{3, 2}})
        EXPECT_EQ(At(stone).Config()->Name(), "Stone");
    Settle();
    EXPECT_EQ(reshuffles, 1);
    std::map<std::string, int> byName;
    for (const auto& [kind, count] : CountKinds()) byName[kind->Name()] = count;
    EXPECT_EQ(byName, (std::map<std::string, int>{{"Blue", 4}, {"Green", 4}, {"Red", 4}, {"Stone", 4}}));
}

TEST_F(Reshuffle, TokensThatComeToRestWithoutAChainGlideToNewCellsAndThePointerWaits) {
    LoadGame();
    Follow();
    // The red chain on top breaks as the middle red falls into the empty column.
    manager->Begin(LevelWith(Layout({"RRR", "B.G", "G.B"}, {"Red", "Blue", "Green"})));
    // Nothing happens at the start, as the three reds of the top row are a chain until the middle
    // one falls from (1, 2) to (1, 0).
    EXPECT_EQ(reshuffles, 0);
    const auto before = CountKinds();
    int glidingFrames = 0;
    // Runs until a reshuffle has happened and its glide is over. The limit of 200 frames, four
    // seconds, makes a board that never reshuffles fail below instead of looping forever.
    for (int frame = 0; frame < 200 && (reshuffles == 0 || board->IsReshuffling()); ++frame) {
        Frames(1);
        if (board->IsReshuffling()) {
            ++glidingFrames;
            // The first pass puts the finger down and later ones move it, so both kinds of input
            // are tried during the glide.
            Touch(Vector2Int{0, 0});  // ignored while the tokens glide
            EXPECT_TRUE(board->Selection().empty());
        }
    }
    Lift();
    EXPECT_EQ(reshuffles, 1);
    // Time is counted in whole frames, so the glide may measure up to two frames, 0.04 s, off its
    // set length.
    EXPECT_NEAR(glidingFrames * Frame, Game::Board::ReshuffleSeconds, 2 * Frame);
    EXPECT_TRUE(Game::BoardChains::HasChain(board->VisibleKinds()));
    EXPECT_EQ(CountKinds(), before);
    for (const auto& token : board->Tokens())
        EXPECT_EQ(token->gameObject().LocalPosition(), token->ComputedPosition()) << "every glide ends on its cell";
    EXPECT_EQ(board->TokenAt({1, 1}), nullptr) << "the empty cells stay empty";
    EXPECT_EQ(board->TokenAt({1, 2}), nullptr);
}

// There are three reds and three blues, so numbers are not the obstacle. The stones and holes
// split the board into columns 0, 2 and 4, each with two cells, so no three free cells touch.
TEST_F(Reshuffle, ABoardWithNoRoomForAChainIsLeftAsItIsAndSaysSoOnce) {
    LoadGame();
    Follow();
    Engine::LogCapture log;
    manager->Begin(LevelWith(Layout({"R.R.R", "BSBSB"}, {"Red", "Blue"})));
    // Steps many frames with the board at rest, so a warning repeated on each of them would be
    // counted below.
    Settle();
    EXPECT_EQ(reshuffles, 0);
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("can hold no chain of three") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

// Tries two ways to get an empty board: a level with no layout, and a layout one cell wider than
// the limit.
TEST_F(Reshuffle, ABoardLeftEmptyIsNeverReshuffledNorCalledStuck) {
    LoadGame();
    Follow();
    Engine::LogCapture log;
    manager->Begin(LevelWith(nullptr));
    Frames(10);
    auto tooLarge = std::make_shared<Game::BoardConfiguration>();
    tooLarge->width = Game::BoardConfiguration::MAX_SIDE + 1;
    tooLarge->height = 3;
    manager->Begin(LevelWith(tooLarge));
    Frames(10);
    EXPECT_EQ(reshuffles, 0);
    // Looks for a part of the warning counted in the test above; other log lines about these
    // layouts are allowed.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("chain of three"), std::string::npos) << line.text;
}

}  // namespace
