#pragma once
// The registry of pools for one component type: one CustomPool per template, keyed by the template
// component's identity. The board takes token views from here, a view returns itself when its
// fade-out ends, and the game controller releases everything when a level begins. Main thread only.
//
// Handlers must not call Dispose: it drops the pool they are running in.
#include <map>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Engine/Core/Component.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Handle.h"
#include "Scripts/Utils/CustomPool.h"
#include "Scripts/Utils/IPooled.h"

namespace Quenlow::Utils {

template <class T>
class Pool {
    static_assert(std::is_base_of_v<Engine::Component, T>, "pooled items are components");
    static_assert(std::is_base_of_v<IPooled, T>, "pooled items implement IPooled");
    static_assert(std::is_copy_constructible_v<T>, "pooled items are copied from their template");

public:
    Pool() = delete;

    static constexpr int InitialSize = 10;
    static constexpr int MaxSize = 1000;

    // An item copied from the template. The first call for a template makes its pool, which makes
    // InitialSize inactive copies at once.
    static T& GetFromPool(const T& prefab) { return PoolOf(prefab).Get(); }

    // Makes copies of the template until its pool holds `count` (see CustomPool::Reserve), making
    // the pool first if there is none.
    static void Reserve(const T& prefab, int count) { PoolOf(prefab).Reserve(count); }

    // Back to the pool of the item's template. An item whose pool is gone (after Dispose) is left
    // as it is.
    static void Release(T& instance) {
        auto& all = Pools();
        if (auto found = all.find(static_cast<const IPooled&>(instance).PrefabId()); found != all.end())
            found->second.Release(instance);
    }

    // Every item of this template that is still in use.
    static void ReleaseAll(const T& prefab) {
        if (CustomPool<T>* pool = Find(prefab.GetInstanceID())) pool->ReleaseAll();
    }

    // Every item of every template that is still in use.
    static void ReleaseAll() {
        for (auto& [id, pool] : Pools()) pool.ReleaseAll();
    }

    // Forgets every pool. Their items are neither released nor destroyed.
    static void Dispose() { Pools() = {}; }

    // The pool of the template with this identity, or nullptr.
    static CustomPool<T>* Find(int prefabId) {
        auto& all = Pools();
        auto found = all.find(prefabId);
        return found == all.end() ? nullptr : &found->second;
    }
    static int PoolCount() { return static_cast<int>(Pools().size()); }

private:
    static CustomPool<T>& PoolOf(const T& prefab) {
        auto& all = Pools();
        auto found = all.find(prefab.GetInstanceID());
        if (found == all.end()) {
            // Built before it goes into the map: making the copies runs their Awake, which may use
            // the registry too.
            CustomPool<T> pool([source = Engine::Handle<T>(prefab)]() -> T& { return Create(source); }, &OnGet,
                               &OnCleanUp, &OnDestroy, InitialSize, MaxSize);
            found = all.emplace(prefab.GetInstanceID(), std::move(pool)).first;
        }
        return found->second;
    }

    // A map keeps its elements in place when others are added, so a pool stays put while a
    // handler makes another one.
    static std::map<int, CustomPool<T>>& Pools() {
        static std::map<int, CustomPool<T>> pools;
        return pools;
    }

    // Through GetFromPool the template is alive (the caller holds it, and identities are never
    // reused); only a pool reached through Find can outlive its template.
    static T& Create(const Engine::Handle<T>& source) {
        const T* prefab = source.Get();
        if (prefab == nullptr) throw std::logic_error("Pool: the template of this pool is gone");
        Engine::GameObject& copy = Engine::GameObject::Instantiate(prefab->gameObject());
        T& item = *copy.GetComponent<T>();
        IPooled& pooled = item;
        pooled.SetPrefabId(prefab->GetInstanceID());
        pooled.Init();
        pooled.SetInUse(false);
        copy.SetActive(false);
        return item;
    }

    static void OnGet(T& item) {
        IPooled& pooled = item;
        item.gameObject().SetActive(true);
        pooled.Reuse();
        pooled.SetInUse(true);
    }

    static void OnCleanUp(T& item) {
        IPooled& pooled = item;
        item.gameObject().SetParent(nullptr);
        pooled.SetInUse(false);
        pooled.OnCleanUp();
        item.gameObject().SetActive(false);
    }

    static void OnDestroy(T& item) {
        static_cast<IPooled&>(item).OnDestroy();
        Engine::GameObject::Destroy(item.gameObject());
    }
};

}  // namespace Quenlow::Utils
