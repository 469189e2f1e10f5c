#pragma once
// Weak handles to scene objects and components.
//
// A handle names its target by slot and generation and is passed by value. It reads empty once the
// target is destroyed, so a routine that resumes after a wait tests its handles instead of keeping
// raw pointers across the wait. Components keep every reference to another object as a Handle:
// when an object is copied, handles inside the copy that point into the copied hierarchy are
// re-pointed at the corresponding copies (see CloneScope).
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"

namespace Engine {

class HandleBase;

// While a hierarchy is being copied, every handle copy-constructed on this thread is recorded so
// that the copy can re-point it afterwards. Only the copying code opens a scope.
class CloneScope {
public:
    CloneScope();
    ~CloneScope();
    CloneScope(const CloneScope&) = delete;
    CloneScope& operator=(const CloneScope&) = delete;

    void Map(const Object& original, Object& copy) { copies[Key(original.Slot())] = &copy; }
    // Re-points the recorded handles whose target was copied; the others keep their target.
    void Remap();

    static CloneScope* Active();
    void Record(HandleBase* handle) { handles.push_back(handle); }

private:
    static std::uint64_t Key(ObjectSlot s) { return (std::uint64_t{s.index} << 32) | s.generation; }

    std::unordered_map<std::uint64_t, Object*> copies;
    std::vector<HandleBase*> handles;
    CloneScope* outer;
};

class HandleBase {
public:
    constexpr HandleBase() = default;
    explicit HandleBase(const Object* object) : slot(object ? object->Slot() : ObjectSlot{}) {}
    HandleBase(const HandleBase& other) : slot(other.slot) {
        if (CloneScope* scope = CloneScope::Active()) scope->Record(this);
    }
    HandleBase& operator=(const HandleBase&) = default;

    Object* GetObject() const { return Object::Resolve(slot); }
    ObjectSlot Slot() const { return slot; }

private:
    friend class CloneScope;
    ObjectSlot slot;
};

template <class T>
class Handle : public HandleBase {
    static_assert(std::is_base_of_v<Object, T>, "handles point at scene objects or components");

public:
    constexpr Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) : HandleBase(target) {}
    Handle(const T& target) : HandleBase(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : HandleBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return GetObject() != nullptr; }
    // Two handles are equal when they name the same object; two empty handles are equal.
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }
};

}  // namespace Engine
