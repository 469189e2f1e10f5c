/*
 * Subscribes one handler to the buttons found at set-up, and takes it off again when the component
 * is destroyed.
 */
#include "Scripts/Game/ButtonClicks.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"

namespace Game {

void ButtonClicks::Awake() {
    source = gameObject().GetComponent<Engine::AudioSource>();
    if (!source) Engine::Log::Error("ButtonClicks: there is no AudioSource on its object; buttons click silently");
    for (Engine::UI::Button* button : gameObject().GetComponentsInChildren<Engine::UI::Button>(true)) {
        buttons.emplace_back(button);
        button->OnClick.Subscribe(Engine::Handler<>(this, &ButtonClicks::OnClick));
    }
}

void ButtonClicks::OnDestroy() {
    // A button may be gone before this component, so its handle is tested first.
    for (const auto& button : buttons)
        if (button) button->OnClick.Unsubscribe(Engine::Handler<>(this, &ButtonClicks::OnClick));
}

void ButtonClicks::OnClick() {
    // Without a source or a clip the click passes silently.
    if (Engine::AudioSource* playing = source.Get(); playing && clickSound) playing->PlayOneShot(*clickSound);
}

}  // namespace Game
