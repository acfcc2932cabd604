#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

/// Work done a slice at a time between frames: steps in the order they were added, each
/// called again until it says it is complete (a long step does a part per call, so no slice
/// runs far past its budget). What a frame needs at once is finished on demand: finish()
/// runs the steps up to the one named to their end.
class SlicedWork {
public:
    /// Does the next part of a step; true once the step is complete.
    using Step = std::function<bool()>;
    /// Seconds from any fixed point.
    using Clock = std::function<double()>;

    /// The clock measures the budgets (the machine's steady clock unless given).
    explicit SlicedWork(Clock clock = steadySeconds) : clock_(std::move(clock)) {}

    void add(std::string name, Step step);
    /// Runs parts of the steps in order until `budgetSeconds` have passed: at least one part
    /// while any is left, never a part once the budget is spent.
    void runFor(double budgetSeconds);
    /// Completes every step up to and including `name` (an unknown name: every step).
    void finish(std::string_view name = {});

    [[nodiscard]] bool done() const { return next_ == steps_.size(); }
    /// The step is complete (false for a name never added).
    [[nodiscard]] bool finished(std::string_view name) const;

    static double steadySeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

private:
    struct Entry {
        std::string name;
        Step step;
    };
    /// One part of the next step; moves on when it completes.
    void runPart();

    Clock clock_;
    std::vector<Entry> steps_;
    std::size_t next_ = 0;
};

} // namespace wf
