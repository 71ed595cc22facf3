#include "Shared/Foundation/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orlune::FreedMemory {

void giveBack()
{
    // glibc returns only the top of the main heap by itself; the freed middle of it and the other threads' arenas
    // stay resident until asked.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void shareOneArena()
{
    // An arena of its own for each pool thread that comes and goes keeps what the thread once held, scattered where
    // nothing else will reuse it; the few threads here hardly ever allocate at the same moment.
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace orlune::FreedMemory
