/*
 * Draws whole numbers and floats from one generator shared by all callers, so the order of calls
 * decides who gets which number. It starts from a fixed seed, and InitState restarts the sequence
 * from another.
 */
#include "Engine/Core/Random.h"

namespace Engine::Random {
namespace {

// xoshiro128** with a splitmix64 seeding: small state, fast, good enough for a game.
struct Generator {
    std::uint32_t s[4];

    explicit Generator(std::uint64_t seed) { Seed(seed); }

    // An all-zero state would yield zeros forever. The two rounds mix different counters
    // one-to-one, so at most one of them can give zero.
    void Seed(std::uint64_t seed) {
        for (int i = 0; i < 2; ++i) {
            std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            s[2 * i] = static_cast<std::uint32_t>(z);
            s[2 * i + 1] = static_cast<std::uint32_t>(z >> 32);
        }
    }

    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    std::uint32_t Next() {
        const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

Generator& Shared() {
    static Generator generator(0x4C696E6B);
    return generator;
}

}  // namespace

void InitState(std::uint64_t seed) { Shared().Seed(seed); }

int Range(int min, int max) {
    // An empty range takes no draw and leaves the sequence where it was.
    if (max <= min) return min;
    // Widened first, as the span between distant ints can overflow an int. With a span of 10, a
    // draw of 0x80000000 gives offset 5.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the draw uniform enough for spans far below 2^32.
    const std::uint64_t offset = (static_cast<std::uint64_t>(Shared().Next()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(offset));
}

float Value() {
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 instead of 2^24 lets the
    // largest draw reach 1.
    constexpr float scale = 1.0f / static_cast<float>((1u << 24) - 1);
    return static_cast<float>(Shared().Next() >> 8) * scale;
}

float Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace Engine::Random
