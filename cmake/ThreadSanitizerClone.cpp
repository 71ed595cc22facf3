// Linked into every executable of the ThreadSanitizer build, and only there.
//
// Qt starts a program with clone(CLONE_VM | CLONE_VFORK). GCC 12's ThreadSanitizer handles that as a fork and does
// the child's half of it in the memory the child shares with its parent: once a second thread runs, the parent is
// left as a forked child. The starting thread's synchronisation is then ignored, so later handovers look like races
// and real races go unseen, and the next thread to start ends the process with status 66. Without CLONE_VM the child
// has memory of its own, as after a fork; the parent still waits for its exec.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int clone(int (*function)(void *), void *stack, int flags, void *argument, ...) noexcept
{
    va_list rest;
    va_start(rest, argument);
    auto *parentTid = va_arg(rest, pid_t *);
    auto *tls = va_arg(rest, void *);
    auto *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    // The sanitizer's clone, next after the executable, which then calls the C library's.
    static const auto next = reinterpret_cast<Clone>(::dlsym(RTLD_NEXT, "clone"));
    // A new thread shares the memory too, and is passed on as it is.
    if ((flags & (CLONE_VM | CLONE_THREAD)) == CLONE_VM)
        flags &= ~CLONE_VM;
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
