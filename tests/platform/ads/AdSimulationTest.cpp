/*
 * Drives an AdSimulation by hand and checks what it does with time, with ads on the screen and
 * with its record of calls. The tests queue work with after() and cover(), then call advance(),
 * which moves the simulated clock and runs what has come due, so no test waits in real time. Fill
 * draws follow the seed in the settings and repeat from run to run. The last test turns single
 * AdCall values into JSON and needs no simulation.
 */
#include "platform/ads/AdSimulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace wf::test {
namespace {

// Sets the action alone and leaves the other fields at their defaults, so a time or placement seen
// later was put there by record().
AdCall named(std::string action)
{
    AdCall c;
    c.action = std::move(action);
    return c;
}

TEST(AdSimulation, TimersRunInDueOrderAndTiesInScheduleOrder)
{
    AdSimulation sim;
    std::vector<std::string> ran;
    sim.after(1.0, [&] { ran.push_back("b@1"); });
    sim.after(0.5, [&] { ran.push_back("a@0.5"); });
    sim.after(1.0, [&] { ran.push_back("c@1"); });
    // Scheduled while advancing and due within the same advance: runs in it.
    sim.after(0.2, [&] {
        ran.push_back("d@0.2");
        sim.after(0.1, [&] { ran.push_back("e@0.3"); });
    });
    const auto cancelled = sim.after(0.7, [&] { ran.push_back("cancelled"); });
    sim.cancel(cancelled);

    sim.advance(0.9);
    EXPECT_EQ(ran, (std::vector<std::string>{"d@0.2", "e@0.3", "a@0.5"}));
    EXPECT_DOUBLE_EQ(sim.now(), 0.9);
    // Brings the clock to 1.0, where two timers are due together. They run in the order they were
    // scheduled, b before c.
    sim.advance(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"d@0.2", "e@0.3", "a@0.5", "b@1", "c@1"}));
}

TEST(AdSimulation, TimerDueAtTheEndOfSixtyFramesRunsInTheLastFrame)
{
    AdSimulation sim;
    bool ran = false;
    sim.after(1.0, [&] { ran = true; });
    // The step is a float widened to double, so sixty of them need not add up to exactly 1.0. The
    // timer must still wait through 59 steps (about 0.983) and run in the sixtieth.
    for (int i = 0; i < 59; ++i)
        sim.advance(1.0f / 60);
    EXPECT_FALSE(ran);
    sim.advance(1.0f / 60);
    EXPECT_TRUE(ran);
}

TEST(AdSimulation, BadAdvanceAndDelaysCountAsZero)
{
    AdSimulation sim;
    int ran = 0;
    // A delay of -3.0 is taken as zero. The two bad advances below leave the clock at 0 yet still
    // run what is due, and the timer runs once in all, not once per advance.
    sim.after(-3.0, [&] { ++ran; });
    sim.advance(-1.0);
    sim.advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(ran, 1);
    EXPECT_DOUBLE_EQ(sim.now(), 0.0);
}

TEST(AdSimulation, AdsCoverOneAfterAnotherAndClose)
{
    AdSimulation sim;
    std::vector<std::string> closed;
    // The last value is how long the ad covers the screen: 2.0 seconds here and 1.0 for the
    // second.
    AdSimulation::CoveringAd first{sim.nextShowId(), AdNetworkId::AdMob, AdKind::Interstitial, 3, 2.0};
    AdSimulation::CoveringAd second{sim.nextShowId(), AdNetworkId::Velmora, AdKind::Rewarded, 6, 1.0};
    EXPECT_NE(first.id, second.id);
    sim.cover(first, [&](bool byPlayer) { closed.push_back(byPlayer ? "first by player" : "first"); });
    sim.cover(second, [&](bool byPlayer) {
        // The screen is already up to date when the handler runs.
        EXPECT_FALSE(sim.covering());
        closed.push_back(byPlayer ? "second by player" : "second");
    });
    ASSERT_TRUE(sim.covering());
    EXPECT_EQ(sim.coveringAd()->id, first.id);
    EXPECT_EQ(sim.waitingAds(), 1u);

    sim.advance(1.5);
    EXPECT_DOUBLE_EQ(sim.coverRemaining(), 0.5);
    sim.advance(0.5);
    EXPECT_EQ(closed, (std::vector<std::string>{"first"}));
    ASSERT_TRUE(sim.covering());
    EXPECT_EQ(sim.coveringAd()->id, second.id);
    // The time of a waiting ad starts when it reaches the screen, so the second still has its full
    // 1.0 although it was queued two seconds ago.
    EXPECT_DOUBLE_EQ(sim.coverRemaining(), 1.0);

    sim.advance(0.25);
    // Closes the second ad 0.25 seconds in. Its handler has run with true by the time closeAd()
    // returns, and a further call with nothing on the screen returns false.
    EXPECT_TRUE(sim.closeAd());
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second by player"}));
    EXPECT_FALSE(sim.covering());
    EXPECT_FALSE(sim.closeAd());
    // The cancelled close timer does not fire later.
    sim.advance(5.0);
    EXPECT_EQ(closed.size(), 2u);
}

