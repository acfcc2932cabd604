// Browsing the jet skis and buying them with coins, on the real scene file and the real prices
// of data/settings/frontend.json.

#include "FrontendRig.h"

#include "frontend/FrontendSettings.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"

#include <gmock/gmock.h>

#include <cmath>

namespace wf::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kNext = "Mainmenu/BSPanel/SelectionButtons/Next";
constexpr const char* kPrevious = "Mainmenu/BSPanel/SelectionButtons/Previous";

std::string buyPath(int n) { return fmt::format("Mainmenu/BSPanel/BuyJetSki{}", n); }
// Dereferences the result of priceOf without a check, so n has to be a jet ski that the settings
// price. The tests here pass 1 to 3.
std::int32_t price(int n) { return *FrontendSettings::shared().priceOf(n); }

TEST(Showroom, TheModelOnDisplayTurnsOnItsStandWhileTheNodeTheCameraFollowsStaysPut)
{
    FrontendRig rig;
    rig.openShowroom();
    SceneNode& model = rig.node("Showroom/Stand1/JetSki1");
    SceneNode& body = rig.node("Showroom/Stand1/JetSki1/MeshBody");
    const Quat modelBefore = model.rotation();
    // The yaw is read from MeshBody, the child that turns. std::remainder folds the difference
    // into -180 to 180, so a turn from 5 to 353 degrees counts as -12 and not as 348.
    const float yawBefore = body.localEulerAngles().y;
    rig.run(1.0);
    // 12 degrees a second in the negative sense; whole frames cover the second, hence the slack.
    EXPECT_NEAR(std::remainder(body.localEulerAngles().y - yawBefore, 360.0f), -12.0f, 0.5f);
    EXPECT_EQ(model.rotation(), modelBefore);
}

TEST(Showroom, NextAndPreviousWrapAroundTheThreeJetSkis)
{
    struct Case {
        const char* button;
        std::vector<int> shown;
    };
    // The showroom opens on jet ski 1, and four presses are one more than a full round. Next gives
    // 2, 3, then wraps to 1 and goes on to 2; Previous wraps on its first press, from 1 to 3.
    const Case cases[] = {
        {kNext, {2, 3, 1, 2}},
        {kPrevious, {3, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new rig for each direction, so that both lists start from jet ski 1 and not from where
        // the other one ended.
        FrontendRig rig;
        rig.openShowroom();
        std::vector<int> shown;
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            ASSERT_TRUE(rig.click(c.button));
            shown.push_back(rig.menu().BoatSelected);
            const int n = shown.back();
            // Compared by address: the camera must follow the JetSki node of the stand with the
            // same number, not its turning mesh.
            EXPECT_EQ(rig.node("MenuCamera").getComponent<AutoFollowCamera>()->target(),
                      &rig.node(fmt::format("Showroom/Stand{0}/JetSki{0}", n)));
            EXPECT_TRUE(rig.node(fmt::format("Showroom/Stand{0}/JetSki{0}", n)).activeSelf());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(Showroom, ALockedJetSkiShowsTheLockAndLeavesTheSelectionAlone)
{
    FrontendRig rig;
    // A stored 0 means owned and 1 means locked. This leaves jet skis 1 and 3 owned with the
    // locked 2 between them, so two steps back from 3 pass through both states.
    rig.store("JetSki3", 0);
    rig.openShowroom();
    ASSERT_TRUE(rig.click(kPrevious)); // jet ski 3, owned
    // A precondition for the rest of the test: the selection has to be 3 before the locked jet ski
    // is shown, or its staying at 3 would prove nothing.
    ASSERT_EQ(rig.stored("SelectedBoat", 1), 3);
    // Drops the recorded events but not the stored values, which is why the 3 can still be read
    // back below.
    rig.clear();

    ASSERT_TRUE(rig.click(kPrevious)); // jet ski 2, locked
    // BoatSelected is the jet ski on display and SelectedBoat the last owned one shown, so the two
    // differ while a locked one is on the stand.
    EXPECT_EQ(rig.menu().BoatSelected, 2);
    EXPECT_EQ(rig.stored("SelectedBoat", 1), 3);
    EXPECT_THAT(rig.matching("store "), ElementsAre()) << "displaying a locked jet ski stores nothing";
    EXPECT_TRUE(rig.node("Mainmenu/BSPanel/Lock").getComponent<ImageWidget>()->enabled());
    EXPECT_FALSE(rig.button("Mainmenu/BSPanel/Go").interactable());
    EXPECT_TRUE(rig.active(buyPath(2)));
    EXPECT_FALSE(rig.active(buyPath(3)));

    ASSERT_TRUE(rig.click(kPrevious)); // jet ski 1, owned
    EXPECT_EQ(rig.stored("SelectedBoat", 1), 1);
    EXPECT_FALSE(rig.node("Mainmenu/BSPanel/Lock").getComponent<ImageWidget>()->enabled());
    EXPECT_TRUE(rig.button("Mainmenu/BSPanel/Go").interactable());
    EXPECT_FALSE(rig.active(buyPath(2))) << "browsing hides every buy button first";
}

TEST(Showroom, RideIsRefusedOnALockedJetSkiWhileBuyStaysAndOpensOnceItIsBought)
{
    constexpr const char* kRide = "Mainmenu/BSPanel/Ride";
    FrontendRig rig;
    // Exactly the price of jet ski 2, so the purchase further down goes through.
    rig.store("EarnedCoins", price(2));
    rig.openShowroom();
    EXPECT_TRUE(rig.button(kRide).canPress()) << "jet ski 1 is owned";

    ASSERT_TRUE(rig.click(kNext)); // jet ski 2, locked
    EXPECT_FALSE(rig.button(kRide).canPress());
    // click returns false when the button refuses the press. The sequence count below then shows
    // that the refused press had no effect either.
    EXPECT_FALSE(rig.click(kRide));
    EXPECT_EQ(rig.menu().runningSequences("StartRaceTransition"), 0) << "a refused press started the race";
    EXPECT_TRUE(rig.active(buyPath(2)));
    EXPECT_TRUE(rig.button(buyPath(2)).canPress());

    // No browsing between the purchase and the next check, so buying itself has to make Ride
    // pressable.
    ASSERT_TRUE(rig.click(buyPath(2)));
    EXPECT_TRUE(rig.button(kRide).canPress());
    EXPECT_TRUE(rig.click(kRide));
    EXPECT_EQ(rig.menu().runningSequences("StartRaceTransition"), 1);
}

TEST(Showroom, TheBuyButtonOfJetSkiOneIsNeverVisible)
{
    FrontendRig rig;
    rig.store("JetSki1", 1); // a hand-edited store: the set-up owns jet ski 1 again
    rig.openShowroom();
    // The check comes before the press, so the six steps look at jet skis 1, 2, 3, 1, 2 and 3, the
    // opening display included.
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(rig.active(buyPath(1)));
        ASSERT_TRUE(rig.click(kNext));
    }
    // The fallback of 1 differs from the expected 0, so a missing key would fail here.
    EXPECT_EQ(rig.stored("JetSki1", 1), 0);
}

TEST(Showroom, TheBuyButtonsCarryThePricesOfTheSettings)
{
    FrontendRig rig;
    rig.openShowroom();
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& calls = rig.button(buyPath(n)).onClick().calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].operation, "BuyJetSki");
        // The call carries the price and not the number of the jet ski. The argument sits in the
        // scene while price(n) comes from the settings, so a change to one of them without the
        // other fails here.
        EXPECT_EQ(calls[0].argument, Value(price(n)));
        EXPECT_EQ(rig.node(buyPath(n)).getComponent<TextLabel>()->text(), "BUY");
        EXPECT_EQ(rig.node(buyPath(n) + "/Price").getComponent<TextLabel>()->text(), std::to_string(price(n)));
        EXPECT_EQ(rig.node(buyPath(n) + "/Coin").getComponent<ImageWidget>()->sprite(), "Coin");
    }
}

