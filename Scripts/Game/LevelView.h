#pragma once
// The picture of a level, on the root of its template "Prefabs/Levels/Level <number>". Collected
// tokens fill its elements (LevelElement) one at a time in ascending Order; an element whose
// Health reaches 0 is revealed and the next one shown. When the last is revealed the picture
// celebrates and, three seconds later, raises OnRevealed, which completes the level.
//
// Only the current element and the revealed ones are active. The picture owns every fill and
// reveal routine, its elements' included, so destroying it stops them all.
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AudioClip.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/RoutineFrames.h"
#include "Engine/Render/ParticleEffect.h"
#include "Scripts/Game/LevelElement.h"

namespace Game {

class TokenView;

class LevelView : public Engine::Component {
public:
    // Authored.
    Engine::Handle<Engine::ParticleEffect> fillEffect;  // moved to the fill point and played on every fill
    Engine::AssetPtr<Engine::AudioClip> fillSound;      // played on every fill

    // Raised once, three seconds after the last element is revealed.
    Engine::NotCopied<Engine::Event<>> OnRevealed;
    // Raised as each element is revealed, with whether it was the last one. Observers only
    // (traces); the game itself does not listen.
    Engine::NotCopied<Engine::Event<const LevelElement&, bool>> OnElementRevealed;

    // True once every element is revealed (three seconds before OnRevealed).
    bool Revealed() const { return elements.empty(); }
    // The current element's hit point plus a fresh random offset of up to 0.3 in x and in y (two
    // draws of the shared generator, x first). Read it only while Revealed is false.
    Engine::Vector3 CurrentTokenTargetPoint() const;
    // Takes in a token that reached the picture: fades it out and fills the current element by its
    // kind's fillAmount, which has taken effect when this returns.
    void AddToken(TokenView& token);
    // One token's fill. Everything but the waits happens in its first step.
    Engine::Routine Fill(int amount);
    // Makes ready, while the level is built, for `tokens` tokens arriving at least `gapSeconds`
    // apart and filling while the ones before them still do: the frames of their fills and of the
    // reveals, and room in the fill effect for every burst alive at once.
    void ReserveForTokens(Engine::RoutineFrames& frames, int tokens, float gapSeconds);

    LevelElement* CurrentElement() const { return currentElement.Get(); }
    // Not yet revealed, in ascending Order; the first is the current one.
    const std::vector<Engine::Handle<LevelElement>>& Elements() const { return elements; }
    // In the order of revealing.
    const std::vector<Engine::Handle<LevelElement>>& RevealedElements() const { return revealedElements; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<LevelView>("LevelView", Field("fillEffect", &LevelView::fillEffect),
                                           Field("fillSound", &LevelView::fillSound));
    }

protected:
    void Awake() override;

private:
    void Play(const Engine::AssetPtr<Engine::AudioClip>& clip);
    // The ending of a picture whose last element was just revealed.
    Engine::Routine Complete();

    // A copy finds its own elements at its own set-up.
    Engine::NotCopied<Engine::Handle<Engine::AudioSource>> audioSource;
    Engine::NotCopied<std::vector<Engine::Handle<LevelElement>>> elements;
    Engine::NotCopied<Engine::Handle<LevelElement>> currentElement;
    Engine::NotCopied<std::vector<Engine::Handle<LevelElement>>> revealedElements;
};

}  // namespace Game
