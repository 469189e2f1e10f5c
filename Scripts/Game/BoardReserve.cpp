// What collecting a chain needs, made while the level is built so that play takes nothing from the
// heap for it.
#include "Scripts/Game/Board.h"
#include "Scripts/Game/TokenView.h"

namespace Game {

void Board::ReserveForChain(Engine::RoutineFrames& frames, int chain) {
    // The chain's replacements join the board while the chain flies, and the last of it fades
    // while the next one does.
    gameObject().ReserveChildren(static_cast<std::size_t>(gameObject().ChildCount() + 2 * chain));
    frames.Add(ApplySelection());
    for (int i = 0; i < chain; ++i) frames.Add(MoveTokenToLevel({}));
    // Every token fades with the same routine, so any one of them makes its frames; the last of a
    // chain may still fade as the next chain arrives.
    TokenView* any = tokens.empty() ? nullptr : tokens.front().Get();
    if (any == nullptr) return;
    for (int i = 0; i < 2 * chain; ++i) frames.Add(any->FadeOutRoutine());
}

}  // namespace Game
