/*
 * Exercises the panel that offers a rewarded video, with a popup to accept and a notice for when
 * no video can be shown. The argument of `WatchVideo` opens the popup, closes it or starts the
 * offer. An offer closes the popup and asks the manager for a video; if none starts, the notice
 * goes up and a timed sequence hides it after one second. The reward itself arrives through the
 * manager's callback once the video has ended.
 */
#include "ads/VideoOfferPanel.h"

#include "ads/AdsTestRig.h"
#include "platform/registry/SceneEvent.h"

namespace wf::test {
namespace {

// Plain pointers into the active scene, which owns the nodes, so an `Offer` must not outlive its
// engine.
struct Offer {
    SceneNode* popup = nullptr;
    SceneNode* notice = nullptr;
    VideoOfferPanel* panel = nullptr;
};

Offer makeOffer(Engine& engine)
{
    Offer o;
    SceneNode& root = engine.activeScene().createNode("VideoOffer");
    o.popup = &engine.activeScene().createNode("RewardVideoPOpup", &root);
    o.notice = &engine.activeScene().createNode("VideoNotAvalible", &root);
    o.notice->setActive(false);
    // The root is inactive while the component is added and its two fields are filled, so the
    // panel first becomes active with both nodes in place.
    root.setActive(false);
    o.panel = &root.addComponent<VideoOfferPanel>();
    o.panel->RewardVideoPOpup = o.popup;
    o.panel->VideoNotAvalible = o.notice;
    root.setActive(true);
    return o;
}

// The four recognised rows come first: `showpopup` opens, `hidePopup` closes, and `showad` closes
// the popup and raises the notice only when no video is ready.
TEST(VideoOfferPanel, WatchVideoArguments)
{
    struct Case {
        const char* argument;
        bool videoReady;
        bool popupBefore;
        bool popupAfter;
        bool noticeAfter;
        Strings log;
    };
    const Case cases[] = {
        {"showpopup", true, false, true, false, {}},
        {"hidePopup", true, true, false, false, {}},
        {"showad", true, true, false, false, {"rewardedvideo", "IS REWARDER VIDEO AVAILABLE"}},
        {"showad", false, true, false, true, {"rewardedvideo", "NOT AVAILABLE"}},
        // Compared exactly: anything else leaves the popup as it was.
        {"ShowPopup", true, false, false, false, {}},
        {"hidepopup", true, true, true, false, {}},
        {"showAd", true, true, true, false, {}},
        {"", true, true, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.argument) + (c.videoReady ? " (video ready)" : " (no video)"));
        AdNetworkSettings settings = adSettings();
        // A fill rate of 1 or 0 makes the availability certain, so the rows do not depend on
        // chance.
        settings.velmora.rewarded.fillRate = c.videoReady ? 1.0f : 0.0f;
        AdsRig rig(settings);
        AdsManager& m = rig.manager();
        m.adPlaceholdersList[6].rewardedAds = {RNet::Velmora};
        m.InitializeVelmoraAd();
        rig.run(0.6);
        Offer offer = makeOffer(rig.engine);
        // Set after activation, so that the row's own starting state holds when the operation
        // runs.
        offer.popup->setActive(c.popupBefore);
        rig.clear();

        // As a button bound in scene data calls it.
        EXPECT_TRUE(callOperation(offer.panel->node(), "WatchVideo", Value(std::string(c.argument))));
        EXPECT_EQ(offer.popup->activeSelf(), c.popupAfter);
        EXPECT_EQ(offer.notice->activeSelf(), c.noticeAfter);
        EXPECT_EQ(rig.logLines(), c.log);
    }
}

// The notice counts scaled time: two seconds at scale 0 do not shorten it, it is still up after
// 0.95 s of play and gone by 1.05 s.
TEST(VideoOfferPanel, TheNoticeShowsForOneSecondOfScaledTime)
{
    AdsRig rig;
    rig.manager(); // no rewarded rotation: nothing can be shown
    Offer offer = makeOffer(rig.engine);
    offer.panel->WatchVideo("showad");
    EXPECT_TRUE(offer.notice->activeSelf());
    EXPECT_FALSE(offer.popup->activeSelf());
    rig.engine.time().setTimeScale(0.0f); // a paused game keeps it up
    rig.run(2.0);
    EXPECT_TRUE(offer.notice->activeSelf());
    rig.engine.time().setTimeScale(1.0f);
    rig.run(0.95);
    EXPECT_TRUE(offer.notice->activeSelf());
    rig.run(0.1);
    EXPECT_FALSE(offer.notice->activeSelf());
}

// The second offer does not cancel the first one's timer. The check falls at 1.05 s, after the
// first timer ends at 1.0 s but well before the second would at 1.5 s, so the notice disappears
// after 0.55 s of the second offer.
TEST(VideoOfferPanel, ASecondFailedOfferWithinTheSecondIsHiddenByTheFirstToEnd)
{
    AdsRig rig;
    rig.manager();
    Offer offer = makeOffer(rig.engine);
    ASSERT_TRUE(offer.popup->activeSelf());
    offer.panel->ShowAd(); // bound to a button on its own, it closes the popup too
    EXPECT_FALSE(offer.popup->activeSelf());
    EXPECT_TRUE(offer.notice->activeSelf());
    rig.run(0.5);
    offer.panel->ShowAd();
    EXPECT_EQ(offer.panel->runningSequences("Notavail"), 2);
    rig.run(0.55);
    EXPECT_FALSE(offer.notice->activeSelf());
}

// `rig.manager()` is deliberately not called. The log therefore lacks the "rewardedvideo" line
// that a request to a manager writes, and the panel takes the same path as for a video that is not
// ready.
TEST(VideoOfferPanel, WithoutAManagerNoVideoIsAvailable)
{
    AdsRig rig;
    Offer offer = makeOffer(rig.engine);
    offer.panel->WatchVideo("showad");
    EXPECT_TRUE(offer.notice->activeSelf());
    EXPECT_FALSE(offer.popup->activeSelf());
    EXPECT_EQ(rig.logLines(), (Strings{"NOT AVAILABLE"}));
}

TEST(VideoOfferPanel, AWatchedVideoRewardsThroughTheCallbackAfterThePopupClosed)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    m.adPlaceholdersList[6].rewardedAds = {RNet::Velmora};
    m.InitializeVelmoraAd();
    rig.run(0.6);
    Offer offer = makeOffer(rig.engine);
    offer.panel->WatchVideo("showad");
    EXPECT_FALSE(offer.popup->activeSelf());
    // The popup closes when the video starts; the reward must wait until the video has ended.
    EXPECT_EQ(rig.logged("Reward Given"), 0);
    rig.runUntilUncovered();
    rig.run(0.1);
    EXPECT_EQ(rig.logged("Reward Given"), 1);
    // One offer asks for one video.
    EXPECT_EQ(rig.calls(AdNetworkId::Velmora, "show").size(), 1u);
}

} // namespace
} // namespace wf::test
