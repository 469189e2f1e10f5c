#include "Engine/Render/ScaledTextures.h"

namespace Engine {

ScaledTextures::~ScaledTextures() {
    for (auto& [key, copy] : copies) SDL_DestroyTexture(copy.texture);
}

SDL_Texture* ScaledTextures::At(SDL_Texture* texture, int width, int height) {
    int ownWidth = 0, ownHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &ownWidth, &ownHeight);
    if (width == ownWidth && height == ownHeight) return texture;
    if (auto it = copies.find({texture, width, height}); it != copies.end()) {
        it->second.lastUsed = frame;
        return it->second.texture;
    }
    return Make(texture, width, height);
}

SDL_Texture* ScaledTextures::Make(SDL_Texture* texture, int width, int height) {
    const std::int64_t size = std::int64_t{width} * height * 4;
    if (width <= 0 || height <= 0 || bytes + size > budget) return nullptr;
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    SDL_GetTextureScaleMode(texture, &scaleMode);
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    if (copy == nullptr) return nullptr;
    // Resampled once, as the renderer would every frame: the texels themselves, alpha and all.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const bool drawn = SDL_SetRenderTarget(renderer, copy) == 0 && SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureBlendMode(texture, blend);
    if (!drawn) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, blend);
    SDL_SetTextureScaleMode(copy, scaleMode);
    copies.emplace(Key{texture, width, height}, Copy{copy, size, frame});
    bytes += size;
    return copy;
}

void ScaledTextures::Clear() {
    for (auto& [key, copy] : copies) SDL_DestroyTexture(copy.texture);
    copies.clear();
    bytes = 0;
}

void ScaledTextures::Forget(SDL_Texture* texture) {
    for (auto it = copies.lower_bound({texture, 0, 0}); it != copies.end() && it->first.texture == texture;) {
        SDL_DestroyTexture(it->second.texture);
        bytes -= it->second.bytes;
        it = copies.erase(it);
    }
}

void ScaledTextures::EndFrame() {
    ++frame;
    for (auto it = copies.begin(); it != copies.end();) {
        if (frame - it->second.lastUsed > IdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            bytes -= it->second.bytes;
            it = copies.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