TEST(Showroom, APriceEqualToTheBalanceBuysTheJetSkiAndLeavesNoCoins)
{
    FrontendRig rig;
    // The boundary case: a balance equal to the price has to be enough.
    rig.store("EarnedCoins", price(2));
    rig.openShowroom();
    ASSERT_TRUE(rig.click(kNext));
    rig.clear();

    ASSERT_TRUE(rig.click(buyPath(2)));
    // ElementsAre checks the order and that nothing else is stored: ownership first, then the
    // selection, then the remaining coins.
    EXPECT_THAT(rig.matching("store "), ElementsAre("store JetSki2=0", "store SelectedBoat=2", "store EarnedCoins=0"));
    EXPECT_EQ(rig.menu().EarnedCoins, 0);
    EXPECT_EQ(rig.node("Mainmenu/CoinBar/Coins").getComponent<TextLabel>()->text(), "0");
    EXPECT_FALSE(rig.active(buyPath(2)));
    EXPECT_FALSE(rig.node("Mainmenu/BSPanel/Lock").getComponent<ImageWidget>()->enabled());
    EXPECT_TRUE(rig.button("Mainmenu/BSPanel/Go").interactable());

    // Owned for good: the next visit shows it without a buy button.
    ASSERT_TRUE(rig.click(kNext));
    ASSERT_TRUE(rig.click(kPrevious));
    EXPECT_FALSE(rig.active(buyPath(2)));
}

TEST(Showroom, APurchaseAboveTheBalanceIsRefusedUntilThePanelIsClosed)
{
    FrontendRig rig;
    // One coin short, the largest balance that must still be refused: a price of 500 would give
    // 499.
    rig.store("EarnedCoins", price(3) - 1);
    rig.openShowroom();
    ASSERT_TRUE(rig.click(kPrevious));
    rig.clear();

    // The press itself is accepted. The refusal happens in the handling of the purchase, which
    // opens the panel in place of the selection buttons.
    ASSERT_TRUE(rig.click(buyPath(3)));
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel/NotEnoughCoins"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel/SelectionButtons"));
    EXPECT_THAT(rig.matching("store "), ElementsAre());
    EXPECT_EQ(rig.menu().EarnedCoins, price(3) - 1);
    EXPECT_EQ(rig.stored("JetSki3", 1), 1);

    ASSERT_TRUE(rig.click("Mainmenu/BSPanel/NotEnoughCoins/Close"));
    EXPECT_FALSE(rig.active("Mainmenu/BSPanel/NotEnoughCoins"));
    EXPECT_TRUE(rig.active("Mainmenu/BSPanel/SelectionButtons"));
    EXPECT_TRUE(rig.click(kNext)) << "browsing works again";
}

TEST(Showroom, ANegativePriceIsRefused)
{
    FrontendRig rig;
    rig.store("EarnedCoins", 10);
    rig.openShowroom();
    ASSERT_TRUE(rig.click(kNext));
    rig.clear();
    // Called directly because the buttons carry the prices of the settings. A bare comparison with
    // the balance would let -500 through, since it is below 10, and subtracting it would raise the
    // coins to 510.
    ASSERT_TRUE(rig.call("BuyJetSki", Value(-500)));
    EXPECT_EQ(rig.count("log BuyJetSki refused: a price of -500 coins is negative"), 1);
    EXPECT_THAT(rig.matching("store "), ElementsAre());
    EXPECT_EQ(rig.menu().EarnedCoins, 10);
}

} // namespace
} // namespace wf::test
