#pragma once
// The base of everything Resources loads: a name and the resource path it was loaded from.
//
// Loaded assets are shared and read-only: Resources hands out std::shared_ptr<const T>, and every
// user of one path sees the same object. The one exception is a type that marks itself
// `static constexpr bool MutableAsset = true` (materials): its values are run-time state shared by
// every user, so a change shows everywhere it is used. AssetPtr<T> names the right pointer for T.
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class Asset {
public:
    // The file's name without folder or extension ("Level 7"); empty for a value made in code.
    const std::string& Name() const { return name; }
    // The resource path it was loaded from ("Levels/Level 7"); empty for a value made in code.
    const std::string& Path() const { return path; }

protected:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
    ~Asset() = default;

private:
    friend class Resources;
    std::string name;
    std::string path;
};

template <class T>
concept MutableAsset = requires {
    requires T::MutableAsset;
};

template <class T>
using AssetPtr = std::shared_ptr<std::conditional_t<MutableAsset<T>, T, const T>>;

}  // namespace Engine