TEST(AdSimulation, FillDrawsFollowTheRateAndTheSeed)
{
    AdNetworkSettings settings;
    settings.seed = 7;
    settings.velmora.interstitial.fillRate = 0.25f;
    settings.admob.interstitial.fillRate = 0.0f;
    AdSimulation a(settings);
    AdSimulation b(settings);
    int filled = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool da = a.drawFill(AdNetworkId::Velmora, AdKind::Interstitial);
        EXPECT_EQ(da, b.drawFill(AdNetworkId::Velmora, AdKind::Interstitial));
        filled += da ? 1 : 0;
        // These extra draws are made on a and not on b, and must not shift the Velmora sequence
        // the two are compared on.
        EXPECT_FALSE(a.drawFill(AdNetworkId::AdMob, AdKind::Interstitial));
        EXPECT_TRUE(a.drawFill(AdNetworkId::IronSource, AdKind::Interstitial));
    }
    // A rate of 0.25 over 2000 draws gives about 500 fills. The band of 100 either way is roughly
    // five standard deviations wide.
    EXPECT_GT(filled, 400);
    EXPECT_LT(filled, 600);
}

TEST(AdSimulation, RecordStampsTimeAndPlacementAndTellsObservers)
{
    AdSimulation sim;
    std::vector<AdCall> heard;
    const auto id = sim.addObserver([&](const AdCall& c) { heard.push_back(c); });
    sim.advance(1.25);
    {
        AdSimulation::PlacementScope scope(sim, 4);
        sim.record(named("load"));
        AdCall closed = named("closed");
        // A placement set on the call itself wins over the scope: this one stays 2, while "load"
        // above takes 4. After the closing brace calls get no placement.
        closed.placement = 2;
        sim.record(closed);
    }
    sim.record(named("show"));
    sim.removeObserver(id);
    sim.record(named("unheard"));

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_DOUBLE_EQ(heard[0].time, 1.25);
    EXPECT_EQ(heard[0].placement, 4);
    EXPECT_EQ(heard[1].placement, 2);
    EXPECT_FALSE(heard[2].placement.has_value());
    EXPECT_EQ(sim.calls().size(), 4u);
}

// A long session asks for ads without end: the record keeps the latest calls only, while
// observers (the trace) still hear every one.
TEST(AdSimulation, RecordKeepsTheLatestCallsAndObserversHearAll)
{
    AdSimulation sim;
    std::size_t heard = 0;
    sim.addObserver([&](const AdCall&) { ++heard; });
    const std::size_t total = AdSimulation::kKeptCalls + 37;
    for (std::size_t i = 0; i < total; ++i) {
        // One second per call makes the time stamp a serial number: the first call has time 1, so
        // with 37 dropped the oldest one kept has time 38.
        sim.advance(1.0);
        sim.record(named("load"));
    }
    EXPECT_EQ(heard, total);
    ASSERT_EQ(sim.calls().size(), AdSimulation::kKeptCalls);
    EXPECT_DOUBLE_EQ(sim.calls().front().time, 38.0) << "the oldest 37 went";
    EXPECT_DOUBLE_EQ(sim.calls().back().time, static_cast<double>(total));
}

TEST(AdCallTrace, FieldsCarryEverythingButTheIdentifier)
{
    AdCall c;
    c.network = AdNetworkId::AdMob;
    c.kind = AdKind::BigBanner;
    c.action = "load";
    c.placement = 8;
    c.extras = {{"npa", "1"}};
    c.identifier = "secret-unit";
    const auto j = adTraceFields(c);
    // The JSON library sorts object keys by name, which fixes the text compared here. Fields that
    // were not set are left out.
    EXPECT_EQ(j.dump(), R"({"action":"load","extras":{"npa":"1"},"kind":"bigBanner","network":"admob","placement":8})");

    AdCall query;
    query.network = AdNetworkId::IronSource;
    query.kind = AdKind::Rewarded;
    query.action = "isAvailable";
    // A false answer is still an answer: it is written as "ready":false, unlike an unset one.
    query.ready = false;
    EXPECT_EQ(adTraceFields(query).dump(),
              R"({"action":"isAvailable","kind":"rewarded","network":"ironsource","ready":false})");
}

} // namespace
} // namespace wf::test
