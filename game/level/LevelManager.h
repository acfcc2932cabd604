#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class GameController;
class ImageWidget;
class SceneNode;
class TextLabel;
class UIController;

/// One level of the gameplay scene: inactive in scene data until the gameplay controller
/// activates the chosen one. It fills the heads-up labels, counts checkpoints and stunts,
/// decides the level at its last checkpoint and runs the countdown, a sequence named
/// kCountdownName that ticks once a second of scaled time (so it holds while paused).
class LevelManager : public ScriptComponent {
public:
    static void describe(TypeBuilder<LevelManager>& t);

    static constexpr std::string_view kCountdownName = "PasengerTimeCo";
    static constexpr std::string_view kStuntsMissing =
        "You did not perform all the stunts. Use arrow keys to perform 360 flips";
    static constexpr std::string_view kOutOfTime = "You ran out of time ! Try Again ... ";

    /// Where the jet ski starts (position and rotation).
    Handle<SceneNode> SpawnPosition;
    bool isStraight = false;
    /// Checkpoints in the chain that starts at "CheckPoint_1".
    std::int32_t TotalCheckPoint = 0;
    /// Checkpoints taken so far.
    std::int32_t currentCheckPoint = 0;
    /// Stunts the level requires; 0 for none.
    std::int32_t stuntTotal = 0;
    /// Stunts done so far; never above stuntTotal.
    std::int32_t stuntCurrent = 0;
    /// Jet-ski model (1-based) recommended for this level.
    std::int32_t RecommendedJetSki = 1;
    /// The recommendation panel (carries a TweenPanel).
    Handle<SceneNode> RecommendedPanel;
    Handle<ImageWidget> RecommendedImage;
    /// Sprite of the recommended jet ski.
    std::string recommendedSprite;
    /// Entry i is the hint shown after i checkpoints: TotalCheckPoint + 1 entries.
    std::vector<std::string> checkPointTask;
    std::string levelBrief;
    /// Coins paid by the first completion.
    std::int32_t LevelRewardCoins = 0;
    Handle<UIController> uic;
    Handle<GameController> gc;
    /// Seconds the countdown allows.
    std::int32_t TimeToDrop = 0;
    bool b = false;
    /// Start actions, run by StartRace().
    SceneEvent GameStartEvents;
    /// Set by StartRace().
    bool isStarted = false;
    bool hasCutscene = false;
    /// Countdown seconds that must be left at completion for three and for two stars (any
    /// completion earns one). Below 0: half and a quarter of TimeToDrop.
    std::int32_t ThreeStarsTimeLeft = -1;
    std::int32_t TwoStarsTimeLeft = -1;

    /// Level setup: the labels, the stunt label's visibility and the recommendation panel.
    void onStart() override;

    /// Runs the start actions and starts a countdown (a second call starts a second one).
    void StartRace();
    /// Counts a checkpoint; at the last one completes the level if every stunt is done and
    /// fails it otherwise, and stops the jet ski's engine either way.
    void CheckPointTaken();
    void UpdateCheckPointText();
    /// Counts a stunt while fewer than stuntTotal are done; extra stunts are ignored.
    void StuntDone();
    /// Shows the countdown label and starts the countdown.
    void StartPasengerTimer();
    /// The countdown: once a second counts down and rewrites the label; one tick past the
    /// allowed time fails the level. Stopped by name when the level ends.
    TimedSequence PasengerTimeCo();
    /// After 1 s of real time, toggles the recommendation panel.
    TimedSequence ShowRecommendation();
    /// Whole seconds the countdown has left (below 0 once it ran out).
    [[nodiscard]] std::int32_t secondsLeft() const { return TimeToDrop - _f_timerofpassenger_; }

    /// Scaled game time at which the first countdown started, or a negative value before.
    [[nodiscard]] double raceStartTime() const { return raceStartTime_; }
    /// Countdown time used so far, in hundredths of a second; 0 before the start.
    [[nodiscard]] std::int32_t raceTime() const;
    /// Stars (1 to 3) for a completion after `timeUsed` hundredths of this level's countdown.
    [[nodiscard]] std::int32_t starsFor(std::int32_t timeUsed) const;
    /// The rule behind starsFor, all in hundredths.
    [[nodiscard]] static std::int32_t starsForTimeLeft(std::int32_t timeLeft, std::int32_t twoStars,
                                                       std::int32_t threeStars);

private:
    [[nodiscard]] std::string_view taskAt(std::int32_t taken) const;
    void setLabel(const Handle<TextLabel>& label, std::string_view text) const;
    void toggleRecommendation() const;
    void stopRiderEngine() const;

    std::int32_t _f_timerofpassenger_ = 0;
    double raceStartTime_ = -1.0;
};

} // namespace wf
