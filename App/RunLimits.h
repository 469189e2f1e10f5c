#pragma once
// What a run accepts, from the command line and from a recording's header alike: one set of
// limits, so a replay can never ask for a run that the command line would refuse.
#include <string>

#include "Engine/Render/RenderBackend.h"

namespace App::RunLimits {

// Sides of the window or the headless frame, in pixels: the renderer draws every size between.
constexpr int MinimumScreenSide = 16;
constexpr int MaximumScreenSide = Engine::RenderBackend::MaximumSide;
// A run's length: a day of play at 120 frames a second, far beyond any bot or soak run, while a
// length read from a damaged file could otherwise keep a replay going for months.
constexpr int MaximumFrames = 10'000'000;
// Seconds per frame. Game time takes at most a third of a second from any frame, so a longer
// fixed frame only makes the real clock race ahead of the game.
constexpr double MaximumFrameTime = 1.0;

// Each returns why the value is refused ("must be positive"), or an empty text.
std::string CheckScreen(long long width, long long height);
std::string CheckFrames(long long frames);
std::string CheckFrameTime(double seconds);

// "each from 16 to 8192": the screen's range, for messages.
std::string ScreenRange();

}  // namespace App::RunLimits
