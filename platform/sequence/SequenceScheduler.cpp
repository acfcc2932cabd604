/*
 * Drives coroutines and delayed calls through two vectors, runs_ and calls_, which the code they
 * run may grow. start() runs a first step through resume(), which records the wait that step ended
 * on, and update() resumes the run once waitOver() holds. Ended records are first marked
 * cancelled, and compact() erases them later. walking_ counts nested steps, coroutine destructions
 * and update() walks; erasing shifts indices, so resume(), stop() and stopAll() compact only when
 * it is zero.
 */
#include "platform/sequence/SequenceScheduler.h"

#include "platform/registry/ComponentType.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace wf {
namespace {

// Frame times are sums of float steps: allow for rounding so "wait 2 s" ends on frame 120.
constexpr double kTimeSlack = 1e-6;

// A busy level: its panels, camera swings, countdown and riders at once.
constexpr std::size_t kWorkingRuns = 64;
constexpr std::size_t kNameLength = 48;
constexpr std::size_t kTextLength = 128;

} // namespace

SequenceScheduler::SequenceScheduler(const Time& time) : time_(time)
{
    runs_.reserve(kWorkingRuns);
    calls_.reserve(kWorkingRuns);
    spareNames_.resize(kWorkingRuns);
    for (std::string& name : spareNames_) name.reserve(kNameLength);
    spareArguments_.reserve(kWorkingRuns);
    // Texts are the arguments that allocate: each holder starts as a text with room.
    while (spareArguments_.size() < kWorkingRuns) {
        auto& argument = spareArguments_.emplace_back(std::make_unique<Value>(std::string()));
        std::get<std::string>(*argument).reserve(kTextLength);
    }
    // 64 / 4 gives 16 blocks of each size.
    sequence_frames::reserve(kWorkingRuns / 4);
}

SequenceScheduler::~SequenceScheduler()
{
    // The size is read again on each pass, so runs started by destructors during the loop are
    // ended too.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        finish(runs_[i]);
    }
}

void SequenceScheduler::start(ScriptComponent& owner, std::string_view name, TimedSequence sequence,
                              std::unique_ptr<Value> argument)
{
    if (!sequence.valid()) {
        return;
    }
    Run run;
    run.owner = owner.id();
    if (!spareNames_.empty()) {
        run.name = std::move(spareNames_.back());
        spareNames_.pop_back();
    }
    // assign() copies into the recycled buffer, so a name of up to 48 characters needs no
    // allocation.
    run.name.assign(name);
    run.handle = sequence.release();
    run.argument = std::move(argument);
    // The run is listed before its first step, so that step can already find or stop itself by
    // name.
    runs_.push_back(std::move(run));
    resume(runs_.size() - 1);
}

std::unique_ptr<Value> SequenceScheduler::takeArgument()
{
    if (spareArguments_.empty()) return std::make_unique<Value>();
    std::unique_ptr<Value> argument = std::move(spareArguments_.back());
    spareArguments_.pop_back();
    return argument;
}

void SequenceScheduler::resume(std::size_t index)
{
    // No reference into runs_ is held across resume(): the step may start more runs.
    TimedSequence::Handle handle = runs_[index].handle;
    // While this is set, cancel() only marks the run, since a coroutine must be suspended to be
    // destroyed.
    runs_[index].executing = true;
    ++walking_;
    handle.resume();
    --walking_;
    Run& run = runs_[index];
    run.executing = false;
    if (run.cancelled || handle.done()) {
        // A run that ended by itself is marked too, because running() and liveRuns() look at this
        // flag alone.
        run.cancelled = true;
        finish(run);
    } else {
        const SequenceWait wait = handle.promise().wait;
        // A wait that is not a number would never end: treat it as "until the next frame".
        const double seconds = std::isnan(wait.seconds) ? 0.0 : static_cast<double>(wait.seconds);
        run.wait = wait.kind;
        run.waitFrame = time_.frameCount();
        // The wait counts from the end of this step: 2 s requested at game time 5.0 gives 7.0.
        run.resumeAt = (wait.kind == SequenceWait::Kind::RealSeconds ? time_.unscaledTime() : time_.time()) + seconds;
    }
    if (walking_ == 0) {
        compact();
    }
}

void SequenceScheduler::finish(Run& run)
{
    // Take everything out of the slot first: destroying the coroutine runs its locals'
    // destructors, which may start or stop sequences and so grow runs_.
    TimedSequence::Handle handle = std::exchange(run.handle, {});
    std::unique_ptr<Value> argument = std::move(run.argument);
    if (handle) {
        ++walking_;
        handle.destroy();
        --walking_;
    }
    // The argument goes back only after the coroutine is destroyed, as its locals may still refer
    // to it. Beyond the reserved capacity it is freed instead.
    if (argument && spareArguments_.size() < spareArguments_.capacity()) spareArguments_.push_back(std::move(argument));
}

