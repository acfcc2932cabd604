// Where the front end shows its banners and the interstitials only scene data asks for: the
// main menu and level selection carry the top banner, entering level selection asks for the
// SelectionScene interstitial, and the loading screen asks for Loading1 and shows the big
// banner while it is up.

#include "FrontendRig.h"

#include "platform/ads/AdNetworks.h"

#include <gtest/gtest.h>

#include <optional>

namespace wf::test {
namespace {

/// What the player sees of the banners: the placement each visible one was shown for.
struct Banners {
    std::optional<int> banner;
    std::optional<int> big;
};

Banners visibleBanners(FrontendRig& rig)
{
    Banners out;
    for (const auto& view : rig.ads->admob().banners()) {
        if (!view->visible()) continue;
        (view->kind() == AdKind::BigBanner ? out.big : out.banner) = view->shownFor().value_or(-1);
    }
    return out;
}

TEST(FrontEndAds, EachScreenBringsItsBannerAndTakesItAwayAgain)
{
    FrontendRig rig;
    // A cold start: the consent step sets the networks up while the splash shows.
    rig.loadFrontend();
    ASSERT_TRUE(rig.runUntil([&] { return rig.active("Mainmenu/MMPanel"); }, 10.0));
    rig.run(0.5);
    EXPECT_EQ(visibleBanners(rig).banner, 0) << "the main menu's banner";
    EXPECT_FALSE(rig.engine.screenCovers().empty()) << "the layout keeps clear of it";

    ASSERT_TRUE(rig.click("Mainmenu/MMPanel/Play"));
    rig.run(1.1);
    ASSERT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(visibleBanners(rig).banner.has_value()) << "the showroom shows its jet ski alone";
    EXPECT_TRUE(rig.engine.screenCovers().empty());

    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Go"));
    rig.run(1.1);
    ASSERT_TRUE(rig.active("Mainmenu/LSPanel"));
    EXPECT_EQ(rig.count("interstitial 8"), 1) << "entering level selection asks for SelectionScene once";
    EXPECT_EQ(visibleBanners(rig).banner, 8);

    ASSERT_TRUE(rig.click("Mainmenu/LSPanel/Back"));
    rig.run(1.1);
    ASSERT_TRUE(rig.active("Mainmenu/BSPanel"));
    EXPECT_FALSE(visibleBanners(rig).banner.has_value());
    EXPECT_EQ(rig.count("interstitial 8"), 1) << "leaving asks for nothing";
}

TEST(FrontEndAds, TheLoadingScreenAsksForLoading1AndShowsTheBigBannerUntilTheLevelLoads)
{
    FrontendRig rig;
    rig.openShowroom();
    rig.clear();
    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/Ride"));
    ASSERT_TRUE(rig.runUntil([&] { return rig.active("Mainmenu/Loading"); }, 3.0));
    rig.run(0.5);
    EXPECT_EQ(rig.count("interstitial 1"), 1);
    EXPECT_EQ(visibleBanners(rig).big, 1);
    EXPECT_FALSE(visibleBanners(rig).banner.has_value());

    ASSERT_TRUE(rig.runUntil([&] { return rig.inGameplay(); }, 10.0));
    rig.run(0.1);
    EXPECT_FALSE(visibleBanners(rig).big.has_value()) << "the big banner goes with the loading screen";
    EXPECT_TRUE(rig.engine.screenCovers().empty());
}

} // namespace
} // namespace wf::test
