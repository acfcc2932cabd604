#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/ui/Color.h"

#include <cstdint>
#include <string>

namespace wf {

class GameController;
class TextLabel;

/// The heads-up display's own readings, beside the labels the level writes: the chosen jet
/// ski's speed, and the countdown turned to a warning colour for its last seconds.
class HudReadouts : public ScriptComponent {
public:
    static void describe(TypeBuilder<HudReadouts>& t);

    Handle<GameController> gm;
    /// Shows the speed as "<n> km/h".
    Handle<TextLabel> speedText;
    /// The countdown label the level writes; only its colour is set here.
    Handle<TextLabel> timerText;
    /// From this many seconds left (and below) the countdown shows `warningColor`.
    std::int32_t warningSeconds = 10;
    Color warningColor{1.0f, 0.25f, 0.2f, 1.0f};
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};

    /// "<n> km/h" of a speed in metres per second, rounded to whole kilometres per hour.
    [[nodiscard]] static std::string speedLabel(float metresPerSecond);

    void onFrame() override;
};

} // namespace wf
