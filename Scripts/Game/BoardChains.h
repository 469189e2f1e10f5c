#pragma once
// Whether the tokens at rest hold a chain, and the reshuffle that makes one, on a plain picture of
// the visible board: shared by the board, the board builder and their tests.
//
// A chain of three exists exactly when some token has two like neighbours (the eight around it,
// diagonals included): that token and those two are a chain, and any three touching like tokens
// have such a middle one.
#include <array>
#include <optional>
#include <vector>

#include "Scripts/Game/Token.h"

namespace Game::BoardChains {

// The visible rows, row by row from the bottom: cell (x, y) at y * columns + x holds the kind of a
// token that can join a chain, or nullptr (a stone, a hole).
struct Kinds {
    int columns = 0;
    int rows = 0;
    std::vector<const Token*> cells;

    const Token* At(int x, int y) const {
        if (x < 0 || y < 0 || x >= columns || y >= rows) return nullptr;
        return cells[static_cast<std::size_t>(y * columns + x)];
    }
};

// The first chain of three in cell order: a middle token and two like neighbours, as cells
// (y * columns + x), the middle in between; none when the board holds no chain.
std::optional<std::array<int, 3>> FindChain(const Kinds& kinds);
bool HasChain(const Kinds& kinds);
// Some arrangement of these tokens on these cells holds a chain: a kind has three tokens and three
// of the cells touch in a row. Stones and holes can leave a board no such room.
bool CanHoldChain(const Kinds& kinds);
// Where each token goes: for every cell, the cell whose token moves into it (itself where there is
// no token). The tokens are shuffled with the shared random generator, and when the shuffle holds no
// chain three tokens of one kind are swapped onto three touching cells. Requires CanHoldChain.
std::vector<int> Reshuffle(const Kinds& kinds);

}  // namespace Game::BoardChains
