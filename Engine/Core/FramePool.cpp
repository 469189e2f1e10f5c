#include "Engine/Core/FramePool.h"

#include <array>
#include <mutex>
#include <new>

namespace Engine::FramePool {
namespace {

constexpr std::size_t Granule = 64;
constexpr std::size_t ClassCount = 32;  // frames up to 2 KiB are pooled; larger ones are rare
constexpr std::size_t MaxPooled = Granule * ClassCount;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, ClassCount> heads{};
    std::size_t heapAllocations = 0;
    std::size_t pooledBlocks = 0;
};

// Never destroyed: routines may end during static destruction.
Pool& Shared() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

}  // namespace

void* Allocate(std::size_t size) {
    if (size == 0 || size > MaxPooled) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    Pool& pool = Shared();
    {
        std::lock_guard lock(pool.mutex);
        if (FreeBlock* block = pool.heads[cls]) {
            pool.heads[cls] = block->next;
            --pool.pooledBlocks;
            return block;
        }
        ++pool.heapAllocations;
    }
    return ::operator new((cls + 1) * Granule);
}

void Free(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (size == 0 || size > MaxPooled) {
        ::operator delete(block);
        return;
    }
    Pool& pool = Shared();
    std::lock_guard lock(pool.mutex);
    auto* free = static_cast<FreeBlock*>(block);
    const std::size_t cls = ClassOf(size);
    free->next = pool.heads[cls];
    pool.heads[cls] = free;
    ++pool.pooledBlocks;
}

Stats GetStats() {
    Pool& pool = Shared();
    std::lock_guard lock(pool.mutex);
    return {pool.heapAllocations, pool.pooledBlocks};
}

}  // namespace Engine::FramePool
