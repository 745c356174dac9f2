#include "UFreeMemory.h"

#include <cstdlib>  // defines __GLIBC__ where it is the C library
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  // Elsewhere the C library's heap gives large blocks back by itself.
}

void KeepLargeBlocksApart() {
#if defined(__GLIBC__)
  // The library's own starting point, held fixed: setting it turns off the
  // raising that would otherwise follow the first large block freed.
  constexpr int LargeBlockBytes = 128 * 1024;
  mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
#endif
  // Elsewhere large blocks are mapped apart by the library itself.
}
