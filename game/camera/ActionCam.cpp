/*
 * Runs a slow-motion cinematic when the player's hull enters a trigger volume. The enter callback
 * starts a timed sequence by name, slows the clock and switches the volume off; the sequence then
 * drives the display, sound, blur and follow distance through small helpers and finally undoes
 * those changes. The helpers resolve their handles on each call and skip whatever is absent, so a
 * partly configured rig still plays the rest. The isActive flag guards against a second start.
 */
#include "game/camera/ActionCam.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/SmoothFollowCamera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/TweenPanel.h"
#include "ui/ingame/UIController.h"

namespace wf {

// The operation is registered under kSequenceName, the same constant used to start and stop the
// sequence, so the names cannot drift apart.
void ActionCam::describe(TypeBuilder<ActionCam>& t)
{
    t.field("isActive", &ActionCam::isActive)
        .field("freeLookCam", &ActionCam::freeLookCam)
        .field("autoCam", &ActionCam::autoCam)
        .field("Cam", &ActionCam::Cam)
        .field("PlayMusic", &ActionCam::PlayMusic)
        .field("ActionFlash", &ActionCam::ActionFlash)
        .field("uicontroller", &ActionCam::uicontroller)
        .field("gm", &ActionCam::gm)
        .operation(std::string(kSequenceName), &ActionCam::ActivateActionCam);
}

void ActionCam::onTriggerEnter(Collider& other)
{
    if (isActive || !other.node().compareTag(kPlayerTag)) return;
    startSequence(kSequenceName);
    Time& time = engine().time();
    // Time scale and physics step are changed as a pair, here and when the sequence restores them.
    // Lowering the scale alone would leave physics stepping at a quarter of its usual real-time
    // rate.
    time.setTimeScale(kSlowTimeScale);
    time.setFixedDeltaTime(kSlowPhysicsStep);
    isActive = true;
    setVolume(false);
}

void ActionCam::onTriggerExit(Collider& other)
{
    if (isActive && other.node().compareTag(kPlayerTag)) stopSequence(kSequenceName);
}

// Flashes come at 1, 2 and 3 s, the restore at 1 + 1 + 1 + 2 = 5 s and the re-arming at 6 s. Waits
// in scaled time would stretch the slow part from 5 s to 20 s.
TimedSequence ActionCam::ActivateActionCam()
{
    UIController* ui = uicontroller.get();
    if (ui && ui->InGame) ui->InGame->setActive(false);
    setEngineSound(false);
    setExtraBlur(true);
    // The bars are toggled, not set, so this call needs its one partner after the last flash to
    // bring them back to their earlier state.
    toggleBars();
    if (PlayMusic) PlayMusic->play();
    co_await wait::realSeconds(1.0f);

    flash(kFlashDistances[0]);
    co_await wait::realSeconds(1.0f);
    flash(kFlashDistances[1]);
    co_await wait::realSeconds(1.0f);
    flash(kFlashDistances[2]);
    co_await wait::realSeconds(2.0f);

    // The controller may be gone by now: look it up again after every wait.
    ui = uicontroller.get();
    if (ui && ui->InGame) ui->InGame->setActive(true);
    setDistance(kEndDistance);
    setExtraBlur(false);
    Time& time = engine().time();
    time.setTimeScale(1.0f);
    time.setFixedDeltaTime(kNormalPhysicsStep);
    toggleBars();
    co_await wait::realSeconds(1.0f);

    // Engine sound, music and the trigger stay as they were for one more second at normal speed.
    // No wait separates the remaining lines, so the volume and the flag become ready together.
    setEngineSound(true);
    setVolume(true);
    if (PlayMusic) PlayMusic->stop();
    isActive = false;
}

void ActionCam::setVolume(bool on)
{
    if (auto* volume = node().getComponent<Collider>()) volume->setEnabled(on);
}

// The rider is looked up on each call, so the sound switched is that of the jet ski chosen at that
// moment.
void ActionCam::setEngineSound(bool on) const
{
    const GameController* controller = gm.get();
    const JetSkiController* rider = controller ? controller->currentRider() : nullptr;
    if (rider && rider->engineSound) rider->engineSound->setEnabled(on);
}

void ActionCam::setExtraBlur(bool on) const
{
    const GameController* controller = gm.get();
    if (controller && controller->motionBlur) controller->motionBlur->setExtraBlur(on);
}

void ActionCam::toggleBars() const
{
    const UIController* ui = uicontroller.get();
    if (!ui) return;
    // Touches at most the first two bars; the size check covers a shorter list.
    for (std::size_t i = 0; i < 2 && i < ui->ActionBars.size(); ++i) {
        if (TweenPanel* bar = ui->ActionBars[i].get()) bar->toggle();
    }
}

// Two different things share a name here: the controller's ActionFlash is a panel, this
// component's is a sound. The distance changes even when both are missing.
void ActionCam::flash(float distance) const
{
    const UIController* ui = uicontroller.get();
    if (ui && ui->ActionFlash) ui->ActionFlash->toggle();
    if (ActionFlash) ActionFlash->play();
    setDistance(distance);
}

void ActionCam::setDistance(float distance) const
{
    if (SmoothFollowCamera* follow = Cam.get()) follow->setDistance(distance);
}

} // namespace wf
