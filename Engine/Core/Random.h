#pragma once
// The shared random generator of the game: one seedable stream, main thread only.
//
// Our own generator and our own range mapping, so a seeded run draws the same numbers on every
// platform and standard library.
#include <cstdint>

namespace Engine::Random {

void InitState(std::uint64_t seed);
// A whole number from min (included) to max (excluded); min when max <= min.
int Range(int min, int max);
// A float from min to max, both ends included.
float Range(float min, float max);
// A float from 0 to 1, both ends included.
float Value();

}  // namespace Engine::Random
