/*
 * Activity pushes a deadline ahead; past it, a positive request is capped at the idle rate.
 */
#include "Engine/Core/FramePacer.h"

#include <algorithm>

namespace Engine {

int FramePacer::Rate(const FrameActivity& activity, int requested, double now) {
    if (activity.Any()) busyUntil = now + Linger;
    if (now < busyUntil || requested <= 0) return requested;
    return std::min(requested, IdleFrameRate);
}

}  // namespace Engine
