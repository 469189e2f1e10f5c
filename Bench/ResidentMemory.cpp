#include "Bench/ResidentMemory.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace Bench {
namespace {

struct Mapping {
    std::uintptr_t start = 0, end = 0;
    char perms[5] = {};
    bool named = false;  // a file's
    bool mainStack = false;
    double rss = 0;
};

// A thread's stack is a private mapping right above its guard: a few pages no one may touch. (A
// malloc arena is the other way round: its untouched reserve lies above it.)
constexpr std::uintptr_t LargestGuard = 64 * 1024;

bool IsThreadStack(const Mapping& mapping, const Mapping& below) {
    return !mapping.named && !below.named && std::strcmp(mapping.perms, "rw-p") == 0 &&
           std::strcmp(below.perms, "---p") == 0 && below.end == mapping.start &&
           below.end - below.start <= LargestGuard;
}

void Add(ResidentMemory& memory, const Mapping& mapping, const Mapping& below) {
    if (mapping.mainStack) {
        memory.stacks += mapping.rss;
    } else if (IsThreadStack(mapping, below)) {
        memory.stacks += mapping.rss;
        ++memory.threadStacks;
    } else if (mapping.named) {
        memory.files += mapping.rss;
    } else {
        memory.privateMemory += mapping.rss;
    }
}

}  // namespace

ResidentMemory ReadResidentMemory() {
    ResidentMemory memory;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr) return memory;
    char line[512];
    Mapping current, below;
    bool any = false;
    while (std::fgets(line, sizeof line, smaps)) {
        std::uintptr_t start = 0, end = 0;
        char perms[5] = {};
        int pathAt = 0;
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s %*s %*s %*s %n", &start, &end, perms, &pathAt) >= 3 &&
            pathAt > 0) {
            if (any) Add(memory, current, below);
            below = current;
            current = Mapping{start, end};
            std::memcpy(current.perms, perms, sizeof perms);
            const char* path = line + pathAt;
            // [heap] and the other kernel names are private memory, like the arenas mapped apart.
            current.named = path[0] != '\n' && path[0] != '\0' && path[0] != '[';
            current.mainStack = std::strncmp(path, "[stack]", 7) == 0;
            any = true;
            continue;
        }
        long kilobytes = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kilobytes) == 1) current.rss = static_cast<double>(kilobytes) * 1024;
    }
    if (any) Add(memory, current, below);
    std::fclose(smaps);
    return memory;
}

}  // namespace Bench
