#pragma once
// The hint: after the player has left the board alone for GameSettings::hintDelay seconds of play,
// one chain that can be collected now gently pulses, until the next touch.
//
// The idle time counts only while a player could be looking for a chain: the level is being
// played, the board is at rest (no collection, fall, reshuffle or chain being drawn), no panel is
// up (panels) and no full-screen ad holds the pointer. Anything else starts the count again, and
// ends a pulse that is showing. Only the tokens' pictures pulse: the tokens, and so what the
// pointer can touch, keep their size.
#include <array>
#include <vector>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/Panel.h"
#include "Scripts/Game/Board.h"
#include "Scripts/Game/TokenView.h"

namespace Game {

class Hint : public Engine::Component {
public:
    // Authored.
    Engine::Handle<Board> board;
    std::vector<Engine::Handle<Engine::UI::Panel>> panels;  // while any is active there is no hint
    float pulseSize = 0.14f;   // the picture grows by this much of its size at the top of a pulse
    float pulsePeriod = 1.1f;  // seconds of one pulse

    // Raised when a hint starts to pulse, with its tokens' cells (column, row), the chain's middle
    // second. Observers only (traces).
    Engine::Event<const std::array<Vector2Int, 3>&> OnShown;

    Hint() = default;
    // A copy has the authored fields and starts idle.
    Hint(const Hint& other);

    bool Showing() const { return showing; }
    const std::array<Engine::Handle<TokenView>, 3>& Tokens() const { return pulsing; }
    float IdleSeconds() const { return idle; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Hint>("Hint", Field("board", &Hint::board), Field("panels", &Hint::panels),
                                      Field("pulseSize", &Hint::pulseSize), Field("pulsePeriod", &Hint::pulsePeriod));
    }

protected:
    void Update() override;
    void OnDisable() override { Stop(); }

private:
    // Whether the player could be looking for a chain now.
    bool Waiting() const;
    void Show(Board& shown);
    void Pulse();
    void Stop();

    std::array<Engine::Handle<TokenView>, 3> pulsing;
    float idle = 0;
    float pulseTime = 0;
    bool showing = false;
};

}  // namespace Game
