/*
 * Turns clicks and keys into changes of the player's options and of the panel's visibility. Awake
 * reads the stored options and wires the buttons, and Start applies them. After that each toggle
 * flips one option, stores the options and calls Apply, which sets the audio and the labels from
 * them again. Opening and closing meet in SetOpen, whether a button or Esc asked.
 */
#include "Scripts/Game/SettingsPanel.h"

#include <array>
#include <utility>

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/Keyboard.h"
#include "Scripts/Utils/Storage.h"

namespace Game {

// Leaves out options and open, which take their defaults: a copy starts closed and reads the
// stored options in its own Awake.
SettingsPanel::SettingsPanel(const SettingsPanel& other)
    : Component(other),
      showAnimation(other.showAnimation),
      panel(other.panel),
      mainPage(other.mainPage),
      howToPlayPage(other.howToPlayPage),
      gearButton(other.gearButton),
      closeButton(other.closeButton),
      soundButton(other.soundButton),
      musicButton(other.musicButton),
      howToPlayButton(other.howToPlayButton),
      backButton(other.backButton),
      soundLabel(other.soundLabel),
      musicLabel(other.musicLabel),
      music(other.music) {}

// Every button of the panel and what it does: one table for subscribing and unsubscribing.
void SettingsPanel::Wire(bool subscribe) {
    // Unsubscribe builds its handler anew from this object and the method, so both passes must
    // read the same pairs.
    const std::array<std::pair<const Engine::Handle<Engine::UI::Button>*, void (SettingsPanel::*)()>, 6> wiring{{
        {&gearButton, &SettingsPanel::Open},
        {&closeButton, &SettingsPanel::Close},
        {&soundButton, &SettingsPanel::ToggleSound},
        {&musicButton, &SettingsPanel::ToggleMusic},
        {&howToPlayButton, &SettingsPanel::OpenHowToPlay},
        {&backButton, &SettingsPanel::CloseHowToPlay},
    }};
    for (const auto& [button, action] : wiring) {
        Engine::UI::Button* found = button->Get();
        // An unset button is skipped, so a panel may leave out some of them.
        if (found == nullptr) continue;
        if (subscribe)
            found->OnClick.Subscribe(Engine::Handler<>(this, action));
        else
            found->OnClick.Unsubscribe(Engine::Handler<>(this, action));
    }
}

void SettingsPanel::Awake() {
    options = Utils::Storage::Read<GameOptions>();
    if (panel) panel->gameObject().SetActive(false);
    Wire(true);
}

// At start the music's source is awake too, wherever it stands in the scene.
void SettingsPanel::Start() { Apply(); }

void SettingsPanel::OnDestroy() { Wire(false); }

void SettingsPanel::Update() {
    // Leaves before any key is read, so an M typed into a text field does not switch the sound.
    if (Engine::UI::Keyboard::Current().TextWanted()) return;
    if (Engine::Input::GetKeyDown(Engine::Key::Escape)) SetOpen(!open);
    if (Engine::Input::GetKeyDown(Engine::Key::M)) ToggleSound();
    if (Engine::Input::GetKeyDown(Engine::Key::F11)) Engine::Application::ToggleFullScreen();
}

void SettingsPanel::SetOpen(bool shown) {
    // A repeated request ends here and starts no second animation.
    if (open == shown) return;
    if (!panel) {
        Engine::Log::Error("SettingsPanel: the panel is not set");
        return;
    }
    // Set only after the panel is known to exist, so a failed call leaves IsOpen as it was.
    open = shown;
    if (shown) ShowHowToPlay(false);
    StartRoutine(AnimatePanel(panel, showAnimation, shown));
}

void SettingsPanel::ToggleSound() {
    options.sound = !options.sound;
    Store();
    Apply();
}

void SettingsPanel::ToggleMusic() {
    options.music = !options.music;
    Store();
    Apply();
}

void SettingsPanel::ShowHowToPlay(bool shown) {
    if (mainPage) mainPage->SetActive(!shown);
    if (howToPlayPage) howToPlayPage->SetActive(shown);
}

void SettingsPanel::Apply() {
    Engine::AudioSystem::Current().SetEffectsMuted(!options.sound);
    if (Engine::AudioSource* source = music.Get()) {
        if (options.music)
            source->Play();
        else
            source->Stop();
    }
    if (soundLabel) soundLabel->text = options.sound ? "Sound: on" : "Sound: off";
    if (musicLabel) musicLabel->text = options.music ? "Music: on" : "Music: off";
}

void SettingsPanel::Store() const { Utils::Storage::Write(options); }

}  // namespace Game
