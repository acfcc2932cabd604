/*
 * Fills the showroom card from a jet ski's number and the optional facts about the models. The
 * name and the figures are checked separately, so either can be missing without the other. Each
 * bar is scaled against the best value that the facts report, and widgets that are not set are
 * skipped.
 */
#include "frontend/ShowroomCard.h"

#include "frontend/GameplayFacts.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "ui/ingame/HudReadouts.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace wf {
namespace {

// Fills by share of the best: 45 against a best of 60 gives 0.75. A best of zero gives an empty
// bar instead of a division by zero.
void showBar(const Handle<ImageWidget>& bar, float value, float best)
{
    if (ImageWidget* image = bar.get()) image->setFillAmount(best > 0.0f ? value / best : 0.0f);
}

void showText(const Handle<TextLabel>& label, std::string text)
{
    if (TextLabel* l = label.get()) l->setText(std::move(text));
}

} // namespace

void ShowroomCard::describe(TypeBuilder<ShowroomCard>& t)
{
    t.field("names", &ShowroomCard::names)
        .field("nameText", &ShowroomCard::nameText)
        .field("speedBar", &ShowroomCard::speedBar)
        .field("handlingBar", &ShowroomCard::handlingBar)
        .field("healthBar", &ShowroomCard::healthBar)
        .field("speedText", &ShowroomCard::speedText)
        .field("handlingText", &ShowroomCard::handlingText)
        .field("healthText", &ShowroomCard::healthText);
}

void ShowroomCard::show(std::int32_t number, const GameplayFacts* facts)
{
    // Numbers start at 1 and the list at 0, hence the minus one. With three names, number 4 falls
    // back to "JET SKI 4".
    const bool named = number >= 1 && number <= static_cast<std::int32_t>(names.size());
    showText(nameText, named ? names[static_cast<std::size_t>(number - 1)] : fmt::format("JET SKI {}", number));

    // The facts list can differ in length from the names, so it has its own range check, and a
    // null pointer ends the test before it is read.
    const bool known = facts && number >= 1 && number <= static_cast<std::int32_t>(facts->jetSkis.size());
    const JetSkiFacts shown = known ? facts->jetSkis[static_cast<std::size_t>(number - 1)] : JetSkiFacts{};
    const JetSkiFacts best = known ? facts->best() : JetSkiFacts{};
    showBar(speedBar, shown.topSpeed, best.topSpeed);
    showBar(handlingBar, shown.turnRate, best.turnRate);
    showBar(healthBar, shown.maxHealth, best.maxHealth);
    // Unknown facts give an empty string, which clears the reading of the jet ski shown before.
    showText(speedText, known ? HudReadouts::speedLabel(shown.topSpeed) : std::string());
    showText(handlingText, known ? turnRateLabel(shown.turnRate) : std::string());
    showText(healthText, known ? fmt::format("{}", std::lround(shown.maxHealth)) : std::string());
}

std::string ShowroomCard::turnRateLabel(float radiansPerSecond)
{
    // Converts to degrees and rounds to the nearest: 1.8 radians per second is 103.13 degrees and
    // reads "103°/s".
    return fmt::format("{}\u00b0/s", std::lround(radiansPerSecond * 180.0f / std::numbers::pi_v<float>));
}

} // namespace wf
