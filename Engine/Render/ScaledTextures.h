#pragma once
// Copies of textures at the sizes they are shown, for SDL's software renderer. It stretches a
// blended copy through a scratch image of the shown size, resampling the whole of it, every time
// it is drawn; a copy made once at that size is blitted texel for pixel. A size not used for a few
// frames is dropped, and the copies together stay within a budget of a few target images (past
// it, the caller stretches as before), so a sprite that grows and shrinks cannot fill memory.
//
// Main thread only; for RenderBackend, which keeps SDL out of its own includers.
#include <SDL.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>

namespace Engine {

class ScaledTextures {
public:
    static constexpr int IdleFrames = 2;
    static constexpr std::int64_t LeastBudgetBytes = 8 << 20;
    static constexpr int BudgetTargets = 2;

    // Sized for a target of targetPixels.
    ScaledTextures(SDL_Renderer* renderer, std::int64_t targetPixels)
        : renderer(renderer), budget(std::max(LeastBudgetBytes, BudgetTargets * 4 * targetPixels)) {}
    ~ScaledTextures();
    ScaledTextures(const ScaledTextures&) = delete;
    ScaledTextures& operator=(const ScaledTextures&) = delete;

    // The texture at width x height texels: itself at its own size, else a copy made now or
    // earlier; nullptr when the budget is spent or SDL cannot make one.
    SDL_Texture* At(SDL_Texture* texture, int width, int height);
    // Drops the copies that have not been used for IdleFrames frames.
    void EndFrame();
    // Drops every copy (their textures are about to go), or those of one texture.
    void Clear();
    void Forget(SDL_Texture* texture);
    int Count() const { return static_cast<int>(copies.size()); }
    std::int64_t Bytes() const { return bytes; }

private:
    struct Key {
        SDL_Texture* texture;
        int width, height;
        auto operator<=>(const Key&) const = default;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::int64_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };

    SDL_Texture* Make(SDL_Texture* texture, int width, int height);

    SDL_Renderer* renderer;
    std::int64_t budget;
    std::map<Key, Copy> copies;
    std::int64_t bytes = 0;
    std::uint64_t frame = 0;
};

}  // namespace Engine
