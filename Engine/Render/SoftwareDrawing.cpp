// The software renderer's own ways: pairs of triangles that are rectangles copied as rectangles,
// from copies at the size shown and their opaque middles without blending; polygons of one colour
// filled as rows, shaded ones blended in place; and pairs SDL would wrongly take for rectangles
// kept apart.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "Engine/Render/BackendState.h"
#include "Engine/Render/BlendFill.h"
#include "Engine/Render/BlendFillShaded.h"
#include "Engine/Render/OpaqueCopy.h"
#include "Engine/Render/TintedBlend.h"

namespace Engine {
namespace {

int SharedCorners(const int* a, const int* b) {
    int shared = 0;
    for (int i = 0; i < 3; ++i) shared += a[i] == b[0] || a[i] == b[1] || a[i] == b[2];
    return shared;
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether two textured triangles that follow each other and share two corners may be drawn as
// one rectangle copied straight from the texels between the texture coordinates of its top-left
// and bottom-right corners, as SDL's software renderer would try itself: many times faster than
// rasterising, and right only for an axis-aligned rectangle of one colour split along that
// diagonal, with the texture running along it unturned and unmirrored, a texel or more each way
// (SDL fills a rectangle of less with the colour alone).
bool CopiesStraight(std::span<const SDL_Vertex> forms, const int* first, const int* second, SDL_Point texels) {
    const auto shared = [&](int index) { return index == second[0] || index == second[1] || index == second[2]; };
    int own = -1;
    for (int i = 0; i < 3; ++i)
        if (!shared(first[i])) own = first[i];
    if (own < 0) return false;
    const std::array corners{own, second[0], second[1], second[2]};
    const auto at = [&](int index) -> const SDL_Vertex& { return forms[static_cast<std::size_t>(index)]; };
    float left = at(own).position.x, right = left, top = at(own).position.y, bottom = top;
    for (const int index : corners) {
        left = std::min(left, at(index).position.x), right = std::max(right, at(index).position.x);
        top = std::min(top, at(index).position.y), bottom = std::max(bottom, at(index).position.y);
    }
    // Pixel positions become ints on the way: a rectangle too far out for them is left to the
    // rasteriser's own cutting.
    constexpr float Farthest = 1 << 24;
    if (!(left < right && top < bottom && left >= -Farthest && right <= Farthest && top >= -Farthest &&
          bottom <= Farthest))
        return false;
    std::array<bool, 4> seen{};
    const SDL_Vertex* topLeft = nullptr;
    const SDL_Vertex* bottomRight = nullptr;
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        const bool onLeft = v.position.x == left, onTop = v.position.y == top;
        if ((!onLeft && v.position.x != right) || (!onTop && v.position.y != bottom)) return false;
        if (!SameColor(v.color, at(own).color)) return false;
        bool& quadrant = seen[(onLeft ? 1u : 0u) + (onTop ? 2u : 0u)];
        if (quadrant) return false;
        quadrant = true;
        if (onLeft == onTop && index == own) return false;  // the diagonal must be the shared side
        if (onLeft && onTop) topLeft = &v;
        if (!onLeft && !onTop) bottomRight = &v;
    }
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        if (v.tex_coord.x != (v.position.x == left ? topLeft : bottomRight)->tex_coord.x) return false;
        if (v.tex_coord.y != (v.position.y == top ? topLeft : bottomRight)->tex_coord.y) return false;
    }
    // The source rectangle as SDL works it out, in floats truncated to whole texels.
    const int x = static_cast<int>(topLeft->tex_coord.x * static_cast<float>(texels.x));
    const int y = static_cast<int>(topLeft->tex_coord.y * static_cast<float>(texels.y));
    const int w = static_cast<int>(bottomRight->tex_coord.x * static_cast<float>(texels.x) - static_cast<float>(x));
    const int h = static_cast<int>(bottomRight->tex_coord.y * static_cast<float>(texels.y) - static_cast<float>(y));
    return w > 0 && h > 0;
}

}  // namespace

