#pragma once

#include "platform/core/Object.h"
#include "platform/sequence/TimedSequence.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class ScriptComponent;
class Time;
struct Operation;

/// Runs the timed sequences and delayed calls of every script, at the frame's sequence point:
/// first the delayed calls that are due, then the sequences whose wait is over.
///
/// Sequences are owned here, keyed by their component's id: a component that is deactivated
/// or destroyed has its runs ended with it. A run stopped while its own step is executing is
/// destroyed as soon as that step returns, so a sequence may deactivate its own object.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Takes the sequence and runs its first step at once.
    void start(ScriptComponent& owner, std::string_view name, TimedSequence sequence);
    void stop(const ScriptComponent& owner, std::string_view name);
    void stopAll(const ScriptComponent& owner);
    [[nodiscard]] int running(const ScriptComponent& owner, std::string_view name) const;

    void invokeLater(ScriptComponent& owner, const Operation& operation, float delaySeconds);
    void cancelInvoke(const ScriptComponent& owner, std::string_view name);
    void cancelAllInvokes(const ScriptComponent& owner);
    [[nodiscard]] bool isInvoking(const ScriptComponent& owner, std::string_view name) const;

    /// Everything timed that belongs to the component ends (deactivation, destruction).
    void endAllFor(const ScriptComponent& owner);

    /// The frame's sequence point.
    void update();

    [[nodiscard]] std::size_t liveRuns() const;

private:
    struct Run {
        ObjectId owner;
        std::string name;
        TimedSequence::Handle handle;
        SequenceWait::Kind wait = SequenceWait::Kind::NextFrame;
        double resumeAt = 0.0;
        std::int64_t waitFrame = 0;
        bool executing = false;
        bool cancelled = false;
    };
    struct Call {
        ObjectId owner;
        const Operation* operation = nullptr;
        double dueAt = 0.0;
        std::int64_t frame = 0;
        bool cancelled = false;
    };

    void resume(std::size_t index);
    void cancel(Run& run);
    [[nodiscard]] bool waitOver(const Run& run) const;
    void compact();

    const Time& time_;
    std::vector<Run> runs_;
    std::vector<Call> calls_;
    int walking_ = 0;
};

} // namespace wf
