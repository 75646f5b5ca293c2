#include "webserver/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Every arena, not only the main one: the free pages inside each are
    // given back too, not just the top of the heap.
    malloc_trim(0);
#endif
}
