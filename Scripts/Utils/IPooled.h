#pragma once
// An item that lives in a CustomPool: made once from a template, then handed out and returned
// over and over.
//
// A pooled component also has Engine::Component::OnDestroy. One `void OnDestroy() override` in the
// component overrides both, and that is meant: it is the same clean-up. It runs when the pool
// destroys the item and again when the engine destroys an object that had woken, so it must be
// safe to run twice.
#include "Scripts/Utils/IReusable.h"

namespace Quenlow::Utils {

class IPooled : public IReusable {
public:
    // The identity of the template the item was copied from; set once, when the pool makes it.
    virtual int PrefabId() const = 0;
    virtual void SetPrefabId(int id) = 0;

    // True while handed out.
    virtual bool IsInUse() const = 0;
    virtual void SetInUse(bool inUse) = 0;

    // Every time the item is returned to its pool.
    virtual void OnCleanUp() = 0;
    // Once, just before the pool destroys the item.
    virtual void OnDestroy() = 0;
    // Once, when the pool has just made the item.
    virtual void Init() = 0;

protected:
    IPooled() = default;
    IPooled(const IPooled&) = default;
    IPooled& operator=(const IPooled&) = default;
};

}  // namespace Quenlow::Utils
