#include "Engine/UI/Canvas.h"

#include <algorithm>
#include <vector>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Guarded.h"
#include "Engine/Core/World.h"
#include "Engine/Input/Input.h"
#include "Engine/Render/Screen.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/TextInput.h"
#include "Engine/UI/Widget.h"

namespace Engine::UI {
namespace {

Vector2 ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

bool IsWithin(const GameObject& object, const GameObject& ancestor) {
    for (const GameObject* at = &object; at != nullptr; at = at->Parent())
        if (at == &ancestor) return true;
    return false;
}

// Walks a canvas's objects in drawing order and hands every enabled widget to visit with its
// placement. The widgets come from one GetComponentsInChildren call, which lists them in the same
// depth-first order as the walk, so each object takes the run of widgets that belong to it.
class CanvasWalk {
public:
    template <class Visit>
    void Run(const Canvas& canvas, Vector2 canvasSize, Visit&& visit) {
        const GameObject& root = canvas.gameObject();
        widgets.clear();
        root.GetComponentsInChildren(widgets, false);
        next = 0;
        const Placement placement = detail::PlaceCanvas(root, canvasSize);
        if (placement.alpha > 0) Walk(root, placement, visit);
    }

private:
    template <class Visit>
    void Walk(const GameObject& object, const Placement& placement, Visit& visit) {
        for (; next < widgets.size() && &widgets[next]->gameObject() == &object; ++next)
            if (widgets[next]->Enabled()) visit(*widgets[next], placement);
        for (int i = 0; i < object.ChildCount(); ++i) {
            const GameObject& child = object.Child(i);
            if (!child.ActiveInHierarchy()) continue;
            Placement inner;
            // A nested canvas draws itself; a transparent panel shows and catches nothing.
            const bool skipped =
                child.GetComponent<Canvas>() != nullptr || (inner = detail::PlaceChild(placement, child)).alpha <= 0;
            if (skipped) {
                while (next < widgets.size() && IsWithin(widgets[next]->gameObject(), child)) ++next;
                continue;
            }
            Walk(child, inner, visit);
        }
    }

    std::vector<Widget*> widgets;
    std::size_t next = 0;
};

bool Hits(const Placement& placement, Vector2 canvasPoint) {
    Affine2 inverse;
    return placement.toCanvas.Invert(inverse) && placement.rect.Contains(inverse(canvasPoint));
}

// The widget that a press on this widget is for: itself or the nearest button or text input it
// is part of.
Widget* Receiver(Widget& hit) {
    for (const GameObject* at = &hit.gameObject(); at != nullptr; at = at->Parent()) {
        if (Button* button = at->GetComponent<Button>(); button && button->Enabled()) return button;
        if (TextInput* input = at->GetComponent<TextInput>(); input && input->Enabled()) return input;
        if (at->GetComponent<Canvas>() != nullptr) break;
    }
    return nullptr;
}

bool CanReact(Widget* receiver) {
    if (auto* button = dynamic_cast<Button*>(receiver)) return button->IsInteractable();
    if (auto* input = dynamic_cast<TextInput*>(receiver)) return input->IsInteractable();
    return false;
}

void ActiveCanvases(std::vector<Canvas*>& out) {
    out.clear();
    World& world = World::Current();
    for (int i = 0; i < world.RootCount(); ++i) world.Root(i).GetComponentsInChildren(out, false);
    std::erase_if(out, [](const Canvas* canvas) { return !canvas->Enabled(); });
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->CreationOrder() < b->CreationOrder();
    });
}

}  // namespace

// The pointer over every canvas. Each canvas runs it in its Update for the buttons and inputs
// it draws: all of them agree on the topmost widget, and only the canvas that draws it acts on a
// press of it, so a frame with several canvases still gives one press and at most one click.
class PointerRouter {
public:
    static PointerRouter& Instance() {
        static PointerRouter router;
        return router;
    }

