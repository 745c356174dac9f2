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
