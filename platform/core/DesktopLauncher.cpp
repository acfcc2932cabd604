// The desktop's launcher: a program on PATH started directly. Its own file, as the web build
// has no processes to start and opens links in a tab instead (platform/web/WebLinks).

#include "platform/core/Browser.h"

#include "platform/core/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace wf {
namespace {

// The reaper owns nothing but the pid; a detached thread is enough because the game
// never waits on it, and it ends as soon as the child does.
void reapInBackground(pid_t pid, Log& log)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& error) {
        log.writef("Could not watch the browser process {}: {}", pid, error.code().message());
    }
}

} // namespace

Browser::Launcher Browser::desktopLauncher(Log& log, std::string program)
{
    return [log = &log, program = std::move(program)](const std::string& address) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        // The browser has no business holding our files, sockets or devices.
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t noSignals;
        sigemptyset(&noSignals);
        posix_spawnattr_setsigmask(&attributes, &noSignals);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        // One argument, passed as is: no shell ever reads the address.
        std::array<char*, 3> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(address.c_str()), nullptr};
        pid_t pid = 0;
        const int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            log->writef("Could not start {} to open an address: {}", program, std::strerror(error));
            return false;
        }
        reapInBackground(pid, *log);
        return true;
    };
}

} // namespace wf
