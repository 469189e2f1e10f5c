/*
 * Maps world positions to target pixels and cuts polygons down before they enter the draw list.
 * AddPolygon splits at texture wraps, then AddMasked clips each piece by the masks and appends
 * what is left. The working vectors in buffers are reused between calls, so AddMasked must not
 * touch wrapped, which AddPolygon is still iterating over.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Render/Camera.h"

namespace Engine {
namespace {
// Renderers are made on the main thread only.
std::uint64_t nextCreationOrder = 1;
}  // namespace

Renderer::CreationStamp::CreationStamp() : value(nextCreationOrder++) {}

DrawContext::DrawContext(DrawList& list, Vector2 targetSize, const Camera* camera, std::span<const MaskShape> masks,
                         ClipBuffers* kept)
    : list(list), targetSize(targetSize), masks(masks), buffers(kept ? *kept : own) {
    // A camera with a size of zero or less counts as none, which also avoids dividing by zero. The
    // size is half the visible height: 5 on a target 1080 high gives 108 pixels per unit.
    if (camera != nullptr && camera->orthographicSize > 0) {
        hasCamera = true;
        eye = camera->gameObject().Position().XY();
        pixelsPerUnit = targetSize.y / (2 * camera->orthographicSize);
    }
}

// World y points up and target y down, hence the subtraction. With the eye at the origin and 108
// pixels per unit on 1920x1080, world (1, 1) lands at (1068, 432).
Vector2 DrawContext::WorldToTarget(Vector3 world) const {
    return {(world.x - eye.x) * pixelsPerUnit + targetSize.x * 0.5f,
            targetSize.y * 0.5f - (world.y - eye.y) * pixelsPerUnit};
}

// The axes are differences from the origin, so they carry the object's rotation and scale but not
// its position.
TargetPlacement DrawContext::Place(const GameObject& object) const {
    const Vector2 origin = WorldToTarget(object.TransformPoint({0, 0, 0}));
    return {origin, WorldToTarget(object.TransformPoint({1, 0, 0})) - origin,
            WorldToTarget(object.TransformPoint({0, 1, 0})) - origin};
}

void DrawContext::AddPolygon(TextureRef texture, std::span<const DrawVertex> corners,
                             SpriteMaskInteraction interaction) {
    const ConvexPolygon polygon(corners);
    if (polygon.IsEmpty()) return;
    buffers.wrapped.clear();
    if (texture.sprite != nullptr)
        SplitAtTextureWrap(polygon, buffers.wrapped);
    else
        buffers.wrapped.push_back(polygon);
    for (const ConvexPolygon& piece : buffers.wrapped) AddMasked(texture, piece, interaction);
}

void DrawContext::AddMasked(TextureRef texture, const ConvexPolygon& polygon, SpriteMaskInteraction interaction) {
    if (interaction == SpriteMaskInteraction::None || masks.empty()) {
        // Without masks nothing can be inside one, so VisibleInsideMask draws nothing and the
        // other modes draw the polygon whole.
        if (interaction != SpriteMaskInteraction::VisibleInsideMask) list.AddPolygon(texture, polygon.Corners());
        return;
    }
    buffers.pieces.clear();
    if (interaction == SpriteMaskInteraction::VisibleOutsideMask) {
        buffers.pieces.push_back(polygon);
        for (const MaskShape& mask : masks) {
            buffers.next.clear();
            // SplitByMask returns the part inside the mask and appends the parts outside to its
            // last argument. Only the outside is wanted here, so each mask cuts what the previous
            // ones left.
            for (const ConvexPolygon& piece : buffers.pieces) SplitByMask(piece, mask, buffers.next);
            buffers.pieces.swap(buffers.next);
        }
    } else {
        // Inside any mask: each mask's part, less what an earlier mask already showed, so
        // overlapping masks do not draw a translucent sprite twice.
        for (std::size_t m = 0; m < masks.size(); ++m) {
            buffers.scratch.clear();
            const ConvexPolygon inside = SplitByMask(polygon, masks[m], buffers.scratch);
            if (inside.IsEmpty()) continue;
            buffers.next.clear();
            buffers.next.push_back(inside);
            // For masks A then B, the part inside B is cut by A and only what lies outside A is
            // kept, since A's turn has already added the overlap.
            for (std::size_t earlier = 0; earlier < m && !buffers.next.empty(); ++earlier) {
                buffers.scratch.clear();
                for (const ConvexPolygon& piece : buffers.next) SplitByMask(piece, masks[earlier], buffers.scratch);
                buffers.next.swap(buffers.scratch);
            }
            buffers.pieces.insert(buffers.pieces.end(), buffers.next.begin(), buffers.next.end());
        }
    }
    for (const ConvexPolygon& piece : buffers.pieces) list.AddPolygon(texture, piece.Corners());
}

}  // namespace Engine
