#pragma once
// The rate prompt: every showEveryNLevels completed levels, until the player rates, a row of stars
// and a "later" button appear over the level-complete panel. Any star stores the rating for good;
// four or more on Android also open the game's store page.
//
// The component sits on an object of its own above `panel`: a star deactivates that object at once,
// which also stops a show animation still running, while the panel alone is shown and hidden.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Panel.h"
#include "Scripts/Game/CurveAnimation.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/GamePhase.h"
#include "Scripts/Game/GameSave.h"

namespace Game {

class RateUsPanel : public Engine::Component {
public:
    // Authored.
    CurveAnimation showAnimation;
    int showEveryNLevels = 10;                              // at least 1
    std::vector<Engine::Handle<Engine::UI::Button>> stars;  // the star at position i (from 1) rates i
    Engine::Handle<Engine::UI::Button> laterButton;
    Engine::Handle<Engine::UI::Panel> panel;

    static constexpr std::string_view StorePrefix = "market://details?id=";
    static constexpr int HighestUnopenedRating = 3;  // ratings above this open the store page

    // Whether a record is due for the prompt: not rated, and a whole multiple of every (at least
    // one multiple) completed. An `every` below 1 is never due.
    static bool IsDue(const GameSave& save, int every);
    // The store page of an application identifier, or none, with an error line, when the
    // identifier is not a plain package name (letters, digits and underscores in dot-separated
    // parts), since it goes into a URL that the platform opens.
    static std::optional<std::string> StoreUrl(std::string_view identifier);
    static bool IsPlainPackageName(std::string_view identifier);

    void OnPhaseChanged(GamePhase phase);
    // Shows the prompt when it is due.
    void TryShowRateUs();
    void OnRateUsClick(int rating);
    void OnLaterClick();
    // Starts the show or hide animation of `panel`; the routine belongs to this component.
    void SetShowPanel(bool shown);

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<RateUsPanel>(
            "RateUsPanel", Field("showAnimation", &RateUsPanel::showAnimation),
            Field("showEveryNLevels", &RateUsPanel::showEveryNLevels), Field("stars", &RateUsPanel::stars),
            Field("laterButton", &RateUsPanel::laterButton), Field("panel", &RateUsPanel::panel));
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // A copy wires its own buttons at its own set-up.
    Engine::NotCopied<Engine::Handle<GameManager>> manager;
    // One click handler per star, kept to unsubscribe with.
    Engine::NotCopied<std::vector<Engine::Handler<>>> starHandlers;
};

}  // namespace Game
