#pragma once

#include "app/GameSetup.h"
#include "app/RunOptions.h"
#include "app/WindowGeometry.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace wf {

class GlfwWindow;

/// The game in a desktop window: drawing, sound, keyboard, mouse and gamepad.
///
/// A run with a script or a screenshot advances exactly 1/60 s per frame and runs the script
/// through the same ScriptClock as a headless run, so the two give the same trace; it hands
/// browser addresses to nothing, as headless does. Otherwise frames follow the clock (dt
/// clamped to 0.1 s) at the engine's target frame rate, and addresses open in the browser.
/// The run ends when the window is closed, the game quits, a script quits, --seconds pass
/// or the screenshot is written.
class WindowRunner {
public:
    /// `options.dataRoot` and `options.dataDir` must be resolved (DataFolders.h); the streams
    /// must outlive the runner.
    WindowRunner(RunOptions options, std::ostream& out, std::ostream& err);
    ~WindowRunner();

    void setPrepare(PrepareEngine prepare) { prepare_ = std::move(prepare); }

    /// Opens the window; false, with one line in `why`, when there is no display or no
    /// OpenGL 3.3 core context. Call before run().
    bool openWindow(std::string& why);
    /// Plays in the opened window to the end; returns the exit status (ExitCode.h). A build
    /// without assertions or sanitizers ends the process with that status instead, once what
    /// the run wrote is on disk (the teardown is skipped: see the end of run()).
    int run();

    /// The window's size when it opens with no --size and nothing remembered, in screen units.
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

private:
    /// A played run reopens the window where the last one closed it.
    [[nodiscard]] bool remembersGeometry() const;

    RunOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    PrepareEngine prepare_;
    std::unique_ptr<GlfwWindow> window_;
    /// Where the last played run left the window, as read when this one opened it.
    std::optional<WindowGeometry> kept_;
};

} // namespace wf
