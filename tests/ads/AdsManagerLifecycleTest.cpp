/*
 * Checks how long the ads manager lives, how others reach it, and what happens when it is absent.
 * The first manager moves to the persistent scene and is found through the static Instance, so
 * scene loads must neither replace it nor leave a second one. The relay tests call its operations
 * by name as scene events do, and the reward tests cover the log, the debug label and the
 * listeners. Tests that need a manager mostly get it from the rig; the others build the node
 * themselves to control when it starts.
 */
#include "ads/AdsCall.h"
#include "ads/AdsTestRig.h"
#include "platform/registry/SceneEvent.h"
#include "platform/ui/TextLabel.h"

namespace wf::test {
namespace {

/// Counts the live managers in both scenes.
int managers(Engine& engine)
{
    // Looks at root nodes alone, so a manager placed on a child node would not be counted. The
    // persistent scene is included because the surviving manager lives there.
    int count = 0;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) {
            std::vector<AdsManager*> found;
            scene->root(i)->getComponents(found);
            count += static_cast<int>(found.size());
        }
    }
    return count;
}

// Scene 0 brings its own manager on every load, so returning to it creates a duplicate that must
// be gone after a short run. Scene 1 has none and shows that the survivor does not depend on the
// loaded scene.
TEST(AdsManagerLifecycle, TheFirstManagerSurvivesSceneLoadsAndItsDuplicatesRemoveThemselves)
{
    AdsRig rig;
    rig.engine.setSceneBuilder(0, "frontend", [](Scene& scene) {
        SceneNode& n = scene.createNode("AdsManager");
        auto& m = n.addComponent<AdsManager>();
        m.adPlaceholdersList = emptyTable();
        // Three empty turns let the position move without showing an ad: one call takes the index
        // from 0 to 1. A manager that had been replaced would start at 0 again.
        m.adPlaceholdersList[0].interstitialAds = {INet::None, INet::None, INet::None};
        scene.createNode("Menu");
        return true;
    });
    rig.engine.setSceneBuilder(1, "gameplay", [](Scene& scene) {
        scene.createNode("GameManager");
        return true;
    });
    ASSERT_TRUE(rig.engine.loadSceneNow(0));
    rig.run(0.1);
    AdsManager* first = AdsManager::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->node().scene(), &rig.engine.persistentScene());
    first->ShowInterstitial(0);
    EXPECT_EQ(first->adPlaceholdersList[0].interstitialAdCallIndex, 1);

    // Covers a change of scene, two loads of scene 0 in a row and a return from scene 1.
    for (int index : {1, 0, 0, 1, 0}) {
        SCOPED_TRACE(index);
        rig.engine.loadScene(index);
        rig.run(0.1);
        EXPECT_EQ(AdsManager::Instance.get(), first);
        EXPECT_EQ(managers(rig.engine), 1);
    }
    // The rotation position lives as long as the first manager.
    EXPECT_EQ(first->adPlaceholdersList[0].interstitialAdCallIndex, 1);
}

TEST(AdsManagerLifecycle, InstanceStopsResolvingOnceTheManagerIsGone)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    EXPECT_EQ(AdsManager::Instance.get(), &m);
    // Destroys at once rather than at the end of a frame, so Instance can be checked on the next
    // line.
    rig.engine.destroyImmediate(m.node());
    EXPECT_FALSE(AdsManager::Instance);

    // A new manager may then take over.
    AdsManager& next = rig.manager();
    EXPECT_EQ(AdsManager::Instance.get(), &next);
}

TEST(AdsManagerLifecycle, IdentifiersLeftEmptyComeFromTheSettings)
{
    AdsRig rig;
    SceneNode& n = rig.engine.activeScene().createNode("AdsManager");
    // The node stays inactive while the identifier is set, so the value is in place before
    // activation, as it would be with scene data. The empty identifiers are then checked after
    // activation.
    n.setActive(false);
    auto& m = n.addComponent<AdsManager>();
    m.AdmobBannerId = "from-scene-data";
    n.setActive(true);
    EXPECT_EQ(m.AdmobBannerId, "from-scene-data");
    EXPECT_EQ(m.AdmobInterstitialId, "id-admob-interstitial");
    EXPECT_EQ(m.IronSourceappKey, "id-ironsource-key");
    EXPECT_EQ(m.VelmoraAdsId, "id-velmora-game");
    EXPECT_EQ(m.AdmobAppId, "id-admob-app");
    EXPECT_EQ(m.AppLovin_SDK_KEY, "id-applovin-key");
}

