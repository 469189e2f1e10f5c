/*
 * Declares one atomic counter shared by every file that includes it.
 */
#pragma once
#include <atomic>

namespace AudioTests {
extern std::atomic<long long> heapAllocations;
}
