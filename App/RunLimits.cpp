#include "App/RunLimits.h"

#include <fmt/format.h>

namespace App::RunLimits {

std::string ScreenRange() { return fmt::format("each from {0} to {1}", MinimumScreenSide, MaximumScreenSide); }

std::string CheckScreen(long long width, long long height) {
    const auto fits = [](long long side) { return side >= MinimumScreenSide && side <= MaximumScreenSide; };
    if (fits(width) && fits(height)) return {};
    return fmt::format("must be pixels {0}", ScreenRange());
}

std::string CheckFrames(long long frames) {
    if (frames >= 0 && frames <= MaximumFrames) return {};
    return fmt::format("must be from 0 to {0} frames", MaximumFrames);
}

std::string CheckFrameTime(double seconds) {
    // Written so that NaN fails it: a NaN frame never lets the fixed steps catch up.
    if (!(seconds > 0)) return "must be positive";
    if (!(seconds <= MaximumFrameTime)) return fmt::format("must be at most {0} second", MaximumFrameTime);
    return {};
}

}  // namespace App::RunLimits
