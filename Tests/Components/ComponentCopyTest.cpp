// Every registered component, with every described field set as content sets it, copied as a
// prefab is copied: the copy has every field. A field described later is covered the day it is
// described; a field of a type no sample value fits fails here, naming the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Components.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Errors.h"
#include "Engine/Assets/Prefab.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"
#include "Tests/Assets/TestContent.h"

namespace {

using Engine::ComponentRegistry;
using Engine::Json;
using Engine::OrderedJson;

std::filesystem::path ShippedContent() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Resources";
}

// A value of the same shape that differs from `value`: flags flipped, numbers moved (by an amount
// of the field's own, so two fields copied into each other differ too, and kept within 0..1 when
// they start there, as times and colours must), every member and element varied, an empty list
// given one default element. None when nothing in it can vary.
std::optional<Json> Varied(const Json& value, int field) {
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() + 1 + field;
    if (value.is_number_float()) return value.get<double>() * 0.5 + 0.125 + 0.001 * field;
    if (value.is_array() && value.empty()) return Json::array({Json::object()});
    if (value.is_array() || value.is_object()) {
        Json varied = value;
        bool any = false;
        for (auto& [key, member] : varied.items()) {
            if (auto next = Varied(member, field)) {
                member = *next;
                any = true;
            }
        }
        return any ? std::optional<Json>(varied) : std::nullopt;
    }
    return std::nullopt;
}

// Values for fields whose default has nothing to vary (no text, no reference, an enumeration by
// name): a text, enumeration values by number, an asset of each kind components refer to, and
// every object of the host tree; then each of those as a one-element list.
std::vector<Json> Samples() {
    std::vector<Json> samples{
        "Sample text",     1, 2, "Sprites/UI/Board", "Materials/Background", "Sounds/Fill", "GameSettings",
        "Animations/Token"};
    for (const ComponentRegistry::Entry* entry : ComponentRegistry::All())
        samples.push_back("Root/" + std::string(entry->typeName));
    const std::size_t singles = samples.size();
    for (std::size_t i = 0; i < singles; ++i) samples.push_back(Json::array({samples[i]}));
    return samples;
}

// A prefab whose root holds the component under test with the given fields, above one child per
// registered type (named after it) for references to point at. The root is inactive, so neither the
// template nor its copies run anything.
class Host {
public:
    Host(const ComponentRegistry::Entry& entry, const Json& fields) {
        Json children = Json::array();
        for (const ComponentRegistry::Entry* other : ComponentRegistry::All())
            children.push_back({{"name", other->typeName}, {"components", {{{"type", other->typeName}}}}});
        const Json root{{"name", "Root"},
                        {"active", false},
                        {"components", {{{"type", entry.typeName}, {"fields", fields}}}},
                        {"children", children}};
        dir.Write("Host.json", Json{{"objects", {root}}}.dump());
        prefab = Engine::Prefab::LoadFromFile({"Host", "Host", "Host.json", dir / "Host.json"});
    }

    const Engine::Component& Component(const ComponentRegistry::Entry& entry) const {
        return Of(prefab->Root(), entry);
    }
    static const Engine::Component& Of(const Engine::GameObject& object, const ComponentRegistry::Entry& entry) {
        for (const Engine::Component* c : object.GetComponentsInChildren<Engine::Component>())
            if (&c->gameObject() == &object && typeid(*c) == *entry.type) return *c;
        throw std::logic_error("the host has no " + std::string(entry.typeName));
    }
    Engine::GameObject& Instantiate() const { return prefab->Instantiate(); }
    void DropTemplate() { prefab.reset(); }

private:
    AssetsTest::TempDir dir;
    std::shared_ptr<Engine::Prefab> prefab;
};

// The written value of a field of a host made with these fields, or none when content cannot say it.
std::optional<OrderedJson> WrittenWith(const ComponentRegistry::Entry& entry,
                                       const ComponentRegistry::FieldSetter& field, const Json& value) {
    try {
        Host host(entry, {{std::string(field.name), value}});
        return field.write(host.Component(entry));
    } catch (const Engine::ContentError&) {
        return std::nullopt;
    }
}

// A value for the field that content accepts and that differs from the field's default.
std::optional<Json> SampleFor(const ComponentRegistry::Entry& entry, const ComponentRegistry::FieldSetter& field,
                              const OrderedJson& byDefault, int index) {
    std::vector<Json> candidates;
    if (auto varied = Varied(Json::parse(byDefault.dump()), index)) candidates.push_back(*varied);
    for (Json& sample : Samples()) candidates.push_back(std::move(sample));
    for (const Json& candidate : candidates) {
        const auto written = WrittenWith(entry, field, candidate);
        if (!written || *written == byDefault) continue;
        // Vary what was accepted once more, so a one-element list holds values of this field's own.
        if (auto again = Varied(Json::parse(written->dump()), index)) {
            const auto rewritten = WrittenWith(entry, field, *again);
            if (rewritten && *rewritten != byDefault) return again;
        }
        return candidate;
    }
    return std::nullopt;
}

struct ComponentCopies : ::testing::Test {
    ComponentCopies() {
        App::RegisterComponents();
        Engine::Resources::SetRoot(ShippedContent());
    }
    ~ComponentCopies() override { Engine::Resources::UnloadAll(); }
    Engine::World world;
};

TEST_F(ComponentCopies, AnInstantiatedCopyHasEveryDescribedFieldOfEveryRegisteredComponent) {
    const auto entries = ComponentRegistry::All();
    ASSERT_GT(entries.size(), 20u) << "the program's components are registered";
    for (const ComponentRegistry::Entry* entry : entries) {
        SCOPED_TRACE(std::string(entry->typeName));
        Json fields = Json::object();
        {
            Engine::LogCapture quiet;  // samples that do not fit are reported as they are refused
            const Host defaults(*entry, Json::object());
            int index = 0;
            for (const auto& field : entry->fields) {
                const auto sample = SampleFor(*entry, field, field.write(defaults.Component(*entry)), index++);
                if (sample)
                    fields[std::string(field.name)] = *sample;
                else
                    ADD_FAILURE() << entry->typeName << "." << field.name << ": no sample value fits; add one";
            }
        }
        Host host(*entry, fields);
        std::vector<OrderedJson> expected;
        for (const auto& field : entry->fields) expected.push_back(field.write(host.Component(*entry)));

        const Engine::GameObject& copy = host.Instantiate();
        // References still pointing into the template would read empty from here on.
        host.DropTemplate();
        const Engine::Component& copied = Host::Of(copy, *entry);
        for (std::size_t i = 0; i < entry->fields.size(); ++i)
            EXPECT_EQ(entry->fields[i].write(copied).dump(), expected[i].dump())
                << entry->typeName << "." << entry->fields[i].name << " in the copy";
    }
}

}  // namespace
