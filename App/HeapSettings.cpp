#include "App/HeapSettings.h"

#include <cstdlib>  // names the C library, so that __GLIBC__ is known below

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace App {

void UseHeapSettings() {
#if defined(__GLIBC__)
    // Setting either threshold also stops glibc from moving both as blocks are freed; the heap's
    // top is trimmed once this much of it is free.
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, 2 * LargeBlockBytes);
#endif
}

}  // namespace App
