#pragma once

namespace wf {

/// Frame timing of the window loop, on plain seconds of a monotonic clock so it can be
/// tested without one.
///
/// A frame's unscaled dt is the time since the previous frame started, clamped to
/// 0..kMaxFrameSeconds: a hitch (a dragged window, a breakpoint) costs at most 0.1 s of game
/// time instead of a jump. After restart() (the start, the end of a pause) the first frame
/// measures from the restart, so the time spent standing still never reaches the game.
class FramePacer {
public:
    static constexpr double kMaxFrameSeconds = 0.1;

    /// Forgets the previous frame: the next frame measures from `now`.
    void restart(double now)
    {
        last_ = now;
        started_ = true;
    }

    /// A frame starts at `now`; returns its unscaled dt.
    [[nodiscard]] float frameStarts(double now);

    /// Seconds to wait at `now` before the next frame may start, for `targetFps` frames per
    /// second (0 or less: no wait); 0 when that moment has passed.
    [[nodiscard]] double waitBeforeNext(double now, int targetFps) const;

private:
    double last_ = 0.0;
    bool started_ = false;
};

} // namespace wf
