/*
 * Sets up the main menu from the stored progress and turns button presses into timed transitions
 * between its screens. Set-up reads the store into the working fields, fades in, schedules the
 * item animations, reads the gameplay facts and only then opens the level buttons, whose reward
 * labels need those facts. Navigation handlers return at once: they start a sequence by its
 * registered name, and the sequence does the panel work over later frames. Small helpers resolve
 * handles and numbers and pass over whatever is not there, so a scene with some fields unset still
 * runs.
 */
#include "frontend/MainMenuController.h"

#include "ads/AdTypes.h"
#include "ads/AdsManager.h"
#include "analytics/EventCatalogue.h"
#include "frontend/FrontendSettings.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/ShowroomCard.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Browser.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "save/ProgressKeys.h"
#include "ui/ingame/BackButton.h"

#include <nlohmann/json.hpp>

namespace wf {

// Registers fields and operations under text names. The strings given to startSequence and to the
// buy buttons' click binding are the same names, so renaming an operation here means changing
// those strings too; the compiler does not check that they agree.
void MainMenuController::describe(TypeBuilder<MainMenuController>& t)
{
    t.field("LevelsUnlocked", &MainMenuController::LevelsUnlocked)
        .field("EarnedCoins", &MainMenuController::EarnedCoins)
        .field("LevelNo", &MainMenuController::LevelNo)
        .field("BoatSelected", &MainMenuController::BoatSelected)
        .field("allLevels", &MainMenuController::allLevels)
        .field("allJetSki", &MainMenuController::allJetSki)
        .field("FadePanel", &MainMenuController::FadePanel)
        .field("loading", &MainMenuController::loading)
        .field("MMCam", &MainMenuController::MMCam)
        .field("MMItems", &MainMenuController::MMItems)
        .field("MMPanel", &MainMenuController::MMPanel)
        .field("LSPanel", &MainMenuController::LSPanel)
        .field("BSPanel", &MainMenuController::BSPanel)
        .field("JetSki_BuyButton", &MainMenuController::JetSki_BuyButton)
        .field("GoButton", &MainMenuController::GoButton)
        .field("RideButton", &MainMenuController::RideButton)
        .field("showroomCard", &MainMenuController::showroomCard)
        .field("JetSkiSelectionButtons", &MainMenuController::JetSkiSelectionButtons)
        .field("earnedCoinsText", &MainMenuController::earnedCoinsText)
        .field("NotEnoughCoins", &MainMenuController::NotEnoughCoins)
        .field("Lock", &MainMenuController::Lock)
        .field("SettingsPanel", &MainMenuController::SettingsPanel)
        .field("lowQ", &MainMenuController::lowQ)
        .field("highQ", &MainMenuController::highQ)
        .field("graphicsQuality", &MainMenuController::graphicsQuality)
        .field("enjoyingPanel", &MainMenuController::enjoyingPanel)
        .field("star_Img", &MainMenuController::star_Img)
        .field("thankuPanel", &MainMenuController::thankuPanel)
        .field("feedpanel", &MainMenuController::feedpanel)
        // Navigation.
        .operation("PlayButton", &MainMenuController::PlayButton)
        .operation("GoToBS", &MainMenuController::GoToBS)
        .operation("BackToMM", &MainMenuController::BackToMM)
        .operation("BackToMainManu", &MainMenuController::BackToMainManu)
        .operation("GoToLevelSelection", &MainMenuController::GoToLevelSelection)
        .operation("back_LevelToBS", &MainMenuController::back_LevelToBS)
        .operation("StartRace", &MainMenuController::StartRace)
        .operation("Exit", &MainMenuController::Exit)
        .operation("MMToBS_Transition", &MainMenuController::MMToBS_Transition)
        .operation("BS_to_levelSelection_Transition", &MainMenuController::BS_to_levelSelection_Transition)
        .operation("Back_LSToBS_Transition", &MainMenuController::Back_LSToBS_Transition)
        .operation("BSToMM", &MainMenuController::BSToMM)
        .operation("LSToMM", &MainMenuController::LSToMM)
        .operation("StartRaceTransition", &MainMenuController::StartRaceTransition)
        .operation("MMToBS", &MainMenuController::MMToBS)
        // Level selection.
        .operation("CheckLevels", &MainMenuController::CheckLevels)
        .operation("LevelSelect", &MainMenuController::LevelSelect)
        .operation("UnlockLevel_OnRewardedVideo", &MainMenuController::UnlockLevel_OnRewardedVideo)
        .operation("LoadDirectLevel", &MainMenuController::LoadDirectLevel)
        // Showroom.
        .operation("NextBoat", &MainMenuController::NextBoat)
        .operation("PreviousBoat", &MainMenuController::PreviousBoat)
        .operation("DisplaySelectedBoat", &MainMenuController::DisplaySelectedBoat)
        .operation("BuyJetSki", &MainMenuController::BuyJetSki)
        .operation("CloseNotEnoughCoins", &MainMenuController::CloseNotEnoughCoins)
        // Settings, rating prompt and links.
        .operation("Settings", &MainMenuController::Settings)
        .operation("LowQ", &MainMenuController::LowQ)
        .operation("HighQ", &MainMenuController::HighQ)
        .operation("Star_Rate_Work", &MainMenuController::Star_Rate_Work)
        .operation("waitthannku", &MainMenuController::waitthannku)
        .operation("waitfeedpanel", &MainMenuController::waitfeedpanel)
        .operation("RatingSTar", &MainMenuController::RatingSTar)
        .operation("notNowRating", &MainMenuController::notNowRating)
        .operation("CloseThankYouPanel", &MainMenuController::CloseThankYouPanel)
        .operation("CloseFeedbackPanel", &MainMenuController::CloseFeedbackPanel)
        .operation("More", &MainMenuController::More)
        .operation("Rate", &MainMenuController::Rate)
        .operation("OpenCross", &MainMenuController::OpenCross)
        .operation("PrivacyPolicy", &MainMenuController::PrivacyPolicy)
        // `get` shows the hand-over values next to the working state.
        .describedAs([](const MainMenuController& c) {
            // The first three values are static members inherited from MenuHandOver, which is why
            // they are read without `c` and outlast any one controller. The rest belong to the
            // instance.
            return nlohmann::json{{"JSselection", JSselection},
                                  {"isLS", isLS},
                                  {"enjoyingPannelNumber", enjoyingPannelNumber},
                                  {"LevelsUnlocked", c.LevelsUnlocked},
                                  {"EarnedCoins", c.EarnedCoins},
                                  {"LevelNo", c.LevelNo},
                                  {"BoatSelected", c.BoatSelected}};
        });
}

// ---------------------------------------------------------------- set-up

void MainMenuController::onStart()
{
    Engine& e = engine();
    KeyValueStore& store = e.store();
    // The transitions and item delays wait in scaled time, so a scale left at 0 by earlier play
    // would keep them from ever finishing.
    e.time().setTimeScale(1.0f);

    // A hand-edited count beyond the buttons must not index past them.
    const auto levelCount = static_cast<std::int32_t>(allLevels.size());
    LevelsUnlocked = save::readClamped(store, save::kLevelsUnlocked, levelCount, e.log());
    EarnedCoins = save::readCoins(store, e.log());
    showCoins();

    // Another stored value stays as it is and leaves both buttons alone.
    const std::int32_t storedGraphics = save::read(store, save::kGraphics);
    graphicsQuality = save::checkGraphics(storedGraphics, e.log());
    // The branch tests the raw stored number, not the checked one. LowQ and HighQ write back the
    // same number that selected them, so here their real effect is to set which of the two buttons
    // can be pressed.
    if (storedGraphics == 0) {
        LowQ();
    } else if (storedGraphics == 1) {
        HighQ();
    }

    toggleFade();

    // isLS is a one-time request: it puts the main menu up in place of level selection and is
    // cleared, so the next start does not repeat it. Both branches schedule the menu items.
    if (isLS) {
        setNodeActive(MMPanel, true);
        setNodeActive(LSPanel, false);
        scheduleMenuItems();
        isLS = false;
    } else {
        scheduleMenuItems();
    }

    if (JSselection) {
        ratingPromptCheck();
        scheduleMenuItems();
    }

    // Must come before CheckLevels, which ends by filling the reward labels from facts_. When the
    // read gives nothing, set-up goes on and the reward nodes are hidden instead.
    facts_ = GameplayFacts::read(e, kGameplayScene);
    CheckLevels();

    // Written on every start, so that even an empty store has one jet ski the player can ride.
    save::setJetSkiOwned(store, 1);
    bindBuyButtons();
    listenForRewards();

    // Set-up does not depend on ads: without a manager the request is skipped and the menu works
    // as usual.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(static_cast<int>(AdScene::Mainmenu));
    analytics::mainMenuSplash(e.analytics());
}

// Gives each buy button its price twice, as the argument of its click and as text. The price is
// copied at binding, so a later change in the settings would not reach buttons already bound.
void MainMenuController::bindBuyButtons()
{
    const FrontendSettings& settings = FrontendSettings::shared();
    if (!settings.loaded) {
        engine().log().write("Front-end settings are not loaded: the buy buttons have no price");
        return;
    }
    for (std::size_t i = 0; i < JetSki_BuyButton.size(); ++i) {
        SceneNode* node = JetSki_BuyButton[i].get();
        ButtonWidget* button = node ? node->getComponent<ButtonWidget>() : nullptr;
        // Entries count from 0 and jet skis from 1: button entry 2 asks for the price of jet ski
        // 3.
        const auto price = settings.priceOf(static_cast<std::int32_t>(i) + 1);
        // Skips only this entry; the buttons after it keep their own numbers and are still bound.
        if (!button || !price) continue;
        // The target is named by node, operation and component, so BuyJetSki must stay registered
        // in describe. The press hands over the price alone, not the number of the jet ski.
        button->onClick().add(this->node(), "BuyJetSki", Value(*price), "MainMenuController");
        // What the jet ski costs: in the button's "Price" label (beside its coin) when it has
        // one, else in its own label.
        SceneNode* priceNode = node->findChild("Price");
        // For a price of 500 the "Price" label reads "500", while a button's own label reads "BUY
        // 500". The fallback also applies when a "Price" child exists but carries no TextLabel.
        if (auto* label = priceNode ? priceNode->getComponent<TextLabel>() : nullptr) {
            label->setText(std::to_string(*price));
        } else if (auto* own = node->getComponent<TextLabel>()) {
            own->setText(fmt::format("BUY {}", *price));
        }
    }
}

void MainMenuController::listenForRewards()
{
    AdsManager* ads = AdsManager::Instance.get();
    // Listening is arranged only during set-up, so without a manager at that moment this
    // controller hears of no rewards.
    if (!ads) return;
    // The manager hands each watched video over once, however often a network reports it, and
    // forgets this listener when the controller goes with its scene.
    ads->addRewardListener(*this, [this](AdShowId) {
        // The screen is checked when the reward arrives, not when the video was asked for. A
        // reward that arrives while another screen covers level selection opens no level here.
        if (levelSelectionShown()) UnlockLevel_OnRewardedVideo();
    });
}

// ---------------------------------------------------------------- navigation

void MainMenuController::PlayButton()
{
    click();
    // The same sequence as GoToBS; the two differ only in that this press is also reported to
    // analytics.
    startSequence("MMToBS_Transition");
    analytics::playClicked(engine().analytics());
}

void MainMenuController::GoToBS()
{
    click();
    startSequence("MMToBS_Transition");
}

void MainMenuController::BackToMM()
{
    click();
    startSequence("LSToMM");
}

void MainMenuController::BackToMainManu()
{
    // Aims the camera back at the first model before the transition starts, whatever model was on
    // display. With no models the target becomes null.
    setFollowTarget(model(1));
    click();
    startSequence("BSToMM");
}

void MainMenuController::GoToLevelSelection()
{
    click();
    startSequence("BS_to_levelSelection_Transition");
}

void MainMenuController::back_LevelToBS()
{
    click();
    startSequence("Back_LSToBS_Transition");
}

void MainMenuController::StartRace()
{
    // Only starts the countdown to the race: the gameplay scene is loaded at the end of the
    // sequence, not by this call. Unlike the other sequence starters here, it plays no click.
    startSequence("StartRaceTransition");
}

void MainMenuController::Exit()
{
    // The back key survives scene loads, so it may live in the persistent scene.
    if (BackButton* back = engine().findComponent<BackButton>()) {
        back->EscapePressed();
    } else {
        engine().log().write("Exit: there is no BackButton to ask the exit question");
    }
}

// ---------------------------------------------------------------- helpers

void MainMenuController::setNodeActive(const Handle<SceneNode>& node, bool active)
{
    // A handle that resolves to nothing is passed over silently, so callers need no check of their
    // own.
    if (SceneNode* n = node.get()) n->setActive(active);
}

void MainMenuController::click()
{
    if (auto* sound = node().getComponent<SoundSource>()) sound->play();
}

void MainMenuController::toggleFade()
{
    // Flips the panel rather than setting a state, so callers must pair their calls: one to cover
    // the screen and one to clear it. An extra call leaves the fade the wrong way round for the
    // next transition.
    if (TweenPanel* fade = FadePanel.get()) fade->toggle();
}

void MainMenuController::scheduleMenuItems()
{
    // The delayed calls belong to the controller, not to the items: the items sit on MMPanel,
    // which may be hidden (the showroom entry plays them out behind the showroom).
    for (const Handle<PlayUIAnim>& item : MMItems) {
        // Each item gets its own sequence, so delays run side by side: 0.2 s and 0.5 s end at 0.2
        // and 0.5, not at 0.2 and 0.7. The delay is read now, and later changes to it do not
        // count.
        if (PlayUIAnim* anim = item.get()) startSequence(playItemLater(item, anim->delay));
    }
}

// The handle is taken by value because the sequence outlives the loop that started it; a reference
// into MMItems could dangle if the list changed during the wait.
TimedSequence MainMenuController::playItemLater(Handle<PlayUIAnim> item, float delay)
{
    co_await wait::seconds(delay);
    // Resolved again after the wait, since the item may have gone in the meantime.
    if (PlayUIAnim* anim = item.get()) anim->PlayAnim();
}

void MainMenuController::showShowroomCamera()
{
    // Each of the three steps stands alone, so a missing camera does not keep the model from
    // showing. The follow target is not set here, nor are other models hidden; that stays with the
    // callers.
    if (Camera* cam = MMCam.get()) cam->setEnabled(true);
    if (SceneNode* first = model(1)) first->setActive(true);
    setFollowEnabled(true);
}

void MainMenuController::setFollowTarget(SceneNode* target)
{
    Camera* cam = MMCam.get();
    if (!cam) return;
    // The follower is looked up on the camera's own node. A null target is handed on as it is, so
    // model() can be passed in directly.
    if (auto* follow = cam->node().getComponent<AutoFollowCamera>()) follow->setTarget(target);
}

void MainMenuController::setFollowEnabled(bool enabled)
{
    Camera* cam = MMCam.get();
    if (!cam) return;
    if (auto* follow = cam->node().getComponent<AutoFollowCamera>()) follow->setEnabled(enabled);
}

void MainMenuController::showCoins()
{
    // Shows the EarnedCoins field, not the stored value, so it has to be called again after every
    // change of the field.
    if (TextLabel* label = earnedCoinsText.get()) label->setText(std::to_string(EarnedCoins));
}

SceneNode* MainMenuController::model(std::int32_t number) const
{
    // With 4 models, number 1 gives entry 0 and 4 gives entry 3, while 0 and 5 give null. A number
    // in range can still give null when its handle is empty, so callers must check.
    if (number < 1 || number > static_cast<std::int32_t>(allJetSki.size())) return nullptr;
    return allJetSki[static_cast<std::size_t>(number - 1)].get();
}

SceneNode* MainMenuController::buyButton(std::int32_t number) const
{
    // Checked against the button list's own length, so a number that has a model may still have no
    // buy button.
    if (number < 1 || number > static_cast<std::int32_t>(JetSki_BuyButton.size())) return nullptr;
    return JetSki_BuyButton[static_cast<std::size_t>(number - 1)].get();
}

void MainMenuController::openAddress(std::string_view what, std::string_view address)
{
    // An empty address ends in a log line instead of a browser call; `what` serves only to name
    // the link in that line.
    if (address.empty()) {
        engine().log().writef("No address is set for the {}", what);
        return;
    }
    engine().browser().open(address);
}

} // namespace wf