    Widget* TopmostAt(Vector2 screen) {
        ActiveCanvases(canvases);
        Widget* top = nullptr;
        for (Canvas* canvas : canvases) {
            const Vector2 point = canvas->ScreenToCanvas(screen);
            walk.Run(*canvas, canvas->Size(), [&](Widget& widget, const Placement& placement) {
                if (placement.blocksPointer && widget.CatchesPointer() && Hits(placement, point)) top = &widget;
            });
        }
        return top;
    }

    void Run(const Canvas& canvas) {
        const bool pressedNow = Input::PointerPressed();
        const bool releasedNow = Input::PointerReleased();
        const bool held = Input::PointerHeld();
        auto mine = [&](Widget* widget) { return widget && detail::CanvasOf(widget->gameObject()) == &canvas; };

        Widget* receiver = nullptr;
        if (pressedNow || releasedNow || (held && mine(pressed.Get()))) {
            Widget* hit = TopmostAt(Input::PointerPosition());
            receiver = hit ? Receiver(*hit) : nullptr;
        }

        Widget* clicked = nullptr;
        if (pressedNow) {
            // Any press away from the focused field ends its editing, a press on the game too.
            TextInput* focused = TextInput::Focused();
            if (focused && receiver != focused) focused->Blur();
            // A new press forgets an old one that never saw its release (its canvas went away).
            if (pressed.Get() != receiver) pressed = nullptr;
            if (mine(receiver)) pressed = CanReact(receiver) ? receiver : nullptr;
        }
        if (releasedNow && mine(pressed.Get())) {
            if (pressed.Get() == receiver && CanReact(receiver)) clicked = receiver;
            pressed = nullptr;
        }
        Widget* pressing = held && pressed && pressed.Get() == receiver ? receiver : nullptr;

        // Every button of this canvas shows its look, so one let go of elsewhere loses its own.
        walk.Run(canvas, canvas.Size(), [&](Widget& widget, const Placement& placement) {
            if (auto* button = dynamic_cast<Button*>(&widget)) {
                button->pressed = button == pressing;
                button->ApplyLook(button->interactable && placement.interactable);
            }
        });

        // Last, once the walks are over: a listener may rebuild the very widgets just walked.
        if (auto* button = dynamic_cast<Button*>(clicked)) button->OnClick.Raise();
        if (auto* input = dynamic_cast<TextInput*>(clicked)) input->Focus();
    }

private:
    Handle<Widget> pressed;
    std::vector<Canvas*> canvases;
    CanvasWalk walk;
};

float Canvas::ScaleFactor(Vector2 screen) const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
    const float byWidth = screen.x / referenceResolution.x;
    const float byHeight = screen.y / referenceResolution.y;
    float scale = byWidth;
    switch (scaleMode) {
        case CanvasScaleMode::Expand: scale = std::min(byWidth, byHeight); break;
        case CanvasScaleMode::MatchWidth: scale = byWidth; break;
        case CanvasScaleMode::MatchHeight: scale = byHeight; break;
    }
    return scale > 0 ? scale : 1;
}

float Canvas::ScaleFactor() const { return ScaleFactor(ScreenSize()); }

Vector2 Canvas::Size() const {
    const Vector2 screen = ScreenSize();
    return screen * (1 / ScaleFactor(screen));
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const { return screen * (1 / ScaleFactor()); }

Widget* Canvas::WidgetAt(Vector2 screen) { return PointerRouter::Instance().TopmostAt(screen); }

void Canvas::Update() { PointerRouter::Instance().Run(*this); }

void Canvas::Draw(DrawContext& context) const {
    const Vector2 target = context.TargetSize();
    const float scale = ScaleFactor(target);
    WidgetDrawContext widgets(context, scale, target.y);
    // Drawing is const and may run outside a frame's Update; it keeps its own walk.
    static CanvasWalk walk;
    walk.Run(*this, target * (1 / scale), [&](Widget& widget, const Placement& placement) {
        widgets.placement = &placement;
        // One broken widget costs its own drawing, not the screen's.
        Engine::detail::Guarded([&] { widget.DrawWidget(widgets); });
    });
}

}  // namespace Engine::UI
