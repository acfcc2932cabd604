/*
 * Cycles hint texts through a sequence that restarts itself by name. ShowHints and ShowFirstHint
 * share hintsIndex: the index is advanced first, and the display step then shows that hint or
 * resets the index. With in-order hints, the number shown therefore follows from the value the
 * last call left.
 */
#include "frontend/hintLoading.h"

#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/ui/TextLabel.h"

namespace wf {

void hintLoading::describe(TypeBuilder<hintLoading>& t)
{
    t.field("hints", &hintLoading::hints)
        .field("hint_text", &hintLoading::hint_text)
        .field("hintsIndex", &hintLoading::hintsIndex)
        .field("isLinear", &hintLoading::isLinear)
        .operation("ShowHints", &hintLoading::ShowHints)
        .operation("ShowFirstHint", &hintLoading::ShowFirstHint);
}

void hintLoading::onCreate()
{
    // Below -1 the first linear cycle would index before the first hint.
    if (hintsIndex < -1) {
        engine().log().writef("hintLoading on {}: hintsIndex {} is below -1; starting from -1", node().path(),
                              hintsIndex);
        hintsIndex = -1;
    }
}

TimedSequence hintLoading::ShowHints()
{
    advanceIndex();
    // Scaled time stands still at a time scale of 0, so a scaled wait would not end while paused.
    // The choice is made once per cycle.
    if (engine().time().timeScale() == 0.0f) {
        co_await wait::realSeconds(kCycleSeconds);
    } else {
        co_await wait::seconds(kCycleSeconds);
    }
    showCurrentHint();
    startSequence("ShowHints");
}

void hintLoading::ShowFirstHint()
{
    // From -1 in order, this shows hint 0 at once; the sequence started below moves to 1 and shows
    // it 3 seconds later.
    advanceIndex();
    showCurrentHint();
    startSequence("ShowHints");
}

void hintLoading::advanceIndex()
{
    const auto count = static_cast<std::int32_t>(hints.size());
    if (isLinear) {
        ++hintsIndex;
    } else {
        // With no hints the index is 0, which showCurrentHint then rejects as out of range.
        hintsIndex = count > 0 ? engine().random().range(0, count) : 0;
    }
}

void hintLoading::showCurrentHint()
{
    if (hintsIndex >= 0 && hintsIndex < static_cast<std::int32_t>(hints.size())) {
        if (TextLabel* label = hint_text.get()) label->setText(hints[static_cast<std::size_t>(hintsIndex)]);
    } else {
        // With three hints, index 3 lands here: the label keeps its old text, and the next advance
        // returns to hint 0.
        hintsIndex = -1;
    }
}

} // namespace wf
