#pragma once
// How fast a window runs its frames: at the rate the game asks for while anything shows motion or
// may be about to (a finger is down, a routine runs, a sound starts, the picture changes by more
// than a slow drift), and a few frames a second otherwise, which is plenty for a background that
// creeps a pixel at a time. Only the wall-clock pacing changes: every frame still runs the whole
// update order, and fixed steps keep their time.
#include <limits>

namespace Engine {

struct FrameActivity {
    bool pointerDown = false;
    bool routinesRunning = false;
    bool soundStarted = false;
    bool pictureChanged = false;  // beyond a slow drift

    bool Any() const { return pointerDown || routinesRunning || soundStarted || pictureChanged; }
};

class FramePacer {
public:
    static constexpr int IdleFrameRate = 10;
    // The requested rate outlasts the last activity by this long, so the pause between two
    // moves of one animation does not stutter.
    static constexpr double Linger = 0.25;

    // The rate until the next frame, after a frame that saw activity, at now seconds.
    int Rate(const FrameActivity& activity, int requested, double now);

private:
    double busyUntil = std::numeric_limits<double>::lowest();
};

}  // namespace Engine
