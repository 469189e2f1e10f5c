#pragma once
// A pool of reusable scene items: a stack of waiting items, the last one put back handed out
// first, and the list of every item the pool made. Main thread only.
//
// Items are scene objects, and the scene can take them without asking: a scene change, or code
// that destroys a token's object. So the pool keeps Handles, not pointers. An item whose object is
// gone is never handed out, released or destroyed again; Get makes a fresh copy in its place, and
// gone items stop counting towards maxSize.
//
// Making an item costs the same however many the pool holds: gone items are swept out when the
// list reaches maxSize and then only each time it has doubled, and "Pool is full" is logged once
// each time the pool reaches maxSize, not for every item made beyond it.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/Handle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Scripts/Utils/IPooled.h"

namespace Quenlow::Utils {

template <class T>
class CustomPool {
    static_assert(std::is_base_of_v<IPooled, T>, "pooled items implement IPooled");
    static_assert(std::is_base_of_v<Engine::Object, T>, "pooled items are scene objects or components");

public:
    using Action = std::function<void(T&)>;
    using Factory = std::function<T&()>;

    // Makes initialSize items at once and puts them on the stack; only createHandler runs on them.
    // An empty action handler does nothing; createHandler is required.
    CustomPool(Factory createHandler, Action getHandler, Action cleanHandler, Action destroyHandler, int initialSize,
               int maxSize)
        : maxSize(maxSize),
          getHandler(std::move(getHandler)),
          destroyHandler(std::move(destroyHandler)),
          cleanHandler(std::move(cleanHandler)),
          createHandler(std::move(createHandler)) {
        const auto capacity = static_cast<std::size_t>(std::max(0, maxSize));
        inactiveItems.reserve(capacity);
        allItems.reserve(capacity);
        for (int i = 0; i < initialSize; ++i) inactiveItems.emplace_back(CreateNew());
    }

    // The last item put back, or a new one when none waits; getHandler runs on it.
    T& Get() {
        T* item = nullptr;
        while (item == nullptr && !inactiveItems.empty()) {
            item = inactiveItems.back().Get();  // empty when the scene took the item
            inactiveItems.pop_back();
        }
        if (item == nullptr) item = &CreateNew();
        if (getHandler) getHandler(*item);
        return *item;
    }

    // Puts the item back on the stack after cleanHandler. Trusts the caller: no check that the item
    // is in use or came from this pool.
    void Release(T& instance) {
        if (cleanHandler) cleanHandler(instance);
        inactiveItems.emplace_back(instance);
    }

    // Releases every item still in use, in making order, so the last made ends on top.
    void ReleaseAll() {
        // By index: a handler that makes an item may grow the list under us.
        const std::size_t count = allItems.size();
        for (std::size_t i = 0; i < count && i < allItems.size(); ++i) {
            T* item = allItems[i].Get();
            if (item != nullptr && static_cast<const IPooled&>(*item).IsInUse()) Release(*item);
        }
    }

    // Runs destroyHandler on every item, in use or waiting, then forgets them all. The pool stays
    // usable and makes new items on demand.
    void DisposeAll() {
        for (std::size_t i = 0; i < allItems.size(); ++i)
            if (T* item = allItems[i].Get(); item != nullptr && destroyHandler) destroyHandler(*item);
        inactiveItems.clear();
        allItems.clear();
        nextSweep = Limit();
        full = false;
    }

    // Makes items until the pool holds `count` (at most maxSize), so that later Gets need not.
    // They wait beneath the items already waiting and are handed out after them, first made
    // first: the order in which items come out is the same as without them, each made item
    // standing in for one that Get would have made.
    void Reserve(int count) {
        const auto wanted = static_cast<std::size_t>(std::clamp(count, 0, std::max(0, maxSize)));
        if (allItems.size() >= wanted) return;
        std::vector<Engine::Handle<T>> made;
        made.reserve(wanted - allItems.size());
        while (allItems.size() < wanted) made.emplace_back(CreateNew());
        inactiveItems.insert(inactiveItems.begin(), made.rbegin(), made.rend());
    }

    int InactiveCount() const { return static_cast<int>(inactiveItems.size()); }
    // Items made and not known to be gone (gone ones are dropped by the sweeps of CreateNew).
    int AllCount() const { return static_cast<int>(allItems.size()); }
    int MaxSize() const { return maxSize; }

private:
    T& CreateNew() {
        if (allItems.size() >= nextSweep) Sweep();
        T& item = createHandler();
        allItems.emplace_back(item);
        return item;
    }

    // Drops the items the scene took, which do not count, and says once that the pool is full
    // when what is left still reaches maxSize. Past maxSize the next sweep waits until the list
    // has doubled, so each sweep is paid for by the items made since the last one; below it, the
    // next sweep is at maxSize, where the complaint is due.
    void Sweep() {
        std::erase_if(allItems, [](const Engine::Handle<T>& item) { return !item; });
        const bool over = allItems.size() >= Limit();
        if (over && !full) Engine::Log::Error("Pool is full");
        full = over;
        nextSweep = over ? std::max<std::size_t>(1, 2 * allItems.size()) : Limit();
    }

    std::size_t Limit() const { return static_cast<std::size_t>(std::max(0, maxSize)); }

    std::vector<Engine::Handle<T>> inactiveItems;  // a stack: back() is the top
    int maxSize;                                   // where the pool starts to complain; not a hard limit
    Action getHandler;
    Action destroyHandler;
    Action cleanHandler;
    Factory createHandler;
    std::vector<Engine::Handle<T>> allItems;  // in making order
    std::size_t nextSweep = Limit();          // the size of allItems at which CreateNew sweeps it
    bool full = false;                        // "Pool is full" was said and still holds at the last sweep
};

}  // namespace Quenlow::Utils
