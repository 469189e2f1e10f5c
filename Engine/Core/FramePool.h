#pragma once
// Recycled memory for routine frames.
//
// A routine's frame is allocated when the routine function is called and freed when it ends. The
// pool keeps freed blocks in size classes and hands them out again, so once a game has warmed up,
// starting and finishing routines makes no heap allocation. Frames may be made on any thread (a
// wait can be requested off the main thread), so the pool takes a short lock.
#include <cstddef>

namespace Engine::FramePool {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size);

struct Stats {
    std::size_t heapAllocations;  // times the pool took memory from the heap
    std::size_t pooledBlocks;     // blocks waiting for reuse
};
Stats GetStats();

}  // namespace Engine::FramePool
