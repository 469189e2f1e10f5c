/*
 * Parses JSON text and gives reading errors a place. Both parse functions scan the nesting depth
 * first, so the parser never gets text nested beyond the limit. While values are read, a
 * ReadContext holds the file, location and field path from which Fail builds its ContentError.
 * References to objects wait in ObjectReferences until ResolveAll gets the roots, because a path
 * can be followed only once its objects exist.
 */
#include "Engine/Assets/Json.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "Engine/Core/Log.h"
#include "Engine/Core/Platform.h"

namespace Engine {
namespace {

// The closing quote of a string that starts at from (or end): the first quote after an even run
// of backslashes.
const char* StringEnd(const char* from, const char* end) {
    for (;;) {
        const auto* quote = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        if (quote == nullptr) return end;
        const char* escapes = quote;
        while (escapes > from && escapes[-1] == '\\') --escapes;
        // Two backslashes are one escaped backslash, so the quote after them closes the string;
        // after one or three the quote itself is escaped and the search goes on behind it.
        if ((quote - escapes) % 2 == 0) return quote;
        from = quote + 1;
    }
}

// Where the first '[' or '{' opens a level deeper than MaxJsonDepth, if one does. Brackets in
// strings do not count; whether the rest is JSON is the parser's to say.
std::optional<std::size_t> TooDeepAt(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // A plain counter instead of recursion, so deep nesting costs no stack here.
    int depth = 0;
    for (const char* at = begin; at < end; ++at) {
        switch (*at) {
            case '"':
                // Leaves at on the closing quote, which the loop's own step then passes; otherwise
                // that quote would count as opening a new string.
                at = StringEnd(at + 1, end);
                if (at == end) return std::nullopt;  // an open string: the parser says so
                break;
            case '[':
            case '{':
                if (++depth > MaxJsonDepth) return static_cast<std::size_t>(at - begin);
                break;
            case ']':
            case '}':
                // Surplus closing brackets must not take the depth below zero, or as many extra
                // levels would get through later.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return std::nullopt;
}

// "line 3, column 12", counted from 1 in bytes as the parser's own messages count.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t lastBreak = before.rfind('\n');
    const std::size_t lineStart = lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
    return fmt::format("line {0}, column {1}", line, offset - lineStart + 1);
}

}  // namespace

Json ParseJson(std::string_view text, std::string_view file) {
    const std::string prefix = file.empty() ? std::string() : fmt::format("{0}: ", file);
    if (const auto at = TooDeepAt(text))
        throw ContentError(fmt::format("{0}not valid JSON: arrays and objects nested deeper than {1} levels at {2}",
                                       prefix, MaxJsonDepth, PlaceOf(text, *at)));
    try {
        // Parser exceptions leave as ContentError, so callers have one type to catch for bad text.
        return Json::parse(text);
    } catch (const Json::exception& error) {
        throw ContentError(prefix + "not valid JSON: " + detail::JsonErrorText(error));
    }
}

// Does not throw for malformed or too deeply nested text: either gives a discarded value, which
// the caller must test for before using it.
Json ParseJsonOrDiscarded(std::string_view text) {
    if (TooDeepAt(text)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

std::string ReadContext::FieldPath() const {
    std::string path;
    for (const std::string& segment : segments) {
        // Index segments join without a dot: "colorKeys", "[2]" and "time" make colorKeys[2].time.
        if (!path.empty() && segment.front() != '[') path += '.';
        path += segment;
    }
    return path;
}

// Joins file, location and field path before what, leaving out the empty ones with their
// separators: file "a.json" and field "time" give a.json: field "time": and then the text.
std::string ReadContext::Message(std::string_view what) const {
    std::string place = location;
    if (!segments.empty()) {
        if (!place.empty()) place += ", ";
        place += fmt::format("field \"{0}\"", FieldPath());
    }
    std::string message = file.empty() ? std::string() : file + ": ";
    if (!place.empty()) message += place + ": ";
    message += what;
    return message;
}

void ReadContext::Fail(std::string_view what) const { throw ContentError(Message(what)); }

void ReadContext::UnknownMember(std::string_view member) const {
    if (!reportUnknown) return;
    auto& self = const_cast<ReadContext&>(*this);
    // Held until the warning is logged, so that the path in the message ends with the unknown
    // member.
    auto scope = self.Enter(std::string(member));
    Log::Warning(Message("no such field; ignored"));
}

void ObjectReferences::Add(std::string path, const ReadContext& at, Resolver resolve) {
    // A copy, because reading goes on and the path in the original changes before ResolveAll needs
    // it for errors. Its references pointer is cleared so that a resolver cannot use it to add to
    // the list being walked.
    ReadContext copy = at;
    copy.references = nullptr;
    pending.push_back({std::move(path), std::move(copy), std::move(resolve)});
}

// Follows each path from a root by name, then child by child: "Root/Wheel" picks the root Root and
// its child Wheel. References resolve in the order added; the first that finds no object throws,
// and the rest are not resolved.
void ObjectReferences::ResolveAll(const std::vector<GameObject*>& roots) {
    for (const Pending& reference : pending) {
        const std::string& path = reference.path;
        GameObject* target = nullptr;
        std::size_t start = 0;
        bool first = true;
        // The test allows start to equal the size, so an empty path is still looked up once, as an
        // empty name, and a trailing slash asks for a child with an empty name.
        while (start <= path.size()) {
            // Without another slash find gives npos, which min turns into the end of the path;
            // start then passes the size and the loop ends.
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string_view name(path.data() + start, end - start);
            if (first) {
                for (GameObject* root : roots)
                    if (root->Name() == name) {
                        // Among roots of the same name the first in the list wins.
                        target = root;
                        break;
                    }
                first = false;
            } else {
                // The target is not null here: a failed step has already left the loop.
                target = target->FindChild(name);
            }
            if (target == nullptr) break;
            start = end + 1;
        }
        if (target == nullptr) reference.at.Fail(fmt::format("no object at \"{0}\"", path));
        reference.resolve(*target, reference.at);
    }
    pending.clear();
}

namespace detail {

std::string JsonErrorText(const std::exception& error) {
    std::string text = error.what();
    // The JSON library starts its messages with a bracketed id such as
    // "[json.exception.parse_error.101] "; only the text after it is kept.
    if (!text.empty() && text.front() == '[') {
        if (const auto close = text.find("] "); close != std::string::npos) text.erase(0, close + 2);
    }
    return text;
}

// Climbs to the root, putting each parent's name in front, which gives the form of path that
// ResolveAll follows.
std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name();
    for (const GameObject* above = object.Parent(); above != nullptr; above = above->Parent())
        path = above->Name() + "/" + path;
    return path;
}

std::string DescribeValue(const Json& value) {
    // Arrays and objects are named, never written out: a message costs nothing however big they are.
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    std::string text = value.dump();
    // Cut text is 37 bytes plus three dots, so it is never longer than 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::string: return "a string " + text;
        case Json::value_t::boolean: return text;
        case Json::value_t::number_float: return "the number " + text;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "the integer " + text;
        default: return text;
    }
}

OrderedJson FloatToJson(float value) {
    // JSON has no number for NaN or the infinities, so they are written as strings.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // A float widened to double prints as 0.10000000149011612; its own shortest form reads as 0.1.
    std::array<char, 32> buffer{};
    const auto written = FloatToChars(buffer.data(), buffer.data() + buffer.size(), value);
    double widened = 0;
    DoubleFromChars(buffer.data(), written.ptr, widened);
    return widened;
}

void ReadFloatMembers(const Json& j, ReadContext& c, std::initializer_list<std::pair<const char*, float*>> members) {
    if (!j.is_object()) c.Fail("expected an object, got " + DescribeValue(j));
    for (const auto& [name, target] : members) {
        const auto it = j.find(name);
        // A missing member leaves its target as it was, so the caller's values act as defaults.
        if (it == j.end()) continue;
        auto scope = c.Enter(name);
        JsonCodec<float>::Read(*it, *target, c);
    }
    // The second pass only finds names to warn about, so it is skipped when warnings are off.
    if (!c.ReportsUnknownMembers()) return;
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const auto& member : members) known = known || key == member.first;
        if (!known) c.UnknownMember(key);
    }
}

std::shared_ptr<const Asset> LoadReference(const AssetType& type, const Json& value, const ReadContext& context) {
    if (!value.is_string())
        context.Fail(fmt::format("expected the resource path of a {0}, got {1}", type.typeName, DescribeValue(value)));
    // Needs the string check above: get_ref throws the library's own error for another type.
    const auto& path = value.get_ref<const std::string&>();
    std::shared_ptr<const Asset> loaded;
    try {
        loaded = LoadOrThrow(type, path);
    } catch (const ContentError& error) {
        // Reports bad content inside the asset as an error of the field that refers to it, keeping
        // the asset's own message at the end.
        context.Fail(error.what());
    }
    // Fail throws, so a caller never gets a null asset back.
    if (!loaded) context.Fail(fmt::format("no {0} at \"{1}\"", type.typeName, path));
    return loaded;
}

}  // namespace detail
}  // namespace Engine
