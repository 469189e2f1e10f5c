#pragma once
// The JSON reader and writer for described records (Fields.h).
//
// Writing: one object, the fields as members in the listed order, no white space:
//     ToJsonText(GameSave{12, true}) == R"({"levelsCompleted":12,"rated":true})"
// Reading: members are matched to fields by name in any order; a missing member keeps the field's
// default; a member that is no field is ignored (asset files report it as a warning, since it is
// usually a misspelt field). A member of the wrong type is an error: ContentError, whose message
// names the file (when there is one) and the field path ("cells[2].token").
//
// Field types: bool, int (32-bit), float, std::string, enumerations with EnumNames, Vector2,
// Vector3, Color (objects with members x, y, z / r, g, b, a), std::optional, std::vector,
// std::map with string keys, nested described records, references to assets (AssetPtr: the
// resource path as a string, null for none), and, in prefabs and scenes only, Handles to objects
// of the same tree (the object's path from the tree's root, "Root/Sprite"). Floats that are not
// finite are written as the strings "Infinity", "-Infinity" and "NaN", which JSON has no numbers for.
//
// Every reader of JSON text parses it with ParseJson, which refuses arrays and objects nested deeper
// than MaxJsonDepth: copying, writing and reading a value walk it recursively, and hostile text
// nested tens of thousands deep would overflow the stack.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetLoading.h"
#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Engine/Core/Math.h"

namespace Engine {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class ObjectReferences;

// Far deeper than any content nests (a scene's object tree spends two levels an object), shallow
// enough that every recursive walk of a value stays well inside a thread's stack.
inline constexpr int MaxJsonDepth = 256;

// Parses text as one JSON value. Throws ContentError "not valid JSON: ..." with the place of the
// fault (line and column), prefixed with "<file>: " when a file is named.
Json ParseJson(std::string_view text, std::string_view file = {});
// The same, for readers with messages of their own: text that ParseJson refuses gives a discarded
// value (is_discarded()).
Json ParseJsonOrDiscarded(std::string_view text);

// Where the reader is, for messages: the file, the object and component (in prefabs), and the path
// of fields down to the value being read.
class ReadContext {
public:
    explicit ReadContext(std::string file = {}, bool reportUnknownMembers = false)
        : file(std::move(file)), reportUnknown(reportUnknownMembers) {}

    const std::string& File() const { return file; }
    // "object \"Root/Sprite\", component \"SpriteRenderer\"" while reading a component's fields.
    void SetLocation(std::string value) { location = std::move(value); }
    // The message for a fault at the current place: file, location and field path, then what.
    std::string Message(std::string_view what) const;
    [[noreturn]] void Fail(std::string_view what) const;
    // A member that is no field of its record: a warning line when reporting is on.
    void UnknownMember(std::string_view member) const;
    bool ReportsUnknownMembers() const { return reportUnknown; }
    void SetReportUnknownMembers(bool value) { reportUnknown = value; }

    class Scope {
    public:
        explicit Scope(ReadContext& context) : context(context) {}
        ~Scope() { context.segments.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& context;
    };
    // Enters a member ("cells") or an element ("[2]") for the length of the returned scope.
    [[nodiscard]] Scope Enter(std::string segment) {
        segments.push_back(std::move(segment));
        return Scope(*this);
    }

    // Set while a prefab or scene is read: object references are resolved after the whole tree exists.
    ObjectReferences* references = nullptr;

private:
    std::string FieldPath() const;

