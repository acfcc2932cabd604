#pragma once

#include <cstdint>
#include <functional>

namespace wf {

/// The engine clock. Game code takes every duration from here, never from the wall clock,
/// so headless runs replay exactly.
class Time {
public:
    /// Frame duration in scaled seconds (0 while the time scale is 0); while physics-step
    /// callbacks run, the fixed step being taken.
    [[nodiscard]] float deltaTime() const { return inPhysicsStep_ ? stepDeltaTime_ : deltaTime_; }
    [[nodiscard]] float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since start.
    [[nodiscard]] double time() const { return time_; }
    /// Real seconds since start (frames of exactly 1/60 s in headless mode).
    [[nodiscard]] double unscaledTime() const { return unscaledTime_; }
    [[nodiscard]] std::int64_t frameCount() const { return frameCount_; }

    [[nodiscard]] float timeScale() const { return timeScale_; }
    /// Negative or non-finite scales are refused (kept at the current value).
    void setTimeScale(float scale);

    [[nodiscard]] float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Steps outside [0.0001, 1] s are refused (kept at the current value). A change made inside
    /// a physics-step callback applies from the next step.
    void setFixedDeltaTime(float seconds);

    /// Frames per second the window loop aims for; 0 means as fast as the display allows.
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps < 0 ? 0 : fps; }

    /// Called on every change of the time scale (the headless trace prints it).
    void setTimeScaleObserver(std::function<void(float)> observer) { observer_ = std::move(observer); }

private:
    friend class Engine;

    /// A negative or non-finite frame length counts as 0 (a backend's clock glitch).
    void beginFrame(float unscaledDt);

    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    float stepDeltaTime_ = 0.02f;
    int targetFrameRate_ = 60;
    bool inPhysicsStep_ = false;
    std::function<void(float)> observer_;
};

} // namespace wf
