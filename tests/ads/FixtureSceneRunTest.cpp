// A run of a fixture front-end scene as the headless application drives it: the scene comes
// from its file, the networks from their settings file, every network call is read back as
// the trace prints it.
#include "ads/AdsComponents.h"
#include "ads/AdsManager.h"
#include "platform/PresentationComponents.h"
#include "platform/ads/AdNetworks.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/registry/SceneEvent.h"
#include "platform/ui/ButtonWidget.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace wf::test {
namespace {

// Frame length of the run helpers below, where 60 frames make one second.
constexpr float kFrame = 1.0f / 60.0f;

/// "network kind action" plus what the call carried, as one short line.
std::string summary(const nlohmann::json& line)
{
    // These three fields are required: at() throws when one is missing.
    std::string out = line.at("network").get<std::string>() + " " + line.at("kind").get<std::string>() + " " +
                      line.at("action").get<std::string>();
    // The remaining parts are optional and added in a fixed order, which the expected lines rely
    // on: a load for placement 0 with one extra reads "admob interstitial load p0 npa=1".
    if (line.contains("placement")) out += fmt::format(" p{}", line.at("placement").get<int>());
    if (line.contains("placementId")) out += fmt::format(" {}", line.at("placementId").get<std::string>());
    if (line.contains("extras")) {
        for (const auto& [key, value] : line.at("extras").items())
            out += fmt::format(" {}={}", key, value.get<std::string>());
    }
    if (line.contains("ready")) out += line.at("ready").get<bool>() ? " ready" : " not-ready";
    if (line.contains("consent")) out += line.at("consent").get<bool>() ? " consent" : " no-consent";
    return out;
}

/// Whether `wanted` appears in `lines` in order (other lines may come between).
testing::AssertionResult inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
{
    // One forward pass in which each line satisfies at most one wanted entry. An entry listed
    // twice therefore needs two separate lines, as with Velmora's two interstitial shows.
    std::size_t next = 0;
    for (const auto& line : lines) {
        if (next < wanted.size() && line == wanted[next]) ++next;
    }
    // Otherwise next is the index of the first entry not found, which the failure text names.
    if (next == wanted.size()) return testing::AssertionSuccess();
    std::string all;
    for (const auto& l : lines)
        all += "\n  " + l;
    return testing::AssertionFailure() << "missing \"" << wanted[next] << "\" (and what follows) in:" << all;
}

// Gives each test its own engine, networks and scene builder. The log and trace are declared
// before the engine, so they are still alive when its destruction makes the observers write.
struct FixtureRun : ::testing::Test {
    std::vector<std::string> log;
    std::vector<nlohmann::json> trace;
    Engine engine;
    AdNetworks* ads = nullptr;
    const std::filesystem::path root = std::filesystem::path(WF_TEST_FIXTURES) / "ads";

    FixtureRun()
    {
        // The flag belongs to the class and outlives the engine, so an answer from an earlier test
        // would otherwise leak into this one.
        AdsManager::userConsent = false;
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
        registerPresentationComponents(engine.registry());
        registerAdsComponents(engine.registry());
        ads = &AdNetworks::installFromData(engine, root);
        // Stores each call in the form the trace prints, adding the time and type to the fields
        // from adTraceFields, so the tests judge the printed output and not the raw call.
        ads->simulation().addObserver([this](const AdCall& call) {
            nlohmann::json line = {{"t", engine.time().unscaledTime()}, {"type", "ad"}};
            line.update(adTraceFields(call));
            trace.push_back(std::move(line));
        });
        // Only registers the builder; the scene is built when a test loads scene 0.
        engine.setSceneBuilder(0, "frontend", sceneFileBuilder(engine, root, "scenes/frontend_ads.json"));
    }