// Uses a bare engine instead of the rig, so no networks are installed beforehand.
TEST(AdsManagerLifecycle, WithoutInstalledNetworksTheManagerInstallsDefaults)
{
    Engine engine;
    engine.log().setSink({});
    registerAdsComponents(engine.registry());
    // This flag is static and outlives a single test, so it is set here to a known value.
    AdsManager::userConsent = false;
    SceneNode& n = engine.activeScene().createNode("AdsManager");
    auto& m = n.addComponent<AdsManager>();
    ASSERT_NE(AdNetworks::find(engine), nullptr);
    EXPECT_EQ(&m.networks(), AdNetworks::find(engine));
}

TEST(AdsCallRelay, ForwardsToTheLiveManagerAndDoesNothingWithoutOne)
{
    AdsRig rig;
    SceneNode& relayNode = rig.engine.activeScene().createNode("Relay");
    relayNode.addComponent<AdsCall>();

    // No manager: nothing anywhere.
    for (const char* op : {"Addscall", "AddsBanner", "BigBannerCall"}) {
        // The operation still reports success without a manager: it was found and called, and it
        // simply had nothing to forward to.
        EXPECT_TRUE(callOperation(relayNode, op, Value(std::int32_t{1})));
    }
    EXPECT_TRUE(rig.ads->calls().empty());

    AdsManager& m = rig.manager();
    m.adPlaceholdersList[8].interstitialAds = {INet::Velmora};
    m.adPlaceholdersList[1].bannerAd = BannerAdNetwork::Admob;
    m.adPlaceholdersList[1].bigBannerAd = BigBannerAdNetwork::Admob;
    m.Initialize(false);
    // Removes the calls made by initialisation, so that the two shows counted at the end come from
    // the relay.
    rig.clear();

    // As scene events call them, the argument converting from text.
    EXPECT_TRUE(callOperation(relayNode, "Addscall", Value(std::string("8"))));
    EXPECT_EQ(rig.asked(AdKind::Interstitial), (Strings{"velmora"}));
    // With one entry in the list, the position wraps to 0 after the call, where a list of three
    // would stand at 1.
    EXPECT_EQ(m.adPlaceholdersList[8].interstitialAdCallIndex, 0);
    EXPECT_TRUE(callOperation(relayNode, "AddsBanner", Value(std::int32_t{1})));
    EXPECT_TRUE(callOperation(relayNode, "BigBannerCall", Value(std::int32_t{1})));
    // One show for the banner and one for the big banner.
    EXPECT_EQ(rig.calls(AdNetworkId::AdMob, "show").size(), 2u);
}

// The reward is logged on all three calls, but the label changes on the last one alone, when its
// node is active.
TEST(RewardCallback, LogsAndShowsTheRewardOnAnActiveDebugText)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.RewardedAdCompletedCallback(); // no DebugText: only the log
    SceneNode& debug = rig.engine.activeScene().createNode("DebugText");
    auto& label = debug.addComponent<TextLabel>();
    debug.setActive(false);
    m.RewardedAdCompletedCallback(); // inactive: not found
    EXPECT_EQ(label.text(), "");
    debug.setActive(true);
    m.RewardedAdCompletedCallback();
    EXPECT_EQ(label.text(), "Reward Given");
    EXPECT_EQ(rig.logged("Reward Given"), 3);
}

// A video id reaches a listener once, however often it is reported, and a listener is dropped with
// the component that registered it.
TEST(RewardCallback, ListenersHearEachVideoOnceAndGoWithTheirOwner)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    SceneNode& a = rig.engine.activeScene().createNode("A");
    SceneNode& b = rig.engine.activeScene().createNode("B");
    std::vector<std::string> heard;
    m.addRewardListener(a.addComponent<AdsCall>(), [&](AdShowId v) { heard.push_back("a" + std::to_string(v)); });
    m.addRewardListener(b.addComponent<AdsCall>(), [&](AdShowId v) { heard.push_back("b" + std::to_string(v)); });
    m.rewardVideo(7);
    m.rewardVideo(7);
    rig.engine.destroyImmediate(a);
    m.rewardVideo(9);
    m.rewardVideo(7);
    // The second 7 is ignored, 9 arrives after A is destroyed and so reaches B alone, and the last
    // 7 is still remembered as delivered.
    EXPECT_EQ(heard, (std::vector<std::string>{"a7", "b7", "b9"}));
    // The log counts all four calls, repeats included; the once-per-video rule applies to
    // listeners and not to the log.
    EXPECT_EQ(rig.logged("Reward Given"), 4);
}

} // namespace
} // namespace wf::test
