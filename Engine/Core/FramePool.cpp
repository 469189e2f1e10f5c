#include "Engine/Core/FramePool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <new>

namespace Engine::FramePool {
namespace {

constexpr std::size_t Granule = 64;
constexpr std::size_t ClassCount = 32;  // frames up to 2 KiB are pooled; larger ones are rare
constexpr std::size_t MaxPooled = Granule * ClassCount;
// A class that runs dry takes as many blocks again as it has made, this many at least, in one
// allocation: a game that starts more routines at once than ever before (a longer chain) then
// seldom reaches the heap mid-play.
constexpr std::size_t LeastSlab = 8;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::mutex mutex;
    std::array<FreeBlock*, ClassCount> heads{};
    std::array<std::size_t, ClassCount> made{};  // blocks of each class, handed out or waiting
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
        // Blocks are never given back to the heap, so a slab is never freed either.
        const std::size_t blockSize = (cls + 1) * Granule;
        const std::size_t slab = std::max(LeastSlab, pool.made[cls]);
        auto* blocks = static_cast<std::byte*>(::operator new(slab* blockSize));
        pool.made[cls] += slab;
        for (std::size_t i = 1; i < slab; ++i) {
            auto* spare = reinterpret_cast<FreeBlock*>(blocks + i * blockSize);
            spare->next = pool.heads[cls];
            pool.heads[cls] = spare;
        }
        pool.pooledBlocks += slab - 1;
        return blocks;
    }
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
