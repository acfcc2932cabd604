#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <string_view>

namespace wf {

class AutoFollowCamera;
class FreeLookCamera;
class GameController;
class SmoothFollowCamera;
class SoundSource;
class UIController;

/// An action zone: the trigger volume on this node drops the game into slow motion when the
/// player's hull (tag "PlayerMesh") enters it, and plays a fixed cinematic in real time:
/// the display hides, the bars slide in, music plays, three flashes pull `Cam` in to 20, 15
/// and 10 m, and after 5 s everything is put back (distance 25, time scale 1, physics step
/// 0.02 s); 1 s later the zone arms again. Slow motion is a time scale of 0.25 with a physics
/// step of 0.005 s, so physics still steps every 0.02 s of real time.
///
/// While the sequence runs the zone's own volume is off, so entering again does nothing. The
/// hull leaving the volume (possible only if something switches it back on) stops the
/// sequence by name where it stands, leaving whatever it had set.
class ActionCam : public ScriptComponent {
public:
    static void describe(TypeBuilder<ActionCam>& t);

    static constexpr std::string_view kSequenceName = "ActivateActionCam";
    static constexpr std::string_view kPlayerTag = "PlayerMesh";
    static constexpr float kSlowTimeScale = 0.25f;
    static constexpr float kSlowPhysicsStep = 0.005f;
    static constexpr float kNormalPhysicsStep = 0.02f;
    /// Follow distances of the three flashes and the one the sequence leaves.
    static constexpr float kFlashDistances[3] = {20.0f, 15.0f, 10.0f};
    static constexpr float kEndDistance = 25.0f;

    /// The sequence is running.
    bool isActive = false;
    /// Configured with the rig; the sequence leaves it alone.
    Handle<FreeLookCamera> freeLookCam;
    /// Configured with the rig; the sequence leaves it alone.
    Handle<AutoFollowCamera> autoCam;
    /// The camera whose follow distance the sequence changes.
    Handle<SmoothFollowCamera> Cam;
    Handle<SoundSource> PlayMusic;
    /// Played with each flash.
    Handle<SoundSource> ActionFlash;
    /// Its InGame display, ActionFlash panel and ActionBars[0..1].
    Handle<UIController> uicontroller;
    /// Its chosen jet ski (engine sound) and motion blur.
    Handle<GameController> gm;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    /// The cinematic, started by name; every wait is real time.
    TimedSequence ActivateActionCam();

private:
    void setVolume(bool on);
    void setEngineSound(bool on) const;
    void setExtraBlur(bool on) const;
    void toggleBars() const;
    void flash(float distance) const;
    void setDistance(float distance) const;
};

} // namespace wf
