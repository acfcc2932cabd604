/*
 * Checks how a queued report becomes text: formatUtcTimestamp() writes the time, and
 * formatEventLine() builds one JSON object with a newline at its end. The result goes into a
 * string owned by the caller, which may hold older text. Expected lines are compared letter by
 * letter where the text is simple, and parsed back where it needs escaping.
 */
#include "platform/analytics/EventLine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace wf {
namespace {

using Clock = std::chrono::system_clock;

// Counts from the epoch of system_clock, which is the Unix epoch.
Clock::time_point fromUnixMillis(long long millis)
{
    return Clock::time_point{} + std::chrono::milliseconds(millis);
}

TEST(EventLineTest, TimestampIsUtcIso8601WithMilliseconds)
{
    // The rows cover the epoch itself, the two sides of a year change one millisecond apart, a
    // leap day, and 5 milliseconds, which must be padded to ".005".
    const struct {
        long long millis;
        const char* text;
    } table[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1714566896789, "2024-05-01T12:34:56.789Z"},
        {946684799999, "1999-12-31T23:59:59.999Z"},
        {946684800000, "2000-01-01T00:00:00.000Z"},
        {1709208000005, "2024-02-29T12:00:00.005Z"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(formatUtcTimestamp(fromUnixMillis(row.millis)), row.text);
    }
}

// The time is fixed at 12:34:56.789 on 1 May 2024, so the start of each expected line is a
// constant.
QueuedEvent event(AnalyticsSink sink, std::string name, std::string param = {}, std::string value = {})
{
    QueuedEvent e;
    e.sink = sink;
    e.time = fromUnixMillis(1714566896789);
    e.name = std::move(name);
    e.parameterName = std::move(param);
    e.parameterValue = std::move(value);
    return e;
}

TEST(EventLineTest, CustomLineHasTimeAndNameOnly)
{
    // The old text must be replaced, not added to, so that one string can serve for many lines.
    std::string line = "left over from the previous line";
    formatEventLine(event(AnalyticsSink::Custom, "Level Started : 3"), line);
    EXPECT_EQ(line, "{\"time\":\"2024-05-01T12:34:56.789Z\",\"name\":\"Level Started : 3\"}\n");
}

TEST(EventLineTest, ProgressionLineCarriesParameterAndValue)
{
    std::string line;
    formatEventLine(event(AnalyticsSink::Progression, "LevelProgression", "Completed", "Level3"), line);
    // The field order is part of the format: time comes first, whereas sorting the keys by name
    // would put it third.
    EXPECT_EQ(line, "{\"time\":\"2024-05-01T12:34:56.789Z\",\"name\":\"LevelProgression\","
                    "\"param\":\"Completed\",\"value\":\"Level3\"}\n");
}

TEST(EventLineTest, AwkwardTextStaysOneParsableLine)
{
    // The text with the nul is given its length, 4 + 1 + 7 = 12, because a plain literal would be
    // cut at the nul.
    const std::vector<std::string> names = {
        "quote \" and backslash \\",      "new\nline and\r\ncarriage return", "tab\tand control \x01",
        std::string("nul \0 inside", 12), "caf\xc3\xa9 is fine UTF-8",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string line;
        formatEventLine(event(AnalyticsSink::Progression, name, name, name), line);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\n');
        // The first newline found must be the last character, so those inside the text have been
        // escaped.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "a report must not span lines";
        const auto parsed = nlohmann::json::parse(line);
        EXPECT_EQ(parsed.at("name"), name);
        EXPECT_EQ(parsed.at("param"), name);
        EXPECT_EQ(parsed.at("value"), name);
    }
}

TEST(EventLineTest, InvalidUtf8IsReplacedRatherThanFailing)
{
    std::string line;
    formatEventLine(event(AnalyticsSink::Custom, "bad \xff\xfe byte"), line);
    const auto parsed = nlohmann::json::parse(line);
    // Each of the two bad bytes becomes its own replacement character, U+FFFD, which is EF BF BD
    // in UTF-8. The parser refuses invalid UTF-8, so parsing also shows that the line is valid.
    EXPECT_EQ(parsed.at("name"), "bad \xef\xbf\xbd\xef\xbf\xbd byte");
}

} // namespace
} // namespace wf