    std::string file;
    std::string location;
    std::vector<std::string> segments;
    bool reportUnknown;
};

// Object references of a tree being built, resolved once every object exists.
class ObjectReferences {
public:
    using Resolver = std::function<void(GameObject& target, const ReadContext& at)>;
    void Add(std::string path, const ReadContext& at, Resolver resolve);
    // Resolves every reference against the tree's roots (a path starts with a root's name).
    // Throws ContentError for a path that leads nowhere.
    void ResolveAll(const std::vector<GameObject*>& roots);

private:
    struct Pending {
        std::string path;
        ReadContext at;
        Resolver resolve;
    };
    std::vector<Pending> pending;
};

namespace detail {
// A JSON library error without its "[json.exception...]" tag.
std::string JsonErrorText(const std::exception& error);
// "a string \"three\"", "an array", ...: what a value was, for messages.
std::string DescribeValue(const Json& value);
// The shortest decimal that reads back as the same float, as a JSON number.
OrderedJson FloatToJson(float value);
// "Root/Panel/Button": the names from the object's root down to it, as references name objects.
std::string ObjectPath(const GameObject& object);
// Loads the asset a field refers to; fails with the field's place when it is missing or bad.
std::shared_ptr<const Asset> LoadReference(const AssetType& type, const Json& value, const ReadContext& context);
}  // namespace detail

template <class T>
struct JsonCodec;

template <Described T>
void ReadFields(const Json& json, T& record, ReadContext& context);
template <Described T>
OrderedJson WriteFields(const T& record);

template <>
struct JsonCodec<bool> {
    static void Read(const Json& j, bool& out, ReadContext& c) {
        if (!j.is_boolean()) c.Fail("expected true or false, got " + detail::DescribeValue(j));
        out = j.get<bool>();
    }
    static OrderedJson Write(bool value) { return value; }
};

template <>
struct JsonCodec<int> {
    static void Read(const Json& j, int& out, ReadContext& c) {
        if (!j.is_number_integer()) c.Fail("expected an integer, got " + detail::DescribeValue(j));
        if (j.is_number_unsigned()) {
            const auto value = j.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                c.Fail(fmt::format("{0} is out of range for a 32-bit integer", value));
            out = static_cast<int>(value);
            return;
        }
        const auto value = j.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            c.Fail(fmt::format("{0} is out of range for a 32-bit integer", value));
        out = static_cast<int>(value);
    }
    static OrderedJson Write(int value) { return value; }
};

template <>
struct JsonCodec<float> {
    static void Read(const Json& j, float& out, ReadContext& c) {
        if (j.is_string()) {
            const auto& s = j.get_ref<const std::string&>();
            if (s == "Infinity") return void(out = std::numeric_limits<float>::infinity());
            if (s == "-Infinity") return void(out = -std::numeric_limits<float>::infinity());
            if (s == "NaN") return void(out = std::numeric_limits<float>::quiet_NaN());
        }
        if (!j.is_number()) c.Fail("expected a number, got " + detail::DescribeValue(j));
        const double value = j.get<double>();
        if (std::abs(value) > std::numeric_limits<float>::max())
            c.Fail(fmt::format("{0} is out of range for a 32-bit float", value));
        out = static_cast<float>(value);
    }
    static OrderedJson Write(float value) { return detail::FloatToJson(value); }
};

template <>
struct JsonCodec<std::string> {
    static void Read(const Json& j, std::string& out, ReadContext& c) {
        if (!j.is_string()) c.Fail("expected a string, got " + detail::DescribeValue(j));
        out = j.get<std::string>();
    }
    static OrderedJson Write(const std::string& value) { return value; }
};

template <NamedEnum E>
struct JsonCodec<E> {
    static void Read(const Json& j, E& out, ReadContext& c) {
        if (j.is_string()) {
            const auto& name = j.get_ref<const std::string&>();
            for (const auto& [candidate, value] : EnumNames<E>::values)
                if (candidate == name) return void(out = value);
        } else if (j.is_number_integer()) {
            const auto number = j.get<std::int64_t>();
            for (const auto& [candidate, value] : EnumNames<E>::values)
                if (static_cast<std::int64_t>(value) == number) return void(out = value);
        }
        std::string names;
        for (const auto& [candidate, value] : EnumNames<E>::values)
            names += (names.empty() ? "\"" : ", \"") + std::string(candidate) + "\"";
        c.Fail(fmt::format("expected one of {0}, got {1}", names, detail::DescribeValue(j)));
    }
    static OrderedJson Write(E value) {
        for (const auto& [name, candidate] : EnumNames<E>::values)
            if (candidate == value) return std::string(name);
        return static_cast<std::int64_t>(value);
    }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& out, ReadContext& c) {
        if (j.is_null()) return void(out.reset());
        JsonCodec<T>::Read(j, out.emplace(), c);
    }
    static OrderedJson Write(const std::optional<T>& value) {
        return value ? JsonCodec<T>::Write(*value) : OrderedJson(nullptr);
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ReadContext& c) {
        if (!j.is_array()) c.Fail("expected an array, got " + detail::DescribeValue(j));
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            auto scope = c.Enter(fmt::format("[{0}]", i));
            JsonCodec<T>::Read(j[i], out[i], c);
        }
    }
    static OrderedJson Write(const std::vector<T>& values) {
        OrderedJson array = OrderedJson::array();
        for (const T& value : values) array.push_back(JsonCodec<T>::Write(value));
        return array;
    }
};

