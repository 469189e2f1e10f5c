// The board's reshuffle: a board at rest without a chain of three moves its tokens, gliding, so
// that one exists.
#include "Scripts/Game/Board.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Scripts/Game/BoardChains.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/TokenView.h"

namespace Game {

const BoardChains::Kinds& Board::VisibleKinds() {
    BoardChains::Kinds& kinds = visibleKinds;
    kinds.columns = columns;
    kinds.rows = currentConfiguration && columns > 0 ? std::min<int>(currentConfiguration->height, rows) : 0;
    kinds.cells.assign(static_cast<std::size_t>(kinds.columns) * static_cast<std::size_t>(kinds.rows), nullptr);
    for (int y = 0; y < kinds.rows; ++y)
        for (int x = 0; x < kinds.columns; ++x) {
            const TokenView* token = TokenAt({x, y});
            const Token* kind = token && token->IsOnBoard() && token->Config() ? token->Config().get() : nullptr;
            if (kind && !kind->isStatic) kinds.cells[static_cast<std::size_t>(y * columns + x)] = kind;
        }
    return kinds;
}

// Once per rest in play: a player on a board without a chain could only wait.
void Board::CheckForChain() {
    if (!chainCheckDue || isApplyingSelection || hasFallingPieces || IsReshuffling() || !selection.empty()) return;
    // A board left empty (no layout, or one of no playable size) has said why already.
    if (!currentConfiguration || columns == 0) return;
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->Phase().Value() != GamePhase::Playing) return;
    chainCheckDue = false;
    if (!BoardChains::HasChain(VisibleKinds())) Reshuffle(true);
}

void Board::Reshuffle(bool glide) {
    const BoardChains::Kinds kinds = VisibleKinds();
    if (!BoardChains::CanHoldChain(kinds)) {
        if (!reportedNoRoom)
            Engine::Log::Warning(
                fmt::format("Board layout \"{0}\": its tokens can hold no chain of three; it is not "
                            "reshuffled",
                            currentConfiguration->DisplayName()));
        reportedNoRoom = true;
        return;
    }
    const std::vector<int> from = BoardChains::Reshuffle(kinds);
    const auto cellOf = [&](int index) { return Vector2Int{index % columns, index / columns}; };
    std::vector<TokenView*> before(from.size(), nullptr);
    std::vector<Engine::Vector3> restAt(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (kinds.cells[i] == nullptr) continue;
        before[i] = TokenAt(cellOf(static_cast<int>(i)));
        restAt[i] = before[i]->ComputedPosition();
    }
    // Every cell that changes is emptied first: a token may move into a cell another is leaving.
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i] != static_cast<int>(i)) Cell(cellOf(static_cast<int>(i))) = nullptr;
    glides.clear();
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == static_cast<int>(i)) continue;
        TokenView& token = *before[static_cast<std::size_t>(from[i])];
        token.SetPosition(cellOf(static_cast<int>(i)));
        Cell(token.Position()) = token;
        // It takes the place of the token that rested there, so it rests there too.
        token.SetComputedPosition(restAt[i]);
        if (glide)
            glides.emplace_back(token, token.gameObject().LocalPosition());
        else
            token.gameObject().SetLocalPosition(restAt[i]);
    }
    glideElapsed = 0;
    OnReshuffled.Raise();
}

void Board::Glide() {
    if (glides.empty()) return;
    glideElapsed += Engine::Time::DeltaTime();
    const float t = std::clamp(glideElapsed / ReshuffleSeconds, 0.0f, 1.0f);
    const float eased = t * t * (3 - 2 * t);
    for (const auto& [handle, from] : glides)
        if (TokenView* token = handle.Get())
            token->gameObject().SetLocalPosition(from + (token->ComputedPosition() - from) * eased);
    if (t >= 1) glides.clear();
}

}  // namespace Game
