#pragma once
// Copies of textures at the sizes they are shown, for SDL's software renderer. It stretches a
// blended copy through a scratch image of the shown size, resampling the whole of it, every time
// it is drawn; a copy made once at that size is blitted texel for pixel. A size not used for a few
// frames is dropped, and the copies together stay within a budget of a few target images (past
// it, the caller stretches as before), so a sprite that grows and shrinks cannot fill memory.
//
// A sprite whose size animates needs a new copy every frame; a copy is drawn into the top-left
// corner of a texture of a size class a little larger, and a dropped copy's texture is kept
// spare for a few frames, so the next size takes it instead of asking SDL for a new one.
//
// Main thread only; for RenderBackend, which keeps SDL out of its own includers.
#include <SDL.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <vector>

namespace Engine {

class ScaledTextures {
public:
    static constexpr int IdleFrames = 2;
    static constexpr std::int64_t LeastBudgetBytes = 8 << 20;
    static constexpr int BudgetTargets = 2;
    // Never-blended copies have a budget of their own, a target image, so they take no room
    // from the copies sprites need.
    // Spare textures are kept this long, then given back.
    static constexpr int SpareFrames = 8;
    // Texture sides are multiples of this, or of a power of two times it.
    static constexpr int LeastSizeStep = 8;

    // Sized for a target of targetPixels.
    ScaledTextures(SDL_Renderer* renderer, std::int64_t targetPixels)
        : renderer(renderer),
          budget(std::max(LeastBudgetBytes, BudgetTargets * 4 * targetPixels)),
          neverBudget(std::max(LeastBudgetBytes / 4, 4 * targetPixels)) {}
    ~ScaledTextures();
    ScaledTextures(const ScaledTextures&) = delete;
    ScaledTextures& operator=(const ScaledTextures&) = delete;

    // The texture at width x height texels: itself at its own size, else a copy made now or
    // earlier, whose texels are the width x height at its top left (the texture may be larger);
    // nullptr when the budget is spent or SDL cannot make one.
    // A copy that is never blended (the opaque middle of a sprite, copied apart from its edges)
    // is made even at the texture's own size: SDL settles how it copies a texture anew each time
    // it is blended after being copied, or the other way round.
    enum class Blending { AsTheTexture, Never };
    SDL_Texture* At(SDL_Texture* texture, int width, int height, Blending blending = Blending::AsTheTexture);
    // Drops the copies that have not been used for IdleFrames frames.
    void EndFrame();
    // Drops every copy (their textures are about to go), or those of one texture.
    void Clear();
    void Forget(SDL_Texture* texture);
    int Count() const { return static_cast<int>(copies.size()); }
    int SpareCount() const { return static_cast<int>(spares.size()); }
    // Of copies and spare textures.
    std::int64_t Bytes() const { return bytes; }

private:
    struct Key {
        SDL_Texture* texture;
        int width, height;
        Blending blending;
        auto operator<=>(const Key&) const = default;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::int64_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Spare {
        Copy held;  // lastUsed: when it was given up
        Uint32 format = 0;
        int width = 0, height = 0;
    };
    using Copies = std::map<Key, Copy>;

    SDL_Texture* Make(Key key);
    // A texture of the format and sides, spare or new; nullptr past the budget.
    SDL_Texture* Texture(Uint32 format, int width, int height, Blending blending, std::int64_t& size);
    void Keep(Key key, Copy copy);
    void GiveUp(Copies::iterator it);
    void Destroy(Copies::iterator it);
    // Those not taken for SpareFrames frames, or all.
    void DropSpares(bool all);

    SDL_Renderer* renderer;
    std::int64_t budget;
    std::int64_t neverBudget;
    std::int64_t neverBytes = 0;  // of the never-blended copies, within bytes
    Copies copies;
    std::vector<Spare> spares;
    static constexpr std::size_t MostNodes = 64;
    std::vector<Copies::node_type> nodes;  // of dropped copies, for the next ones
    std::int64_t bytes = 0;
    std::uint64_t frame = 0;
};

}  // namespace Engine
