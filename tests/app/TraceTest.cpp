/*
 * Checks that Trace turns what happens in the engine into text on two streams, with a flag at
 * construction choosing the form. With the flag set, a call appends one JSON object to the first
 * stream, stamped by the clock given to setClock, and the second stream stays empty. Without it
 * the first stream gets the values asked for by get and the second gets logs and errors. String
 * streams stand in for both, so a test compares the whole text at once.
 */
#include "app/Trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace wf {
namespace {

using nlohmann::json;

TEST(Trace, WritesOneJsonObjectPerLineStartingWithTimeAndType)
{
    std::ostringstream out;
    std::ostringstream err;
    Trace trace(true, out, err);
    double now = 0.0;
    trace.setClock([&] { return now; });
    trace.log("hello");
    // The clock is read again at the time of a call, so changing now moves the stamp of the lines
    // after it. Stamps are rounded to six decimals: 1/60 is written 0.016667.
    now = 1.0 / 60.0;
    trace.event("custom", "Play Clicked");
    trace.event("progression", "LevelProgression", "Started", "Level7");
    trace.store("LevelNo", 7);
    now = 1.0000000521540642; // the engine's float-step clock after one second
    trace.scene(1);
    trace.timescale(0.25f);
    trace.url("https://example.com/");
    trace.get("GameManager:GameController.LevelNo", 7);
    trace.error("line 3: unknown command \"fly\"");
    trace.quit();
    EXPECT_EQ(out.str(), R"({"t":0.0,"type":"log","text":"hello"}
{"t":0.016667,"type":"event","sink":"custom","name":"Play Clicked"}
{"t":0.016667,"type":"event","sink":"progression","name":"LevelProgression","param":"Started","value":"Level7"}
{"t":0.016667,"type":"store","key":"LevelNo","value":7}
{"t":1.0,"type":"scene","index":1}
{"t":1.0,"type":"timescale","value":0.25}
{"t":1.0,"type":"url","address":"https://example.com/"}
{"t":1.0,"type":"get","target":"GameManager:GameController.LevelNo","value":7}
{"t":1.0,"type":"error","text":"line 3: unknown command \"fly\""}
{"t":1.0,"type":"quit"}
)");
    EXPECT_EQ(err.str(), "");
}

TEST(Trace, TimeScaleLinesOnlyForChanges)
{
    std::ostringstream out;
    std::ostringstream err;
    Trace trace(true, out, err);
    for (float scale : {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.1f}) trace.timescale(scale);
    EXPECT_EQ(out.str(), "{\"t\":0.0,\"type\":\"timescale\",\"value\":0.0}\n"
                         "{\"t\":0.0,\"type\":\"timescale\",\"value\":1.0}\n"
                         "{\"t\":0.0,\"type\":\"timescale\",\"value\":0.1}\n");
}

TEST(Trace, BadTextIsReplacedNotThrown)
{
    std::ostringstream out;
    std::ostringstream err;
    Trace trace(true, out, err);
    // The byte 0xFF cannot occur in UTF-8, and nlohmann's dump throws on such text by default. The
    // line must still parse, with U+FFFD (EF BF BD) in the byte's place.
    trace.log("broken \xff byte");
    const auto line = json::parse(out.str());
    EXPECT_EQ(line["text"], "broken \xEF\xBF\xBD byte");
}

TEST(Trace, WithoutJsonLinesOnlyLogsErrorsAndValuesAreWritten)
{
    std::ostringstream out;
    std::ostringstream err;
    Trace trace(false, out, err);
    trace.log("a log line");
    trace.event("custom", "Play Clicked");
    trace.store("LevelNo", 2);
    trace.scene(0);
    trace.timescale(0.5f);
    trace.url("https://example.com/");
    trace.get("Canvas/Coins:TextLabel", "250");
    trace.error("line 1: no node \"X\"");
    trace.quit();
    EXPECT_EQ(out.str(), "Canvas/Coins:TextLabel = \"250\"\n");
    EXPECT_EQ(err.str(), "a log line\nerror: line 1: no node \"X\"\n");
}

TEST(Trace, FloatsKeepTheirShortSpelling)
{
    // Widened to double, 0.1f is 0.10000000149011612, which is what a plain dump would print.
    EXPECT_EQ(jsonNumber(0.1f).dump(), "0.1");
    EXPECT_EQ(jsonNumber(-15.240376f).dump(), "-15.240376");
    EXPECT_TRUE(jsonNumber(std::numeric_limits<float>::infinity()).is_null());
    // Short spellings still read back as the same float, down to the smallest.
    EXPECT_EQ(static_cast<float>(jsonNumber(std::numeric_limits<float>::denorm_min()).get<double>()),
              std::numeric_limits<float>::denorm_min());

    const json raw{{"speed", static_cast<double>(0.1f)},
                   {"position", {static_cast<double>(2.3f), 1, static_cast<double>(-0.7f)}},
                   {"precise", 0.1},
                   {"huge", 1e300},
                   {"name", "x"}};
    // Doubles that came from a float are shortened, also inside arrays; the integer 1, the true
    // double 0.1 and 1e300, which no float can hold, stay as they are. Keys come out sorted
    // because nlohmann's default object is a sorted map.
    const json tidy = tidyFloats(raw);
    EXPECT_EQ(tidy.dump(), R"({"huge":1e+300,"name":"x","position":[2.3,1,-0.7],"precise":0.1,"speed":0.1})");
    EXPECT_NE(raw.dump(), tidy.dump());
}

} // namespace
} // namespace wf
