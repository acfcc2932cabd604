#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class GameController;
class ParticleSpray;
class RigidBody;
class SceneNode;
class SoundSource;

/// The ridden jet ski, of the player or of a computer rider (`isAI`). The level code reads and
/// writes the members below; throttle, attitude, contacts and flips live here as well.
class JetSkiController : public ScriptComponent {
public:
    static void describe(TypeBuilder<JetSkiController>& t);

    /// Idle drag and wake emission the engine falls back to when it is cut.
    static constexpr float kIdleDrag = 1.0f;
    static constexpr float kIdleEmission = 5.0f;

    /// The jet ski's physics body.
    Handle<RigidBody> rb;
    /// True while forward throttle is applied.
    bool Accelerate = false;
    /// True while the jet ski is airborne; the gameplay controller then holds the thrust
    /// heading it had at take-off.
    bool inAir = false;
    /// True while a flip is running.
    bool inStunt = false;
    /// Looping engine sound.
    Handle<SoundSource> engineSound;
    /// The wake spray behind the jet ski.
    Handle<ParticleSpray> particleEngine;
    /// This frame's throttle input, -1..1.
    float moveVertical = 0.0f;
    /// This frame's horizontal input, -1..1.
    float moveHorizontal = 0.0f;
    /// The gameplay controller; its active level is credited with this jet ski's stunts.
    Handle<GameController> gc;
    /// A computer rider: steers by `AI_Steer` toward `Waypoint`.
    bool isAI = false;
    /// A computer rider's steering value, -3..3, positive toward the right.
    float AI_Steer = 0.0f;
    /// The checkpoint a computer rider heads for; checkpoints move it along their chain.
    Handle<SceneNode> Waypoint;

    /// Cuts the engine: no throttle or steering input, a silent engine, an idle wake and idle
    /// drag, until the next frame reads the inputs again. The component stays enabled.
    void JetSkiStopEngine();

    /// A 360-degree turn of the hull about its right (X), up (Y) or forward (Z) axis, `val` +1
    /// or -1 giving the sense; only a jet ski in the air turns. The turn itself arrives with the
    /// flip stunts; until then these start nothing.
    void XFlipStunt(int val);
    void YFlipStunt(int val);
    void ZFlipStunt(int val);

    /// Credits one performed stunt to the gameplay controller's active level.
    void StuntSuccessful();
};

} // namespace wf
