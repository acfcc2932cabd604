#pragma once

// A virtual X display (Xvfb, rendering through Mesa) for the window tests, started on the
// first request and kept for the rest of the test process: the windowing library stays
// connected to it until the process ends.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace wf::test {

/// Starts `args[0]` (a path) with `args` and the environment `envp`, its output dropped; the
/// child's id, or -1 when it could not start.
inline pid_t spawnQuietly(std::vector<std::string> args, char** envp)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

class XvfbDisplay {
public:
    /// The shared display, started on first use; nothing when Xvfb is not installed or does
    /// not start (`why` says which).
    static const XvfbDisplay* shared(std::string& why)
    {
        static XvfbDisplay display;
        why = display.why_;
        return display.name_.empty() ? nullptr : &display;
    }

    /// ":N", for DISPLAY.
    [[nodiscard]] const std::string& name() const { return name_; }

    /// Points this process at the display (for windows opened in the test itself).
    void useInThisProcess() const { ::setenv("DISPLAY", name_.c_str(), 1); }

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

private:
    XvfbDisplay() { start(); }
    ~XvfbDisplay()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    static std::optional<std::string> findOnPath(const std::string& program)
    {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const auto candidate = std::filesystem::path(dir) / program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return std::nullopt;
    }

    void start()
    {
        const auto xvfb = findOnPath("Xvfb");
        if (!xvfb) {
            why_ = "Xvfb is not installed (scripts/install-deps.sh installs it)";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = "no pipe for Xvfb";
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Xvfb picks a free display number and writes it to the descriptor once it is ready.
        const std::string fd = std::to_string(fds[1]);
        pid_ = spawnQuietly({*xvfb, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, environ);
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            why_ = "Xvfb could not be started";
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not report a display within 20 s";
            return;
        }
        name_ = ":" + number;
    }

    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
};

} // namespace wf::test

/// Skips the test when there is no virtual display; else `display` names it.
#define WF_REQUIRE_XVFB(display)                                                                                    \
    std::string wfXvfbWhy_;                                                                                         \
    const ::wf::test::XvfbDisplay* display = ::wf::test::XvfbDisplay::shared(wfXvfbWhy_);                           \
    if (!display) GTEST_SKIP() << "no virtual display: " << wfXvfbWhy_
