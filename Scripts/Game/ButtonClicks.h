#pragma once
// The click sound of every button of the interface: the buttons under this component's object,
// inactive ones included, found once at set-up, play clickSound from this object's audio source
// when clicked. A button with nothing to do for it still clicks; one that cannot react does not.
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Handle.h"
#include "Engine/UI/Button.h"

namespace Game {

class ButtonClicks : public Engine::Component {
public:
    // Authored.
    Engine::AssetPtr<Engine::AudioClip> clickSound;

    ButtonClicks() = default;
    // A copy has the authored fields and finds its own buttons at its own set-up.
    ButtonClicks(const ButtonClicks& other) : Component(other), clickSound(other.clickSound) {}

    // The buttons that click.
    int ButtonCount() const { return static_cast<int>(buttons.size()); }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<ButtonClicks>("ButtonClicks", Field("clickSound", &ButtonClicks::clickSound));
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();

    std::vector<Engine::Handle<Engine::UI::Button>> buttons;
    Engine::Handle<Engine::AudioSource> source;
};

}  // namespace Game
