#include "platform/sequence/SequenceScheduler.h"

#include "platform/registry/ComponentType.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace wf {
namespace {

// Frame times are sums of float steps: allow for rounding so "wait 2 s" ends on frame 120.
constexpr double kTimeSlack = 1e-6;

} // namespace

SequenceScheduler::~SequenceScheduler()
{
    for (Run& run : runs_) {
        if (run.handle) {
            run.handle.destroy();
        }
    }
}

void SequenceScheduler::start(ScriptComponent& owner, std::string_view name, TimedSequence sequence)
{
    if (!sequence.valid()) {
        return;
    }
    Run run;
    run.owner = owner.id();
    run.name.assign(name);
    run.handle = sequence.release();
    runs_.push_back(std::move(run));
    resume(runs_.size() - 1);
}

void SequenceScheduler::resume(std::size_t index)
{
    // No reference into runs_ is held across resume(): the step may start more runs.
    TimedSequence::Handle handle = runs_[index].handle;
    runs_[index].executing = true;
    ++walking_;
    handle.resume();
    --walking_;
    Run& run = runs_[index];
    run.executing = false;
    if (run.cancelled || handle.done()) {
        handle.destroy();
        run.handle = {};
        run.cancelled = true;
    } else {
        const SequenceWait wait = handle.promise().wait;
        run.wait = wait.kind;
        run.waitFrame = time_.frameCount();
        run.resumeAt = (wait.kind == SequenceWait::Kind::RealSeconds ? time_.unscaledTime() : time_.time()) +
                       static_cast<double>(wait.seconds);
    }
    if (walking_ == 0) {
        compact();
    }
}

void SequenceScheduler::cancel(Run& run)
{
    if (run.cancelled) {
        return;
    }
    run.cancelled = true;
    if (!run.executing && run.handle) {
        run.handle.destroy();
        run.handle = {};
    }
}

void SequenceScheduler::stop(const ScriptComponent& owner, std::string_view name)
{
    for (Run& run : runs_) {
        if (run.owner == owner.id() && run.name == name) {
            cancel(run);
        }
    }
    if (walking_ == 0) compact();
}

void SequenceScheduler::stopAll(const ScriptComponent& owner)
{
    for (Run& run : runs_) {
        if (run.owner == owner.id()) {
            cancel(run);
        }
    }
    if (walking_ == 0) compact();
}

int SequenceScheduler::running(const ScriptComponent& owner, std::string_view name) const
{
    return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [&](const Run& run) {
        return !run.cancelled && run.owner == owner.id() && run.name == name;
    }));
}

void SequenceScheduler::invokeLater(ScriptComponent& owner, const Operation& operation, float delaySeconds)
{
    calls_.push_back(Call{owner.id(), &operation, time_.time() + static_cast<double>(std::max(0.0f, delaySeconds)),
                          time_.frameCount(), false});
}

void SequenceScheduler::cancelInvoke(const ScriptComponent& owner, std::string_view name)
{
    for (Call& call : calls_) {
        if (call.owner == owner.id() && call.operation->name == name) {
            call.cancelled = true;
        }
    }
}

void SequenceScheduler::cancelAllInvokes(const ScriptComponent& owner)
{
    for (Call& call : calls_) {
        if (call.owner == owner.id()) {
            call.cancelled = true;
        }
    }
}

bool SequenceScheduler::isInvoking(const ScriptComponent& owner, std::string_view name) const
{
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return !call.cancelled && call.owner == owner.id() && call.operation->name == name;
    });
}

void SequenceScheduler::endAllFor(const ScriptComponent& owner)
{
    stopAll(owner);
    cancelAllInvokes(owner);
}

bool SequenceScheduler::waitOver(const Run& run) const
{
    if (time_.frameCount() <= run.waitFrame) {
        return false;
    }
    switch (run.wait) {
    case SequenceWait::Kind::NextFrame: return true;
    case SequenceWait::Kind::ScaledSeconds: return time_.time() + kTimeSlack >= run.resumeAt;
    case SequenceWait::Kind::RealSeconds: return time_.unscaledTime() + kTimeSlack >= run.resumeAt;
    }
    return false;
}

void SequenceScheduler::update()
{
    ++walking_;
    // Calls and runs added during the walk have this frame as their start and wait for the next.
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].cancelled || time_.frameCount() <= calls_[i].frame ||
            time_.time() + kTimeSlack < calls_[i].dueAt) {
            continue;
        }
        calls_[i].cancelled = true;
        const Call call = calls_[i];
        if (auto* owner = static_cast<ScriptComponent*>(Object::resolve(call.owner))) {
            call.operation->call(*owner, Value{});
        }
    }
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (!runs_[i].cancelled && !runs_[i].executing && waitOver(runs_[i])) {
            resume(i);
        }
    }
    --walking_;
    compact();
}

void SequenceScheduler::compact()
{
    std::erase_if(runs_, [](const Run& run) { return run.cancelled && !run.executing && !run.handle; });
    std::erase_if(calls_, [](const Call& call) { return call.cancelled; });
}

std::size_t SequenceScheduler::liveRuns() const
{
    return static_cast<std::size_t>(
        std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return !run.cancelled; }));
}

} // namespace wf
