#include "Engine/Core/Object.h"

#include <atomic>
#include <cassert>
#include <vector>

namespace Engine {
namespace {

struct Entry {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Slot 0 stays empty so that a default handle is null.
struct ObjectTable {
    std::vector<Entry> entries{Entry{}};
    std::vector<std::uint32_t> freeSlots;
    int live = 0;

    ObjectSlot Add(Object* object) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(entries.size());
            entries.push_back({});
        }
        entries[index].object = object;
        ++live;
        return {index, entries[index].generation};
    }

    void Clear(ObjectSlot slot) {
        Entry& e = entries[slot.index];
        if (e.generation != slot.generation || e.object == nullptr) return;
        e.object = nullptr;
        ++e.generation;  // every handle to the old occupant now misses
        freeSlots.push_back(slot.index);
        --live;
    }
};

// Never destroyed: objects owned by other statics (cached prefabs) may die after it at exit.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

std::atomic<int> nextInstanceId{1};

}  // namespace

Object::Object() : instanceId(nextInstanceId++), slot(Table().Add(this)) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { MarkDestroyed(); }

bool Object::IsAlive() const { return Resolve(slot) == this; }

void Object::MarkDestroyed() { Table().Clear(slot); }

Object* Object::Resolve(ObjectSlot slot) {
    auto& entries = Table().entries;
    if (slot.index == 0 || slot.index >= entries.size()) return nullptr;
    const Entry& e = entries[slot.index];
    return e.generation == slot.generation ? e.object : nullptr;
}

int Object::LiveObjectCount() { return Table().live; }

}  // namespace Engine
