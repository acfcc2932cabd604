#pragma once

#include "frontend/GameplayFacts.h"
#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "ui/ingame/MenuHandOver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wf {

class ButtonWidget;
class Camera;
class ImageWidget;
class PlayUIAnim;
class SceneNode;
class ShowroomCard;
class TextLabel;
class TweenPanel;

/// The front-end controller, on the menu root "Mainmenu" of scene 0. It owns the main menu
/// (MMPanel), level selection (LSPanel) and the jet-ski showroom (BSPanel) and moves between
/// them with timed sequences that fade out over FadePanel, wait 1 s of scaled time, swap the
/// panels and fade back in. Nothing blocks the buttons while a transition runs: a second press
/// starts a second sequence whose steps interleave with the first.
///
/// Set-up runs when the script first runs (Mainmenu is activated by the splash script):
/// it reads "LevelsUnlocked", "EarnedCoins" and "Graphics", fades in, plays the main-menu
/// items in, opens the first levels, owns jet ski 1, binds the buy buttons to BuyJetSki with
/// the prices of the front-end settings, asks for the `Mainmenu` interstitial and reports
/// "MainMenu Splash". A rewarded video watched to the end while level selection is shown opens
/// one more level (UnlockLevel_OnRewardedVideo), once per video.
///
/// The hand-over values (JSselection, isLS, enjoyingPannelNumber) come from MenuHandOver: they
/// tell the next start of scene 0 how the player left the gameplay scene.
class MainMenuController : public ScriptComponent, public MenuHandOver {
public:
    static void describe(TypeBuilder<MainMenuController>& t);

    /// Seconds of each fade wait; the loading panel shows for kLoadingSeconds more.
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kLoadingSeconds = 3.0f;
    /// The rating prompt opens on returns whose count is a multiple of this.
    static constexpr std::int32_t kRatingEvery = 4;
    /// Build index of the gameplay scene.
    static constexpr int kGameplayScene = 1;

    // Fields, as in scene data.
    std::int32_t LevelsUnlocked = 1;
    std::int32_t EarnedCoins = 0;
    std::int32_t LevelNo = 1;
    /// 1-based number of the jet ski on display.
    std::int32_t BoatSelected = 1;
    /// Level buttons; entry N-1 is level N.
    std::vector<Handle<ButtonWidget>> allLevels;
    /// Showroom models; entry N-1 is jet ski N.
    std::vector<Handle<SceneNode>> allJetSki;
    Handle<TweenPanel> FadePanel;
    /// The loading panel shown before the gameplay scene loads; its hintLoading (if any) starts
    /// rotating when it is shown.
    Handle<SceneNode> loading;
    /// The menu camera; its node carries the AutoFollowCamera that follows the displayed model.
    Handle<Camera> MMCam;
    std::vector<Handle<PlayUIAnim>> MMItems;
    Handle<SceneNode> MMPanel;
    Handle<SceneNode> LSPanel;
    Handle<SceneNode> BSPanel;
    /// Buy buttons; entry N-1 belongs to jet ski N.
    std::vector<Handle<SceneNode>> JetSki_BuyButton;
    Handle<ButtonWidget> GoButton;
    /// The showroom's button straight into the stored level; like GoButton, pressable only
    /// while the displayed jet ski is owned.
    Handle<ButtonWidget> RideButton;
    /// Name and figures of the displayed jet ski.
    Handle<ShowroomCard> showroomCard;
    Handle<SceneNode> JetSkiSelectionButtons;
    Handle<TextLabel> earnedCoinsText;
    Handle<SceneNode> NotEnoughCoins;
    Handle<ImageWidget> Lock;
    Handle<TweenPanel> SettingsPanel;
    Handle<ButtonWidget> lowQ;
    Handle<ButtonWidget> highQ;
    std::int32_t graphicsQuality = 1;
    Handle<SceneNode> enjoyingPanel;
    /// The rating prompt's star images, in star order.
    std::vector<Handle<SceneNode>> star_Img;
    Handle<SceneNode> thankuPanel;
    Handle<SceneNode> feedpanel;

    void onStart() override;

    // Navigation (MainMenuController.cpp).
    void PlayButton();
    void GoToBS();
    void BackToMM();
    void BackToMainManu();
    void GoToLevelSelection();
    void back_LevelToBS();
    void StartRace();
    /// Opens the exit question of the scene's BackButton.
    void Exit();

    // Transitions (MainMenuTransitions.cpp), all in scaled time.
    TimedSequence MMToBS_Transition();
    TimedSequence BS_to_levelSelection_Transition();
    TimedSequence Back_LSToBS_Transition();
    TimedSequence BSToMM();
    TimedSequence LSToMM();
    /// 1 s fade, 3 s loading panel, 1 s fade, then the gameplay scene loads.
    TimedSequence StartRaceTransition();
    TimedSequence MMToBS();

    // Level selection (MainMenuLevels.cpp).
    void CheckLevels();
    /// Stores the level, asks for the `Loading2` interstitial and loads the gameplay scene.
    /// A level outside 1..number of level buttons is refused with a log line.
    void LevelSelect(int levelno);
    void UnlockLevel_OnRewardedVideo();
    void LoadDirectLevel(int val);
    /// Level selection is the screen the player sees (LSPanel is up and nothing covers it).
    [[nodiscard]] bool levelSelectionShown() const;

    /// The camera side of every way into the showroom: enables MMCam, shows the model of jet
    /// ski 1 and lets the camera follow its target.
    void showShowroomCamera();

    // Showroom (MainMenuShowroom.cpp).
    void NextBoat();
    void PreviousBoat();
    void DisplaySelectedBoat();
    /// Buys the displayed jet ski for `price` coins, or shows NotEnoughCoins. A negative price
    /// is refused with a log line.
    void BuyJetSki(int price);
    /// The not-enough-coins panel's close button: hides it, brings the selection buttons back.
    void CloseNotEnoughCoins();

    // Settings, rating prompt and links (MainMenuSettings.cpp).
    void Settings();
    void LowQ();
    void HighQ();
    /// `value` stars, 0 (none lit) to the number of star images; anything else is refused with
    /// a log line.
    void Star_Rate_Work(int value);
    TimedSequence waitthannku();
    TimedSequence waitfeedpanel();
    void RatingSTar();
    void notNowRating();
    void CloseThankYouPanel();
    void CloseFeedbackPanel();
    void More();
    void Rate();
    /// Opens a cross-promotion page: `url` is an address, or the name of a page of the
    /// front-end settings.
    void OpenCross(std::string url);
    void PrivacyPolicy();

private:
    static void setNodeActive(const Handle<SceneNode>& node, bool active);
    void click();
    void toggleFade();
    /// Arranges, for each main-menu item, one PlayAnim after that item's own delay.
    void scheduleMenuItems();
    TimedSequence playItemLater(Handle<PlayUIAnim> item, float delay);
    void setFollowTarget(SceneNode* target);
    void setFollowEnabled(bool enabled);
    void showCoins();
    void bindBuyButtons();
    void listenForRewards();
    void ratingPromptCheck();
    void openAddress(std::string_view what, std::string_view address);
    [[nodiscard]] SceneNode* model(std::int32_t number) const;
    [[nodiscard]] SceneNode* buyButton(std::int32_t number) const;
    /// Each level tile's "Reward/Amount" label: what completing that level pays now.
    void showLevelRewards();

    /// The jet skis and levels of the gameplay scene, read at set-up.
    std::optional<GameplayFacts> facts_;
};

} // namespace wf
