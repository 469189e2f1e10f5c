#include "Scripts/Game/Hint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/PointerCapture.h"
#include "Scripts/Game/GameManager.h"

namespace Game {

Hint::Hint(const Hint& other)
    : Component(other),
      board(other.board),
      panels(other.panels),
      pulseSize(other.pulseSize),
      pulsePeriod(other.pulsePeriod) {}

bool Hint::Waiting() const {
    const GameManager* manager = GameManager::Instance();
    const Board* shown = board.Get();
    if (manager == nullptr || shown == nullptr || manager->Phase().Value() != GamePhase::Playing) return false;
    if (shown->IsApplyingSelection() || shown->HasFallingPieces() || shown->IsReshuffling() ||
        !shown->Selection().empty())
        return false;
    // A finger resting on the board is a touch too, even one that has not found a token yet.
    if (Engine::Input::PointerHeld() || Engine::Input::TouchCount() > 0 || Engine::PointerCapture::Any()) return false;
    return std::none_of(panels.begin(), panels.end(),
                        [](const auto& panel) { return panel && panel->gameObject().ActiveInHierarchy(); });
}

void Hint::Update() {
    if (!Waiting()) {
        idle = 0;
        Stop();
        return;
    }
    idle += Engine::Time::DeltaTime();
    if (showing) {
        Pulse();
        return;
    }
    if (idle >= GameManager::CurrentSettings()->hintDelay) Show(*board);
}

void Hint::Show(Board& shown) {
    const BoardChains::Kinds& kinds = shown.VisibleKinds();
    const auto chain = BoardChains::FindChain(kinds);
    if (!chain) return;  // the board reshuffles a board without one as it comes to rest
    std::array<Vector2Int, 3> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = {(*chain)[i] % kinds.columns, (*chain)[i] / kinds.columns};
        pulsing[i] = shown.TokenAt(cells[i]);
    }
    showing = true;
    pulseTime = 0;
    OnShown.Raise(cells);
}

// A soft swell from the picture's size and back, starting from rest so the hint fades in.
void Hint::Pulse() {
    pulseTime += Engine::Time::DeltaTime();
    const float phase = pulsePeriod > 0 ? pulseTime / pulsePeriod : 0;
    const float factor = 1 + pulseSize * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * phase));
    for (const auto& token : pulsing)
        if (TokenView* view = token.Get()) view->SetPulse(factor);
}

void Hint::Stop() {
    if (!showing) return;
    showing = false;
    for (auto& token : pulsing) {
        if (TokenView* view = token.Get()) view->SetPulse(1);
        token = {};
    }
}

}  // namespace Game
