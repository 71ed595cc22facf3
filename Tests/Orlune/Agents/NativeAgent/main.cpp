// A stand-in for a tool's native program that runs its sessions in a hub of its own, the same executable with
// other arguments, as Cline's does. The session's work is $AGENT_WORK, run by /bin/sh. Usage:
//   NativeAgent -z PROMPT       starts the hub, which does the work, and ends, leaving the hub to the system
//   NativeAgent --tui PROMPT    starts an idle hub and does the work itself, then waits
//   NativeAgent --cline-hub-daemon ...
//                               the hub: does the work when it was given any, then waits
#include <limits.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern char **environ;

namespace {

bool has(int argc, char **argv, const char *option)
{
    for (int index = 1; index < argc; ++index)
        if (std::strcmp(argv[index], option) == 0)
            return true;
    return false;
}

void work()
{
    char shell[] = "/bin/sh", command[] = "-c";
    char *const work = std::getenv("AGENT_WORK");
    if (!work)
        return;
    char *arguments[] = {shell, command, work, nullptr};
    pid_t child = 0;
    ::posix_spawn(&child, shell, nullptr, nullptr, arguments, environ);
}

// The tool starts its hub by the path of its own executable, which the kernel names after it, dot and all.
void startHub(bool withWork)
{
    char self[PATH_MAX] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) < 0)
        std::exit(1);
    char folder[PATH_MAX] = {};
    if (!::getcwd(folder, sizeof folder))
        std::exit(1);
    char hub[] = "--cline-hub-daemon", cwd[] = "--cwd", host[] = "--host", loopback[] = "127.0.0.1", port[] = "--port",
         number[] = "25463", pathname[] = "--pathname", path[] = "/hub";
    char *arguments[] = {self, hub, cwd, folder, host, loopback, port, number, pathname, path, nullptr};
    if (!withWork)
        ::unsetenv("AGENT_WORK");
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, arguments, environ) != 0)
        std::exit(1);
}

[[noreturn]] void rest()
{
    for (;;)
        ::pause();
}

} // namespace

int main(int argc, char **argv)
{
    if (has(argc, argv, "--cline-hub-daemon")) {
        work();
        rest();
    }
    if (has(argc, argv, "-z")) {
        startHub(true);
        return 0;
    }
    work();
    if (has(argc, argv, "--tui"))
        startHub(false);
    rest();
}
