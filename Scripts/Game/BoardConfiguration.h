#pragma once
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/Fields.h"
#include "Scripts/Game/CellPosition.h"
#include "Scripts/Game/Token.h"

namespace Game {

// A board layout: its size, the kinds new tokens are drawn from and the tokens placed at the start.
struct BoardConfiguration : Engine::Asset {
    // The sides a layout may have, in cells. Layouts are files anyone can edit: a side much beyond
    // this would cost gigabytes of grid, or overflow the row count. The board refuses a layout
    // outside them and the board builder does not load one.
    static constexpr int MIN_SIDE = 1;
    static constexpr int MAX_SIDE = 32;
    static constexpr bool FitsSide(int side) { return side >= MIN_SIDE && side <= MAX_SIDE; }
    bool HasPlayableSize() const { return FitsSide(width) && FitsSide(height); }
    // How messages name the layout: its resource path, or its name when it was made in code.
    const std::string& DisplayName() const { return Path().empty() ? Name() : Path(); }

    int width = 0;
    // Rows shown; the grid holds twice as many, the upper half for the tokens that drop in.
    int height = 0;
    std::vector<Engine::AssetPtr<Token>> possibleTokens;
    // Placed in list order when the board is built.
    std::vector<CellPosition> cells;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<BoardConfiguration>("BoardConfiguration", Field("width", &BoardConfiguration::width),
                                                    Field("height", &BoardConfiguration::height),
                                                    Field("possibleTokens", &BoardConfiguration::possibleTokens),
                                                    Field("cells", &BoardConfiguration::cells));
    }
};

}  // namespace Game
