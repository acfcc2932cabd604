#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/ui/Color.h"

#include <string>

namespace wf {

class TextLabel;

/// A settings button for one remembered on/off option ("GhostsOn", "AutoThrottle",
/// "TiltSteering"): each press flips the stored value and reports it; the label reads
/// "<caption>: ON" or "<caption>: OFF", and the button's image takes `onColor` or `offColor`
/// so the state reads at a glance.
class OptionToggle : public ScriptComponent {
public:
    static void describe(TypeBuilder<OptionToggle>& t);

    /// The store key of the option.
    std::string option;
    /// Shown on the button and named in the report ("Ghosts", "Auto Throttle").
    std::string caption;
    Handle<TextLabel> label;
    Color onColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color offColor{1.0f, 1.0f, 1.0f, 1.0f};

    void onEnable() override;
    void Toggle();

private:
    [[nodiscard]] bool isOn() const;
    void showState() const;
};

} // namespace wf
