#pragma once
// Maps keyed by a pixel size and a line of text, looked up with a string_view so that finding
// a line already known copies nothing (text is drawn and measured every frame). Ordered by the
// text first, so that the sizes of one line sit together, smallest first.
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

struct SizedTextOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        using View = std::pair<std::string_view, int>;
        return View{a.second, a.first} < View{b.second, b.first};
    }
};

template <class T>
using BySizedText = std::map<std::pair<int, std::string>, T, SizedTextOrder>;

}  // namespace Engine