template <class T>
struct JsonCodec<std::map<std::string, T, std::less<>>> {
    using Map = std::map<std::string, T, std::less<>>;
    static void Read(const Json& j, Map& out, ReadContext& c) {
        if (!j.is_object()) c.Fail("expected an object, got " + detail::DescribeValue(j));
        out.clear();
        for (const auto& [key, value] : j.items()) {
            auto scope = c.Enter(key);
            JsonCodec<T>::Read(value, out[key], c);
        }
    }
    static OrderedJson Write(const Map& values) {
        OrderedJson object = OrderedJson::object();
        for (const auto& [key, value] : values) object[key] = JsonCodec<T>::Write(value);
        return object;
    }
};

namespace detail {
// Reads the float members of a small math type; absent members keep their values.
void ReadFloatMembers(const Json& j, ReadContext& c, std::initializer_list<std::pair<const char*, float*>> members);
}  // namespace detail

template <>
struct JsonCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, ReadContext& c) {
        detail::ReadFloatMembers(j, c, {{"x", &v.x}, {"y", &v.y}});
    }
    static OrderedJson Write(Vector2 v) { return {{"x", detail::FloatToJson(v.x)}, {"y", detail::FloatToJson(v.y)}}; }
};

template <>
struct JsonCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, ReadContext& c) {
        detail::ReadFloatMembers(j, c, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
    }
    static OrderedJson Write(Vector3 v) {
        return {{"x", detail::FloatToJson(v.x)}, {"y", detail::FloatToJson(v.y)}, {"z", detail::FloatToJson(v.z)}};
    }
};

template <>
struct JsonCodec<Color> {
    static void Read(const Json& j, Color& v, ReadContext& c) {
        detail::ReadFloatMembers(j, c, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}});
    }
    static OrderedJson Write(Color v) {
        return {{"r", detail::FloatToJson(v.r)},
                {"g", detail::FloatToJson(v.g)},
                {"b", detail::FloatToJson(v.b)},
                {"a", detail::FloatToJson(v.a)}};
    }
};

// A record held by value. A value that is itself an asset type (a curve, a gradient) may also be
// given as the resource path of such an asset, whose value is copied in.
template <Described T>
struct JsonCodec<T> {
    static void Read(const Json& j, T& out, ReadContext& c) {
        if constexpr (std::is_base_of_v<Asset, T>) {
            if (j.is_string()) {
                auto loaded = detail::LoadReference(detail::AssetTypeOf<T>(), j, c);
                out = *static_cast<const T*>(loaded.get());
                return;
            }
        }
        out = T{};
        ReadFields(j, out, c);
    }
    static OrderedJson Write(const T& value) { return WriteFields(value); }
};

// A reference to a shared asset: its resource path.
template <class T>
requires std::is_base_of_v<Asset, std::remove_const_t<T>>
struct JsonCodec<std::shared_ptr<T>> {
    using AssetType = std::remove_const_t<T>;
    static void Read(const Json& j, std::shared_ptr<T>& out, ReadContext& c) {
        if (j.is_null()) return void(out.reset());
        auto loaded = detail::LoadReference(detail::AssetTypeOf<AssetType>(), j, c);
        out = std::const_pointer_cast<AssetType>(std::static_pointer_cast<const AssetType>(loaded));
    }
    static OrderedJson Write(const std::shared_ptr<T>& value) {
        if (!value) return nullptr;
        if (value->Path().empty())
            throw std::invalid_argument("An asset made in code has no resource path to be written as");
        return value->Path();
    }
};

// A pointer type of its own over an asset reference (a renderer's material) reads and writes as one.
template <class P>
requires(!std::is_same_v<P, std::shared_ptr<typename P::element_type>> &&
         std::is_base_of_v<std::shared_ptr<typename P::element_type>, P> &&
         std::is_base_of_v<Asset, std::remove_const_t<typename P::element_type>>) struct JsonCodec<P>
    : JsonCodec<std::shared_ptr<typename P::element_type>> {
};