void SequenceScheduler::cancel(std::size_t index)
{
    Run& run = runs_[index];
    // Keeps a run from being finished twice, and leaves one stopped during its own step to
    // resume().
    if (run.cancelled) {
        return;
    }
    run.cancelled = true;
    if (!run.executing) {
        finish(run);
    }
}

// Ends every run of that name, including those that destructors add during the loop.
void SequenceScheduler::stop(const ScriptComponent& owner, std::string_view name)
{
    const ObjectId id = owner.id();
    // By index: ending a run may add runs.
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].owner == id && runs_[i].name == name) {
            cancel(i);
        }
    }
    if (walking_ == 0) compact();
}

void SequenceScheduler::stopAll(const ScriptComponent& owner)
{
    const ObjectId id = owner.id();
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].owner == id) {
            cancel(i);
        }
    }
    if (walking_ == 0) compact();
}

// Counts duplicates of a name; a run stopped during its own step no longer counts, though its
// coroutine still exists.
int SequenceScheduler::running(const ScriptComponent& owner, std::string_view name) const
{
    return static_cast<int>(std::count_if(runs_.begin(), runs_.end(), [&](const Run& run) {
        return !run.cancelled && run.owner == owner.id() && run.name == name;
    }));
}

void SequenceScheduler::invokeLater(ScriptComponent& owner, const Operation& operation, float delaySeconds)
{
    // The operation is kept by address and must outlive the call. A negative delay becomes 0,
    // which still waits for a later frame.
    calls_.push_back(Call{owner.id(), &operation, time_.time() + static_cast<double>(std::max(0.0f, delaySeconds)),
                          time_.frameCount(), false});
}

void SequenceScheduler::cancelInvoke(const ScriptComponent& owner, std::string_view name)
{
    for (Call& call : calls_) {
        if (call.owner == owner.id() && call.operation->name == name) {
            // Only marked, because update() may be walking calls_ by index at this moment.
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
    // Runs end first, so delayed calls queued by their locals' destructors are cancelled as well.
    stopAll(owner);
    cancelAllInvokes(owner);
}

bool SequenceScheduler::waitOver(const Run& run) const
{
    // The frame check comes first, so even a wait of 0 s cannot end in the frame that began it.
    if (time_.frameCount() <= run.waitFrame) {
        return false;
    }
    switch (run.wait) {
    case SequenceWait::Kind::NextFrame: return true;
    // With resumeAt 7.0, a clock at 6.9999995 already passes.
    case SequenceWait::Kind::ScaledSeconds: return time_.time() + kTimeSlack >= run.resumeAt;
    case SequenceWait::Kind::RealSeconds: return time_.unscaledTime() + kTimeSlack >= run.resumeAt;
    }
    return false;
}

// Call it from outside sequence steps and delayed calls: it compacts at the end without checking
// walking_.
void SequenceScheduler::update()
{
    ++walking_;
    // Calls and runs added during the walk have this frame as their start and wait for the next.
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].cancelled || time_.frameCount() <= calls_[i].frame ||
            time_.time() + kTimeSlack < calls_[i].dueAt) {
            continue;
        }
        // Marked before the call runs, so isInvoking() is already false inside it and the
        // operation can schedule itself again.
        calls_[i].cancelled = true;
        // A copy, because the operation may add calls and move the vector's storage.
        const Call call = calls_[i];
        // The owner is looked up by id at this point; if it no longer resolves, the call is
        // dropped.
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
    const auto ended = [](const Run& run) { return run.cancelled && !run.executing && !run.handle; };
    for (Run& run : runs_) {
        // Names are moved out before the erase, which is fine because ended() does not read them.
        // The capacity checks keep short buffers out and the spare list from reallocating.
        if (ended(run) && run.name.capacity() >= kNameLength && spareNames_.size() < spareNames_.capacity()) spareNames_.push_back(std::move(run.name));
    }
    std::erase_if(runs_, ended);
    std::erase_if(calls_, [](const Call& call) { return call.cancelled; });
}

std::size_t SequenceScheduler::liveRuns() const
{
    return static_cast<std::size_t>(
        std::count_if(runs_.begin(), runs_.end(), [](const Run& run) { return !run.cancelled; }));
}

} // namespace wf
