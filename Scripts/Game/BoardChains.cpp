/*
 * Finds three touching tokens of one kind on a flat picture of the board, and works out a
 * rearrangement that holds such a chain. The search looks for a middle cell with two like
 * neighbours; the reshuffle shuffles the occupied cells, searches the result and plants a chain by
 * swaps only when the search finds none. Kinds are compared by pointer. CanHoldChain must be true
 * before Reshuffle runs, because planting draws from two lists that would otherwise be empty.
 */
#include "Scripts/Game/BoardChains.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "Engine/Core/Random.h"

namespace Game::BoardChains {

namespace {

// Sides come before diagonals. FindChain takes the first two like neighbours in this order, so it
// prefers side contacts.
constexpr int Around[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// At most the eight cells around one, held in place: the check at every rest allocates nothing.
struct Neighbours {
    // Left uninitialised: only the first count entries may be read.
    int cells[8];
    int count = 0;
    const int* begin() const { return cells; }
    const int* end() const { return cells + count; }
    std::size_t size() const { return static_cast<std::size_t>(count); }
    int operator[](std::size_t i) const { return cells[i]; }
};

// The cells around a cell that hold a token, like or not, in the order of Around.
Neighbours NeighbourCells(const Kinds& kinds, int cell) {
    Neighbours found;
    const int x = cell % kinds.columns, y = cell / kinds.columns;
    // At gives nullptr beyond an edge, so a neighbour never wraps into the next row. With 5
    // columns, cell 7 is (2, 1), and the offset {1, 1} gives 2 * 5 + 2 + 1 = 13.
    for (const auto& d : Around)
        if (kinds.At(x + d[0], y + d[1]) != nullptr) found.cells[found.count++] = (y + d[1]) * kinds.columns + x + d[0];
    return found;
}

// The neighbours of a cell that hold its kind.
Neighbours LikeNeighbours(const Kinds& kinds, int cell) {
    const Token* kind = kinds.cells[static_cast<std::size_t>(cell)];
    Neighbours like;
    for (const int n : NeighbourCells(kinds, cell))
        if (kinds.cells[static_cast<std::size_t>(n)] == kind) like.cells[like.count++] = n;
    return like;
}

// The cells that can be the middle of a chain: two of their neighbours hold tokens.
std::vector<int> Middles(const Kinds& kinds) {
    std::vector<int> middles;
    for (int cell = 0; cell < static_cast<int>(kinds.cells.size()); ++cell)
        if (kinds.cells[static_cast<std::size_t>(cell)] != nullptr && NeighbourCells(kinds, cell).size() >= 2)
            middles.push_back(cell);
    return middles;
}

// The kinds with three tokens or more, in the order they are first met.
std::vector<const Token*> KindsOfThree(const Kinds& kinds) {
    std::vector<const Token*> seen, three;
    for (const Token* kind : kinds.cells) {
        if (kind == nullptr || std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
        seen.push_back(kind);
        // Counts over the whole board, touching or not, since planting can fetch tokens from
        // anywhere.
        if (std::count(kinds.cells.begin(), kinds.cells.end(), kind) >= 3) three.push_back(kind);
    }
    return three;
}

// Swaps three tokens of one kind onto a middle and two of its neighbours, all drawn at random.
void PlantChain(Kinds& after, std::vector<int>& from) {
    const std::vector<int> middles = Middles(after);
    const std::vector<const Token*> three = KindsOfThree(after);
    const int middle = middles[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(middles.size())))];
    const Token* kind = three[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(three.size())))];
    const Neighbours around = NeighbourCells(after, middle);
    const int count = static_cast<int>(around.size());
    const int first = Engine::Random::Range(0, count);
    // Drawn from one fewer, then stepped over first, so the two ends always differ. With four
    // neighbours and first at 1, the draws 0, 1, 2 become 0, 2, 3.
    int second = Engine::Random::Range(0, count - 1);
    if (second >= first) ++second;
    const int chain[3] = {around[static_cast<std::size_t>(first)], middle, around[static_cast<std::size_t>(second)]};
    for (const int target : chain) {
        if (after.cells[static_cast<std::size_t>(target)] == kind) continue;
        for (int source = 0; source < static_cast<int>(after.cells.size()); ++source) {
            // A source inside the chain is skipped, or filling one target would empty another. The
            // kind has at least three tokens, so enough lie outside for the targets still lacking
            // it.
            if (after.cells[static_cast<std::size_t>(source)] != kind ||
                std::find(std::begin(chain), std::end(chain), source) != std::end(chain))
                continue;
            std::swap(after.cells[static_cast<std::size_t>(source)], after.cells[static_cast<std::size_t>(target)]);
            // The same swap in both lists keeps each cell of after equal to the original kind at
            // from of that cell.
            std::swap(from[static_cast<std::size_t>(source)], from[static_cast<std::size_t>(target)]);
            break;
        }
    }
}

}  // namespace

std::optional<std::array<int, 3>> FindChain(const Kinds& kinds) {
    for (int cell = 0; cell < static_cast<int>(kinds.cells.size()); ++cell) {
        if (kinds.cells[static_cast<std::size_t>(cell)] == nullptr) continue;
        const Neighbours like = LikeNeighbours(kinds, cell);
        if (like.size() >= 2) return std::array<int, 3>{like[0], cell, like[1]};
    }
    return std::nullopt;
}

bool HasChain(const Kinds& kinds) { return FindChain(kinds).has_value(); }

bool CanHoldChain(const Kinds& kinds) { return !KindsOfThree(kinds).empty() && !Middles(kinds).empty(); }

std::vector<int> Reshuffle(const Kinds& kinds) {
    std::vector<int> from(kinds.cells.size());
    // Starts with each cell mapped to itself; only occupied cells are rewritten below, so empty
    // ones keep that.
    std::iota(from.begin(), from.end(), 0);
    std::vector<int> tokens;
    for (int cell = 0; cell < static_cast<int>(kinds.cells.size()); ++cell)
        if (kinds.cells[static_cast<std::size_t>(cell)] != nullptr) tokens.push_back(cell);
    std::vector<int> sources = tokens;
    // A Fisher-Yates shuffle: the bound i + 1 lets a token stay where it is.
    for (int i = static_cast<int>(sources.size()) - 1; i > 0; --i)
        std::swap(sources[static_cast<std::size_t>(i)],
                  sources[static_cast<std::size_t>(Engine::Random::Range(0, i + 1))]);
    Kinds after = kinds;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        from[static_cast<std::size_t>(tokens[i])] = sources[i];
        after.cells[static_cast<std::size_t>(tokens[i])] = kinds.cells[static_cast<std::size_t>(sources[i])];
    }
    // Planting swaps occupied cells only, so from remains a permutation and the empty cells stay
    // put.
    if (!HasChain(after)) PlantChain(after, from);
    return from;
}

}  // namespace Game::BoardChains