void RenderBackend::State::DrawSoftware(SDL_Texture* texture, std::span<const DrawVertex> corners,
                                        std::span<const SDL_Vertex> forms, std::span<const int> indices,
                                        const RasterTarget& raster) {
    // SDL's software renderer pairs each triangle with the one before, unless that one went into
    // a rectangle; so does this, drawing the pairs that copy straight as rectangles in their
    // place in the drawing order, and the runs between them as triangles.
    const SDL_Point texels{static_cast<int>(raster.textureSize.x), static_cast<int>(raster.textureSize.y)};
    std::size_t run = 0;
    for (std::size_t i = 3; i + 3 <= indices.size(); i += 3) {
        const int* held = indices.data() + i - 3;
        const int* next = indices.data() + i;
        if (i - 3 < run || SharedCorners(held, next) != 2 || !CopiesStraight(forms, held, next, texels)) continue;
        DrawFitted(texture, corners, forms, indices.subspan(run, i - 3 - run), raster);
        DrawRectangle(texture, forms, {held[0], held[1], held[2], next[0], next[1], next[2]}, raster);
        run = i + 3;
    }
    DrawFitted(texture, corners, forms, indices.subspan(run), raster);
}

void RenderBackend::State::FillSoftware(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                                        std::span<const int> indices, const RasterTarget& raster) {
    // Each fan the list made of a polygon of one colour is filled as rows of pixels; the rest,
    // shaded corner to corner, are blended in place triangle by triangle where the frame allows,
    // else go on to SDL as triangles.
    const bool inPlace = FillsInPlace();
    std::size_t run = 0;
    for (std::size_t fan = 0; fan + 3 <= indices.size();) {
        std::size_t end = fan + 3;
        while (end + 3 <= indices.size() && indices[end] == indices[fan] && indices[end + 1] == indices[end - 1])
            end += 3;
        const SDL_Color color = forms[static_cast<std::size_t>(indices[fan])].color;
        bool uniform = true;
        for (std::size_t i = fan; i < end; ++i)
            uniform = uniform && SameColor(forms[static_cast<std::size_t>(indices[i])].color, color);
        if (uniform) {
            DrawFitted(nullptr, corners, forms, indices.subspan(run, fan - run), raster);
            outline.clear();
            outline.push_back(corners[static_cast<std::size_t>(indices[fan])].position);
            for (std::size_t i = fan; i < end; i += 3)
                outline.push_back(corners[static_cast<std::size_t>(indices[i + 1])].position);
            outline.push_back(corners[static_cast<std::size_t>(indices[end - 1])].position);
            spans.clear();
            AppendSpans(outline, static_cast<int>(raster.size.x), static_cast<int>(raster.size.y), spans);
            FillRows(color);
            run = end;
        } else if (inPlace) {
            DrawFitted(nullptr, corners, forms, indices.subspan(run, fan - run), raster);
            BlendShaded(corners, forms, indices.subspan(fan, end - fan), raster);
            run = end;
        }
        fan = end;
    }
    DrawFitted(nullptr, corners, forms, indices.subspan(run), raster);
}

bool RenderBackend::State::FillsInPlace() const {
    return surface && CanBlendFill(*surface) && SDL_GetRenderTarget(renderer) == nullptr;
}

