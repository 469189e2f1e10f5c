#pragma once
// Runs one engine callback; an error it throws is logged and the caller goes on. Engine-internal.
#include <exception>

#include "Engine/Core/Log.h"

namespace Engine::detail {

template <class Callback>
void Guarded(Callback&& callback) {
    try {
        callback();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
}

}  // namespace Engine::detail
