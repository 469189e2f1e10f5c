/*
 * Carries a playtest session across two scene loads in variables that belong to no scene object.
 * Open fills the session, Start reads it to set up the controller, Back marks it as returned, and
 * TakeReturned hands it over and empties the slot.
 */
#include "Scripts/Game/Tools/Playtest.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "Engine/Assets/Scene.h"
#include "Engine/Core/Log.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/Level.h"

namespace Game::Tools {
namespace {

std::optional<PlaytestSession> current;
// True only between Back and the next TakeReturned or Open, which keeps a session still being
// played from being taken.
bool returned = false;

}  // namespace

bool Playtest::Open(PlaytestSession session) {
    current = std::move(session);
    returned = false;
    if (Engine::SceneManager::LoadScene(SCENE)) return true;
    // No playtest scene will read the session now, so it must not linger in Current.
    current.reset();
    return false;
}

const std::optional<PlaytestSession>& Playtest::Current() { return current; }

std::optional<PlaytestSession> Playtest::TakeReturned() {
    if (!returned) return std::nullopt;
    returned = false;
    return std::exchange(current, std::nullopt);
}

void Playtest::Back() {
    // Without a session there is nothing to hand back, so TakeReturned will give none.
    returned = current.has_value();
    Engine::SceneManager::LoadScene(BUILDER_SCENE);
}

void Playtest::Start() {
    // The click handler holds a handle and tests it, rather than relying on a bare this pointer.
    const Engine::Handle<Playtest> self(this);
    if (backButton)
        backButton->OnClick.Subscribe([self] {
            if (self) self->Back();
        });
    GameManager* manager = GameManager::Instance();
    if (!current || !current->board || manager == nullptr) {
        Engine::Log::Error("Playtest: no board to play or no game controller; back to the builder");
        return Back();
    }
    // Progress storing is turned off and the level chosen before StartGame, so that the run starts
    // under both settings.
    manager->SetStoresProgress(false);
    auto level = std::make_shared<Level>();
    level->number = current->pictureLevel;
    level->board = current->board;
    manager->PlayOnly(level);
    try {
        manager->StartGame();
    } catch (const std::exception& error) {  // no picture for that level
        Engine::Log::Error(fmt::format("Playtest: {0}; back to the builder", error.what()));
        Back();
    }
}

}  // namespace Game::Tools
