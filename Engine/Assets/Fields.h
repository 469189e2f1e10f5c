#pragma once
// How a record or a component describes its fields, once, for every reader and writer.
//
// C++ has no reflection, so a type lists its fields in a static function:
//
//     struct GameSave {
//         int levelsCompleted = 0;
//         bool rated = false;
//         static constexpr auto Describe() {
//             return Engine::Describe<GameSave>("GameSave",
//                 Engine::Field("levelsCompleted", &GameSave::levelsCompleted),
//                 Engine::Field("rated", &GameSave::rated));
//         }
//     };
//
// That one list serves the JSON reader and writer (Json.h), asset records (Resources.h) and the
// component registry (ComponentRegistry.h). Fields are written in the order listed, so list them in
// declared order. The type name is what stored preferences and prefabs call the type.
//
// An enumeration read from content lists its names once in an EnumNames specialization.
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

namespace Engine {

template <class Owner, class Member>
struct FieldInfo {
    using OwnerType = Owner;
    using MemberType = Member;
    std::string_view name;
    Member Owner::*member;
};

template <class Owner, class Member>
constexpr FieldInfo<Owner, Member> Field(std::string_view name, Member Owner::*member) {
    return {name, member};
}

template <class T, class... Fields>
struct TypeDescription {
    std::string_view name;
    std::tuple<Fields...> fields;
};

template <class T, class... Fields>
constexpr TypeDescription<T, Fields...> Describe(std::string_view name, Fields... fields) {
    return {name, std::tuple<Fields...>{fields...}};
}

template <class T>
concept Described = requires {
    T::Describe().name;
    T::Describe().fields;
};

// Calls visit(field) for every field of T, in the listed order.
template <Described T, class Visitor>
constexpr void ForEachField(Visitor&& visit) {
    constexpr auto description = T::Describe();
    std::apply([&](const auto&... field) { (visit(field), ...); }, description.fields);
}

template <Described T>
constexpr std::string_view TypeNameOf() {
    return T::Describe().name;
}

// Specialize with `static constexpr std::array values{std::pair{"Top", E::Top}, ...};`.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
    EnumNames<E>::values;
};

}  // namespace Engine
