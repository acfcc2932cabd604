#pragma once

#include "platform/core/Object.h"
#include "platform/registry/Value.h"
#include "platform/sequence/TimedSequence.h"

#include <cstdint>
#include <memory>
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
/// or destroyed has its runs ended with it (the engine calls endAllFor). Ending a run destroys
/// its coroutine and so its locals at once; a run stopped while its own step is executing runs
/// on to its next wait and is destroyed there, so a sequence may deactivate or destroy its own
/// object. Runs resume in the order they were started; a wait always lasts until a later frame.
/// Nothing allocates once the lists have grown to their working size: coroutine frames and run
/// names are kept for reuse, and both are made ahead for a busy level.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time);
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    /// Takes the sequence and runs its first step at once. `argument`, if given, is kept alive as
    /// long as the run (a sequence operation's argument that the coroutine may refer to).
    void start(ScriptComponent& owner, std::string_view name, TimedSequence sequence,
               std::unique_ptr<Value> argument = nullptr);
    /// A holder for a run's argument, from those of ended runs when there is one (it may still
    /// hold an old value: overwrite it).
    [[nodiscard]] std::unique_ptr<Value> takeArgument();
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
        std::unique_ptr<Value> argument;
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
    void cancel(std::size_t index);
    void finish(Run& run);
    [[nodiscard]] bool waitOver(const Run& run) const;
    void compact();

    const Time& time_;
    std::vector<Run> runs_;
    std::vector<Call> calls_;
    /// Names and argument holders of ended runs, kept for the next runs.
    std::vector<std::string> spareNames_;
    std::vector<std::unique_ptr<Value>> spareArguments_;
    int walking_ = 0;
};

} // namespace wf
