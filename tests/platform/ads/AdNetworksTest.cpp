/*
 * Runs the simulated ad networks together with an Engine and checks that they share its frames,
 * input, log and screen covers. AdNetworks is installed on an engine and found again through it,
 * so one set serves across scene loads. Engine frames move the ads' clock; while an ad covers the
 * game, frameWithAds() moves that clock but holds the engine back. Tests bring loads and endings
 * due by counting frames, so the number of frames between two calls is part of the check.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/ads/AdCallLog.h"
#include "platform/engine/Engine.h"
#include "platform/scene/ScriptComponent.h"

#include <gtest/gtest.h>

namespace wf::test {
namespace {

// The nearest float to 1/60 lies slightly above it, so 30 frames do reach a load time of 0.5 s and
// 120 frames an ad length of 2 s.
constexpr float kFrame = 1.0f / 60.0f;

/// Hears AppLovin event texts by operation name.
class EventCatcher : public ScriptComponent {
public:
    std::vector<std::string> heard;
    // AppLovin events find their method by the text given to setEventTarget(), so the operation
    // has to be registered under that same name.
    static void describe(TypeBuilder<EventCatcher>& t) { t.operation("Hear", &EventCatcher::Hear); }
    void Hear(std::string text) { heard.push_back(std::move(text)); }
};

struct AdNetworksFixture : ::testing::Test {
    // Declared before the engine and so destroyed after it: the sink writes here through `this`
    // for as long as the engine can log.
    std::vector<std::string> log;
    Engine engine;

    AdNetworksFixture()
    {
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
    }
};

TEST_F(AdNetworksFixture, InstallFindAndObtainShareOneSetOfNetworksThatOutlivesSceneLoads)
{
    EXPECT_EQ(AdNetworks::find(engine), nullptr);
    AdNetworkSettings settings = quickSettings();
    settings.privacyPolicy = "https://example.org/a";
    AdNetworks& ads = AdNetworks::install(engine, settings);
    EXPECT_EQ(AdNetworks::find(engine), &ads);
    EXPECT_EQ(&AdNetworks::obtain(engine), &ads);
    EXPECT_EQ(ads.settings().privacyPolicy, "https://example.org/a");

    // A second install replaces the settings inside the same object, so references taken earlier
    // stay valid.
    settings.privacyPolicy = "https://example.org/b";
    EXPECT_EQ(&AdNetworks::install(engine, settings), &ads);
    EXPECT_EQ(ads.settings().privacyPolicy, "https://example.org/b");

    engine.setSceneBuilder(0, "empty", [](Scene&) { return true; });
    ASSERT_TRUE(engine.loadSceneNow(0));
    ASSERT_TRUE(engine.loadSceneNow(0));
    EXPECT_EQ(AdNetworks::find(engine), &ads);
}

TEST_F(AdNetworksFixture, EngineFramesMoveTheClockAndACoveringAdHoldsTheGameStill)
{
    AdNetworks& ads = AdNetworks::install(engine, quickSettings(0.5f, 2.0f));
    for (int i = 0; i < 30; ++i)
        frameWithAds(engine, &ads, kFrame);
    EXPECT_NEAR(ads.simulation().now(), 30.0 * kFrame, 1e-6);

    ads.velmora().initialize("game", false);
    for (int i = 0; i < 30; ++i)
        frameWithAds(engine, &ads, kFrame);
    ASSERT_TRUE(ads.velmora().isReady());
    ads.velmora().show();
    ASSERT_TRUE(ads.covering());

    const auto framesBefore = engine.time().frameCount();
    const double realBefore = engine.time().unscaledTime();
    for (int i = 0; i < 60; ++i)
        frameWithAds(engine, &ads, kFrame);
    // 60 frames are 1 s of the 2 s ad: its clock runs on while the engine's frame count and time
    // stand still.
    EXPECT_TRUE(ads.covering());
    EXPECT_EQ(engine.time().frameCount(), framesBefore);
    EXPECT_DOUBLE_EQ(engine.time().unscaledTime(), realBefore);
    for (int i = 0; i < 60; ++i)
        frameWithAds(engine, &ads, kFrame);
    EXPECT_FALSE(ads.covering());
    frameWithAds(engine, &ads, kFrame);
    // The first frame after the ad closed runs the engine again.
    EXPECT_GT(engine.time().frameCount(), framesBefore);

    // The player can close an ad before its end.
    for (int i = 0; i < 60; ++i)
        frameWithAds(engine, &ads, kFrame);
    // There was no new initialize() call: the next ad loads by itself after the last one was
    // shown.
    ASSERT_TRUE(ads.velmora().isReady());
    ads.velmora().show();
    frameWithAds(engine, &ads, kFrame);
    EXPECT_TRUE(ads.closeAd());
    EXPECT_FALSE(ads.covering());

    // The back key closes it too, and the game never sees that press.
    for (int i = 0; i < 60; ++i)
        frameWithAds(engine, &ads, kFrame);
    ASSERT_TRUE(ads.velmora().isReady());
    ads.velmora().show();
    const auto framesAtShow = engine.time().frameCount();
    engine.input().pressKey(Key::Escape);
    // False says that the engine did not run this frame, as the unchanged frame count below
    // confirms.
    EXPECT_FALSE(frameWithAds(engine, &ads, kFrame));
    EXPECT_FALSE(ads.covering());
    EXPECT_EQ(engine.time().frameCount(), framesAtShow);
    engine.input().beginFrame();
    EXPECT_TRUE(frameWithAds(engine, &ads, kFrame));
}

TEST_F(AdNetworksFixture, WithoutNetworksAFrameIsAnEngineFrame)
{
    frameWithAds(engine, nullptr, kFrame);
    EXPECT_EQ(engine.time().frameCount(), 1);
}

TEST_F(AdNetworksFixture, SettingsComeFromTheDataFolderOrFallBackToDefaults)
{
    AdNetworks& shipped = AdNetworks::installFromData(engine, WF_DATA_ROOT);
    EXPECT_EQ(shipped.settings().identifiers.IronSourceUserId, "hitdFhbePqxznev");
    EXPECT_FALSE(shipped.settings().privacyPolicy.empty());
    EXPECT_TRUE(log.empty());

    AdNetworks& fallback =
        AdNetworks::installFromData(engine, std::filesystem::path(WF_TEST_FIXTURES) / "ads" / "nowhere");
    EXPECT_EQ(&fallback, &shipped);
    // The settings of the first install are dropped, not kept as a fallback: the policy read from
    // the shipped file is gone.
    EXPECT_TRUE(fallback.settings().privacyPolicy.empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("Ad network settings refused: ")) << log[0];
    EXPECT_TRUE(log[0].ends_with("; using the defaults")) << log[0];
}

TEST_F(AdNetworksFixture, AppLovinEventsReachTheTargetOperationWhileItLives)
{
    engine.registry().add<EventCatcher>("EventCatcher");
    AdNetworks& ads = AdNetworks::install(engine, {});
    SceneNode& node = engine.activeScene().createNode("Catcher");
    auto& catcher = node.addComponent<EventCatcher>();
    EXPECT_FALSE(ads.appLovin().sendEvent("LOADED")); // no target yet
    ads.appLovin().setEventTarget(node, "Hear");
    EXPECT_TRUE(ads.appLovin().sendEvent("DISPLAYEDINTER"));
    EXPECT_EQ(catcher.heard, (std::vector<std::string>{"DISPLAYEDINTER"}));
    // `catcher` dies with its node and must not be read from here on; the target is lost with it,
    // so sendEvent() returns false.
    engine.destroyImmediate(node);
    EXPECT_FALSE(ads.appLovin().sendEvent("VIDEOBEGAN"));
    // Sending is recorded whether or not a target hears it, so one heard text stands against three
    // events.
    EXPECT_EQ(actionsOf(ads.simulation(), AdNetworkId::AppLovin, AdKind::Service),
              (std::vector<std::string>{"event", "event", "event"}));
}

TEST_F(AdNetworksFixture, ObserversHearEveryCall)
{
    AdNetworks& ads = AdNetworks::install(engine, quickSettings());
    std::vector<std::string> heard;
    ads.simulation().addObserver([&](const AdCall& c) { heard.push_back(adTraceFields(c).dump()); });
    ads.ironSource().setConsent(true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], R"({"action":"setConsent","consent":true,"kind":"service","network":"ironsource"})");
}


// A banner covers its edge of the screen only while the player sees it: shown and loaded. The
// engine hears of it in the frame it shows and again when it goes, so the interface moves
// with it; a load that never fills covers nothing.
TEST_F(AdNetworksFixture, VisibleBannersAreTheEnginesScreenCovers)
{
    AdNetworkSettings settings = quickSettings(/*load=*/0.5f);
    settings.admob.bigBanner.fillRate = 0.0f;
    AdNetworks& ads = AdNetworks::install(engine, settings);
    AdMobBannerView& banner = ads.admob().createBanner("b", kAdSizeBanner, AdPosition::Top);
    AdMobBannerView& big = ads.admob().createBanner("m", kAdSizeMediumRectangle, AdPosition::BottomRight);
    auto covers = [&] {
        std::vector<ScreenCover> out;
        engine.screenCovers().forEach([&](const ScreenCover& c) { out.push_back(c); });
        return out;
    };
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    };

    banner.loadAd(AdRequest{});
    banner.show();
    big.loadAd(AdRequest{});
    big.show();
    // 20 frames are about 0.33 s, short of the 0.5 s load; the next 20 bring it to about 0.67 s.
    frames(20);
    EXPECT_TRUE(covers().empty()) << "still loading";
    frames(20);
    ASSERT_EQ(covers().size(), 1u) << "the big banner's load did not fill";
    // The first two numbers are the anchor as a share of the screen, the last two the banner's
    // size: top centre is (0.5, 1.0) and bottom right (1.0, 0.0), so y grows upwards.
    EXPECT_EQ(covers()[0], (ScreenCover{0.5f, 1.0f, 320, 50}));
    EXPECT_EQ(bannerCover(big), (ScreenCover{1.0f, 0.0f, 300, 250}));

    banner.hide();
    // The engine's covers follow a hide() or show() in the next frame, so one is run before they
    // are read.
    frames(1);
    EXPECT_TRUE(covers().empty());
    banner.show();
    frames(1);
    EXPECT_EQ(covers().size(), 1u) << "shown again without a new load";
}

} // namespace
} // namespace wf::test
