#pragma once
// Counts every heap allocation of the benchmark program, so a benchmark can report how many
// allocations one iteration makes. Include in exactly one file of a benchmark program.
//
// Counted at the C allocator: the program's own malloc, calloc, realloc and the aligned family
// stand in front of the C library's, so C++ new (aligned new too, which reaches aligned_alloc)
// and the C code of SDL and its libraries are counted alike. Each call that hands out memory
// counts once; a realloc counts, since it may move the block; free counts nothing.
//
// Under a sanitizer, which owns malloc itself, only C++ new is counted.
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <unistd.h>

namespace Bench {

// Every thread's allocations.
inline std::atomic<long long> heapAllocations{0};

namespace detail {
inline thread_local long long threadAllocations = 0;
inline thread_local bool inHook = false;
}  // namespace detail

// Called on the allocating thread after each counted allocation, while set. It may allocate: its
// own allocations are counted but do not call it again.
using AllocationHook = void (*)();
inline std::atomic<AllocationHook> allocationHook{nullptr};

// The calling thread's allocations: a frame's count that another thread (the ad network's, SDL's
// audio) cannot disturb.
inline long long ThreadAllocations() { return detail::threadAllocations; }

namespace detail {
inline void Count() {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    const AllocationHook hook = allocationHook.load(std::memory_order_relaxed);
    if (hook == nullptr || inHook) return;
    inHook = true;
    hook();
    inHook = false;
}
}  // namespace detail

}  // namespace Bench

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

// The replacement pairs malloc with free on purpose; the compiler cannot see both halves at once.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Bench::detail::Count();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

#else

// The C library's allocator under its own names, which stay reachable while ours take the public ones.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) noexcept {
    Bench::detail::Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Bench::detail::Count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    // realloc(p, 0) frees.
    if (block == nullptr || size != 0) Bench::detail::Count();
    return __libc_realloc(block, size);
}
void free(void* block) noexcept { __libc_free(block); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Bench::detail::Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Bench::detail::Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    if (alignment == 0 || alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Bench::detail::Count();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *block = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Bench::detail::Count();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
void* pvalloc(std::size_t size) noexcept {
    Bench::detail::Count();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return __libc_memalign(page, size == 0 ? page : (size + page - 1) / page * page);
}
}

#endif
