#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <string>

namespace wf {

class TextLabel;

/// A settings button for one remembered on/off option ("GhostsOn", "AutoThrottle",
/// "TiltSteering"): each press flips the stored value and reports it; the label reads
/// "<caption>: ON" or "<caption>: OFF".
class OptionToggle : public ScriptComponent {
public:
    static void describe(TypeBuilder<OptionToggle>& t);

    /// The store key of the option.
    std::string option;
    /// Shown on the button and named in the report ("Ghosts", "Auto Throttle").
    std::string caption;
    Handle<TextLabel> label;

    void onEnable() override;
    void Toggle();

private:
    [[nodiscard]] bool isOn() const;
    void showState() const;
};

} // namespace wf
