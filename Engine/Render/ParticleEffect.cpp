/*
 * Throws, ages and draws particles kept in one vector. Play, and Update while the effect repeats,
 * call Burst to append particles at the object's position; Update also moves them and erases those
 * whose age has reached lifetime. Draw changes no state and derives size and colour from age over
 * lifetime. Clear leaves the repeating on, so a looping effect bursts again afterwards unless Stop
 * is called.
 */
#include "Engine/Render/ParticleEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

namespace Engine {

void ParticleEffect::Awake() {
    // Room for a burst and the one before it, still in flight as a looping effect bursts again:
    // effects are made with their level, and their bursts come in play.
    particles.reserve(static_cast<std::size_t>(std::max(count, 0)) * 2);
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    // loop is read only here, so changing it during play waits for the next Play.
    repeating = loop;
    sinceBurst = 0;
    Burst();
}

void ParticleEffect::Stop() { repeating = false; }

void ParticleEffect::Clear() { particles.clear(); }

void ParticleEffect::ReserveBursts(int bursts) {
    // Negative values become 0 before the cast, which would otherwise make them huge.
    particles.reserve(static_cast<std::size_t>(std::max(count, 0)) * static_cast<std::size_t>(std::max(bursts, 0)));
}

void ParticleEffect::Burst() {
    if (lifetime <= 0) return;
    const Vector2 from = gameObject().Position().XY();
    for (int i = 0; i < count; ++i) {
        // Two draws for each particle, angle then speed; changing their number or order changes
        // the pattern of every later particle.
        const float angle = NextRandom() * 2 * std::numbers::pi_v<float>;
        const float speed = minSpeed + (maxSpeed - minSpeed) * NextRandom();
        particles.push_back({from, Vector2{std::cos(angle), std::sin(angle)} * speed, 0});
    }
}

float ParticleEffect::NextRandom() {
    // splitmix64, seeded by the effect's creation order: reproducible runs, independent effects.
    std::uint64_t& state = randomState;
    // Zero stands for not yet seeded, so seeding waits for the first draw.
    if (state == 0) state = CreationOrder() * 0x9E3779B97F4A7C15ull;
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return static_cast<float>(z >> 40) / static_cast<float>(1 << 24);
}

void ParticleEffect::Update() {
    const float dt = Time::DeltaTime();
    for (Particle& p : particles) {
        p.age += dt;
        // Velocity changes before position: from rest, with gravity 10 and dt 0.1, it becomes -1
        // and the particle drops 0.1 in this same step.
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles, [&](const Particle& p) { return p.age >= lifetime; });
    if (repeating) {
        sinceBurst += dt;
        if (sinceBurst >= lifetime) {
            // Keeps the remainder so the rhythm does not slip: 0.65 with a lifetime of 0.6 leaves
            // 0.05. A long frame still gives one burst at most.
            sinceBurst -= lifetime;
            Burst();
        }
    }
}

void ParticleEffect::Draw(DrawContext& context) const {
    const TextureRef texture{sprite.get(), TextureLook::Normal};
    for (const Particle& p : particles) {
        const float life = lifetime > 0 ? p.age / lifetime : 1;
        const float half = startSize * sizeOverLife.Evaluate(life) * 0.5f * context.PixelsPerUnit();
        const Color color = colorOverLife.Evaluate(life);
        if (half <= 0 || color.a <= 0) continue;
        const Vector2 c = context.WorldToTarget({p.position.x, p.position.y, 0});
        // Target y runs down, so the smaller y takes the image's top row.
        const std::array quad{
            DrawVertex{{c.x - half, c.y - half}, {0, 0}, color}, DrawVertex{{c.x + half, c.y - half}, {1, 0}, color},
            DrawVertex{{c.x + half, c.y + half}, {1, 1}, color}, DrawVertex{{c.x - half, c.y + half}, {0, 1}, color}};
        context.AddPolygon(texture, quad);
    }
}

}  // namespace Engine
