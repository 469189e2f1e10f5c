/*
 * Builds a tree of game objects from the "objects" list of a parsed prefab or scene. Build makes
 * each root through the caller's callback, and ReadObject then fills it in, adds its components
 * and recurses into its children. One context is shared by the whole walk, so each step must set
 * the location again before it can fail. References between objects are only queued on the way and
 * resolved after the last root is built. A fault throws out of the walk and leaves the objects
 * made so far to the caller.
 */
#include "Engine/Assets/ObjectTree.h"

#include <array>
#include <string_view>

#include "Engine/Assets/ComponentRegistry.h"

namespace Engine::detail {
namespace {

// ReportUnknown checks against these lists, so a member newly read below must be added here too,
// or it is reported as unknown.
constexpr std::array objectMembers{"name", "active", "position", "rotation", "scale", "components", "children"};
constexpr std::array componentMembers{"type", "enabled", "fields"};

template <std::size_t N>
void ReportUnknown(const Json& json, const std::array<const char*, N>& known, ReadContext& context) {
    if (!context.ReportsUnknownMembers()) return;
    for (const auto& [key, value] : json.items()) {
        bool found = false;
        for (const char* name : known) found = found || key == name;
        if (!found) context.UnknownMember(key);
    }
}

// False means the member is absent and out is untouched, so callers preload out with the default.
// A member that is present but of the wrong type fails instead.
template <class T>
bool ReadMember(const Json& json, const char* name, T& out, ReadContext& context) {
    const auto it = json.find(name);
    if (it == json.end()) return false;
    auto scope = context.Enter(name);
    JsonCodec<T>::Read(*it, out, context);
    return true;
}

// The result refers into json, which must outlive its use.
const Json& ObjectList(const Json& json, const ReadContext& context) {
    if (!json.is_object()) context.Fail("expected an object with an \"objects\" list, got " + DescribeValue(json));
    const auto it = json.find("objects");
    if (it == json.end() || !it->is_array()) context.Fail("expected an \"objects\" list of root objects");
    return *it;
}

}  // namespace

ObjectTreeReader::ObjectTreeReader(const AssetFile& file, bool reportUnknownMembers)
    : context(file.displayName, reportUnknownMembers) {
    // The codec for object handles queues its paths here and refuses them when this pointer is
    // null.
    context.references = &references;
}

// Checks only that the list exists; its entries are not looked at until Build.
std::size_t ObjectTreeReader::RootCount(const Json& json, const AssetFile& file) {
    return ObjectList(json, ReadContext(file.displayName)).size();
}

void ObjectTreeReader::Build(const Json& json, const std::function<GameObject&(std::string name)>& makeRoot,
                             const std::string& defaultRootName) {
    const Json& objects = ObjectList(json, context);
    if (context.ReportsUnknownMembers()) {
        for (const auto& [key, value] : json.items())
            if (key != "objects") context.UnknownMember(key);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Json& description = objects[i];
        context.SetLocation(fmt::format("root object {0}", i));
        if (!description.is_object()) context.Fail("expected an object, got " + DescribeValue(description));
        std::string name = defaultRootName;
        ReadMember(description, "name", name, context);
        GameObject& root = makeRoot(name);
        // ResolveAll uses this address later, so the object must stay where makeRoot put it.
        roots.push_back(&root);
        bool active = true;
        context.SetLocation(fmt::format("object \"{0}\"", name));
        ReadMember(description, "active", active, context);
        // A root's active flag is only recorded, at the same index as in roots; the false passed
        // below keeps ReadObject from applying it.
        rootsActive.push_back(active);
        ReadObject(description, root, name, false, 1);
    }
    context.SetLocation({});
    // A path may name an object that comes later in the file, so this waits until every root is
    // complete.
    references.ResolveAll(roots);
}

void ObjectTreeReader::ReadObject(const Json& json, GameObject& object, const std::string& path, bool applyActive,
                                  int depth) {
    context.SetLocation(fmt::format("object \"{0}\"", path));
    if (!json.is_object()) context.Fail("expected an object, got " + DescribeValue(json));
    // Roots are at depth 1 and each child one deeper; the limit bounds this recursion.
    if (depth > MaxObjectDepth) context.Fail(fmt::format("objects nested deeper than {0} levels", MaxObjectDepth));
    ReportUnknown(json, objectMembers, context);
    // Reading starts from the current value, so a partial object changes only what it names: (1,
    // 2, 3) with {"x":5} becomes (5, 2, 3).
    Vector3 position = object.LocalPosition();
    if (ReadMember(json, "position", position, context)) object.SetLocalPosition(position);
    float rotation = object.LocalRotation();
    if (ReadMember(json, "rotation", rotation, context)) object.SetLocalRotation(rotation);
    Vector3 scale = object.LocalScale();
    if (ReadMember(json, "scale", scale, context)) object.SetLocalScale(scale);
    // Applied before the components and children below are added.
    if (applyActive) {
        bool active = true;
        if (ReadMember(json, "active", active, context)) object.SetActive(active);
    }

    if (const auto components = json.find("components"); components != json.end()) {
        if (!components->is_array()) {
            auto scope = context.Enter("components");
            context.Fail("expected an array, got " + DescribeValue(*components));
        }
        for (std::size_t i = 0; i < components->size(); ++i) ReadComponent((*components)[i], object, path, i);
        // ReadComponent left the location at the last component; a fault in "children" belongs to
        // the object.
        context.SetLocation(fmt::format("object \"{0}\"", path));
    }

    if (const auto children = json.find("children"); children != json.end()) {
        if (!children->is_array()) {
            auto scope = context.Enter("children");
            context.Fail("expected an array, got " + DescribeValue(*children));
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            const Json& child = (*children)[i];
            // The child goes by its index until its name has been read.
            context.SetLocation(fmt::format("object \"{0}\", child {1}", path, i));
            if (!child.is_object()) context.Fail("expected an object, got " + DescribeValue(child));
            std::string name = "GameObject";
            ReadMember(child, "name", name, context);
            // A child "Sprite" of "Root" gets the path "Root/Sprite", which messages use.
            ReadObject(child, object.AddChild(name), path + "/" + name, true, depth + 1);
        }
    }
}

void ObjectTreeReader::ReadComponent(const Json& json, GameObject& object, const std::string& path, std::size_t index) {
    context.SetLocation(fmt::format("object \"{0}\", component {1}", path, index));
    if (!json.is_object()) context.Fail("expected an object, got " + DescribeValue(json));
    std::string type;
    if (!ReadMember(json, "type", type, context)) context.Fail("the component has no \"type\"");
    const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
    if (entry == nullptr) context.Fail(fmt::format("unknown component type \"{0}\"", type));
    context.SetLocation(fmt::format("object \"{0}\", component \"{1}\"", path, type));
    ReportUnknown(json, componentMembers, context);

    // The component is added first, so the setters write into the object that stays: a queued
    // handle keeps a reference to its field until ResolveAll.
    Component& component = entry->add(object);
    if (const auto fields = json.find("fields"); fields != json.end()) {
        if (!fields->is_object()) {
            auto scope = context.Enter("fields");
            context.Fail("expected an object, got " + DescribeValue(*fields));
        }
        // The file's members drive the loop, so a field it leaves out keeps the value the new
        // component gave it. An unknown one is passed over without failing the read.
        for (const auto& [name, value] : fields->items()) {
            const ComponentRegistry::FieldSetter* field = entry->FindField(name);
            if (field == nullptr) {
                context.UnknownMember(name);
                continue;
            }
            auto scope = context.Enter(name);
            field->set(component, value, context);
        }
    }
    // Runs even without "fields", and before references are resolved, so handles read above are
    // not filled in yet.
    if (entry->afterRead) entry->afterRead(component, context);
    bool enabled = true;
    // Comes last, when the fields are already in place; without the member the component keeps its
    // own state.
    if (ReadMember(json, "enabled", enabled, context)) component.SetEnabled(enabled);
}

}  // namespace Engine::detail
