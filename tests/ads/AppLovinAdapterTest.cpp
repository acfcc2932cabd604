/*
 * Sends AppLovin event texts through the network's adapter to one live manager, comparing the
 * whole log after each and clearing it for the next, and checks that initialising this network
 * leaves nothing but a log line.
 */
#include "ads/AdsTestRig.h"

namespace wf::test {
namespace {

TEST(AppLovinAdapter, EventTextsAreLoggedAndReadAsTheyCome)
{
    struct Case {
        const char* event;
        Strings log;
    };
    // A reward text is split at the bars: REWARDAPPROVEDINFO|2.5|gems|extra gives amount 2.5 and
    // currency gems, and the fourth part is ignored. DISPLAYEDINTERSTITIAL shows that an event
    // name must match whole, not by its beginning.
    const Case cases[] = {
        {"DISPLAYEDINTER", {"DISPLAYEDINTER", "Inter_ApplovinShow"}},
        {"VIDEOBEGAN", {"VIDEOBEGAN", "Inter_ApplovinShow"}},
        {"REWARDAPPROVEDINFO|10|coins", {"REWARDAPPROVEDINFO|10|coins", "Rewarded 10 coins"}},
        {"REWARDAPPROVEDINFO|2.5|gems|extra", {"REWARDAPPROVEDINFO|2.5|gems|extra", "Rewarded 2.5 gems"}},
        // Malformed reward information: logged as it came, nothing more.
        {"REWARDAPPROVEDINFO|ten|coins", {"REWARDAPPROVEDINFO|ten|coins"}},
        {"REWARDAPPROVEDINFO|10", {"REWARDAPPROVEDINFO|10"}},
        {"REWARDAPPROVEDINFO", {"REWARDAPPROVEDINFO"}},
        {"REWARDAPPROVEDINFO||coins", {"REWARDAPPROVEDINFO||coins"}},
        {"REWARDAPPROVEDINFO|10x|coins", {"REWARDAPPROVEDINFO|10x|coins"}},
        {"REWARDAPPROVEDINFO|inf|coins", {"REWARDAPPROVEDINFO|inf|coins"}},
        {"REWARDREJECTED|10|coins", {"REWARDREJECTED|10|coins"}},
        {"LOADED", {"LOADED"}},
        {"LOADFAILED", {"LOADFAILED"}},
        {"DISPLAYEDINTERSTITIAL", {"DISPLAYEDINTERSTITIAL"}},
    };
    AdsRig rig;
    AdsManager& m = rig.manager();
    rig.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // As the network sends them: to the manager's object, by operation name.
        EXPECT_TRUE(rig.ads->appLovin().sendEvent(c.event));
        EXPECT_EQ(rig.logLines(), c.log);
        rig.clear();
    }
    // No event in the table, LOADFAILED included, may leave this flag set.
    EXPECT_FALSE(m.adfail);
}

TEST(AppLovinAdapter, InitialisationOnlyLogs)
{
    AdsRig rig;
    AdsManager& m = rig.manager();
    rig.clear();
    m.ApplovinInit();
    EXPECT_EQ(rig.logLines(), (Strings{"ApplovinInit"}));
    EXPECT_TRUE(rig.ads->calls().empty());
}

} // namespace
} // namespace wf::test
