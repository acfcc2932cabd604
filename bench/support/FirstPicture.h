#pragma once

// Eyes on a virtual display: when a process's window first shows a picture, as the X server
// sees it (its damage extension reports the first drawing into the window, which for a GL
// window is the first buffer swap). Xlib stays inside the source file.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wf::bench {

class FirstPicture {
public:
    using Clock = std::chrono::steady_clock;

    /// Connects to the display (":N"); ready() says whether it worked and the server reports
    /// damage.
    explicit FirstPicture(const std::string& display);
    ~FirstPicture();
    FirstPicture(const FirstPicture&) = delete;
    FirstPicture& operator=(const FirstPicture&) = delete;

    [[nodiscard]] bool ready() const;

    /// Starts watching for new windows; call just before starting the process. Only one
    /// process may open windows on the display while it is watched.
    void arm();
    /// When a window created since arm() was first drawn into; nothing when `running` turns
    /// false first or `timeout` passes.
    std::optional<Clock::time_point> wait(const std::function<bool()>& running, std::chrono::duration<double> timeout);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

} // namespace wf::bench
