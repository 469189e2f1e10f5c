/*
 * Links clone scopes into a per-thread stack and points handles at copies.
 */
#include "Engine/Core/Handle.h"

namespace Engine {
namespace {
thread_local CloneScope* activeScope = nullptr;
}

CloneScope::CloneScope() : outer(activeScope) { activeScope = this; }

CloneScope::~CloneScope() { activeScope = outer; }

CloneScope* CloneScope::Active() { return activeScope; }

void CloneScope::Remap() {
    for (HandleBase* handle : handles) {
        auto it = copies.find(Key(handle->slot));
        // Handles to anything outside the copied tree keep their target.
        if (it != copies.end()) handle->slot = it->second->Slot();
    }
    handles.clear();
}

}  // namespace Engine
