#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <string_view>

namespace wf {

class GameController;
class SceneNode;

/// The device's back key in every scene, and the exit question it opens.
///
/// One object for the whole run: the first BackButton to run becomes `instance` and is kept
/// across scene loads (its root with it, so `PanelBg` must sit in its own hierarchy); a copy
/// that a later scene brings destroys its object at once when it first runs.
///
/// The back key (Escape), or the main menu's exit button through EscapePressed(), freezes
/// time, hides the driving controls of a gameplay scene (found through the active object named
/// "GameManager"), opens `PanelBg` and, one frame later, asks for the `AppExit` interstitial.
/// Back presses are ignored while the question is open. "Yes" quits. "No" closes the panel at
/// once and lets the key work again, then after 1 s of real time sets the time scale to 1 and
/// shows the controls again; that second runs on even if the question is opened again in it.
class BackButton : public ScriptComponent {
public:
    static void describe(TypeBuilder<BackButton>& t);

    static constexpr std::string_view kGameManagerName = "GameManager";
    static constexpr std::string_view kExitAdsLog = "Exit Ads";
    /// Real seconds between "No" and the game running again.
    static constexpr float kCloseSeconds = 1.0f;

    /// The live instance; tests as false when there is none.
    static Handle<BackButton> instance;

    /// The exit-confirmation panel (carries a TweenPanel), in this object's hierarchy.
    Handle<SceneNode> PanelBg;

    void onStart() override;
    void onFrame() override;

    /// Opens the question (the back key, the main menu's exit button).
    void EscapePressed();
    /// Quits the application; nothing is stored on the way.
    void Btn_Yes();
    /// Closes the question through ClosePanel().
    void Btn_No();

    /// One frame later: logs "Exit Ads" and asks for the `AppExit` interstitial.
    TimedSequence ExitButtonAd();
    /// Closes the panel; after 1 s of real time the game runs again.
    TimedSequence ClosePanel();

    /// The question is open.
    [[nodiscard]] bool panelShowed() const { return PanelShowed_; }
    /// The gameplay controller found when the question last opened; not live once its scene
    /// is gone.
    [[nodiscard]] const Handle<GameController>& gm() const { return gm_; }

private:
    void setControls(bool visible) const;

    bool PanelShowed_ = false;
    Handle<GameController> gm_;
};

} // namespace wf