    void run(double seconds)
    {
        // Adding 0.5 rounds to the nearest frame, so 0.1 s gives 6 frames even if the product
        // falls just short of 6.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i)
            frameWithAds(engine, ads, kFrame);
    }
    void runUntilUncovered()
    {
        // 3600 frames are one minute. The loop ends at once when nothing covers the game, and
        // gives up silently if an ad never closes.
        for (int i = 0; i < 3600 && ads->covering(); ++i)
            frameWithAds(engine, ads, kFrame);
    }
    void call(std::string_view path, std::string_view operation, Value argument = {})
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        SceneNode* node = engine.findPath(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(callOperation(*node, operation, argument)) << path << " " << operation;
    }
    void click(std::string_view path)
    {
        // The node must carry a ButtonWidget, and the press itself has to be accepted for the step
        // to count.
        SceneNode* node = engine.findPath(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->getComponent<ButtonWidget>()->press()) << path;
    }
    std::vector<std::string> summaries() const
    {
        std::vector<std::string> out;
        for (const auto& line : trace)
            out.push_back(summary(line));
        return out;
    }
};

// Makes five interstitial requests and one rewarded request. The first comes before consent, so
// AdMob's load carries npa=1 and IronSource, not yet initialised, is not ready. After Yes the
// requests alternate between Velmora and AdMob. AdMob's ad serves once: its next turn finds
// nothing ready, sends a load without npa and falls back to IronSource within the same request.
TEST_F(FixtureRun, RotationFallBackAndConsentExtrasShowInTheTrace)
{
    ASSERT_TRUE(engine.loadSceneNow(0)) << (log.empty() ? "" : log.back());
    run(0.1);
    ASSERT_TRUE(engine.findPath("ConsentDialog")->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 0.0f);

    call("Relay", "Addscall", std::int32_t{0}); // the front end's Mainmenu request, before any answer
    click("ConsentDialog/Yes");
    // Six seconds give the networks time to load after the answer, so later readiness depends on
    // what has been used up and not on timing.
    run(6.0);
    call("Relay", "Addscall", std::int32_t{0}); // Velmora's turn (3 in the file)
    runUntilUncovered();
    run(0.1);
    call("Relay", "Addscall", std::int32_t{0}); // AdMob's turn: the first request has loaded
    runUntilUncovered();
    run(0.1);
    call("Relay", "Addscall", std::int32_t{0}); // Velmora
    runUntilUncovered();
    run(0.1);
    call("Relay", "Addscall", std::int32_t{0}); // AdMob: used up, a new request, then IronSource (2)
    runUntilUncovered();
    run(0.1);
    click("VideoOffer/Popup"); // rewarded 2 is Velmora
    runUntilUncovered();
    run(0.1);

    EXPECT_TRUE(inOrder(summaries(), {
                                         "admob interstitial create p0",
                                         "admob interstitial load p0 npa=1",
                                         "ironsource interstitial isReady p0 not-ready",
                                         "ironsource service setConsent consent",
                                         "ironsource service init consent",
                                         "velmora interstitial show p0 video",
                                         "admob interstitial isLoaded p0 ready",
                                         "admob interstitial show p0",
                                         "velmora interstitial show p0 video",
                                         "admob interstitial isLoaded p0 not-ready",
                                         "admob interstitial load p0 color_bg=9B30FF",
                                         "ironsource interstitial isReady p0 ready",
                                         "ironsource interstitial show p0",
                                         "velmora rewarded isReady p6 rewardedVideo ready",
                                         "velmora rewarded show p6 rewardedVideo",
                                         "velmora rewarded result p6 rewardedVideo",
                                     }));
    // One rewarded video was watched, so the reward must be given once, neither lost nor repeated.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Reward Given"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Consent: Yes pressed Consent Given 1"), 1);
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
}

// Exercises many kinds of call, then searches everything written for the identifiers from the
// settings.
TEST_F(FixtureRun, NoIdentifierReachesTheLogOrTheTrace)
{
    ASSERT_TRUE(engine.loadSceneNow(0));
    run(0.1);
    // The link leaves the dialog open, so No can still be pressed after it.
    click("ConsentDialog/Privacy");
    click("ConsentDialog/No");
    run(6.0);
    // Requests placements 0 to 8 in a row, with no frame run between them.
    for (int p = 0; p < 9; ++p)
        call("AdsManager", "ShowInterstitial", std::int32_t{p});
    call("Relay", "AddsBanner", std::int32_t{1});
    call("Relay", "BigBannerCall", std::int32_t{1});
    runUntilUncovered();
    call("VideoOffer", "WatchVideo", std::string("showad"));
    runUntilUncovered();
    run(1.0);

    const auto& ids = ads->settings().identifiers;
    // Guards against an empty success: with hardly any calls traced, finding no identifier would
    // prove little.
    ASSERT_GT(trace.size(), 20u);
    for (const std::string& id :
         {ids.AdmobInterstitialId, ids.AdmobBannerId, ids.AdmobBigBannerId, ids.AdmobRewardedVideoId, ids.VelmoraAdsId,
          ids.IronSourceappKey, ids.IronSourceUserId}) {
        SCOPED_TRACE(id);
        // An empty identifier would be found in every line, so a gap in the settings file has to
        // stop the test here.
        ASSERT_FALSE(id.empty());
        for (const auto& line : log)
            EXPECT_EQ(line.find(id), std::string::npos) << line;
        // Searches the whole JSON text of the line, including fields that summary() leaves out.
        for (const auto& line : trace)
            EXPECT_EQ(line.dump().find(id), std::string::npos) << line.dump();
    }
    // The calls themselves carried them, as the networks need.
    bool sawUserId = false;
    // One matching call is enough. It shows that the raw record does hold the user identifier, so
    // its absence above comes from what the trace and log leave out.
    for (const AdCall& c : ads->calls())
        sawUserId |= c.identifier == ids.IronSourceUserId;
    EXPECT_TRUE(sawUserId);
}

} // namespace
} // namespace wf::test
