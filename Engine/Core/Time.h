#pragma once
// Game time and real time, as the running world sees them.
//
// Game time is scaled by the time scale and advances once per frame, by the frame's duration capped
// at MaximumDeltaTime. Fixed steps of FixedDeltaTime (0.02 s) catch up with game time at the start
// of each frame; inside a fixed step DeltaTime() is the fixed step and TimeSinceStart() the fixed
// step's time, so simulation code reads one clock whichever callback it runs in.
// Real time comes from the world's clock and ignores the time scale.

namespace Engine::Time {

float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
float TimeScale();
void SetTimeScale(float scale);
// Game time since the world started (scaled), at the start of this frame or of this fixed step.
double TimeSinceStart();
// Unscaled frame time since the world started, at the start of this frame.
double UnscaledTimeSinceStart();
// Real time since the world started, read now.
double RealtimeSinceStartup();
int FrameCount();
bool InFixedStep();

}  // namespace Engine::Time

namespace Engine {

// The numbers behind Engine::Time, owned by the world and advanced by its frame loop.
class TimeState {
public:
    static constexpr float FixedStep = 0.02f;
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    // Starts a frame that lasted frameSeconds of real time.
    void BeginFrame(double frameSeconds);
    // Enters the next fixed step if one is due; false when fixed time has caught up.
    bool BeginFixedStep();
    void EndFixedStep() { inFixedStep = false; }

    float DeltaTime() const { return inFixedStep ? FixedStep : deltaTime; }
    float UnscaledDeltaTime() const { return inFixedStep ? FixedStep : unscaledDeltaTime; }
    double Time() const { return inFixedStep ? fixedTime : time; }
    double UnscaledTime() const { return unscaledTime; }
    int FrameCount() const { return frameCount; }
    bool InFixedStep() const { return inFixedStep; }
    float timeScale = 1;

private:
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    int frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace Engine
