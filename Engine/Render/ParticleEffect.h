#pragma once
// A burst of particles: Play throws `count` particles out of the object's position in random
// directions; each lives `lifetime` seconds of game time, flies at its own speed (pulled down by
// gravity) and changes size and colour over its life. Game code moves the object and plays it.
//
// Particles live in world space: moving the effect afterwards moves only the bursts to come.
// Directions and speeds come from the effect's own random stream, not the game's shared one, so a
// burst never changes what the game's seeded draws produce.
#include <cstdint>
#include <vector>

#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Gradient.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Render/Renderer.h"

namespace Engine {

class ParticleEffect : public Renderer {
public:
    // Drawn square and centred on each particle; none draws squares of solid colour.
    AssetPtr<Sprite> sprite;
    int count = 12;
    float lifetime = 0.6f;  // seconds of game time
    float minSpeed = 1;     // world units per second
    float maxSpeed = 2;
    float startSize = 0.2f;  // world units
    // Over the life from 0 (born) to 1 (gone): a factor on startSize, and the colour.
    AnimationCurve sizeOverLife = AnimationCurve::Constant(0, 1, 1);
    Gradient colorOverLife;
    float gravity = 0;  // world units per second squared, downwards
    bool playOnAwake = false;
    // While playing, bursts again every lifetime.
    bool loop = false;

    // One burst now, from where the object is; restarts a looping effect's rhythm.
    void Play();
    // No more bursts; live particles finish their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Room for that many bursts alive at once (two are made room for when the effect wakes), for
    // an effect played faster than its particles die: its bursts in play then allocate nothing.
    void ReserveBursts(int bursts);
    // Particles are alive, or a looping effect is playing.
    bool IsAlive() const { return repeating || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }

    void Draw(DrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<ParticleEffect>(
            "ParticleEffect", Field("sprite", &ParticleEffect::sprite), Field("count", &ParticleEffect::count),
            Field("lifetime", &ParticleEffect::lifetime), Field("minSpeed", &ParticleEffect::minSpeed),
            Field("maxSpeed", &ParticleEffect::maxSpeed), Field("startSize", &ParticleEffect::startSize),
            Field("sizeOverLife", &ParticleEffect::sizeOverLife),
            Field("colorOverLife", &ParticleEffect::colorOverLife), Field("gravity", &ParticleEffect::gravity),
            Field("playOnAwake", &ParticleEffect::playOnAwake), Field("loop", &ParticleEffect::loop),
            Field("sortingOrder", &ParticleEffect::sortingOrder));
    }

protected:
    void Awake() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0;
    };
    void Burst();
    float NextRandom();  // 0..1

    // A copy of a live effect starts still: its own random stream, and none of the particles the
    // original threw, which would show twice in the same place.
    NotCopied<std::vector<Particle>> particles;
    NotCopied<bool> repeating;
    NotCopied<float> sinceBurst;
    NotCopied<std::uint64_t> randomState;
};

}  // namespace Engine
