/*
 * Runs the popup that offers a rewarded video and the short notice that none is available.
 * WatchVideo turns a text command into showing, hiding or confirming the popup, and confirming
 * goes through ShowAd to the ad manager. When no video starts, ShowAd swaps the popup for the
 * notice and starts the timed sequence that takes it down.
 */
#include "ads/VideoOfferPanel.h"

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "platform/engine/Engine.h"

namespace wf {
namespace {

constexpr float kNoticeSeconds = 1.0f;

void setActive(const Handle<SceneNode>& node, bool active)
{
    if (SceneNode* n = node.get()) n->setActive(active);
}

} // namespace

void VideoOfferPanel::describe(TypeBuilder<VideoOfferPanel>& t)
{
    t.field("RewardVideoPOpup", &VideoOfferPanel::RewardVideoPOpup)
        .field("VideoNotAvalible", &VideoOfferPanel::VideoNotAvalible)
        .operation("WatchVideo", &VideoOfferPanel::WatchVideo)
        .operation("ShowAd", &VideoOfferPanel::ShowAd)
        .operation("Notavail", &VideoOfferPanel::Notavail);
}

void VideoOfferPanel::WatchVideo(std::string what)
{
    if (what == "showpopup") {
        setActive(RewardVideoPOpup, true);
    } else if (what == "hidePopup") {
        setActive(RewardVideoPOpup, false);
    } else if (what == "showad") {
        ShowAd();
        // Needed for the case where the video started, since ShowAd itself hides the popup only on
        // failure.
        setActive(RewardVideoPOpup, false);
    }
}

void VideoOfferPanel::ShowAd()
{
    AdsManager* manager = AdsManager::Instance.get();
    // A missing manager counts as no video, so both cases end in the notice.
    const bool started = manager && manager->ShowRewardedVideo(static_cast<int>(AdScene::Rewarded));
    if (started) {
        engine().log().write("IS REWARDER VIDEO AVAILABLE");
        return;
    }
    setActive(VideoNotAvalible, true);
    setActive(RewardVideoPOpup, false);
    startSequence("Notavail");
    engine().log().write("NOT AVAILABLE");
}

TimedSequence VideoOfferPanel::Notavail()
{
    co_await wait::seconds(kNoticeSeconds);
    setActive(VideoNotAvalible, false);
}

} // namespace wf
