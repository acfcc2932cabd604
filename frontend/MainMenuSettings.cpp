// Settings, the rating prompt and the outside links of MainMenuController.

#include "frontend/MainMenuController.h"

#include "analytics/EventCatalogue.h"
#include "frontend/FrontendSettings.h"
#include "platform/ads/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/TweenPanel.h"
#include "save/ProgressKeys.h"

namespace wf {

void MainMenuController::Settings()
{
    // One button both opens and closes the panel, because the call flips it.
    if (TweenPanel* panel = SettingsPanel.get()) panel->toggle();
}

void MainMenuController::LowQ()
{
    // The choice goes to the store at once, and the next set-up reads it from there. The button of
    // the active quality is disabled, so exactly the other one can be pressed.
    save::write(engine().store(), save::kGraphics, 0);
    if (ButtonWidget* b = lowQ.get()) b->setInteractable(false);
    if (ButtonWidget* b = highQ.get()) b->setInteractable(true);
}

void MainMenuController::HighQ()
{
    // The mirror of LowQ: any change to the stored key or to the button states has to be made in
    // both.
    save::write(engine().store(), save::kGraphics, 1);
    if (ButtonWidget* b = lowQ.get()) b->setInteractable(true);
    if (ButtonWidget* b = highQ.get()) b->setInteractable(false);
}

// ---------------------------------------------------------------- rating prompt

void MainMenuController::ratingPromptCheck()
{
    // A count of 0 needs its own test, because 0 % 4 is also 0. Counts 4 and 8 open the prompt and
    // 5 does not; once kRate holds 1, no count does.
    if (enjoyingPannelNumber != 0 && enjoyingPannelNumber % kRatingEvery == 0 &&
        save::read(engine().store(), save::kRate) != 1) {
        setNodeActive(enjoyingPanel, true);
    }
}

void MainMenuController::Star_Rate_Work(int value)
{
    // No star (0) is a rating too: it lights nothing and leads to the feedback panel.
    const auto stars = static_cast<int>(star_Img.size());
    // With 5 star images, 0 to 5 pass. The check also keeps the lighting loop below inside
    // star_Img.
    if (value < 0 || value > stars) {
        engine().log().writef("Star_Rate_Work refused: {} stars is outside 0..{}", value, stars);
        return;
    }
    // All stars go dark first, so changing from 5 to 2 leaves only the first two lit.
    for (const Handle<SceneNode>& star : star_Img) setNodeActive(star, false);
    for (int i = 0; i < value; ++i) setNodeActive(star_Img[static_cast<std::size_t>(i)], true);
    analytics::ratingInGame(engine().analytics(), value);
    // 4 stars lead to the thank-you panel and 3 to the feedback panel. Both names must match the
    // operations registered in describe.
    startSequence(value >= 4 ? "waitthannku" : "waitfeedpanel");
}

TimedSequence MainMenuController::waitthannku()
{
    // The pause leaves the lit stars visible for a moment before the prompt is replaced.
    co_await wait::seconds(1.0f);
    setNodeActive(thankuPanel, true);
    setNodeActive(enjoyingPanel, false);
}

TimedSequence MainMenuController::waitfeedpanel()
{
    co_await wait::seconds(1.0f);
    setNodeActive(feedpanel, true);
    setNodeActive(enjoyingPanel, false);
    // Marks the player as having rated, so ratingPromptCheck does not open the prompt again after
    // a low rating.
    save::write(engine().store(), save::kRate, 1);
}

void MainMenuController::RatingSTar()
{
    click();
    setNodeActive(enjoyingPanel, false);
    setNodeActive(feedpanel, false);
    openAddress("store page", FrontendSettings::shared().storePage);
    analytics::agreesToRateOnStore(engine().analytics());
    // The same mark as after a low rating: agreeing to rate also ends the prompts.
    save::write(engine().store(), save::kRate, 1);
}

void MainMenuController::notNowRating()
{
    // kRate is not written here, so a player who declines directly from the prompt is asked again
    // at a later multiple of kRatingEvery.
    setNodeActive(enjoyingPanel, false);
    setNodeActive(feedpanel, false);
    analytics::notAgreesToRateOnStore(engine().analytics());
}

void MainMenuController::CloseThankYouPanel()
{
    click();
    setNodeActive(thankuPanel, false);
}

void MainMenuController::CloseFeedbackPanel()
{
    click();
    setNodeActive(feedpanel, false);
}

// ---------------------------------------------------------------- links

void MainMenuController::More()
{
    click();
    openAddress("developer page", FrontendSettings::shared().developerPage);
}

void MainMenuController::Rate()
{
    click();
    // Opens the same page as RatingSTar but leaves kRate alone, so using this link does not stop
    // the rating prompt.
    openAddress("store page", FrontendSettings::shared().storePage);
}

void MainMenuController::OpenCross(std::string url)
{
    click();
    // The settings are asked first, so a text that matches a page name is never taken as an
    // address.
    if (auto named = FrontendSettings::shared().crossPromotionAddress(url)) {
        openAddress("cross-promotion page", *named);
    } else {
        // Not a page of the settings: the button passed the address itself.
        openAddress("cross-promotion page", url);
    }
}

void MainMenuController::PrivacyPolicy()
{
    click();
    // One address serves the consent dialog and the menu: the one of the ad settings.
    const AdNetworks* ads = AdNetworks::find(engine());
    // Without AdNetworks the address is empty, and openAddress then logs that none is set.
    openAddress("privacy policy", ads ? std::string_view(ads->settings().privacyPolicy) : std::string_view());
}

} // namespace wf
