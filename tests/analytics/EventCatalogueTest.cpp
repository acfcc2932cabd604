/*
 * Pins down the exact events the catalogue functions send to the analytics sinks: which sink, the
 * name, the parameter and its value. Each function builds its text from its arguments, except that
 * the progression report takes its level from the stored `currentLevel`. An observer on the sinks
 * copies what passes through, and the tests compare the copies with full expected lists, so a
 * changed space or an extra event fails.
 */
#include "analytics/EventCatalogue.h"

#include "platform/analytics/AnalyticsSinks.h"
#include "platform/core/Log.h"
#include "platform/store/MemoryStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wf::analytics {
namespace {

// An owned copy of one event. The strings are copied inside the observer so that the comparison
// does not depend on the event's own data after the callback returns.
struct Seen {
    AnalyticsSink sink;
    std::string name;
    std::string param;
    std::string value;

    // Compares all four fields, so a right name sent to the wrong sink still counts as a mismatch.
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by its name and namespace and uses it in failure messages. The quotes make
// leading, trailing or missing spaces visible, which a plain print would hide.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << sinkName(s.sink) << " \"" << s.name << "\" \"" << s.param << "\" \"" << s.value << "\"";
}

// Holds one store and one recorder for tests that make several reports in a row; the table test
// builds its own set for each row instead.
class EventCatalogueTest : public ::testing::Test {
protected:
    EventCatalogueTest()
    {
        // The observer captures `this` and writes to `seen_`, which is built before the
        // constructor body runs.
        sinks_.addObserver([this](const AnalyticsEvent& e) {
            seen_.push_back({e.sink, std::string(e.name), std::string(e.parameterName), std::string(e.parameterValue)});
        });
    }

