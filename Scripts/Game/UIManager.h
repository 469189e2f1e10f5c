#pragma once
// The phase panels: the start panel, the level-complete panel and the level-failed panel follow
// the game phase, and their play and retry buttons start the next level.
//
// The start panel shows from creation until the first level begins; each later panel shows from
// the change into its phase until the next change to Playing. Panels fade in while settling from
// 1.3x to 1x and fade out growing back to 1.3x (CurveAnimation, AnimatePanel); a hidden panel ends
// inactive. prevPhase is the one piece of history needed to know which panel a change to Playing
// hides.
#include <vector>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Panel.h"
#include "Scripts/Game/CurveAnimation.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/GamePhase.h"

namespace Game {

class UIManager : public Engine::Component {
public:
    // Authored.
    CurveAnimation showAnimation;
    Engine::Handle<Engine::UI::Panel> levelCompletePanel;
    Engine::Handle<Engine::UI::Panel> levelFailedPanel;
    Engine::Handle<Engine::UI::Panel> startPanel;
    Engine::Handle<Engine::UI::Button> retryButton;
    std::vector<Engine::Handle<Engine::UI::Button>> playButtons;  // every button that starts play

    // What one change of phase does to the panels.
    enum class PanelChange { None, ShowLevelFailed, ShowLevelComplete, HideLevelComplete, HideStart, HideLevelFailed };
    // The panel table: the change for a new phase after prevPhase.
    static PanelChange ChangeFor(GamePhase phase, GamePhase prevPhase);

    GamePhase PrevPhase() const { return prevPhase; }

    void OnPhaseChanged(GamePhase phase);
    // Both start the next level, once: while a level is being played (a panel still fading out)
    // a press does nothing, and presses count again when the next panel is up.
    void OnPlayClick();
    void OnRetryClick();
    // Starts the show or hide animation of one panel; the routine belongs to this component.
    void SetShowPanel(const Engine::Handle<Engine::UI::Panel>& panel, bool shown);

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<UIManager>(
            "UIManager", Field("showAnimation", &UIManager::showAnimation),
            Field("levelCompletePanel", &UIManager::levelCompletePanel),
            Field("levelFailedPanel", &UIManager::levelFailedPanel), Field("startPanel", &UIManager::startPanel),
            Field("retryButton", &UIManager::retryButton), Field("playButtons", &UIManager::playButtons));
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void SetActive(const Engine::Handle<Engine::UI::Panel>& panel, bool active);
    void StartNextLevel();

    // A copy follows the phase from its own set-up on and wires its own buttons there.
    Engine::NotCopied<GamePhase, GamePhase::MainMenu> prevPhase;
    // The controller whose phase this follows, to unsubscribe from.
    Engine::NotCopied<Engine::Handle<GameManager>> manager;
};

}  // namespace Game
