// The showroom of MainMenuController: browsing the three jet skis, showing what is owned, and
// buying with coins.

#include "frontend/MainMenuController.h"

#include "frontend/ShowroomCard.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "save/ProgressKeys.h"

namespace wf {

// Wraps past the last jet ski to 1: at save::kJetSkiCount the next press selects 1, otherwise the
// number goes up by one.
void MainMenuController::NextBoat()
{
    click();
    // All buy buttons go off first, because DisplaySelectedBoat only sets those of the new jet ski
    // and of number 1; the one just left would otherwise stay up.
    for (const Handle<SceneNode>& button : JetSki_BuyButton) setNodeActive(button, false);
    BoatSelected = BoatSelected >= save::kJetSkiCount ? 1 : BoatSelected + 1;
    DisplaySelectedBoat();
}

void MainMenuController::PreviousBoat()
{
    click();
    for (const Handle<SceneNode>& button : JetSki_BuyButton) setNodeActive(button, false);
    // Mirror of NextBoat: from 1, or anything lower, it wraps to save::kJetSkiCount.
    BoatSelected = BoatSelected <= 1 ? save::kJetSkiCount : BoatSelected - 1;
    DisplaySelectedBoat();
}

void MainMenuController::DisplaySelectedBoat()
{
    const std::int32_t n = BoatSelected;
    if (SceneNode* shown = model(n)) {
        shown->setActive(true);
        setFollowTarget(shown);
    } else {
        engine().log().writef("DisplaySelectedBoat: the showroom has no model for jet ski {}", n);
    }

    KeyValueStore& store = engine().store();
    // Ownership is read from the store on each call, so callers must write a purchase before
    // calling this.
    const bool owned = save::isJetSkiOwned(store, n);
    if (SceneNode* buy = buyButton(n)) buy->setActive(!owned);
    if (ButtonWidget* go = GoButton.get()) go->setInteractable(owned);
    if (ButtonWidget* ride = RideButton.get()) ride->setInteractable(owned);
    if (ShowroomCard* card = showroomCard.get()) card->show(n, facts_ ? &*facts_ : nullptr);
    // Only what the player owns can be ridden, so only that becomes the selection.
    if (owned) save::write(store, save::kSelectedBoat, n);
    if (ImageWidget* lock = Lock.get()) lock->setEnabled(!owned);
    // Has to come after the buy button was set above: for jet ski 1 it overrides that result, so
    // number 1 never offers a purchase.
    if (SceneNode* first = buyButton(1)) first->setActive(false);
}

// Buys whichever jet ski is in BoatSelected; the caller supplies only the price.
void MainMenuController::BuyJetSki(int price)
{
    click();
    if (price < 0) {
        engine().log().writef("BuyJetSki refused: a price of {} coins is negative", price);
        return;
    }
    // An exact match is enough: 500 coins buy at a price of 500 and leave 0.
    if (EarnedCoins < price) {
        setNodeActive(NotEnoughCoins, true);
        setNodeActive(JetSkiSelectionButtons, false);
        return;
    }
    KeyValueStore& store = engine().store();
    // Stored before the redisplay, which reads it back to hide the buy button, enable the go and
    // ride buttons and save the new selection.
    save::write(store, save::JetSkiKey(BoatSelected), save::kJetSkiOwned);
    DisplaySelectedBoat();
    save::write(store, save::kEarnedCoins, EarnedCoins - price);
    EarnedCoins = save::readCoins(store, engine().log());
    showCoins();
}

void MainMenuController::CloseNotEnoughCoins()
{
    click();
    setNodeActive(NotEnoughCoins, false);
    setNodeActive(JetSkiSelectionButtons, true);
}

} // namespace wf
