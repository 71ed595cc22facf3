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

} // namespace orlune::FreedMemory
