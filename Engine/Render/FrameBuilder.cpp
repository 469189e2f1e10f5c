/*
 * Empties the list and the buffers kept between calls, walks the world's root objects once to
 * gather mask shapes and renderers, then sorts the renderers and lets each append to the list. The
 * masks must be complete before the first Draw, because the context hands them to every renderer.
 * The main camera may be null throughout.
 */
#include "Engine/Render/FrameBuilder.h"

#include <algorithm>

#include "Engine/Core/Guarded.h"
#include "Engine/Core/World.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SpriteMask.h"

namespace Engine {

Color FrameBuilder::Build(Vector2 targetSize, DrawList& list) {
    list.Clear();
    renderers.clear();
    masks.clear();
    World& world = World::Current();
    const Camera* camera = Camera::Main();

    // Masks first: they are placed through the same camera before anything draws.
    DrawContext placing(list, targetSize, camera, {});
    for (int i = 0; i < world.RootCount(); ++i) {
        // The search appends, so without this the masks of earlier roots would be pushed again;
        // renderers is meant to grow across roots.
        foundMasks.clear();
        world.Root(i).GetComponentsInChildren(foundMasks, false);
        for (SpriteMask* mask : foundMasks) {
            MaskShape shape;
            if (mask->Enabled() && mask->Shape(placing, shape)) masks.push_back(shape);
        }
        world.Root(i).GetComponentsInChildren(renderers, false);
    }
    std::erase_if(renderers, [](const Renderer* renderer) { return !renderer->Enabled(); });
    // std::sort does not keep equal elements in order, so creation order settles ties.
    std::sort(renderers.begin(), renderers.end(), [](const Renderer* a, const Renderer* b) {
        if (a->Space() != b->Space()) return a->Space() < b->Space();
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->CreationOrder() < b->CreationOrder();
    });

    DrawContext context(list, targetSize, camera, masks, &clipping);
    for (const Renderer* renderer : renderers) {
        if (renderer->Space() == RenderSpace::World && camera == nullptr) continue;
        // One broken renderer costs its own drawing, not the frame's.
        detail::Guarded([&] { renderer->Draw(context); });
    }
    return camera ? camera->backgroundColor : Color{0, 0, 0, 1};
}

}  // namespace Engine
