/*
 * Turns a JSON value into text, trying the one-line form first and opening a value up only where
 * that form is too wide. Of starts Laid at column 0. Laid asks Flat for the one-line text and,
 * when it must break, calls itself for each child two columns deeper, while numbers go through
 * Number on the way.
 */
#include "Scripts/Game/Tools/ContentText.h"

#include <cmath>

#include <fmt/format.h>

namespace Game::Tools {
namespace {

// Four decimals at most, and a whole number without ".0", as the tool prints them.
std::string Number(const Engine::OrderedJson& value) {
    // Integers skip the rounding below, so large ones lose no digits by passing through a double.
    if (!value.is_number_float()) return value.dump();
    // For example 0.123456 becomes 1234.56, rounds to 1235 and prints as 0.1235.
    const double rounded = std::round(value.get<double>() * 10000.0) / 10000.0;
    std::string text = fmt::format("{}", rounded);
    if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

std::string Flat(const Engine::OrderedJson& value) {
    if (value.is_number()) return Number(value);
    if (value.is_object()) {
        std::string text = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            text += (it == value.begin() ? "" : ", ") + Engine::OrderedJson(it.key()).dump() + ": " + Flat(*it);
        return text + "}";
    }
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) text += (i == 0 ? "" : ", ") + Flat(value[i]);
        return text + "]";
    }
    return value.dump();
}

std::string Laid(const Engine::OrderedJson& value, std::size_t indent) {
    std::string flat = Flat(value);
    // At indent 2 a text of 108 characters still stays on one line and one of 109 is opened up.
    // Scalars and empty containers have nothing to break, so they stay whole at any length.
    if (flat.size() + indent <= ContentText::WIDTH || !value.is_structured() || value.empty()) return flat;
    const std::string pad(indent + 2, ' ');
    std::string text = value.is_object() ? "{\n" : "[\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) text += ",\n";
        text += pad;
        if (value.is_object()) text += Engine::OrderedJson(it.key()).dump() + ": ";
        text += Laid(*it, indent + 2);
    }
    return text + "\n" + std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

}  // namespace

std::string ContentText::Of(const Engine::OrderedJson& value) { return Laid(value, 0) + "\n"; }

}  // namespace Game::Tools
