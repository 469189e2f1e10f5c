#include "Scripts/Game/CurveAnimation.h"

#include <algorithm>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Time.h"

namespace Game {

bool CurveAnimation::Evaluate(float& time, float& value) const {
    time += Engine::Time::DeltaTime();
    value = curve.Evaluate(time / duration);
    return time < duration;
}

PanelPose PanelPose::Between(PanelPose from, PanelPose to, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    return {from.scale + (to.scale - from.scale) * w, from.alpha + (to.alpha - from.alpha) * w};
}

namespace {
// A showing panel is made active with every pose it writes: a hide routine on the same panel that
// ends first deactivates it, and the show, which ends last, must still leave it visible. A shown
// panel keeps the pointer from the board under it; one leaving gives it back at once, and of two
// routines on one panel the one started last holds it or not.
void Apply(Engine::UI::Panel& panel, PanelPose pose, bool shown) {
    if (shown) panel.gameObject().SetActive(true);
    panel.HoldPointer(shown);
    panel.alpha = pose.alpha;
    panel.SetScale(pose.scale);
}
}  // namespace

Engine::Routine AnimatePanel(Engine::Handle<Engine::UI::Panel> panel, const CurveAnimation& animation, bool shown) {
    if (!panel) co_return;
    const PanelPose from = shown ? PanelPose::Hidden() : PanelPose::Shown();
    const PanelPose to = shown ? PanelPose::Shown() : PanelPose::Hidden();
    float time = 0;
    float weight = 0;
    while (animation.Evaluate(time, weight)) {
        Apply(*panel, PanelPose::Between(from, to, weight), shown);
        co_await Engine::NextFrame{};
        // The panel may have been destroyed with its scene while the routine waited.
        if (!panel) co_return;
    }
    Apply(*panel, to, shown);
    if (!shown) panel->gameObject().SetActive(false);
}

}  // namespace Game
