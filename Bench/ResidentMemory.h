#pragma once
// Where this process's resident memory is, from /proc/self/smaps: what the program and its
// libraries bring, the threads' stacks, and the private memory the heap and SDL take.
namespace Bench {

struct ResidentMemory {
    double files = 0;    // bytes of the program's and libraries' mappings: code, data, what was read
    double stacks = 0;   // of the main thread's stack and the other threads'
    double privateMemory = 0;  // of the rest: the heap's arenas and large blocks, buffers mapped by SDL and drivers
    int threadStacks = 0;
};

// Nothing (all zero) where /proc/self/smaps cannot be read.
ResidentMemory ReadResidentMemory();

}  // namespace Bench
