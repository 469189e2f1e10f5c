#include "Engine/Render/ScaledTextures.h"

namespace Engine {
namespace {

// A side rounded up by at most an eighth (and to a multiple of eight).
int SizeClass(int side) {
    int step = ScaledTextures::LeastSizeStep;
    while (step * 8 < side) step *= 2;
    return (side + step - 1) / step * step;
}

}  // namespace

ScaledTextures::~ScaledTextures() { Clear(); }

SDL_Texture* ScaledTextures::At(SDL_Texture* texture, int width, int height, Blending blending) {
    int ownWidth = 0, ownHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &ownWidth, &ownHeight);
    if (width == ownWidth && height == ownHeight && blending == Blending::AsTheTexture) return texture;
    const Key key{texture, width, height, blending};
    if (auto it = copies.find(key); it != copies.end()) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    return Make(key);
}

SDL_Texture* ScaledTextures::Make(Key key) {
    const auto [texture, width, height, blending] = key;
    if (width <= 0 || height <= 0) return nullptr;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_GetTextureScaleMode(texture, &scaleMode);
    std::int64_t size = 0;
    SDL_Texture* copy = Texture(format, width, height, blending, size);
    if (copy == nullptr) return nullptr;
    // Resampled once, as the renderer would every frame: the texels themselves, alpha and all.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect shown{0, 0, width, height};
    const bool drawn =
        SDL_SetRenderTarget(renderer, copy) == 0 && SDL_RenderCopy(renderer, texture, nullptr, &shown) == 0;
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureBlendMode(texture, blend);
    if (!drawn) {
        SDL_DestroyTexture(copy);
        bytes -= size;
        if (blending == Blending::Never) neverBytes -= size;
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, blending == Blending::Never ? SDL_BLENDMODE_NONE : blend);
    SDL_SetTextureScaleMode(copy, scaleMode);
    Keep(key, Copy{copy, size, frame});
    return copy;
}

SDL_Texture* ScaledTextures::Texture(Uint32 format, int width, int height, Blending blending, std::int64_t& size) {
    const int wide = SizeClass(width), high = SizeClass(height);
    size = std::int64_t{wide} * high * 4;
    const bool never = blending == Blending::Never;
    if (never && neverBytes + size > neverBudget) return nullptr;
    SDL_Texture* texture = nullptr;
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        if (it->format != format || it->width != wide || it->height != high) continue;
        texture = it->held.texture;
        spares.erase(it);
        break;
    }
    if (texture == nullptr) {
        const auto over = [&] { return never ? false : bytes - neverBytes + size > budget; };
        if (over()) DropSpares(true);
        if (over()) return nullptr;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, wide, high);
        if (texture == nullptr) return nullptr;
        bytes += size;
    }
    if (never) neverBytes += size;
    return texture;
}

void ScaledTextures::Keep(Key key, Copy copy) {
    if (nodes.empty()) {
        copies.emplace(key, copy);
        return;
    }
    Copies::node_type node = std::move(nodes.back());
    nodes.pop_back();
    node.key() = key;
    node.mapped() = copy;
    copies.insert(std::move(node));
}

void ScaledTextures::GiveUp(Copies::iterator it) {
    Uint32 format = 0;
    int width = 0, height = 0;
    SDL_QueryTexture(it->second.texture, &format, nullptr, &width, &height);
    if (it->first.blending == Blending::Never) neverBytes -= it->second.bytes;
    spares.push_back({Copy{it->second.texture, it->second.bytes, frame}, format, width, height});
    if (nodes.size() < MostNodes)
        nodes.push_back(copies.extract(it));
    else
        copies.erase(it);
}

void ScaledTextures::DropSpares(bool all) {
    std::erase_if(spares, [&](const Spare& spare) {
        if (!all && frame - spare.held.lastUsed <= SpareFrames) return false;
        SDL_DestroyTexture(spare.held.texture);
        bytes -= spare.held.bytes;
        return true;
    });
}

void ScaledTextures::Clear() {
    for (auto& [key, copy] : copies) SDL_DestroyTexture(copy.texture);
    for (const Spare& spare : spares) SDL_DestroyTexture(spare.held.texture);
    copies.clear();
    spares.clear();
    nodes.clear();
    bytes = 0;
    neverBytes = 0;
}

void ScaledTextures::Forget(SDL_Texture* texture) {
    for (auto it = copies.lower_bound({texture, 0, 0, Blending::AsTheTexture});
         it != copies.end() && it->first.texture == texture;)
        Destroy(it++);
}

void ScaledTextures::Destroy(Copies::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    bytes -= it->second.bytes;
    if (it->first.blending == Blending::Never) neverBytes -= it->second.bytes;
    copies.erase(it);
}

void ScaledTextures::EndFrame() {
    ++frame;
    for (auto it = copies.begin(); it != copies.end();) {
        const auto next = std::next(it);
        if (frame - it->second.lastUsed > IdleFrames) GiveUp(it);
        it = next;
    }
    DropSpares(false);
}

}  // namespace Engine
