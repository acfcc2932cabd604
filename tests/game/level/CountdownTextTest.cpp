/*
 * Checks the text of a countdown given in seconds, including values below zero and both ends of
 * the int range.
 */
#include "game/level/CountdownText.h"

#include <gtest/gtest.h>

#include <limits>

namespace wf {
namespace {

TEST(CountdownText, SplitsIntoHoursOfTheDayMinutesAndSeconds)
{
    struct Case {
        std::int32_t remaining;
        const char* label;
    };
    // Remainders keep the sign of the dividend: -3661 gives -1 in all three parts, and -100 hours
    // modulo 24 leaves -4.
    const Case cases[] = {
        {2, "00:00:02"},
        {0, "00:00:00"},
        {59, "00:00:59"},
        {65, "00:01:05"},
        {3600, "01:00:00"},
        {23 * 3600 + 59 * 60 + 59, "23:59:59"},
        {24 * 3600 + 61, "00:01:01"}, // hours of the day wrap after 23
        {-1, "00:00:-01"},            // each component carries its own sign
        {-61, "00:-01:-01"},
        {-3661, "-01:-01:-01"},
        {-(100 * 3600), "-04:00:00"},
        {std::numeric_limits<std::int32_t>::max(), "03:14:07"},
        {std::numeric_limits<std::int32_t>::min(), "-03:-14:-08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(formatCountdown(c.remaining), c.label);
    }
}

} // namespace
} // namespace wf
