#pragma once
// The component types that prefabs and scenes can name.
//
// A component type registers once, from its one field description (Fields.h):
//     struct Spinner : Engine::Component {
//         float speed = 1;
//         Engine::Handle<Engine::GameObject> target;
//         static constexpr auto Describe() {
//             return Engine::Describe<Spinner>("Spinner", Engine::Field("speed", &Spinner::speed),
//                                              Engine::Field("target", &Spinner::target));
//         }
//     };
//     Engine::ComponentRegistry::Register<Spinner>();
// after which content may say {"type":"Spinner","fields":{"speed":2,"target":"Root/Wheel"}}.
// Each module registers its components in one function that the program calls at start-up.
// Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Engine/Assets/Json.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"

namespace Engine {

class ComponentRegistry {
public:
    struct FieldSetter {
        std::string_view name;
        std::function<void(Component&, const Json&, ReadContext&)> set;
        // The field's value as content says it: what `set` reads back to the same value.
        std::function<OrderedJson(const Component&)> write;
    };
    struct Entry {
        std::string_view typeName;
        const std::type_info* type;
        std::function<Component&(GameObject&)> add;
        std::vector<FieldSetter> fields;
        // Set when the type checks or tidies what content gave it, `void AfterRead(const ReadContext&)`:
        // called once every field of the component is read.
        std::function<void(Component&, const ReadContext&)> afterRead;

        const FieldSetter* FindField(std::string_view name) const;
    };

    // Registering a type again is harmless; another type under a taken name is a programming error.
    template <class T>
    static void Register() {
        static_assert(std::is_base_of_v<Component, T> && Described<T>, "a described component type");
        static_assert(std::is_copy_constructible_v<T>, "Instantiate copies components: keep references as Handles");
        Entry entry{TypeNameOf<T>(),
                    &typeid(T),
                    [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
                    {},
                    {}};
        ForEachField<T>([&](const auto& field) {
            using Member = typename std::decay_t<decltype(field)>::MemberType;
            const auto member = field.member;
            entry.fields.push_back({field.name,
                                    [member](Component& component, const Json& value, ReadContext& context) {
                                        JsonCodec<Member>::Read(value, static_cast<T&>(component).*member, context);
                                    },
                                    [member](const Component& component) {
                                        return JsonCodec<Member>::Write(static_cast<const T&>(component).*member);
                                    }});
        });
        if constexpr (requires(T & component, const ReadContext& context) { component.AfterRead(context); })
            entry.afterRead = [](Component& component, const ReadContext& context) {
                static_cast<T&>(component).AfterRead(context);
            };
        Add(std::move(entry));
    }

    static const Entry* Find(std::string_view typeName);
    // Every registered type, by name.
    static std::vector<const Entry*> All();

private:
    static void Add(Entry entry);
};

}  // namespace Engine
