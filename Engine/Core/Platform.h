#pragma once
// What differs between the platforms the game is built for, in one place. The browser build runs
// without threads, and its libc++ 13 has coroutines only as <experimental/coroutine>, no
// floating-point to_chars/from_chars, no std::atomic<std::shared_ptr> and no span of a braced
// list. The stand-ins below are used only where the library lacks the feature, and are built on
// every platform so that the native tests check them too.
#include <atomic>
#include <charconv>
#include <initializer_list>
#include <memory>
#include <span>
#include <system_error>
#include <utility>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// That build's compiler looks the coroutine traits up in std::experimental; the code names std.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace Engine {

// Whether the program may start threads. The browser build has none, so that it runs on any static
// host and in every phone browser; work meant for other threads runs on the main loop there.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool HasThreads = false;
#else
inline constexpr bool HasThreads = true;
#endif

// A view of a braced list.
template <class T>
std::span<const T> SpanOf(std::initializer_list<T> list) {
    return {list.begin(), list.size()};
}

namespace Portable {

// The shortest text that reads back as the same float, and a double read from such text.
std::to_chars_result FloatToChars(char* first, char* last, float value);
std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value);

// The compare-exchanges of std::atomic<std::shared_ptr>, over the library's atomic functions for
// shared pointers.
template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr() = default;
    AtomicSharedPtr(std::shared_ptr<T> value) : pointer(std::move(value)) {}
    AtomicSharedPtr(const AtomicSharedPtr&) = delete;
    AtomicSharedPtr& operator=(const AtomicSharedPtr&) = delete;

    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&pointer, &expected, std::move(desired));
    }
    bool compare_exchange_strong(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_strong(&pointer, &expected, std::move(desired));
    }

private:
    std::shared_ptr<T> pointer;
};

}  // namespace Portable

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
inline std::from_chars_result DoubleFromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#else
using Portable::DoubleFromChars;
using Portable::FloatToChars;
#endif

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T>>;
#else
using Portable::AtomicSharedPtr;
#endif

}  // namespace Engine