void RenderBackend::State::BlendShaded(std::span<const DrawVertex> corners, std::span<const SDL_Vertex> forms,
                                       std::span<const int> indices, const RasterTarget& raster) {
    SDL_RenderFlush(renderer);  // what SDL still holds goes under the triangles
    const auto corner = [&](std::size_t i) -> const DrawVertex& {
        return corners[static_cast<std::size_t>(indices[i])];
    };
    const auto form = [&](std::size_t i) -> const SDL_Vertex& { return forms[static_cast<std::size_t>(indices[i])]; };
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        if (RasterizerTakes(corner(i), corner(i + 1), corner(i + 2), raster)) {
            BlendShadedTriangle(*surface, form(i), form(i + 1), form(i + 2));
            continue;
        }
        // Cut down as SDL would be handed it.
        fitted.clear();
        FitForRasterizer(corner(i), corner(i + 1), corner(i + 2), raster, fitted);
        for (std::size_t piece = 0; piece + 3 <= fitted.size(); piece += 3)
            BlendShadedTriangle(*surface, ToSdl(fitted[piece]), ToSdl(fitted[piece + 1]), ToSdl(fitted[piece + 2]));
    }
}

void RenderBackend::State::FillRows(SDL_Color color) {
    if (FillsInPlace()) {
        SDL_RenderFlush(renderer);  // what SDL still holds goes under the fill
        return BlendFill(*surface, spans, color);
    }
    rows.clear();
    for (const PixelRect& span : spans) rows.push_back({span.x, span.y, span.w, span.h});
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    if (!rows.empty()) SDL_RenderFillRects(renderer, rows.data(), static_cast<int>(rows.size()));
}

void RenderBackend::State::SubmitGuarded(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                         std::span<const int> indices) {
    const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
    guardedForms.assign(forms.begin() + *low, forms.begin() + *high + 1);
    guardedIndices.clear();
    for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
        std::array<int, 3> triangle{indices[i] - *low, indices[i + 1] - *low, indices[i + 2] - *low};
        // Corners of its own: SDL must not take the pair for a rectangle.
        if (i > 0 && SharedCorners(guardedIndices.data() + guardedIndices.size() - 3, triangle.data()) == 2)
            for (int& index : triangle) {
                guardedForms.push_back(guardedForms[static_cast<std::size_t>(index)]);
                index = static_cast<int>(guardedForms.size()) - 1;
            }
        guardedIndices.insert(guardedIndices.end(), triangle.begin(), triangle.end());
    }
    Submit(texture, guardedForms, guardedIndices);
}

