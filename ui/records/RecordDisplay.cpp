/*
 * Turns record values into what the player sees: a time into text and a star count into sprites.
 */
#include "ui/records/RecordDisplay.h"

#include "platform/ui/ImageWidget.h"

#include <fmt/format.h>

namespace wf {

namespace {

constexpr const char* kStarLit = "StarLit";
constexpr const char* kStarEmpty = "StarEmpty";

} // namespace

std::string formatRaceTime(std::int32_t hundredths)
{
    if (hundredths <= 0) return "--:--.--";
    const std::int32_t seconds = hundredths / 100;
    // 6540 is 65 seconds and 40 hundredths, giving "1:05.40"; minutes run past 59 without an hours
    // part.
    return fmt::format("{}:{:02}.{:02}", seconds / 60, seconds % 60, hundredths % 100);
}

void showStars(const std::vector<Handle<ImageWidget>>& stars, std::int32_t count)
{
    for (std::size_t i = 0; i < stars.size(); ++i) {
        // The signed comparison makes a negative count light no stars.
        if (ImageWidget* star = stars[i].get()) star->setSprite(static_cast<std::int32_t>(i) < count ? kStarLit : kStarEmpty);
    }
}

} // namespace wf
