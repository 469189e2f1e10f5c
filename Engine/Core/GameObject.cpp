/*
 * Keeps the object tree, its active flags and its components in step. Adding a child, moving and
 * copying first settle the ownership links, then recompute active flags from parent to child in
 * CollectComponents, and only then sync components, because callbacks may act on other objects.
 * World transforms are not stored: they are worked out on request by combining local matrices up
 * the parent chain. Destroying marks and notifies at once but leaves the memory to the world's
 * queue. An object whose world is null is a template, which goes through the same tree code
 * without registration or callbacks.
 */
#include "Engine/Core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include <fmt/format.h>

#include "Engine/Core/Check.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/World.h"

namespace Engine {

// A 2D affine map with the depth axis carried alongside: x' = a x + c y + tx, y' = b x + d y + ty.
struct GameObject::Affine {
    // The defaults form the identity map.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, sz = 1, tz = 0;

    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
    // The inner map is applied first. With this at scale 2 and tx 10, and inner at tx 3, the
    // result has tx = 2 * 3 + 10 = 16.
    Affine Then(const Affine& inner) const {  // this * inner
        return {a * inner.a + c * inner.b,
                b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,
                b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx,
                b * inner.tx + d * inner.ty + ty,
                sz * inner.sz,
                sz * inner.tz + tz};
    }
    // Undoes Apply: takes off the translation, then multiplies by the inverse of the 2x2 part. A
    // map flattened by a zero scale has no inverse, so the result is the origin instead of a
    // division by zero.
    Vector3 Unapply(Vector3 p) const {
        const float det = a * d - b * c;
        if (det == 0 || sz == 0) return {};
        const float x = p.x - tx, y = p.y - ty;
        return {(d * x - c * y) / det, (a * y - b * x) / det, (p.z - tz) / sz};
    }
};

GameObject::GameObject(std::string name, World* world) : name(std::move(name)), world(world) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    World& world = World::Current();
    return world.AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(name), &world)));
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
}

// Takes ownership and sets the owner before the world sees the component. In a template the
// component is only stored; Instantiate registers its copies later.
void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component& attached = *component;
    components.push_back(std::move(component));
    if (world) {
        world->Register(attached);
        attached.SyncActivity();
    }
}

bool GameObject::ChildrenMayChange(std::string_view change) const {
    return ENGINE_CHECK(walks == 0, fmt::format("{0}: \"{1}\" is being walked (Visit, GetComponentsInChildren) and its "
                                                "children cannot change mid-walk; collect what the walk finds, then "
                                                "change the tree after it",
                                                change, name));
}

GameObject& GameObject::AddChild(std::string childName) {
    // Refused mid-walk: the new object stands at the root of the scene (a template's, of no scene
    // that runs) rather than nowhere.
    if (!ChildrenMayChange("AddChild")) {
        // A template has no world of its own, so its refused child goes to the idle one, and the
        // caller still gets a valid reference.
        World& scene = world ? *world : World::Idle();
        return scene.AddRoot(std::unique_ptr<GameObject>(new GameObject(std::move(childName), &scene)));
    }
    auto child = std::unique_ptr<GameObject>(new GameObject(std::move(childName), world));
    child->parent = this;
    GameObject& added = *child;
    children.push_back(std::move(child));
    // A new object starts with activeInHierarchy true, which is wrong under an inactive parent
    // until this recomputes it.
    added.RefreshActivity();
    return added;
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& child : children)
        if (!child->destroyed && child->name == childName) return child.get();
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value || destroyed) return;
    activeSelf = value;
    RefreshActivity();
}

// Besides listing components parents first, this refreshes activeInHierarchy on the way down. The
// flag is set before the recursion because each child reads its parent's.
void GameObject::CollectComponents(std::vector<Component*>& out) {
    activeInHierarchy = activeSelf && (parent == nullptr || parent->ActiveInHierarchy());
    for (auto& c : components) out.push_back(c.get());
    for (auto& child : children) child->CollectComponents(out);
}

namespace {

// Lists for RefreshActivity, reused so that activating pooled tokens allocates nothing once warm.
// Callbacks may activate other objects while a list is walked, so each nesting level has its own;
// a deque keeps the outer lists in place while an inner one is added.
class ScratchList {
public:
    ScratchList() {
        auto& s = Lists();
        // Lists are added only when nesting goes deeper than before. Clearing one keeps its
        // capacity for the next use.
        if (s.depth == s.lists.size()) s.lists.emplace_back();
        list = &s.lists[s.depth++];
        list->clear();
    }
    // Gives back the topmost list, so scratch lists must end in the reverse order of their
    // creation, as locals do.
    ~ScratchList() { --Lists().depth; }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    std::vector<Component*>& operator*() { return *list; }

private:
    struct Stack {
        std::deque<std::vector<Component*>> lists;
        std::size_t depth = 0;
    };
    static Stack& Lists() {
        static Stack stack;
        return stack;
    }
    std::vector<Component*>* list;
};

}  // namespace