void RenderBackend::State::DrawRectangle(SDL_Texture* texture, std::span<const SDL_Vertex> forms,
                                         std::array<int, 6> corners, const RasterTarget& raster) {
    const auto at = [&](int index) -> const SDL_Vertex& { return forms[static_cast<std::size_t>(index)]; };
    const SDL_Vertex* topLeft = &at(corners[0]);
    const SDL_Vertex* bottomRight = topLeft;
    for (const int index : corners) {
        const SDL_Vertex& v = at(index);
        if (v.position.x <= topLeft->position.x && v.position.y <= topLeft->position.y) topLeft = &v;
        if (v.position.x >= bottomRight->position.x && v.position.y >= bottomRight->position.y) bottomRight = &v;
    }
    const SDL_Color color = topLeft->color;
    const SDL_FPoint from = topLeft->position, to = bottomRight->position;
    // On whole pixels, cut down to the target: truncated, as SDL places a copy and as its
    // rasteriser lands the same corners.
    const auto pixel = [](float at) { return static_cast<int>(std::floor(at)); };
    const SDL_Rect whole{pixel(from.x), pixel(from.y), pixel(to.x) - pixel(from.x), pixel(to.y) - pixel(from.y)};
    const int targetWide = static_cast<int>(raster.size.x), targetHigh = static_cast<int>(raster.size.y);
    SDL_Rect onTarget{std::max(whole.x, 0), std::max(whole.y, 0), 0, 0};
    onTarget.w = std::min(whole.x + whole.w, targetWide) - onTarget.x;
    onTarget.h = std::min(whole.y + whole.h, targetHigh) - onTarget.y;
    if (onTarget.w <= 0 || onTarget.h <= 0) return;
    const SDL_FPoint uvFrom = topLeft->tex_coord, uvTo = bottomRight->tex_coord;
    // The whole texture at the size this part of it is shown, and the part of it on the target.
    const double wide = std::round(whole.w / (static_cast<double>(uvTo.x) - uvFrom.x));
    const double high = std::round(whole.h / (static_cast<double>(uvTo.y) - uvFrom.y));
    SDL_Texture* scaled = wide <= RenderBackend::MaximumSide && high <= RenderBackend::MaximumSide
                              ? scaledTextures->At(texture, static_cast<int>(wide), static_cast<int>(high))
                              : nullptr;
    SDL_Rect source{static_cast<int>(std::lround(uvFrom.x * wide)) + onTarget.x - whole.x,
                    static_cast<int>(std::lround(uvFrom.y * high)) + onTarget.y - whole.y, onTarget.w, onTarget.h};
    source.x = std::min(source.x, static_cast<int>(wide) - source.w);
    source.y = std::min(source.y, static_cast<int>(high) - source.h);
    if (scaled == nullptr || source.x < 0 || source.y < 0) {
        // Stretched by SDL from the texels the part on the target shows.
        const auto texel = [](float uvFrom, float uvTo, double share, int texels) {
            return static_cast<int>((uvFrom + (uvTo - uvFrom) * share) * texels);
        };
        const double left = (onTarget.x - whole.x) / static_cast<double>(whole.w);
        const double right = (onTarget.x + onTarget.w - whole.x) / static_cast<double>(whole.w);
        const double top = (onTarget.y - whole.y) / static_cast<double>(whole.h);
        const double bottom = (onTarget.y + onTarget.h - whole.y) / static_cast<double>(whole.h);
        const int tw = static_cast<int>(raster.textureSize.x), th = static_cast<int>(raster.textureSize.y);
        source.x = texel(uvFrom.x, uvTo.x, left, tw);
        source.y = texel(uvFrom.y, uvTo.y, top, th);
        // A texel at least: SDL fills a copy of none with the colour alone.
        source.x = std::min(source.x, tw - 1);
        source.y = std::min(source.y, th - 1);
        source.w = std::max(texel(uvFrom.x, uvTo.x, right, tw) - source.x, 1);
        source.h = std::max(texel(uvFrom.y, uvTo.y, bottom, th) - source.y, 1);
        scaled = texture;
    }
    // Blended here at the size shown, four texels at a time; tinted or faded, SDL, which notes how
    // it copies a texture for each way it is modulated, then sees every texture drawn one way only.
    const SDL_Surface* tinting =
        source.w != onTarget.w || source.h != onTarget.h ? nullptr : TintableTexels(scaled);
    SDL_SetTextureColorMod(scaled, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(scaled, color.a);
    // What is opaque of an opaque-coloured image is copied, not blended: over anything it is
    // itself. Blending costs ten times as much a pixel, and panels and cards are mostly opaque.
    const SDL_Point texels{static_cast<int>(raster.textureSize.x), static_cast<int>(raster.textureSize.y)};
    const SDL_Point drawnTexels =
        scaled == texture ? texels : SDL_Point{static_cast<int>(wide), static_cast<int>(high)};
    const SDL_Rect solid = color.a == 255 ? OpaqueTexels(texture, scaled != texture, drawnTexels, source) : SDL_Rect{};
    const auto blend = [&](const SDL_Rect& part) {
        if (part.w <= 0 || part.h <= 0) return;
        const SDL_Rect onto{onTarget.x + part.x - source.x, onTarget.y + part.y - source.y, part.w, part.h};
        if (tinting != nullptr) return BlendTinted(*tinting, part, *surface, {onto.x, onto.y}, color);
        SDL_RenderCopy(renderer, scaled, &part, &onto);
    };
    const bool copied = solid.w > 0 && solid.h > 0 && source.w == onTarget.w && source.h == onTarget.h &&
                        CopySolid(scaled, source, solid, {onTarget.x + solid.x - source.x, onTarget.y + solid.y - source.y},
                                  color, raster);
    if (!copied && tinting != nullptr) {
        blend(source);
    } else if (!copied) {
        SDL_RenderCopy(renderer, scaled, &source, &onTarget);
    } else {
        const int right = source.x + source.w, bottom = source.y + source.h;
        blend({source.x, source.y, source.w, solid.y - source.y});
        blend({source.x, solid.y + solid.h, source.w, bottom - solid.y - solid.h});
        blend({source.x, solid.y, solid.x - source.x, solid.h});
        blend({solid.x + solid.w, solid.y, right - solid.x - solid.w, solid.h});
    }
    SDL_SetTextureColorMod(scaled, 255, 255, 255);
    SDL_SetTextureAlphaMod(scaled, 255);
}

bool RenderBackend::State::CopySolid(SDL_Texture* drawn, const SDL_Rect& source, const SDL_Rect& solid, SDL_Point onto,
                                     SDL_Color color, const RasterTarget& raster) {
    // A middle with edges around it is copied apart only when it is large: a small one is blended
    // whole, which SDL does quickly for opaque texels.
    const bool whole = solid.x == source.x && solid.y == source.y && solid.w == source.w && solid.h == source.h;
    if (!whole && std::int64_t{solid.w} * solid.h * LeastCopiedShare <
                      std::int64_t{1} * static_cast<int>(raster.size.x) * static_cast<int>(raster.size.y))
        return false;
    const SDL_Surface* texels = FrameTexels(drawn);
    if (texels == nullptr || !CanCopyOpaque(*texels, *surface)) return false;
    CopyOpaque(*texels, solid, *surface, onto, color);
    return true;
}

const SDL_Surface* RenderBackend::State::TintableTexels(SDL_Texture* texture) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &blend);
    const SDL_Surface* texels = blend == SDL_BLENDMODE_BLEND ? FrameTexels(texture) : nullptr;
    return texels != nullptr && CanBlendTinted(*texels, *surface) ? texels : nullptr;
}

