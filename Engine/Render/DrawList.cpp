#include "Engine/Render/DrawList.h"

namespace Engine {

void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    texts.clear();
}

void DrawList::AddPolygon(TextureRef texture, std::span<const DrawVertex> corners) {
    if (corners.size() < 3) return;
    const int first = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    if (commands.empty() || commands.back().text >= 0 || commands.back().texture != texture)
        commands.push_back({texture, static_cast<std::uint32_t>(indices.size()), 0, -1});
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
        indices.push_back(first);
        indices.push_back(first + i);
        indices.push_back(first + i + 1);
    }
    commands.back().indexCount = static_cast<std::uint32_t>(indices.size()) - commands.back().firstIndex;
}

void DrawList::AddText(TextRun run) {
    if (run.text.empty()) return;
    texts.push_back(std::move(run));
    commands.push_back({{}, 0, 0, static_cast<int>(texts.size()) - 1});
}

}  // namespace Engine
