#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class TextLabel;

/// Rotates hint texts on a loading panel, one every 3 seconds, once "ShowHints" has been
/// started by name (the component never starts it itself). Each cycle advances the index
/// (in order, or at random), waits 3 s — real seconds when the game is paused as the cycle
/// starts, scaled seconds otherwise — shows the hint, then starts the next cycle by name.
/// An index past the last hint shows nothing for one cycle and starts over from -1.
class hintLoading : public ScriptComponent {
public:
    static void describe(TypeBuilder<hintLoading>& t);

    static constexpr float kCycleSeconds = 3.0f;

    std::vector<std::string> hints;
    /// The label that shows the current hint.
    Handle<TextLabel> hint_text;
    /// The current hint; -1 or more (a lower value from scene data is raised to -1 with a log line).
    std::int32_t hintsIndex = -1;
    /// In order when set, at random otherwise.
    bool isLinear = true;

    void onCreate() override;

    /// One cycle of the rotation; ends by starting the next one.
    TimedSequence ShowHints();
    /// Shows a hint at once, the one the first cycle would have moved to, and starts the
    /// rotation from it: a panel shown for a few seconds must not stand empty for three.
    void ShowFirstHint();

private:
    void advanceIndex();
    void showCurrentHint();
};

} // namespace wf
