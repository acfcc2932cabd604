/*
 * Moves one cursor, next_, through the steps: a frame's budget and a demand for a named step both
 * advance it through runPart(), so a step that has reported completion is not called again.
 */
#include "platform/render/SlicedWork.h"

#include <algorithm>

namespace wf {

void SlicedWork::add(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }

void SlicedWork::runPart()
{
    if (steps_[next_].step()) ++next_;
}

void SlicedWork::runFor(double budgetSeconds)
{
    const double end = clock_() + budgetSeconds;
    do {
        if (done()) return;
        runPart();
    } while (clock_() < end);
}

void SlicedWork::finish(std::string_view name)
{
    const auto named = std::find_if(steps_.begin(), steps_.end(), [name](const Entry& e) { return e.name == name; });
    // Of steps a, b and c, naming b gives 2.
    const std::size_t last = named == steps_.end() ? steps_.size() : static_cast<std::size_t>(named - steps_.begin()) + 1;
    while (next_ < last) runPart();
}

bool SlicedWork::finished(std::string_view name) const
{
    for (std::size_t i = 0; i < next_; ++i) {
        if (steps_[i].name == name) return true;
    }
    return false;
}

} // namespace wf