const SDL_Surface* RenderBackend::State::FrameTexels(SDL_Texture* texture) {
    if (!surface || SDL_GetRenderTarget(renderer) != nullptr) return nullptr;
    const SDL_Surface* texels = scaledTextures->Texels(texture);
    if (texels != nullptr) SDL_RenderFlush(renderer);  // what SDL still holds goes under what is drawn here
    return texels;
}

SDL_Rect RenderBackend::State::OpaqueTexels(SDL_Texture* texture, bool resampled, SDL_Point drawn,
                                            const SDL_Rect& source) const {
    const auto it = opaqueInside.find(texture);
    if (it == opaqueInside.end()) return {};
    int texelsWide = 0, texelsHigh = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &texelsWide, &texelsHigh);
    const int drawnWide = drawn.x, drawnHigh = drawn.y;
    const SDL_Rect& inside = it->second;
    // A resampled copy blends a texel or two across the edge of what is opaque.
    const bool whole = inside.w == texelsWide && inside.h == texelsHigh;
    const int margin = whole || !resampled ? 0 : 2;
    const auto scale = [](int at, int from, int to) { return static_cast<double>(at) * to / from; };
    const int left = static_cast<int>(std::ceil(scale(inside.x, texelsWide, drawnWide))) + margin;
    const int top = static_cast<int>(std::ceil(scale(inside.y, texelsHigh, drawnHigh))) + margin;
    const int right = static_cast<int>(std::floor(scale(inside.x + inside.w, texelsWide, drawnWide))) - margin;
    const int bottom = static_cast<int>(std::floor(scale(inside.y + inside.h, texelsHigh, drawnHigh))) - margin;
    SDL_Rect opaque{left, top, right - left, bottom - top}, part{};
    return SDL_IntersectRect(&opaque, &source, &part) ? part : SDL_Rect{};
}
}  // namespace Engine
