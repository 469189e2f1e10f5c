/*
 * Translates changes of the game phase into panel animations and button clicks into starts of the
 * next level. Awake subscribes to the controller's phase and the buttons and puts the panels in
 * their first state. From then on OnPhaseChanged asks ChangeFor what to do and passes the panel to
 * SetShowPanel. Clicks only ask the controller to start; the panels react to the phase change that
 * follows. OnDestroy undoes the subscriptions.
 */
#include "Scripts/Game/UIManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameManager.h"

namespace Game {

// The new phase alone decides what to show. Only a change to Playing looks at prevPhase, because
// the panel to hide depends on where the game came from: Playing after LevelFailed gives
// HideLevelFailed.
UIManager::PanelChange UIManager::ChangeFor(GamePhase phase, GamePhase prevPhase) {
    switch (phase) {
        case GamePhase::LevelFailed: return PanelChange::ShowLevelFailed;
        case GamePhase::LevelCompleted: return PanelChange::ShowLevelComplete;
        case GamePhase::Playing:
            switch (prevPhase) {
                case GamePhase::LevelCompleted: return PanelChange::HideLevelComplete;
                case GamePhase::MainMenu: return PanelChange::HideStart;
                case GamePhase::LevelFailed: return PanelChange::HideLevelFailed;
                case GamePhase::Playing: return PanelChange::None;
            }
            return PanelChange::None;
        case GamePhase::MainMenu: return PanelChange::None;
    }
    // Reached only by a phase value outside the cases above, which leaves the panels alone.
    return PanelChange::None;
}

void UIManager::Awake() {
    if (GameManager* found = GameManager::Instance()) {
        // Kept so that OnDestroy unsubscribes from this same controller, even if Instance gives
        // another by then.
        manager = found;
        found->Phase().Subscribe(Engine::Handler<GamePhase>(this, &UIManager::OnPhaseChanged), false);
    } else {
        Engine::Log::Error("UIManager: there is no GameManager in the scene; the panels will not follow the game");
    }
    // The first state is set directly, without animation. This also runs when no controller was
    // found, so the start panel shows either way.
    SetActive(levelCompletePanel, false);
    SetActive(levelFailedPanel, false);
    SetActive(startPanel, true);
    for (const auto& button : playButtons)
        if (button) button->OnClick.Subscribe(Engine::Handler<>(this, &UIManager::OnPlayClick));
    if (retryButton) retryButton->OnClick.Subscribe(Engine::Handler<>(this, &UIManager::OnRetryClick));
}

// Each Unsubscribe names the same object and method as its Subscribe in Awake, so a subscription
// added there needs its counterpart here.
void UIManager::OnDestroy() {
    // The controller and the buttons may outlive this component for the rest of the frame.
    if (GameManager* found = manager.Get())
        found->Phase().Unsubscribe(Engine::Handler<GamePhase>(this, &UIManager::OnPhaseChanged));
    for (const auto& button : playButtons)
        if (button) button->OnClick.Unsubscribe(Engine::Handler<>(this, &UIManager::OnPlayClick));
    if (retryButton) retryButton->OnClick.Unsubscribe(Engine::Handler<>(this, &UIManager::OnRetryClick));
}

void UIManager::SetActive(const Engine::Handle<Engine::UI::Panel>& panel, bool active) {
    // A panel that is not set is skipped silently here, while SetShowPanel logs an error for it.
    if (!panel) return;
    panel->gameObject().SetActive(active);
    panel->HoldPointer(active);
}

void UIManager::OnPhaseChanged(GamePhase phase) {
    // ChangeFor must see the old prevPhase, so it is updated only at the end. Were it set first,
    // every change to Playing would look like Playing after Playing and hide nothing.
    switch (ChangeFor(phase, prevPhase)) {
        case PanelChange::ShowLevelFailed: SetShowPanel(levelFailedPanel, true); break;
        case PanelChange::ShowLevelComplete: SetShowPanel(levelCompletePanel, true); break;
        case PanelChange::HideLevelComplete: SetShowPanel(levelCompletePanel, false); break;
        case PanelChange::HideStart: SetShowPanel(startPanel, false); break;
        case PanelChange::HideLevelFailed: SetShowPanel(levelFailedPanel, false); break;
        case PanelChange::None: break;
    }
    prevPhase = phase;
}

void UIManager::OnPlayClick() { StartNextLevel(); }

void UIManager::OnRetryClick() { StartNextLevel(); }

void UIManager::StartNextLevel() {
    GameManager* found = GameManager::Instance();
    // A panel can still be pressed while it fades out; a second press then would begin the level
    // again, ask for another interstitial, and in the shuffled levels swap the level.
    if (found == nullptr || found->Phase().Value() == GamePhase::Playing) return;
    found->StartGame();
}

void UIManager::SetShowPanel(const Engine::Handle<Engine::UI::Panel>& panel, bool shown) {
    if (!panel) {
        Engine::Log::Error("UIManager: a panel to show or hide is not set");
        return;
    }
    // Showing and hiding share the one showAnimation, and shown picks the direction.
    StartRoutine(AnimatePanel(panel, showAnimation, shown));
}

}  // namespace Game
