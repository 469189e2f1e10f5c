#pragma once
// Maps keyed by a pixel size and a line of text, looked up with a string_view so that finding
// a line already known copies nothing (text is drawn and measured every frame).
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

struct SizedTextOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        using View = std::pair<int, std::string_view>;
        return View{a.first, a.second} < View{b.first, b.second};
    }
};

template <class T>
using BySizedText = std::map<std::pair<int, std::string>, T, SizedTextOrder>;

}  // namespace Engine
