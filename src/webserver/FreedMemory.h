#pragma once
// Memory the program has freed goes back to the system. glibc's allocator
// keeps what is freed in its arenas (one per thread that allocates) for the
// next allocation, so ten thousand connections that went would stay in the
// process's resident size; elsewhere nothing is asked.

// Hands freed memory back where the allocator can be asked to; takes a few
// milliseconds with a large heap, so call it at a quiet moment.
void ReturnFreedMemory();
