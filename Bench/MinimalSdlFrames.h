#pragma once
// The yardstick beside the game in game_bench: a minimal SDL program that clears an off-screen
// frame and copies a number of blended, textured sprites onto it with SDL's software renderer, the
// renderer the game draws its frames with there. Nothing of the engine takes part.
#include <vector>

namespace Bench {

// CPU seconds of each of `frames` frames at width x height with `sprites` sprites a frame.
std::vector<double> MinimalSdlFrames(int width, int height, int sprites, int frames);

}  // namespace Bench
