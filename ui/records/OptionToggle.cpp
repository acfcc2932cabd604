/*
 * Switches one stored option from a button. The option's name is matched against a fixed list of
 * keys, and the on/off state lives only in the store: Toggle writes it, and showState reads it
 * back for the label and colour.
 */
#include "ui/records/OptionToggle.h"

#include "analytics/EventCatalogue.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "save/LevelRecords.h"

#include <array>
#include <optional>

namespace wf {

namespace {

// A name not listed here finds no key and cannot be switched.
constexpr std::array<save::IntKey, 3> kOptions = {save::kGhostsOn, save::kAutoThrottle, save::kTiltSteering};

std::optional<save::IntKey> optionKey(std::string_view name)
{
    for (const save::IntKey& key : kOptions) {
        if (key.name == name) return key;
    }
    return std::nullopt;
}

} // namespace

void OptionToggle::describe(TypeBuilder<OptionToggle>& t)
{
    t.field("option", &OptionToggle::option)
        .field("caption", &OptionToggle::caption)
        .field("label", &OptionToggle::label)
        .field("onColor", &OptionToggle::onColor)
        .field("offColor", &OptionToggle::offColor)
        .operation("Toggle", &OptionToggle::Toggle);
}

void OptionToggle::onEnable()
{
    showState();
}

bool OptionToggle::isOn() const
{
    const auto key = optionKey(option);
    // An unknown name reads as off, and so does a stored value other than 1.
    return key && save::read(engine().store(), *key) == 1;
}

void OptionToggle::Toggle()
{
    Engine& e = engine();
    const auto key = optionKey(option);
    if (!key) {
        e.log().writef("{}: \"{}\" is not a riding option; nothing to switch", node().path(), option);
        return;
    }
    // Must be read before the write: a stored 1 gives false here, so 0 is written.
    const bool on = !isOn();
    save::write(e.store(), *key, on ? 1 : 0);
    analytics::optionSwitched(e.analytics(), caption, on);
    // Comes after the write because it reads the store again instead of taking `on`.
    showState();
}

void OptionToggle::showState() const
{
    const bool on = isOn();
    if (TextLabel* text = label.get()) text->setText(caption + (on ? ": ON" : ": OFF"));
    if (auto* image = node().getComponent<ImageWidget>()) image->setColor(on ? onColor : offColor);
}

} // namespace wf