void GameObject::RefreshActivity() {
    ScratchList scratch;
    std::vector<Component*>& affected = *scratch;
    CollectComponents(affected);
    // A template still gets its flags refreshed above, but its components are not synced.
    if (world == nullptr) return;
    // Waking goes parents first; going to sleep goes children first.
    if (ActiveInHierarchy()) {
        for (Component* c : affected) c->SyncActivity();
    } else {
        for (auto it = affected.rbegin(); it != affected.rend(); ++it) (*it)->SyncActivity();
    }
}

// Moves this object out of its owner's list and hands ownership to the caller, who must place it
// again. It must have a parent or a world, and be in that list, as the search result is used
// unchecked; SetParent turns away template roots first.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& siblings = parent ? parent->children : world->roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    siblings.erase(it);
    parent = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent || destroyed) return;
    if (newParent && (newParent->world != world || newParent->destroyed)) {
        Log::Error("SetParent: the parent belongs to another scene or is destroyed");
        return;
    }
    // Climbs from the new parent to its root. Meeting this object there would close a loop that no
    // root owns, and every later climb would run forever.
    for (GameObject* p = newParent; p; p = p->parent) {
        if (p == this) {
            Log::Error("SetParent: an object cannot become a child of itself or of its descendants");
            return;
        }
    }
    // Both the old and the new parent's child lists are about to change, so neither may be in the
    // middle of a walk.
    if ((parent && !parent->ChildrenMayChange("SetParent")) ||
        (newParent && !newParent->ChildrenMayChange("SetParent")))
        return;
    if (world == nullptr && (parent == nullptr || newParent == nullptr)) {
        Log::Error("SetParent: a template's root is owned by its asset; only its children can move inside it");
        return;
    }
    // Read before Detach, since these values depend on the old parent chain.
    const Vector3 worldPosition = Position();
    const Vector3 worldScale = LossyScale();
    const float worldRotation = Rotation();
    std::unique_ptr<GameObject> self = Detach();
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        world->roots.push_back(std::move(self));
    }
    if (worldPositionStays) {
        // Local values are what remains after the new parent's share: world scale 2 under a parent
        // at scale 4 becomes 0.5, and 90 degrees under a parent at 30 becomes 60. Where the
        // parent's scale is zero, the world scale is kept as it is.
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        auto divide = [](float v, float by) { return by == 0 ? v : v / by; };
        localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                      divide(worldScale.z, parentScale.z)};
        localRotation = worldRotation - (parent ? parent->Rotation() : 0.0f);
        SetPosition(worldPosition);
    }
    // The new parent may be active where the old one was not, or the reverse.
    RefreshActivity();
}

GameObject::Affine GameObject::LocalMatrix() const {
    // Most objects never turn; skip the trigonometry for them (the overlap query walks many).
    if (localRotation == 0)
        return {localScale.x, 0, 0, localScale.y, localPosition.x, localPosition.y, localScale.z, localPosition.z};
    // Scales first, then turns, then moves. At 90 degrees with x scale 2, a is about 0 and b is 2,
    // so the local x axis points along the parent's y.
    const float radians = localRotation * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians), sn = std::sin(radians);
    return {cs * localScale.x, sn * localScale.x, -sn * localScale.y, cs * localScale.y,
            localPosition.x,   localPosition.y,   localScale.z,       localPosition.z};
}

// Climbs to the root on each call, so the cost grows with depth and a change in an ancestor shows
// at once.
GameObject::Affine GameObject::WorldMatrix() const {
    return parent ? parent->WorldMatrix().Then(LocalMatrix()) : LocalMatrix();
}

// localPosition is in the parent's space, so this object's own scale and rotation play no part.
Vector3 GameObject::Position() const { return parent ? parent->TransformPoint(localPosition) : localPosition; }

void GameObject::SetPosition(Vector3 world) { localPosition = parent ? parent->InverseTransformPoint(world) : world; }

// Takes the lengths of the matrix's x and y axes, so those two are not negative even for a
// mirrored object; z keeps its sign.
Vector3 GameObject::LossyScale() const {
    const Affine m = WorldMatrix();
    return {std::hypot(m.a, m.b), std::hypot(m.c, m.d), m.sz};
}

