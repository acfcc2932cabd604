#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <string>

namespace wf {

class GameController;
class SceneNode;
class TextLabel;

/// The panels and labels of the gameplay scene. The level writes the heads-up labels; the
/// gameplay controller starts the end-of-level sequences by name ("LevelCompletePanel",
/// "LevelFailedPanel" with the reason), which wait in scaled time, so a paused game holds them.
class UIController : public ScriptComponent {
public:
    static void describe(TypeBuilder<UIController>& t);

    Handle<GameController> gm;
    /// Completion panel (carries a TweenPanel); shows `levelRewardText`.
    Handle<SceneNode> LevelComplete;
    /// Failure panel (carries a TweenPanel); shows `levelFailedText`.
    Handle<SceneNode> LevelFailed;
    /// The failure reason.
    Handle<TextLabel> levelFailedText;
    /// Root of the heads-up display; hidden when the level ends.
    Handle<SceneNode> InGame;
    /// Brief text.
    Handle<TextLabel> levelBriefText;
    /// Coins paid by the completion ("250 COINS").
    Handle<TextLabel> levelRewardText;
    /// Countdown label; its object stays hidden until the level starts.
    Handle<TextLabel> timerText;
    /// Checkpoints taken out of the chain ("2 / 5").
    Handle<TextLabel> CheckPoints;
    /// Hint for the next checkpoint.
    Handle<TextLabel> hintText;
    /// Stunts done out of the required ones; its object is hidden on levels without stunts.
    Handle<TextLabel> stuntCountText;

    /// Hides the display, waits 2 s of scaled time, opens the completion panel and 0.5 s later
    /// reports the level's progression as "Completed".
    TimedSequence LevelCompletePanel();
    /// Hides the display and writes the reason `s`, waits 2 s of scaled time, opens the failure
    /// panel and 1 s later reports the level's progression as "Failed".
    TimedSequence LevelFailedPanel(std::string s);
};

} // namespace wf