    // Declared before `sinks_`, whose initialiser uses it: members are built in the order of
    // declaration, so swapping the two would hand over a log that does not exist yet.
    Log log_;
    AnalyticsSinks sinks_{log_};
    MemoryStore store_;
    std::vector<Seen> seen_;
};

// Custom events carry their level and reason inside the name, so parameter and value are expected
// empty.
Seen custom(std::string name)
{
    return {AnalyticsSink::Custom, std::move(name), "", ""};
}

// Progression events share one fixed name; the stage goes in the parameter and the level in the
// value, as in "Completed" with "Level3".
Seen progression(std::string param, std::string value)
{
    return {AnalyticsSink::Progression, "LevelProgression", std::move(param), std::move(value)};
}

// Every name exactly as the analytics dashboards expect it, spaces included.
TEST_F(EventCatalogueTest, EveryEventHasItsExactText)
{
    // The rows store their lambdas as `std::function` so that functions with different arguments
    // fit one table. Each receives the store as well, though only the progression rows use it, to
    // set the level first or to read it.
    const struct {
        const char* what;
        std::function<void(AnalyticsSinks&, KeyValueStore&)> report;
        Seen expected;
    } table[] = {
        {"level started", [](auto& s, auto&) { levelStarted(s, 3); }, custom("Level Started : 3")},
        {"level started 15", [](auto& s, auto&) { levelStarted(s, 15); }, custom("Level Started : 15")},
        {"level completed", [](auto& s, auto&) { levelCompleted(s, 12); }, custom("Level Completed : 12")},
        {"level failed, stunts",
         [](auto& s, auto&) {
             levelFailed(s, 4, "You did not perform all the stunts. Use arrow keys to perform 360 flips");
         },
         custom(
             "Level Failed : 4 => Reason : You did not perform all the stunts. Use arrow keys to perform 360 flips")},
        {"level failed, time (trailing space kept)",
         [](auto& s, auto&) { levelFailed(s, 1, "You ran out of time ! Try Again ... "); },
         custom("Level Failed : 1 => Reason : You ran out of time ! Try Again ... ")},
        {"level failed, empty reason", [](auto& s, auto&) { levelFailed(s, 2, ""); },
         custom("Level Failed : 2 => Reason : ")},
        {"game paused", [](auto& s, auto&) { gamePaused(s, 9); }, custom("Game Paused Level : 9")},
        {"main menu splash", [](auto& s, auto&) { mainMenuSplash(s); }, custom("MainMenu Splash")},
        {"play clicked", [](auto& s, auto&) { playClicked(s); }, custom("Play Clicked")},
        {"level selected", [](auto& s, auto&) { levelSelected(s, 7); }, custom("7 Selected")},
        {"level selected 10", [](auto& s, auto&) { levelSelected(s, 10); }, custom("10 Selected")},
        {"rewarded video", [](auto& s, auto&) { rewardedVideoSuccess(s, 5); }, custom("RewardedVideo_Success Level 5")},
        {"rating", [](auto& s, auto&) { ratingInGame(s, 4); }, custom("Rating Ingame : 4")},
        {"agrees to rate", [](auto& s, auto&) { agreesToRateOnStore(s); }, custom("Agrees To Rate On Store")},
        {"declines to rate", [](auto& s, auto&) { notAgreesToRateOnStore(s); }, custom("NOT Agrees To Rate On Store")},
        {"progression started, never stored", [](auto& s, auto& st) { levelProgression(s, st, Progression::Started); },
         progression("Started", "Level0")},
        {"progression completed",
         [](auto& s, auto& st) {
             st.setInt("currentLevel", 3);
             levelProgression(s, st, Progression::Completed);
         },
         progression("Completed", "Level3")},
        {"progression failed",
         [](auto& s, auto& st) {
             st.setInt("currentLevel", 11);
             levelProgression(s, st, Progression::Failed);
         },
         progression("Failed", "Level11")},
        {"progression restart",
         [](auto& s, auto& st) {
             st.setInt("currentLevel", 15);
             levelProgression(s, st, Progression::Restart);
         },
         progression("Restart", "Level15")},
        {"progression next",
         [](auto& s, auto& st) {
             st.setInt("currentLevel", 2);
             levelProgression(s, st, Progression::Next);
         },
         progression("Next", "Level2")},
        // The level to play and the level in the reports are separate keys: only "currentLevel" counts.
        {"progression reads currentLevel, not LevelNo",
         [](auto& s, auto& st) {
             st.setInt("LevelNo", 6);
             levelProgression(s, st, Progression::Restart);
         },
         progression("Restart", "Level0")},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // Log, sinks and store are new for each row. With a shared store, a `currentLevel` of 15
        // from one row would stay behind and the last row, which expects "Level0", would fail.
        Log log;
        AnalyticsSinks sinks(log);
        MemoryStore store;
        std::vector<Seen> seen;
        sinks.addObserver([&](const AnalyticsEvent& e) {
            seen.push_back({e.sink, std::string(e.name), std::string(e.parameterName), std::string(e.parameterValue)});
        });
        row.report(sinks, store);
        // Comparing with a list of one checks the count too: a report that sends nothing or sends
        // twice fails here.
        EXPECT_EQ(seen, std::vector<Seen>{row.expected});
    }
}

// The level is read anew at each report and not remembered from the first. With no stored value
// the result is "Level0"; after writing 7 and then 8, the next reports say "Level7" and "Level8".
// Code that changes level must therefore write the key before it reports.
TEST_F(EventCatalogueTest, ProgressionReadsTheStoreAtTheMomentOfTheReport)
{
    levelProgression(sinks_, store_, Progression::Started);
    store_.setInt("currentLevel", 7);
    levelProgression(sinks_, store_, Progression::Started);
    store_.setInt("currentLevel", 8);
    levelProgression(sinks_, store_, Progression::Completed);
    EXPECT_EQ(seen_, (std::vector<Seen>{progression("Started", "Level0"), progression("Started", "Level7"),
                                        progression("Completed", "Level8")}));
}

} // namespace
} // namespace wf::analytics
