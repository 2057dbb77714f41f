// Preloaded into programs run under valgrind's memcheck: the one allocation call that libraries
// make (libX11, through SDL) and that memcheck does not take over from mimalloc, reallocarray,
// goes through realloc, which it does; otherwise mimalloc would resize a block memcheck gave.
#include <errno.h>
#include <stdint.h>
#include <stdlib.h>

void* reallocarray(void* block, size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return NULL;
    }
    return realloc(block, count * size);
}
