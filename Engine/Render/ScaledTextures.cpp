/*
 * Keeps textures resampled to the sizes they are drawn at, within a byte budget. At returns a
 * stored copy or has Make fill one, using a spare texture where one fits. EndFrame turns idle
 * copies into spares and destroys surplus or aged ones. bytes covers copies and spares together,
 * spareBytes the spares alone. Entries are keyed by the source texture's address, so Forget must
 * run before a source is destroyed.
 */
#include "Engine/Render/ScaledTextures.h"

namespace Engine {
namespace {

// A side rounded up by at most an eighth (and to a multiple of eight).
int SizeClass(int side) {
    // The step doubles until eight of them reach the side. If it starts at 8, a side of 100 moves
    // it to 16 and rounds up to 112.
    int step = ScaledTextures::LeastSizeStep;
    while (step * 8 < side) step *= 2;
    return (side + step - 1) / step * step;
}

// A surface over the texels of a streaming texture, which stay where they are while it lives.
SDL_Surface* SurfaceOver(SDL_Texture* texture) {
    Uint32 format = 0;
    int access = 0, width = 0, height = 0;
    if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 || access != SDL_TEXTUREACCESS_STREAMING)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return nullptr;
    // The lock serves only to learn the address and pitch. The surface made next neither copies
    // nor owns those texels, so it must not be used once the texture is gone.
    SDL_UnlockTexture(texture);
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, SDL_BITSPERPIXEL(format), pitch, format);
}

}  // namespace

ScaledTextures::ScaledTextures(SDL_Renderer* renderer, std::int64_t targetPixels)
    : renderer(renderer), budget(std::max(LeastBudgetBytes, BudgetTargets * 4 * targetPixels)) {
    nodes.reserve(MostNodes);
    // Each placeholder is inserted and at once extracted, leaving copies empty and nodes full of
    // ready map nodes, so that Keep can file copies without allocating.
    for (int made = 0; nodes.size() < MostNodes; ++made) SaveNode(copies.emplace(Key{nullptr, made, 0}, Copy{}).first);
}

ScaledTextures::~ScaledTextures() { Clear(); }

SDL_Texture* ScaledTextures::At(SDL_Texture* texture, int width, int height) {
    int ownWidth = 0, ownHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &ownWidth, &ownHeight);
    // At its own size the source itself is returned and no copy is kept. A null result means that
    // no copy could be made.
    if (width == ownWidth && height == ownHeight) return texture;
    const Key key{texture, width, height};
    if (auto it = copies.find(key); it != copies.end()) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    return Make(key);
}

// Only successes are remembered; a texture whose texels could not be reached is tried again at the
// next request.
SDL_Surface* ScaledTextures::Texels(SDL_Texture* texture) {
    if (auto it = texels.find(texture); it != texels.end()) return it->second;
    SDL_Surface* over = SurfaceOver(texture);
    if (over != nullptr) texels.emplace(texture, over);
    return over;
}

SDL_Texture* ScaledTextures::Make(Key key) {
    const auto [texture, width, height] = key;
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* from = Texels(texture);
    if (from == nullptr) return nullptr;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureScaleMode(texture, &scaleMode);
    SDL_GetTextureBlendMode(texture, &blend);
    // The texture may be larger than asked for, so only its top-left width by height texels are
    // written below; the rest is not part of the copy.
    Copy copy = Texture(from->format->format, width, height);
    if (copy.texture == nullptr) return nullptr;
    // Resampled once, as the renderer would every frame: the texels themselves, alpha and all.
    SDL_Rect shown{0, 0, width, height};
    SDL_Surface* onto = texels.at(copy.texture);
    const int failed = scaleMode == SDL_ScaleModeNearest ? SDL_SoftStretch(from, nullptr, onto, &shown)
                                                         : SDL_SoftStretchLinear(from, nullptr, onto, &shown);
    if (failed != 0) {
        // The texture goes back as a spare, so its memory stays counted and can serve another
        // copy.
        AddSpare(copy);
        return nullptr;
    }
    // Set on each copy, because a reused spare still has the modes of the image it held before.
    SDL_SetTextureBlendMode(copy.texture, blend);
    SDL_SetTextureScaleMode(copy.texture, scaleMode);
    copy.lastUsed = frame;
    Keep(key, copy);
    return copy.texture;
}

