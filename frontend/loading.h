#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class MainMenuController;
class PlayUIAnim;
class SceneNode;

/// The splash script of scene 0. When its node is created it sets the time scale to 1 and a
/// target of 60 frames per second, then opens the front end one of three ways, from the
/// hand-over values of MainMenuController: on the showroom when JSselection is set, on the
/// main menu without the splash when isLS is set, and otherwise through the splash sequence
/// "st" (4 s of splash and disclaimer, the fade, 2 s more, then the main menu). Whichever way,
/// it toggles the fade layer once more at the end of its creation.
///
/// Its node carries the splash background (an ImageWidget) and the splash content as its
/// first child; both are hidden in the two direct entries.
class loading : public ScriptComponent {
public:
    static void describe(TypeBuilder<loading>& t);

    static constexpr float kSplashSeconds = 4.0f;
    static constexpr float kAfterFadeSeconds = 2.0f;
    static constexpr int kTargetFrameRate = 60;

    /// The menu root; inactive until the front end shows a menu.
    Handle<MainMenuController> Mainmenu;
    /// The full-screen fade layer.
    Handle<PlayUIAnim> fadePanel;
    Handle<SceneNode> disclaimer;

    void onCreate() override;

    /// The splash, then the main menu; ends by deactivating the splash node.
    TimedSequence st();
    /// Straight to the main menu (the return through the in-game main-menu choice).
    void DirectLS();
    /// Straight to the showroom (the return through the in-game next-level choice).
    void Directboatselection();

private:
    void toggleFade();
    /// Hides the splash but leaves its node active.
    void hideSplash();
};

} // namespace wf