// A reference to an object (or a component on it) of the same prefab or scene. Values are read in
// place (never into a temporary that is moved) because the reference is filled in after the read.
// Written, it is the path of its object from that object's root, as it is read; null when empty.
template <class T>
struct JsonCodec<Handle<T>> {
    static void Read(const Json& j, Handle<T>& out, ReadContext& c) {
        if (j.is_null()) return void(out = nullptr);
        if (!j.is_string()) c.Fail("expected the path of an object, got " + detail::DescribeValue(j));
        if (c.references == nullptr) c.Fail("object references belong in prefabs and scenes");
        const std::string path = j.get<std::string>();
        c.references->Add(path, c, [&out, path](GameObject& target, const ReadContext& at) {
            if constexpr (std::is_same_v<T, GameObject>) {
                out = &target;
            } else {
                T* component = target.GetComponent<T>();
                if (component == nullptr) {
                    if constexpr (Described<T>)
                        at.Fail(fmt::format("\"{0}\" has no {1}", path, TypeNameOf<T>()));
                    else
                        at.Fail(fmt::format("\"{0}\" has no component of the field's type", path));
                }
                out = component;
            }
        });
    }
    static OrderedJson Write(const Handle<T>& value) {
        const T* target = value.Get();
        if (target == nullptr) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return detail::ObjectPath(*target);
        else
            return detail::ObjectPath(target->gameObject());
    }
};

namespace detail {
template <Described T>
bool HasField(std::string_view name) {
    bool found = false;
    ForEachField<T>([&](const auto& field) { found = found || field.name == name; });
    return found;
}
}  // namespace detail

// Reads the members of an object into record's fields. A record type may add
// `void AfterRead(const ReadContext&)` to check or tidy what was read (it may Fail).
template <Described T>
void ReadFields(const Json& json, T& record, ReadContext& context) {
    if (!json.is_object()) context.Fail("expected an object, got " + detail::DescribeValue(json));
    ForEachField<T>([&](const auto& field) {
        using Member = typename std::decay_t<decltype(field)>::MemberType;
        const auto it = json.find(std::string(field.name));
        if (it == json.end()) return;
        auto scope = context.Enter(std::string(field.name));
        JsonCodec<Member>::Read(*it, record.*(field.member), context);
    });
    if (context.ReportsUnknownMembers()) {
        for (const auto& [key, value] : json.items())
            if (!detail::HasField<T>(key)) context.UnknownMember(key);
    }
    if constexpr (requires { record.AfterRead(context); }) record.AfterRead(context);
}

// As ReadFields, for stored records, where one bad member must not cost the others: a member that
// does not fit keeps its field's default and the rest are read. Returns the first such fault's
// message, "" when every member fit. Still throws ContentError when json is no object.
template <Described T>
std::string ReadFieldsThatFit(const Json& json, T& record, ReadContext& context) {
    static_assert(
        !requires(T & r, const ReadContext& c) { r.AfterRead(c); },
        "a record that checks itself after reading is content: read it with ReadFields");
    if (!json.is_object()) context.Fail("expected an object, got " + detail::DescribeValue(json));
    const T defaults{};
    std::string fault;
    ForEachField<T>([&](const auto& field) {
        using Member = typename std::decay_t<decltype(field)>::MemberType;
        const auto it = json.find(std::string(field.name));
        if (it == json.end()) return;
        auto scope = context.Enter(std::string(field.name));
        try {
            JsonCodec<Member>::Read(*it, record.*(field.member), context);
        } catch (const ContentError& error) {
            record.*(field.member) = defaults.*(field.member);
            if (fault.empty()) fault = error.what();
        }
    });
    return fault;
}

template <Described T>
OrderedJson WriteFields(const T& record) {
    OrderedJson json = OrderedJson::object();
    ForEachField<T>([&](const auto& field) {
        using Member = typename std::decay_t<decltype(field)>::MemberType;
        json[std::string(field.name)] = JsonCodec<Member>::Write(record.*(field.member));
    });
    return json;
}

// The serializer for plain records.
template <Described T>
OrderedJson ToJson(const T& record) {
    return WriteFields(record);
}

// One object, no white space.
template <Described T>
std::string ToJsonText(const T& record) {
    return WriteFields(record).dump();
}

// Reads into record; throws ContentError when the value does not fit.
template <Described T>
void FromJson(const Json& json, T& record) {
    ReadContext context;
    ReadFields(json, record, context);
}

// A new record read from text; throws ContentError for text that is not JSON or does not fit.
template <Described T>
T FromJsonText(std::string_view text) {
    T record{};
    FromJson(ParseJson(text), record);
    return record;
}

namespace detail {

template <class T>
constexpr std::string_view RecordTypeName() {
    return TypeNameOf<T>();
}

template <class T>
std::shared_ptr<Asset> LoadRecordAsset(const AssetFile& file) {
    static_assert(Described<T>, "an asset type is a described record or loads its own format (CustomAsset)");
    const Json json = ParseJsonFile(file);
    auto asset = std::make_shared<T>();
    ReadContext context(file.displayName, true);
    ReadFields(json, *asset, context);
    return asset;
}

}  // namespace detail
}  // namespace Engine
