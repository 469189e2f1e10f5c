// The board's hand-offs: what a touch meets when the board cannot take it, and the chain a player
// still holds when the level ends under it.
#include "Engine/Physics/Physics2D.h"
#include "Scripts/Game/Board.h"

namespace Game {

// The rings and the dimming of a chain would otherwise stay under the level's panel: nothing takes
// the pointer again before the next board is built.
void Board::DropHeldChain() {
    if (isApplyingSelection || selection.empty()) return;
    ClearSelection();
}

// Silence reads as a broken screen; a nudge says "not now" without touching the chain, the grid or
// the collection.
void Board::AnswerIgnoredTouch() {
    if (!IsTouchingBoard()) {
        nudged = nullptr;
        return;
    }
    const int found = Engine::Physics2D::OverlapCircle(GetWorldPointerPosition(), touchRadius, colliderBuffer);
    for (int i = 0; i < found; ++i) {
        TokenView* token = colliderBuffer[static_cast<std::size_t>(i)]->gameObject().GetComponent<TokenView>();
        if (token == nullptr || !token->IsOnBoard() || !token->Config() || token->Config()->isStatic) continue;
        if (nudged.Get() == token) return;
        token->Nudge();
        nudged = token;
        return;
    }
}

}  // namespace Game