ScaledTextures::Copy ScaledTextures::Texture(Uint32 format, int width, int height) {
    const int wide = SizeClass(width), high = SizeClass(height);
    const std::int64_t needed = std::int64_t{wide} * high;
    // The smallest spare that holds it, up to a few times its size or a small one whatever its
    // size: a sprite that grows through a size class takes what one shrinking gave up, and a
    // small token does not make a texture while a small spare waits.
    auto best = spares.end();
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        const std::int64_t held = std::int64_t{it->width} * it->height;
        const bool fits = it->format == format && it->width >= width && it->height >= height;
        if (!fits || held > std::max(LargestSpareShare * needed, SmallSpareTexels)) continue;
        if (best == spares.end() || held < std::int64_t{best->width} * best->height) best = it;
    }
    if (best != spares.end()) {
        // Taken before the erase invalidates the iterator. bytes stays as it is, since it already
        // counts spares.
        const Copy taken = best->held;
        spareBytes -= taken.bytes;
        spares.erase(best);
        return taken;
    }
    const std::int64_t size = needed * 4;
    // Asks for just the shortfall: with a budget of 100, 90 held and 30 needed, 20 must go. Only
    // spares give way; if they are not enough, the empty Copy makes the request fail.
    if (bytes + size > budget) DropSpares(bytes + size - budget);
    if (bytes + size > budget) return {};
    return NewTexture(format, wide, high);
}

ScaledTextures::Copy ScaledTextures::NewTexture(Uint32 format, int width, int height) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) return {};
    // Registers the surface at once, because Make and AddSpare look it up with at() and rely on
    // its being there.
    if (Texels(texture) == nullptr) {
        SDL_DestroyTexture(texture);
        return {};
    }
    const std::int64_t size = std::int64_t{width} * height * 4;
    bytes += size;
    return {texture, size, frame};
}

void ScaledTextures::Keep(Key key, Copy copy) {
    if (nodes.empty()) {
        copies.emplace(key, copy);
        return;
    }
    Copies::node_type node = std::move(nodes.back());
    nodes.pop_back();
    // A key can be changed only while its node is outside the map. At has just found this key
    // missing, so the insert meets no duplicate.
    node.key() = key;
    node.mapped() = copy;
    copies.insert(std::move(node));
}

void ScaledTextures::AddSpare(Copy copy) {
    const SDL_Surface* over = texels.at(copy.texture);
    // The size comes from the surface, which has the texture's full size and not the possibly
    // smaller copy's. The stamp is the current frame, so a spare's age counts from when it was
    // given up.
    spares.push_back({Copy{copy.texture, copy.bytes, frame}, over->format->format, over->w, over->h});
    spareBytes += copy.bytes;
}

void ScaledTextures::GiveUp(Copies::iterator it) {
    AddSpare(it->second);
    SaveNode(it);
}

void ScaledTextures::SaveNode(Copies::iterator it) {
    if (nodes.size() < MostNodes)
        nodes.push_back(copies.extract(it));
    else
        copies.erase(it);
}

void ScaledTextures::Destroy(SDL_Texture* texture, std::int64_t size) {
    Forget(texture);
    SDL_DestroyTexture(texture);
    bytes -= size;
}

// over is what must go, the larger of the room asked for and the excess above the spares' share.
// Once it is used up, only spares older than SpareFrames are dropped. With 20 to free and three
// fresh spares of 15, the first two go.
void ScaledTextures::DropSpares(std::int64_t room) {
    // Oldest first, as they were given up.
    std::int64_t over = std::max(room, spareBytes - budget / SpareBudgetShare);
    std::erase_if(spares, [&](const Spare& spare) {
        if (over <= 0 && frame - spare.held.lastUsed <= SpareFrames) return false;
        over -= spare.held.bytes;
        spareBytes -= spare.held.bytes;
        Destroy(spare.held.texture, spare.held.bytes);
        return true;
    });
}

void ScaledTextures::Clear() {
    for (auto& [key, copy] : copies) SDL_DestroyTexture(copy.texture);
    for (const Spare& spare : spares) SDL_DestroyTexture(spare.held.texture);
    // Includes the surfaces over source textures; the sources themselves are not destroyed here.
    for (auto& [texture, over] : texels) SDL_FreeSurface(over);
    // The nodes stay, for the copies made after a resize.
    while (!copies.empty()) SaveNode(copies.begin());
    spares.clear();
    texels.clear();
    bytes = 0;
    spareBytes = 0;
}

void ScaledTextures::Forget(SDL_Texture* texture) {
    // Keys sort by texture first, so one source's copies form a single run. Make refuses sides of
    // zero or less, so the search key comes before all of them.
    for (auto it = copies.lower_bound({texture, 0, 0}); it != copies.end() && it->first.texture == texture;) {
        const Copy copy = it->second;
        // The iterator moves on before its node leaves the map. Destroy then calls Forget for the
        // copy's own texture, which frees the surface over it.
        SaveNode(it++);
        Destroy(copy.texture, copy.bytes);
    }
    if (auto it = texels.find(texture); it != texels.end()) {
        SDL_FreeSurface(it->second);
        texels.erase(it);
    }
}

void ScaledTextures::EndFrame() {
    ++frame;
    for (auto it = copies.begin(); it != copies.end();) {
        const auto next = std::next(it);
        // The frame count has already advanced, so a copy used in the frame just ended has an age
        // of 1, not 0.
        if (frame - it->second.lastUsed > IdleFrames) GiveUp(it);
        it = next;
    }
    DropSpares(0);
}

}  // namespace Engine