// A plain sum up the chain, not wrapped: 350 under a parent at 20 gives 370.
float GameObject::Rotation() const { return localRotation + (parent ? parent->Rotation() : 0.0f); }

Vector3 GameObject::TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }

Vector3 GameObject::InverseTransformPoint(Vector3 world) const { return WorldMatrix().Unapply(world); }

// Builds a detached copy with no registration or callbacks, and records each original and its copy
// in the scope for the later Remap. The caller must place the result and refresh its activity.
std::unique_ptr<GameObject> GameObject::CopyTree(World* target, CloneScope& scope) const {
    auto copy = std::unique_ptr<GameObject>(new GameObject(name, target));
    scope.Map(*this, *copy);
    copy->localPosition = localPosition;
    copy->localScale = localScale;
    copy->localRotation = localRotation;
    copy->activeSelf = activeSelf;
    for (const auto& c : components) {
        if (c->destroyed) continue;
        // AddComponent sets clone only for copy-constructible types.
        if (c->clone == nullptr) {
            Log::Error("Instantiate: a component of \"" + name + "\" cannot be copied and was left out");
            continue;
        }
        std::unique_ptr<Component> cloned(c->clone(*c));
        // Passed on so that the copy can itself be instantiated.
        cloned->clone = c->clone;
        cloned->owner = copy.get();
        scope.Map(*c, *cloned);
        copy->components.push_back(std::move(cloned));
    }
    for (const auto& child : children) {
        if (child->destroyed) continue;
        auto childCopy = child->CopyTree(target, scope);
        childCopy->parent = copy.get();
        copy->children.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject& GameObject::Instantiate(const GameObject& original, GameObject* parent) {
    World& world = World::Current();
    std::unique_ptr<GameObject> copy;
    {
        // Remap waits for the whole tree, as a handle may point to an object copied after it. The
        // scope closes before the components are synced, so it is no longer active when their
        // callbacks run.
        CloneScope scope;
        copy = original.CopyTree(&world, scope);
        scope.Remap();
    }
    GameObject* placed = copy.get();
    if (parent && !parent->destroyed && parent->world == &world && parent->ChildrenMayChange("Instantiate")) {
        copy->parent = parent;
        parent->children.push_back(std::move(copy));
    } else {
        world.roots.push_back(std::move(copy));
    }
    std::vector<Component*> all;
    placed->CollectComponents(all);
    // All are registered before the first is synced, so a callback does not meet a half-registered
    // copy.
    for (Component* c : all) world.Register(*c);
    for (Component* c : all) c->SyncActivity();
    return *placed;
}

// Works in stages: collect the subtree, mark it destroyed, run the teardown children first, then
// queue it. A repeated call returns at once, even from a callback during the teardown.
void GameObject::Destroy(GameObject& object) {
    if (object.destroyed) return;
    if (object.world == nullptr) {
        Log::Error("Destroy: \"" + object.name + "\" is a template; it goes with its asset");
        return;
    }
    std::vector<GameObject*> objects;
    // The walk only collects, so its hold on the child lists is over before any teardown starts.
    object.Visit(true, [&](const GameObject& o) {
        objects.push_back(const_cast<GameObject*>(&o));
        return false;
    });
    std::vector<Component*> affected;
    for (GameObject* o : objects) {
        o->destroyed = true;
        for (auto& c : o->components) affected.push_back(c.get());
    }
    // Components destroyed on their own earlier have had their teardown and must not get it twice.
    std::erase_if(affected, [](const Component* c) { return c->destroyed; });
    // Every component finishes BeginDestroy before the first EndDestroy.
    for (auto it = affected.rbegin(); it != affected.rend(); ++it) (*it)->BeginDestroy();
    for (auto it = affected.rbegin(); it != affected.rend(); ++it) (*it)->EndDestroy();
    for (GameObject* o : objects) o->MarkDestroyed();
    // Only the top object is queued, since it owns everything below it.
    object.world->QueueFree(object);
}

void GameObject::Destroy(Component& component) {
    if (component.destroyed || component.owner == nullptr) return;
    World* world = component.owner->world;
    if (world == nullptr) {
        Log::Error("Destroy: a template's component goes with its asset");
        return;
    }
    component.BeginDestroy();
    component.EndDestroy();
    world->QueueFree(component);
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent) root = root->parent;
    if (root != &object) Log::Warning("DontDestroyOnLoad: \"" + object.name + "\" is not a root; its root is kept");
    // The flag goes on the root even when a descendant was passed.
    root->keepOnLoad = true;
}

}  // namespace Engine
