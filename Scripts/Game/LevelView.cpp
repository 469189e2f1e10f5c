/*
 * Turns arriving tokens into progress through a queue of elements. AddToken starts Fill, which
 * takes points from the front element; at 0 that element moves from elements to revealedElements
 * and the next one is activated, or Complete runs when none is left. Awake builds the queue, so it
 * comes before any fill or ReserveForTokens. The steps between waits run in one go, so tokens that
 * overlap in time still see a consistent queue.
 */
#include "Scripts/Game/LevelView.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/ParticleEffect.h"
#include "Scripts/Game/GameManager.h"
#include "Scripts/Game/LevelElement.h"
#include "Scripts/Game/TokenView.h"

namespace Game {

namespace {
constexpr float TargetSpread = 0.3f;
constexpr float FillPause = 0.5f;
constexpr float CelebrationTime = 3.0f;
}  // namespace

void LevelView::Awake() {
    for (LevelElement* element : gameObject().GetComponentsInChildren<LevelElement>(true))
        elements.emplace_back(element);
    // Elements with equal Order keep the sequence in which they were found, so the filling order
    // is the same on every run.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
    for (const auto& element : elements) {
        element->TakeMaterial();
        element->gameObject().SetActive(false);
    }
    revealedElements.reserve(elements.size());  // a reveal in play then allocates nothing
    audioSource = gameObject().GetComponent<Engine::AudioSource>();
    if (elements.empty()) {
        // Nothing to fill would leave the level unfinishable; end it the way a full picture ends.
        Engine::Log::Error(
            fmt::format("Level picture \"{0}\" has no elements; it counts as complete", gameObject().Name()));
        StartRoutine(Complete());
        return;
    }
    currentElement = elements.front();
    currentElement->gameObject().SetActive(true);
}

Engine::Vector3 LevelView::CurrentTokenTargetPoint() const {
    Engine::Vector3 point = currentElement ? currentElement->HitPoint()->Position() : gameObject().Position();
    point.x += Engine::Random::Range(-TargetSpread, TargetSpread);
    point.y += Engine::Random::Range(-TargetSpread, TargetSpread);
    return point;
}

void LevelView::AddToken(TokenView& token) {
    token.FadeOut();
    // A token without a Config fills by 0: the effect and sound still play, but no points are used
    // up.
    StartRoutine(Fill(token.Config() ? token.Config()->fillAmount : 0));
}

void LevelView::ReserveForTokens(Engine::RoutineFrames& frames, int tokens, float gapSeconds) {
    for (int i = 0; i < tokens; ++i) frames.Add(Fill(0));
    if (LevelElement* element = currentElement.Get()) {
        // A token's fill runs two routines, the picture's and the element's, so both are reserved
        // per token. The current element stands in for the others, as they all run the same
        // routines.
        for (int i = 0; i < tokens; ++i) frames.Add(element->Fill(0));
        for (std::size_t i = 0; i < elements.size(); ++i) frames.Add(element->Reveal());
    }
    frames.Add(Complete());
    if (Engine::ParticleEffect* effect = fillEffect.Get()) {
        // Each token bursts once and a burst lives `lifetime`; two more for arrivals that share a
        // frame at either end of that span.
        const float perLife =
            gapSeconds > 0 ? std::ceil(effect->lifetime / gapSeconds) + 2 : static_cast<float>(tokens);
        // With a lifetime of 1 s and a gap of 0.3 s, perLife is ceil(3.33) + 2 = 6, so 20 tokens
        // reserve 6 bursts and 4 tokens reserve 4. A gap of 0 reserves one per token.
        effect->ReserveBursts(static_cast<int>(std::min(perLife, static_cast<float>(tokens))));
    }
}

Engine::Routine LevelView::Fill(int amount) {
    LevelElement* current = currentElement.Get();
    if (elements.empty() || current == nullptr) co_return;
    if (Engine::ParticleEffect* effect = fillEffect.Get()) {
        effect->gameObject().SetPosition(CurrentTokenTargetPoint());
        effect->Play();
    }
    Play(fillSound);
    LevelElement& element = *current;
    // The element's first step has lowered Health by the time the next line reads it. Points
    // beyond what is left are dropped, not carried over: 30 left and 40 arriving ends this element
    // and leaves the next one untouched.
    StartRoutine(element.Fill(amount));
    if (element.Health() > 0) {
        co_await Engine::WaitForSeconds{FillPause};
        co_return;
    }
    StartRoutine(element.Reveal());
    // Copied before the erase, which removes only the handle; the element reference stays good for
    // the event below.
    revealedElements.push_back(elements.front());
    elements.erase(elements.begin());
    currentElement = elements.empty() ? Engine::Handle<LevelElement>() : elements.front();
    // Raised after the queue has moved on, so observers already see the next element as
    // CurrentElement, or null after the last.
    OnElementRevealed.Raise(element, elements.empty());
    if (LevelElement* next = currentElement.Get()) {
        Play(GameManager::CurrentSettings()->elementRevealSound);
        next->gameObject().SetActive(true);
        co_await Engine::WaitForSeconds{FillPause};
        co_return;
    }
    StartRoutine(Complete());
}

Engine::Routine LevelView::Complete() {
    Play(GameManager::CurrentSettings()->levelCompletedSound);
    // Holds the last element too, since Fill adds it before starting this routine. For a picture
    // without elements the list is empty, and only the sound, the waits and OnRevealed remain.
    for (const auto& element : revealedElements)
        if (element) element->Celebrate();
    co_await Engine::WaitForSeconds{CelebrationTime};
    OnRevealed.Raise();
    co_await Engine::WaitForSeconds{FillPause};
}

void LevelView::Play(const Engine::AssetPtr<Engine::AudioClip>& clip) {
    if (clip && audioSource) audioSource->PlayOneShot(*clip);
}

}  // namespace Game
