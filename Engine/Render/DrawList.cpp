#include "Engine/Render/DrawList.h"

#include <cstddef>

namespace Engine {
namespace {

// The corner a quad's fan starts from: the top left on screen (the top, then the left). Two
// triangles of a rectangle that share its top-left-to-bottom-right diagonal are what the software
// renderer can copy as a rectangle; the backend decides whether it may.
std::size_t FanStart(std::span<const DrawVertex> corners) {
    if (corners.size() != 4) return 0;
    std::size_t start = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const Vector2 p = corners[i].position, best = corners[start].position;
        if (p.y < best.y || (p.y == best.y && p.x < best.x)) start = i;
    }
    return start;
}

}  // namespace

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    textCount = 0;
}

void DrawList::AddPolygon(TextureRef texture, std::span<const DrawVertex> corners) {
    if (corners.size() < 3) return;
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    if (commands.empty() || commands.back().text >= 0 || commands.back().texture != texture)
        commands.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0, -1});
    const int count = static_cast<int>(corners.size());
    const int start = static_cast<int>(FanStart(corners));
    const auto corner = [&](int i) { return first + (start + i) % count; };
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(corner(0));
        indices.push_back(corner(i));
        indices.push_back(corner(i + 1));
    }
    commands.back().indexCount = static_cast<std::uint32_t>(indices.size()) - commands.back().firstIndex;
}

void DrawList::AddText(TextRun run) {
    if (run.text.empty()) return;
    NextText() = std::move(run);
}

void DrawList::AddText(std::string_view text, const TextRun& style) {
    if (text.empty()) return;
    TextRun& run = NextText();
    run.text.assign(text);
    run.pixelSize = style.pixelSize;
    run.color = style.color;
    run.origin = style.origin;
    run.pivot = style.pivot;
    run.rotation = style.rotation;
}

TextRun& DrawList::NextText() {
    if (textCount == texts.size()) texts.emplace_back();
    commands.push_back({{}, 0, 0, static_cast<int>(textCount)});
    return texts[textCount++];
}

}  // namespace Engine
