#pragma once
// The root of a screen of widgets: lays them out against a reference resolution, draws them over
// the game and routes the pointer to their buttons and text inputs.
//
// Scaling: canvas units are the pixels of referenceResolution (1080x1920, a portrait phone). The
// canvas is scaled uniformly to the screen by scaleMode:
//   Expand (default)  the whole reference rectangle fits: the screen's narrower proportion picks
//                     width or height, and the other side gets more canvas units than the
//                     reference (a taller phone gives a canvas 1080 wide and more than 1920 high);
//   MatchWidth        the width is always the reference width;
//   MatchHeight       the height is always the reference height.
// Widgets anchored to the canvas's edges follow those edges, so content authored for 1080x1920
// keeps to the screen on every shape of window.
//
// Drawing: a canvas is a screen-space renderer, so it draws after the whole world, with other
// canvases by sortingOrder and then creation order. Within it widgets draw in hierarchy order.
// The canvas object's own transform is not used; a canvas below another canvas is a canvas of its
// own, and the outer one skips it.
//
// The pointer, in each canvas's Update, for the widgets it draws: the topmost widget that catches
// the pointer at its position (the last drawn, on the topmost canvas) is the only one that can be
// pressed; see Button and TextInput for what a press and a release do, and Panel for what alpha 0,
// non-interactable and non-blocking panels do. Inactive objects take part in nothing. The pointer
// is not consumed: the board reads the game's pointer itself, which an open panel holds from it
// (Panel::HoldPointer) while the canvases go on reading the device's.
#include <array>
#include <utility>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Renderer.h"
#include "Engine/UI/RectTransform.h"

namespace Engine::UI {

class Widget;

enum class CanvasScaleMode { Expand, MatchWidth, MatchHeight };

}  // namespace Engine::UI

template <>
struct Engine::EnumNames<Engine::UI::CanvasScaleMode> {
    static constexpr std::array values{std::pair{"Expand", Engine::UI::CanvasScaleMode::Expand},
                                       std::pair{"MatchWidth", Engine::UI::CanvasScaleMode::MatchWidth},
                                       std::pair{"MatchHeight", Engine::UI::CanvasScaleMode::MatchHeight}};
};

namespace Engine::UI {

class Canvas : public Renderer {
public:
    Vector2 referenceResolution{1080, 1920};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;

    // Screen pixels per canvas unit on a screen of that many pixels (Screen's size by default).
    float ScaleFactor(Vector2 screenPixels) const;
    float ScaleFactor() const;
    // The canvas's size in canvas units on the current screen.
    Vector2 Size() const;
    // A screen point (pixels, origin at the bottom left, as Input reports) in canvas units.
    Vector2 ScreenToCanvas(Vector2 screen) const;

    // The topmost widget of any canvas that catches the pointer at a screen point, or nullptr.
    static Widget* WidgetAt(Vector2 screen);

    RenderSpace Space() const override { return RenderSpace::Screen; }
    void Draw(DrawContext& context) const override;

    static constexpr auto Describe() {
        return Engine::Describe<Canvas>("Canvas", Field("referenceResolution", &Canvas::referenceResolution),
                                        Field("scaleMode", &Canvas::scaleMode),
                                        Field("sortingOrder", &Canvas::sortingOrder));
    }

protected:
    void Update() override;
};

}  // namespace Engine::UI
