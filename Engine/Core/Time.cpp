/*
 * Advances game and unscaled time once per frame, then lets fixed time catch up in steps of 0.02
 * s; the Time functions answer from the current world or the constant step.
 */
#include "Engine/Core/Time.h"

#include <algorithm>

#include "Engine/Core/World.h"

namespace Engine {

// Sums of binary fractions drift; a fixed step that is due up to this much early still runs.
constexpr double TimeTolerance = 1e-7;

void TimeState::BeginFrame(double frameSeconds) {
    ++frameCount;
    unscaledDeltaTime = static_cast<float>(frameSeconds);
    // The cap comes before the scale: a 1 s frame at scale 0.5 adds about 0.167 s of game time,
    // while unscaled time gains the full second.
    const double scaled = std::min(frameSeconds, double{MaximumDeltaTime}) * timeScale;
    deltaTime = static_cast<float>(scaled);
    time += scaled;
    unscaledTime += frameSeconds;
}

bool TimeState::BeginFixedStep() {
    // After a first frame of 0.05 s at scale 1, two steps pass and the remaining 0.01 s waits for
    // later frames.
    if (fixedTime + FixedStep > time + TimeTolerance) return false;
    fixedTime += FixedStep;
    inFixedStep = true;
    return true;
}

namespace Time {
float DeltaTime() { return World::Current().GetTime().DeltaTime(); }
float UnscaledDeltaTime() { return World::Current().GetTime().UnscaledDeltaTime(); }
float FixedDeltaTime() { return TimeState::FixedStep; }
float TimeScale() { return World::Current().GetTime().timeScale; }
void SetTimeScale(float scale) { World::Current().GetTime().timeScale = std::max(0.0f, scale); }
double TimeSinceStart() { return World::Current().GetTime().Time(); }
double UnscaledTimeSinceStart() { return World::Current().GetTime().UnscaledTime(); }
double RealtimeSinceStartup() { return World::Current().RealtimeSinceStartup(); }
int FrameCount() { return World::Current().GetTime().FrameCount(); }
bool InFixedStep() { return World::Current().GetTime().InFixedStep(); }
}  // namespace Time

}  // namespace Engine
