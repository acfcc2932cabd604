#pragma once

#include "platform/sequence/Coroutine.h"
#include "platform/sequence/SequenceFrames.h"

#include <cstddef>

#include <exception>
#include <utility>

namespace wf {

/// What a suspended sequence is waiting for.
struct SequenceWait {
    enum class Kind : unsigned char {
        NextFrame,     ///< resume at the next frame
        ScaledSeconds, ///< game time: stands still while the time scale is 0
        RealSeconds,   ///< unscaled time: runs on while the game is paused
    };
    Kind kind = Kind::NextFrame;
    float seconds = 0.0f;
};

/// A routine of steps separated by waits, written as a C++ coroutine returning TimedSequence.
///
///     TimedSequence UIController::LevelCompletePanel() {
///         co_await wait::seconds(2.0f);
///         completePanel_->toggle();
///     }
///
/// A TimedSequence does nothing until it is handed to a ScriptComponent (startSequence); its
/// first step then runs at once. It ends when its body returns, when it is stopped, or when its
/// component's object is deactivated or destroyed. Sequences must not throw.
class [[nodiscard]] TimedSequence {
public:
    struct promise_type {
        SequenceWait wait;

        static void* operator new(std::size_t size) { return sequence_frames::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { sequence_frames::release(frame, size); }

        TimedSequence get_return_object() { return TimedSequence(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    TimedSequence() = default;
    TimedSequence(TimedSequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    TimedSequence& operator=(TimedSequence&& other) noexcept
    {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    TimedSequence(const TimedSequence&) = delete;
    TimedSequence& operator=(const TimedSequence&) = delete;
    ~TimedSequence() { reset(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }

    /// Hands the coroutine to the scheduler, which owns it from then on.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit TimedSequence(Handle handle) : handle_(handle) {}
    void reset()
    {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

namespace wait {

/// `co_await` target that records a wait in the running sequence's promise.
struct Awaiter {
    SequenceWait wait;

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(TimedSequence::Handle handle) const noexcept { handle.promise().wait = wait; }
    void await_resume() const noexcept {}
};

/// Waits seconds of scaled game time; 0 s ends at the next frame even at time scale 0.
inline Awaiter seconds(float s) { return {{SequenceWait::Kind::ScaledSeconds, s}}; }
/// Waits seconds of real (unscaled) time.
inline Awaiter realSeconds(float s) { return {{SequenceWait::Kind::RealSeconds, s}}; }
/// Waits until the next frame.
inline Awaiter nextFrame() { return {{SequenceWait::Kind::NextFrame, 0.0f}}; }

} // namespace wait

} // namespace wf
