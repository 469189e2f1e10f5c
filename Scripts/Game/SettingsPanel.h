#pragma once
// The settings panel: opened by the gear button on the play screen (or Esc on a desktop), it
// switches the sound and the music and shows a short page on how to play. The choices are the
// player's GameOptions, read at set-up and stored at every change.
//
// Keys on a desktop: Esc opens and closes the panel, M switches the sound, F11 the full screen.
// Keys are not read while a text field takes typing. The panel comes and goes like the phase
// panels (AnimatePanel); it always opens on its first page.
#include "Engine/Assets/Fields.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/Panel.h"
#include "Scripts/Game/CurveAnimation.h"
#include "Scripts/Game/GameOptions.h"

namespace Game {

class SettingsPanel : public Engine::Component {
public:
    // Authored.
    CurveAnimation showAnimation;
    Engine::Handle<Engine::UI::Panel> panel;
    Engine::Handle<Engine::GameObject> mainPage;
    Engine::Handle<Engine::GameObject> howToPlayPage;
    Engine::Handle<Engine::UI::Button> gearButton;
    Engine::Handle<Engine::UI::Button> closeButton;
    Engine::Handle<Engine::UI::Button> soundButton;
    Engine::Handle<Engine::UI::Button> musicButton;
    Engine::Handle<Engine::UI::Button> howToPlayButton;
    Engine::Handle<Engine::UI::Button> backButton;
    Engine::Handle<Engine::UI::Label> soundLabel;
    Engine::Handle<Engine::UI::Label> musicLabel;
    Engine::Handle<Engine::AudioSource> music;  // a looping source

    SettingsPanel() = default;
    // A copy has the authored fields and wires its own buttons at its own set-up.
    SettingsPanel(const SettingsPanel& other);

    bool IsOpen() const { return open; }
    const GameOptions& Options() const { return options; }

    void SetOpen(bool shown);
    void ToggleSound();
    void ToggleMusic();
    void ShowHowToPlay(bool shown);

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<SettingsPanel>(
            "SettingsPanel", Field("showAnimation", &SettingsPanel::showAnimation),
            Field("panel", &SettingsPanel::panel), Field("mainPage", &SettingsPanel::mainPage),
            Field("howToPlayPage", &SettingsPanel::howToPlayPage), Field("gearButton", &SettingsPanel::gearButton),
            Field("closeButton", &SettingsPanel::closeButton), Field("soundButton", &SettingsPanel::soundButton),
            Field("musicButton", &SettingsPanel::musicButton),
            Field("howToPlayButton", &SettingsPanel::howToPlayButton), Field("backButton", &SettingsPanel::backButton),
            Field("soundLabel", &SettingsPanel::soundLabel), Field("musicLabel", &SettingsPanel::musicLabel),
            Field("music", &SettingsPanel::music));
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Wire(bool subscribe);
    void Open() { SetOpen(true); }
    void Close() { SetOpen(false); }
    void OpenHowToPlay() { ShowHowToPlay(true); }
    void CloseHowToPlay() { ShowHowToPlay(false); }
    // Makes the sound, the music and the labels follow the options.
    void Apply();
    void Store() const;

    GameOptions options;
    bool open = false;
};

}  // namespace Game
