#pragma once
// The base of every component that draws, and the context it draws into.
//
// Every frame that is drawn, the scene's renderers on active objects, enabled, are asked to Draw
// in this order: world space before screen space (the UI sits over the game), then ascending
// sortingOrder, then creation order (the older first). Each appends polygons and text to the
// frame's DrawList through the DrawContext, which also knows the camera and the scene's sprite
// masks. A renderer made by copying another is newer than everything made before it.
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "Engine/Assets/Fields.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/NotCopied.h"
#include "Engine/Render/Clipping.h"
#include "Engine/Render/DrawList.h"

namespace Engine {

class Camera;
class GameObject;

// How a renderer relates to the scene's sprite masks.
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

template <>
struct EnumNames<SpriteMaskInteraction> {
    static constexpr std::array values{std::pair{"None", SpriteMaskInteraction::None},
                                       std::pair{"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
                                       std::pair{"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}};
};

enum class RenderSpace {
    World,   // world units, seen through the main camera
    Screen,  // target pixels; drawn after the world
};

// Where an object's local axes land in target pixels: a local point (x, y) is at
// origin + xAxis * x + yAxis * y.
struct TargetPlacement {
    Vector2 origin;
    Vector2 xAxis;
    Vector2 yAxis;

    Vector2 operator()(float x, float y) const { return origin + xAxis * x + yAxis * y; }
};

// The pieces a polygon is cut into on its way into the list; kept from frame to frame by whoever
// draws every frame.
struct ClipBuffers {
    std::vector<ConvexPolygon> wrapped;
    std::vector<ConvexPolygon> pieces;
    std::vector<ConvexPolygon> next;
    std::vector<ConvexPolygon> scratch;
};

class DrawContext {
public:
    // Without a camera nothing in world space can be placed; WorldToTarget then maps the world
    // origin to the target's centre at one pixel per unit.
    DrawContext(DrawList& list, Vector2 targetSize, const Camera* camera, std::span<const MaskShape> masks,
                ClipBuffers* kept = nullptr);

    DrawList& List() { return list; }
    Vector2 TargetSize() const { return targetSize; }
    bool HasCamera() const { return hasCamera; }
    // Target pixels per world unit.
    float PixelsPerUnit() const { return pixelsPerUnit; }
    Vector2 WorldToTarget(Vector3 world) const;
    TargetPlacement Place(const GameObject& object) const;

    // Adds a convex polygon: cut where its texture coordinates wrap around (for scrolling
    // textures), then by the scene's sprite masks as interaction says.
    void AddPolygon(TextureRef texture, std::span<const DrawVertex> corners,
                    SpriteMaskInteraction interaction = SpriteMaskInteraction::None);

private:
    void AddMasked(TextureRef texture, const ConvexPolygon& polygon, SpriteMaskInteraction interaction);

    DrawList& list;
    Vector2 targetSize;
    Vector2 eye;
    float pixelsPerUnit = 1;
    bool hasCamera = false;
    std::span<const MaskShape> masks;
    ClipBuffers own;
    ClipBuffers& buffers;
};

class Renderer : public Component {
public:
    int sortingOrder = 0;

    std::uint64_t CreationOrder() const { return creationOrder.value; }
    virtual RenderSpace Space() const { return RenderSpace::World; }
    // Appends this frame's drawing; called only while active and enabled.
    virtual void Draw(DrawContext& context) const = 0;

protected:
    Renderer() = default;
    Renderer(const Renderer&) = default;

private:
    // Drawn from a counter when the renderer is made; a copy draws its own.
    struct CreationStamp {
        CreationStamp();
        std::uint64_t value;
    };
    NotCopied<CreationStamp> creationOrder;
};

}  // namespace Engine
