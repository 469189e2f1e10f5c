#pragma once
// Scene objects: a name, an active flag, a place in the hierarchy, a 2D transform and components.
//
// Objects are made in the current world's scene (Create, Instantiate) or as templates that belong
// to no scene and run nothing (CreateTemplate; prefabs are templates). A parent owns its children;
// the world owns the scene's root objects.
//
// Destroy stops an object at once: its components get OnDisable and OnDestroy, its routines stop
// and every handle to it reads empty; the memory is freed at the end of the frame, so code already
// holding a reference in this frame does not crash.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Object.h"

namespace Engine {

class World;

class GameObject final : public Object {
public:
    // A new active object at the root of the current world's scene.
    static GameObject& Create(std::string name = "GameObject");
    // A template: in no scene, its components run nothing until it is copied into one.
    static std::unique_ptr<GameObject> CreateTemplate(std::string name = "GameObject");
    // Copies the object, its components and its children into the current scene, under parent or
    // at the root, keeping the original's local transform. Handles inside the copy that point into
    // the original hierarchy point into the copy. Awake and OnEnable run once the copy is complete.
    static GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    // Keeps a root object (and its children) when another scene is loaded.
    static void DontDestroyOnLoad(GameObject& object);

    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    bool IsTemplate() const { return world == nullptr; }
    bool IsDestroyed() const { return destroyed; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy && !destroyed; }
    void SetActive(bool value);

    GameObject* Parent() const { return parent; }
    // worldPositionStays keeps the world position, rotation and scale; otherwise the local ones.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    // A new active child at the end of this object's children, in the same scene or template.
    GameObject& AddChild(std::string childName);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // Room for that many children, so that objects moved under this one in play (a pool's
    // tokens under their board) take nothing from the heap.
    void ReserveChildren(std::size_t count) { children.reserve(count); }
    GameObject& Child(int index) const { return *children.at(static_cast<std::size_t>(index)); }
    // The first direct child of that name that is not destroyed, or nullptr.
    GameObject* FindChild(std::string_view childName) const;

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value) { localPosition = value; }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value) { localScale = value; }
    // Degrees, counter-clockwise about the view axis.
    float LocalRotation() const { return localRotation; }
    void SetLocalRotation(float degrees) { localRotation = degrees; }
    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Vector3 LossyScale() const;
    float Rotation() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        if constexpr (std::is_copy_constructible_v<T>)
            component->clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // The first component of type T on this object (destroyed ones excluded), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* match = dynamic_cast<T*>(c.get()); match && !c->destroyed) return match;
        return nullptr;
    }
    // Components of type T on this object and below it, parents first; inactive objects are
    // included unless includeInactive is false.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> found;
        GetComponentsInChildren(found, includeInactive);
        return found;
    }
    // The same, appended to a list the caller keeps, so a search made every frame allocates
    // nothing once the list has grown.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& found, bool includeInactive = true) const {
        Visit(includeInactive, [&](const GameObject& o) {
            for (const auto& c : o.components)
                if (auto* match = dynamic_cast<T*>(c.get()); match && !c->destroyed) found.push_back(match);
            return false;
        });
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const GameObject& o) { return (found = o.GetComponent<T>()) != nullptr; });
        return found;
    }
    int ComponentCount() const { return static_cast<int>(components.size()); }

    // Walks this object and its descendants depth first, parents first, skipping destroyed ones
    // (and inactive ones unless includeInactive); stops when visit returns true. The children of an
    // object being walked cannot change (AddChild, SetParent, Instantiate under it): such a change
    // is refused with an error, as it would pull the list from under the walk.
    template <class Visitor>
    bool Visit(bool includeInactive, Visitor&& visit) const {
        if (destroyed || (!includeInactive && !ActiveInHierarchy())) return false;
        const Walking walking(*this);
        if (visit(*this)) return true;
        for (const auto& child : children)
            if (child->Visit(includeInactive, visit)) return true;
        return false;
    }

private:
    friend class World;
    friend class Component;
    struct Affine;
    // Marks an object as being walked for as long as it lives.
    struct Walking {
        explicit Walking(const GameObject& object) : object(object) { ++object.walks; }
        ~Walking() { --object.walks; }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;
        const GameObject& object;
    };

    GameObject(std::string name, World* world);
    void Attach(std::unique_ptr<Component> component);
    // Recomputes activeInHierarchy below this object and delivers the callbacks that follow.
    void RefreshActivity();
    void CollectComponents(std::vector<Component*>& out);
    std::unique_ptr<GameObject> CopyTree(World* target, class CloneScope& scope) const;
    std::unique_ptr<GameObject> Detach();
    // Whether this object's children may change now; logs the refusal of `change` when not.
    bool ChildrenMayChange(std::string_view change) const;
    Affine WorldMatrix() const;
    Affine LocalMatrix() const;

    std::string name;
    World* world;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    Vector3 localPosition{};
    Vector3 localScale = Vector3::One();
    float localRotation = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool destroyed = false;
    bool keepOnLoad = false;
    mutable int walks = 0;  // walks going through this object now
};

}  // namespace Engine
