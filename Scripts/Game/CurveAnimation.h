#pragma once
// The timing of a panel animation: a duration and a curve from normalised time to a weight. The
// phase panels and the rate prompt share it, and share the routine that moves a panel with it
// (AnimatePanel below), so every panel of the game appears and leaves the same way.
//
// As content, inside the component that holds it:
//     "showAnimation": {"duration": 0.35, "curve": {"keys": [...]}}
#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Routine.h"
#include "Engine/UI/Panel.h"

namespace Game {

struct CurveAnimation {
    float duration = 1;  // seconds of game time
    // Weight by normalised time; by default 1 throughout, so a panel jumps to its end look.
    Engine::AnimationCurve curve = Engine::AnimationCurve::EaseInOut(0, 1, 1, 1);

    float Duration() const { return duration; }

    // Advances the caller's clock `time` by this frame's game time and writes the curve's weight at
    // the new time into `value` (not clamped: callers clamp). True while time is below the duration.
    bool Evaluate(float& time, float& value) const;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<CurveAnimation>("CurveAnimation", Field("duration", &CurveAnimation::duration),
                                                Field("curve", &CurveAnimation::curve));
    }
};

// The two ends of a panel animation: shown is scale 1 and alpha 1, hidden scale 1.3 and alpha 0.
struct PanelPose {
    float scale = 1;
    float alpha = 1;

    static constexpr float HiddenScale = 1.3f;
    static PanelPose Shown() { return {1, 1}; }
    static PanelPose Hidden() { return {HiddenScale, 0}; }
    // The pose at a weight from `from` toward `to`; the weight is clamped to 0..1 first, so a curve
    // that overshoots never leaves the range between the two ends.
    static PanelPose Between(PanelPose from, PanelPose to, float weight);
};

// Shows (activates, then fades in from 1.3x) or hides (fades out to 1.3x, then deactivates) one
// panel with `animation`'s timing. The first frame's weight is written at once, inside the start;
// the end pose is written when the animation is over. `animation` must outlive the routine: keep it
// in the component that starts the routine, which owns the routine. Two routines on one panel run
// side by side, and the one that ends last leaves its end pose. A panel holds the pointer from the
// game from the start of its show to the start of its hide (Panel::HoldPointer).
Engine::Routine AnimatePanel(Engine::Handle<Engine::UI::Panel> panel, const CurveAnimation& animation, bool shown);

}  // namespace Game
