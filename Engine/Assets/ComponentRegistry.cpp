/*
 * Keeps the registered component types in one map, sorted by name, that Add fills and Find and All
 * read. Entries are not removed or replaced, and map nodes do not move, so pointers handed out
 * stay valid as more types register.
 */
#include "Engine/Assets/ComponentRegistry.h"

#include <cassert>
#include <map>

namespace Engine {
namespace {

// Built on the first call, so it is ready whenever registration starts; std::less<> allows lookup
// by string_view without making a string.
std::map<std::string, ComponentRegistry::Entry, std::less<>>& Entries() {
    static std::map<std::string, ComponentRegistry::Entry, std::less<>> entries;
    return entries;
}

}  // namespace

const ComponentRegistry::FieldSetter* ComponentRegistry::Entry::FindField(std::string_view name) const {
    for (const FieldSetter& field : fields)
        if (field.name == name) return &field;
    return nullptr;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) {
    const auto& entries = Entries();
    const auto it = entries.find(typeName);
    return it == entries.end() ? nullptr : &it->second;
}

std::vector<const ComponentRegistry::Entry*> ComponentRegistry::All() {
    std::vector<const Entry*> all;
    for (const auto& [name, entry] : Entries()) all.push_back(&entry);
    return all;
}

void ComponentRegistry::Add(Entry entry) {
    auto& entries = Entries();
    if (const auto it = entries.find(entry.typeName); it != entries.end()) {
        assert(*it->second.type == *entry.type && "two component types registered under one name");
        return;
    }
    const std::string name(entry.typeName);
    entries.emplace(name, std::move(entry));
}

}  // namespace Engine
