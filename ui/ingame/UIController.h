#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <string>
#include <string_view>
#include <vector>

namespace wf {

class GameController;
class ImageWidget;
class SceneNode;
class TextLabel;
class TweenPanel;

/// The panels and labels of the gameplay scene, and the ways out of it.
///
/// When it first runs it starts "IntroPanel" (the fade lifts after 0.5 s, the brief opens 1 s
/// later). Pausing freezes time (scale 0), hides the display, opens the pause panel and asks
/// for the `Pause` interstitial; resuming always sets the scale back to 1. The gameplay
/// controller starts "LevelCompletePanel" and "LevelFailedPanel" (with the reason) by name;
/// they wait in scaled time, so a paused game holds them, and each ends with its interstitial
/// requests and a progression report. Restart reloads the scene and the two exits load scene 0
/// after waits of real time, so they work from the pause panel too; the exits first set the
/// front end's hand-over values (MenuHandOver).
///
/// Every sequence belongs to this component and ends with the scene. Missing panels or labels
/// are skipped; interstitials go through AdsManager::Instance and are skipped without one.
class UIController : public ScriptComponent {
public:
    static void describe(TypeBuilder<UIController>& t);

    /// Waits, in seconds: scaled for the intro and the level ends, real for the exits.
    static constexpr float kIntroFadeDelay = 0.5f;
    static constexpr float kIntroBriefDelay = 1.0f;
    static constexpr float kEndPanelDelay = 2.0f;
    static constexpr float kCompleteAdDelay = 0.5f;
    static constexpr float kFailAdDelay = 1.0f;
    static constexpr float kRestartDelay = 1.0f;
    static constexpr float kExitDelay = 2.0f;
    /// Build index of the front end.
    static constexpr int kFrontEndScene = 0;

    /// Its LevelNo goes into the pause report.
    Handle<GameController> gm;
    /// Full-screen fade; starts open (black) in scene data.
    Handle<TweenPanel> fadePanel;
    /// Completion panel (carries a TweenPanel); shows `levelRewardText`.
    Handle<SceneNode> LevelComplete;
    /// Failure panel (carries a TweenPanel); shows `levelFailedText`.
    Handle<SceneNode> LevelFailed;
    /// The failure reason.
    Handle<TextLabel> levelFailedText;
    /// Nothing reads it; kept for scene data.
    std::string LevelFailedReason;
    /// Root of the heads-up display; hidden while paused, on completion and failure, and by
    /// the action camera.
    Handle<SceneNode> InGame;
    /// Pause panel (carries a TweenPanel).
    Handle<SceneNode> PausePanel;
    /// Level brief panel (carries a TweenPanel).
    Handle<SceneNode> BriefPanel;
    /// Brief text, written by the level.
    Handle<TextLabel> levelBriefText;
    /// Coins paid by the completion ("250 COINS"), written by the gameplay controller.
    Handle<TextLabel> levelRewardText;
    /// The on-screen driving controls; the back key hides them while its question is open.
    Handle<SceneNode> ControlsUI;
    /// Countdown label; its object stays hidden until the level starts.
    Handle<TextLabel> timerText;
    /// Checkpoints taken out of the chain ("2 / 5").
    Handle<TextLabel> CheckPoints;
    /// Hint for the next checkpoint.
    Handle<TextLabel> hintText;
    /// Stunts done out of the required ones; its object is hidden on levels without stunts.
    Handle<TextLabel> stuntCountText;
    /// Health bar; the jet ski sets its fill to health / maximum health.
    Handle<ImageWidget> healthFiller;
    /// Flip control, hidden in scene data; jet skis with the stunt feature show it.
    Handle<SceneNode> BF_button;
    /// Flash overlay, toggled by the action camera.
    Handle<TweenPanel> ActionFlash;
    /// Letterbox bars; the action camera toggles entries 0 and 1.
    std::vector<Handle<TweenPanel>> ActionBars;

    void onStart() override;

    /// Pause (true) or resume (false).
    void GamePause(bool val);
    /// Starts "RestartFade" and reports the level's progression as "Restart".
    void RestartLevel();
    /// Counts a return, sets the main-menu entry and leaves through "GoToMMAnim".
    void GoToMM();
    /// Counts a return, sets the showroom entry, leaves through "GoToNextlevel" and reports
    /// the level's progression as "Next".
    void Nextlevel();
    /// Leaves through "start_MMAnim" with the entry flags as they stand.
    void starting_MainManu();

    /// 0.5 s, fade lifts; 1 s, brief opens (scaled time).
    TimedSequence IntroPanel();
    /// Hides the display; 2 s, completion panel; 0.5 s, two `Complete` interstitials and the
    /// "Completed" report (scaled time).
    TimedSequence LevelCompletePanel();
    /// Hides the display and shows the reason `s`; 2 s, failure panel; 1 s, one `Fail`
    /// interstitial and the "Failed" report (scaled time).
    TimedSequence LevelFailedPanel(std::string_view s);
    /// Fade; 1 s of real time; reload of the current scene.
    TimedSequence RestartFade();
    /// Fade; 2 s of real time; scene 0.
    TimedSequence GoToMMAnim();
    /// Fade; 2 s of real time; scene 0.
    TimedSequence GoToNextlevel();
    /// 2 s of real time; scene 0, no fade.
    TimedSequence start_MMAnim();

private:
    void toggleFade() const;
};

} // namespace wf
