#pragma once
// Copies of textures at the sizes they are shown, for SDL's software renderer. It stretches a
// blended copy through a scratch image of the shown size, resampling the whole of it, every time
// it is drawn; a copy made once at that size is blitted texel for pixel. A size not used for a few
// frames is dropped, and the copies together stay within a budget of a few target images (past
// it, the caller stretches as before), so a sprite that grows and shrinks cannot fill memory.
//
// A sprite whose size animates needs a new copy every frame; a copy is drawn into the top-left
// corner of a texture of a size class a little larger, and a dropped copy's texture is kept
// spare for a few frames, so the next size takes it (or a somewhat larger one) instead of asking
// SDL for a new one.
//
// Copies are resampled from the texels of the texture itself, read through a surface over them,
// so only streaming textures (whose texels can be reached) have copies; the surfaces are made
// once a texture and kept while it is.
//
// Main thread only; for RenderBackend, which keeps SDL out of its own includers.
#include <SDL.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Engine {

class ScaledTextures {
public:
    static constexpr int IdleFrames = 2;
    static constexpr std::int64_t LeastBudgetBytes = 8 << 20;
    static constexpr int BudgetTargets = 2;
    // Spare textures are kept this long (a few seconds: the next token growing in takes them),
    // then given back; the oldest go first once they hold more than a share of the budget.
    static constexpr int SpareFrames = 240;
    static constexpr int SpareBudgetShare = 4;  // one part in this many
    // Texture sides are multiples of this, or of a power of two times it.
    static constexpr int LeastSizeStep = 8;
    // A spare this many times the texels a copy needs, or fewer, is taken for it.
    static constexpr int LargestSpareShare = 4;
    // A spare of this many texels or fewer is taken for any copy it holds: SDL asks for as much
    // memory to make a small texture as a large one, and a small one kept costs little.
    static constexpr std::int64_t SmallSpareTexels = 64 * 64;

    // Sized for a target of targetPixels.
    ScaledTextures(SDL_Renderer* renderer, std::int64_t targetPixels);
    ~ScaledTextures();
    ScaledTextures(const ScaledTextures&) = delete;
    ScaledTextures& operator=(const ScaledTextures&) = delete;

    // The texture at width x height texels: itself at its own size, else a copy made now or
    // earlier, whose texels are the width x height at its top left (the texture may be larger);
    // nullptr when the budget is spent, SDL cannot make one or the texture's texels cannot be
    // read.
    SDL_Texture* At(SDL_Texture* texture, int width, int height);
    // The texels of a copy or of a streaming texture, as a surface over them that is kept while
    // the texture is (Forget lets it go); nullptr for a texture whose texels cannot be read.
    SDL_Surface* Texels(SDL_Texture* texture);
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
    // A texture of the format at least width x height, spare or new; nullptr past the budget.
    Copy Texture(Uint32 format, int width, int height);
    // A streaming texture of the sides, and the surface over its texels.
    Copy NewTexture(Uint32 format, int width, int height);
    void Keep(Key key, Copy copy);
    void GiveUp(Copies::iterator it);
    void Destroy(SDL_Texture* texture, std::int64_t size);
    void AddSpare(Copy copy);
    // Those not taken for SpareFrames frames, and the oldest while they hold more than their
    // share of the budget or until room bytes are free.
    void DropSpares(std::int64_t room);

    SDL_Renderer* renderer;
    std::int64_t budget;
    Copies copies;
    std::vector<Spare> spares;
    // Over the texels of copies (spare ones too) and of the textures they are made from.
    std::unordered_map<SDL_Texture*, SDL_Surface*> texels;
    // Made with the set, so the first copies of play take them instead of asking for memory.
    static constexpr std::size_t MostNodes = 128;
    std::vector<Copies::node_type> nodes;  // of dropped copies, for the next ones
    void SaveNode(Copies::iterator it);
    std::int64_t bytes = 0;
    std::int64_t spareBytes = 0;  // within bytes
    std::uint64_t frame = 0;
};

}  // namespace Engine
