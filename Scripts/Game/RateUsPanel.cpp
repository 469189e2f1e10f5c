/*
 * Asks for a rating after every so many completed levels. A change to LevelCompleted leads through
 * TryShowRateUs and IsDue to the animated panel; a star click records the answer and may open the
 * store page, while the later button only closes the panel. Awake makes the subscriptions and
 * OnDestroy removes the same ones.
 */
#include "Scripts/Game/RateUsPanel.h"

#include <fmt/format.h>

#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameManager.h"

namespace Game {

namespace {
// Longer than any real package name; keeps a tampered setting from making a huge URL.
constexpr std::size_t MaxIdentifierLength = 255;

// Spelled out as ASCII ranges, so the answer does not depend on the locale.
bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

bool RateUsPanel::IsDue(const GameSave& save, int every) {
    // Also keeps the remainder below from dividing by 0. With every at 5, 10 completed levels are
    // due and 12 are not; 0 levels are ruled out by the >= test, since 0 % 5 is 0 as well.
    if (save.rated || every < 1) return false;
    return save.levelsCompleted >= every && save.levelsCompleted % every == 0;
}

bool RateUsPanel::IsPlainPackageName(std::string_view identifier) {
    if (identifier.empty() || identifier.size() > MaxIdentifierLength) return false;
    // True while the current part has no character yet. In "a..b" the second dot finds it true and
    // fails, and "a." ends with it true and fails; "a.b" passes, and so does a name without dots.
    bool partEmpty = true;
    for (const char c : identifier) {
        if (c == '.') {
            if (partEmpty) return false;
            partEmpty = true;
        } else if (IsNameCharacter(c)) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

std::optional<std::string> RateUsPanel::StoreUrl(std::string_view identifier) {
    if (!IsPlainPackageName(identifier)) {
        Engine::Log::Error(fmt::format(
            "Rate prompt: the application identifier \"{0}\" is not a plain package name; the store page is not opened",
            identifier));
        return std::nullopt;
    }
    // The name holds only letters, digits, underscores and dots by now, so it needs no escaping in
    // the URL.
    return std::string(StorePrefix) + std::string(identifier);
}

void RateUsPanel::Awake() {
    if (showEveryNLevels < 1)
        Engine::Log::Error(
            fmt::format("RateUsPanel: showEveryNLevels is {0}; it must be at least 1, so the prompt never shows",
                        showEveryNLevels));
    if (GameManager* found = GameManager::Instance()) {
        manager = found;
        found->Phase().Subscribe(Engine::Handler<GamePhase>(this, &RateUsPanel::OnPhaseChanged), false);
    } else {
        Engine::Log::Error("RateUsPanel: there is no GameManager in the scene; the prompt never shows");
    }
    starHandlers.clear();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const int rating = static_cast<int>(i) + 1;
        Engine::Handler<> handler([this, rating] { OnRateUsClick(rating); });
        // Kept so that OnDestroy can unsubscribe the very same handler. An unset star gets an
        // entry too, which keeps the indexes of stars and starHandlers in step.
        starHandlers.push_back(handler);
        if (stars[i]) stars[i]->OnClick.Subscribe(handler);
    }
    if (laterButton) laterButton->OnClick.Subscribe(Engine::Handler<>(this, &RateUsPanel::OnLaterClick));
    if (panel) panel->gameObject().SetActive(false);
}

void RateUsPanel::OnDestroy() {
    if (GameManager* found = manager.Get())
        found->Phase().Unsubscribe(Engine::Handler<GamePhase>(this, &RateUsPanel::OnPhaseChanged));
    for (std::size_t i = 0; i < stars.size() && i < starHandlers.size(); ++i)
        if (stars[i]) stars[i]->OnClick.Unsubscribe(starHandlers[i]);
    if (laterButton) laterButton->OnClick.Unsubscribe(Engine::Handler<>(this, &RateUsPanel::OnLaterClick));
}

void RateUsPanel::OnPhaseChanged(GamePhase phase) {
    if (phase == GamePhase::LevelCompleted) TryShowRateUs();
}

void RateUsPanel::TryShowRateUs() {
    GameManager* found = GameManager::Instance();
    if (found == nullptr) return;
    if (IsDue(found->Save(), showEveryNLevels)) SetShowPanel(true);
}

void RateUsPanel::OnLaterClick() { SetShowPanel(false); }

void RateUsPanel::OnRateUsClick(int rating) {
    if (GameManager* found = GameManager::Instance()) {
        // Saved for low ratings as well, and before the store opens. The phase subscription lives
        // on until OnDestroy, but IsDue now refuses.
        found->Save().rated = true;
        found->SaveGame();
    }
    // Hides this whole object at once, without the closing animation that the later button plays.
    gameObject().SetActive(false);
    if (rating > HighestUnopenedRating && Engine::Application::Platform() == Engine::RuntimePlatform::Android)
        if (const auto url = StoreUrl(Engine::Application::Identifier())) Engine::Application::OpenURL(*url);
}

void RateUsPanel::SetShowPanel(bool shown) {
    if (!panel) {
        Engine::Log::Error("RateUsPanel: the prompt's panel is not set");
        return;
    }
    StartRoutine(AnimatePanel(panel, showAnimation, shown));
}

}  // namespace Game
