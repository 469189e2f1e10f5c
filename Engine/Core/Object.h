#pragma once
// The root of everything that lives in a scene: game objects and their components.
//
// Every object has an integer instance identity, unique for the program's run, and a slot in the
// object table. Weak handles (Handle.h) name an object by slot and generation, so a handle reads
// empty as soon as its object is destroyed, even before the memory is freed at the end of the frame.
// The table belongs to the main thread.
#include <cstdint>

namespace Engine {

struct ObjectSlot {
    std::uint32_t index = 0;  // 0 is the null slot
    std::uint32_t generation = 0;
    friend constexpr bool operator==(ObjectSlot, ObjectSlot) = default;
};

class Object {
public:
    Object(const Object&);  // a copy is a new object with its own identity and slot
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId; }
    ObjectSlot Slot() const { return slot; }
    // False from the moment the object is destroyed.
    bool IsAlive() const;

    // Looks a slot up; nullptr when the object behind it has been destroyed.
    static Object* Resolve(ObjectSlot slot);
    static int LiveObjectCount();

protected:
    Object();
    // Handles read empty from now on; the memory stays until the owner frees it.
    void MarkDestroyed();

private:
    int instanceId;
    ObjectSlot slot;
};

}  // namespace Engine
