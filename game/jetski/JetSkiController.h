#pragma once

#include "game/jetski/Autopilot.h"
#include "game/jetski/RidingOptions.h"
#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"
#include "platform/sequence/TimedSequence.h"

#include <optional>
#include <string_view>

namespace wf {

class GameController;
class LookAtTarget;
class ParticleSpray;
class RigidBody;
class SceneNode;
class SoundSource;
class TintedSprite;

/// The ridden jet ski, of the player or of a computer rider (`isAI`), on the node that carries
/// its RigidBody. Each frame it reads the rider's input, pushes the body along the heading,
/// keeps the hull's pitch and lean and decides whether it is airborne; each physics step on
/// the water it turns the heading from the horizontal input and holds the hull to its line,
/// and on a ramp it lets the hull plane up without the surface's friction. It also owns
/// health, contacts and crashes, and the 360-degree flips of the hull model. The player's jet
/// ski pushes along the gameplay controller's `forceDirection`, a computer rider along its
/// own heading, held the same way through a jump.
///
/// The per-frame and physics steps allocate nothing (bench/jetski_bench.cpp).
///
/// Units: metres, seconds, degrees; turn rates in radians per second.
class JetSkiController final : public ScriptComponent {
public:
    static void describe(TypeBuilder<JetSkiController>& t);

    /// Idle drag and wake emission the engine falls back to when it is cut.
    static constexpr float kIdleDrag = 1.0f;
    static constexpr float kIdleEmission = 5.0f;
    /// Drag and wake emission the throttle works toward.
    static constexpr float kThrottleDrag = 0.5f;
    static constexpr float kFullEmission = 100.0f;
    /// World height (y) from which the jet ski counts as airborne.
    static constexpr float kAirborneHeight = 0.5f;
    /// Rotation constraints: only pitch free in the air, only yaw free on the water.
    static constexpr int kAirConstraints = 96;
    static constexpr int kWaterConstraints = 80;
    /// Landing tilted further than this from upright capsizes a realistic jet ski.
    static constexpr float kCrashTiltDegrees = 55.0f;
    /// A flip lasts this long in scaled seconds.
    static constexpr float kFlipSeconds = 1.25f;
    static constexpr float kSplashSpeed = 2.0f;
    static constexpr float kRampReleaseSeconds = 0.2f;

    static constexpr std::string_view kWaterTag = "Water";
    static constexpr std::string_view kTrackTag = "Track";
    static constexpr std::string_view kRampTag = "Ramp";
    static constexpr std::string_view kExplosionTag = "Explosion";
    static constexpr std::string_view kFirstWaypoint = "CheckPoint_1";
    static constexpr std::string_view kCrashed = "You crashed ! Try to perfect your timing for complete 360 flip !";
    static constexpr std::string_view kHitBarrel = "Avoid Explosive Barrels";
    static constexpr std::string_view kExploded = "Your Jet Ski Exploded ! Avoid Damage !";

    /// The jet ski's physics body.
    Handle<RigidBody> rb;
    /// The visible hull model; flips turn it, a crash shows it upside down.
    Handle<SceneNode> MeshBody;
    /// The node that carries the hull's pitch and lean (its parent must not be rotated); its up
    /// direction is tested at splash-down.
    Handle<SceneNode> _cacheTransform;
    /// The side camera; a splash-down swings it to the left for a while.
    Handle<LookAtTarget> camWork;
    /// Pitch control by the horizontal input in the air, rotation constraints, and the crash
    /// test at splash-down.
    bool isRealistic = false;
    float MaxHealth = 100.0f;
    float currentHealth = 100.0f;
    /// Propulsion strength; with throttle drag 0.5 the speed settles at thrust × fixed step ×
    /// 2 ÷ mass.
    float thrust = 400.0f;
    /// The speed (m/s) the screen effects count as full; no limit is derived from it.
    float topSpeed = 16.0f;
    /// Speed (length of the body's velocity), refreshed each frame.
    float currentVelocity = 0.0f;
    /// True while forward throttle is applied.
    bool Accelerate = false;
    /// True while the jet ski is airborne; the gameplay controller then holds the thrust
    /// heading it had at take-off.
    bool inAir = false;
    /// True while a flip is running.
    bool inStunt = false;
    /// This jet ski shows the in-game flip button.
    bool hasStuntFeature = false;
    /// Looping engine sound.
    Handle<SoundSource> engineSound;
    /// Splash-down sound and burst.
    Handle<SoundSource> waterSplash;
    Handle<ParticleSpray> waterHitSplash;
    /// The wake spray behind the jet ski.
    Handle<ParticleSpray> particleEngine;
    /// Water drops over the view; their opacity follows the speed.
    Handle<TintedSprite> waterDrops;
    /// Sparks at a collision point.
    Handle<ParticleSpray> collisionSparkle;
    /// Smoke of a damaged jet ski.
    Handle<ParticleSpray> smokeParticle;
    /// Inactive until the jet ski blows up.
    Handle<SceneNode> Explosion;
    /// This frame's throttle input, -1..1.
    float moveVertical = 0.0f;
    /// This frame's horizontal input (a computer rider's steering, -3..3).
    float moveHorizontal = 0.0f;
    /// Heading (degrees) of the level's spawn point.
    float startingAngle = 0.0f;
    /// The hull attitude aimed at this frame.
    Quat targetAngle{1.0f, 0.0f, 0.0f, 0.0f};
    /// Touching a ramp, or left one less than 0.2 s ago.
    bool isRamp = false;
    /// The gameplay controller; its active level is credited with this jet ski's stunts.
    Handle<GameController> gc;
    /// The on-screen joysticks; they feed the virtual axes, the controller never reads them.
    Handle<SceneNode> joystick_LR;
    Handle<SceneNode> joystick_FB;
    /// A computer rider: throttles at 0.8 and steers by `AI_Steer` toward `Waypoint`.
    bool isAI = false;
    /// A computer rider's steering value, -3..3, positive toward the right.
    float AI_Steer = 0.0f;
    /// The checkpoint a computer rider (or the autopilot) heads for; checkpoints move it along
    /// their chain.
    Handle<SceneNode> Waypoint;
    /// The waypoint in the jet ski's own frame (turned with it, in metres).
    Vec3 relativeVector{0.0f};
    /// A randomised aim point beside the waypoint (SelectWaypointOffset()).
    Vec3 waypointOffset{0.0f};

    /// Handling on the water. A horizontal input of 1 (full lock) drives the yaw rate toward
    /// `turnRate` rad/s, closing the gap at `turnResponse` per second; `grip` (per second) is
    /// how fast the hull kills sideways slip, so the path follows the heading.
    float turnRate = 1.8f;
    float turnResponse = 4.0f;
    float grip = 6.0f;

    void onStart() override;
    /// The per-frame step: airborne test, input, speed, throttle, attitude, in that order.
    void onFrame() override;
    /// Turning and grip on the water, planing on a ramp.
    void onPhysicsStep() override;

    void onTriggerEnter(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    /// Cuts the engine: no throttle or steering input, a silent engine, an idle wake and idle
    /// drag, until the next frame reads the inputs again. The component stays enabled. Under
    /// the autopilot (EngineOptions::autopilot) the player's jet ski is let go for good, as a
    /// rider would at the end of a level.
    void JetSkiStopEngine();
    /// A computer rider's steering: the sine of the bearing to `Waypoint`, times 3, positive
    /// when it lies to the right; 0 without a waypoint.
    void ApplySteer();
    /// `waypointOffset` = the waypoint's position moved up to 3 m sideways at random.
    void SelectWaypointOffset();

    /// The ramp state ends: a nose-down kick. Run 0.2 s after the last ramp contact ended.
    void LeaveRamp();
    /// Waits 2 s of scaled time, then returns the side camera to its right-hand placement.
    TimedSequence BackToDefaultCamera();

    /// Start the flip sequences "RotateX", "RotateY" or "RotateZ" by name: a 360-degree turn of
    /// the hull model about its right, up or forward axis, `val` +1 or -1 giving the sense
    /// (+1 about x takes the nose down first). Only a jet ski in the air turns; a finished turn
    /// is credited with StuntSuccessful().
    void XFlipStunt(int val);
    void YFlipStunt(int val);
    void ZFlipStunt(int val);
    TimedSequence RotateX(int val);
    TimedSequence RotateY(int val);
    TimedSequence RotateZ(int val);

    /// Credits one performed stunt to the gameplay controller's active level.
    void StuntSuccessful();

    /// The world axis the latest flip turns the hull about (the hull's right, up or forward as
    /// it was when the flip started), while `inStunt`; zero before the first flip.
    [[nodiscard]] Vec3 stuntAxis() const { return stuntAxis_; }

private:
    void readInput();
    void rideAutopilot();
    void applyThrottle(float dt);
    void holdAttitude(float dt);
    [[nodiscard]] Vec3 thrustDirection();
    /// Sets the heading a computer rider pushes along, as its turn about up.
    void holdHeading(Quat turn);
    /// The turn about up of `body`'s heading in its pose now (yawTurn of its heading).
    [[nodiscard]] Quat headingTurn(const SceneNode& body);
    /// Writes the hull's attitude; when the hull is the body itself (a computer rider), the
    /// heading it was written at is kept as the new pose's.
    void tiltHull(SceneNode& hull, const SceneNode& body, Quat attitude);
    /// The throttle's pitch of the hull, made again only when the throttle input changes.
    [[nodiscard]] Quat throttlePitch();
    [[nodiscard]] bool isPlayersJetSki() const;
    void splashDown();
    void crash();
    /// The explosion's own effects; a computer rider also stops for good.
    void blowUp();
    /// The gameplay controller when this is the player's jet ski: only the player's contacts
    /// reach the health bar, the cameras and the level's result. Null for a computer rider.
    [[nodiscard]] GameController* gcForPlayer() const;
    void takeHit(const Collision& collision);
    void setWakeEmission(float target, float t);
    void holdLine(RigidBody& body, Quat heading) const;
    void planeOnRamp(RigidBody& body) const;
    TimedSequence flip(Vec3 axis, int val);

    /// Straight ahead at the heading a computer rider pushes along; held while airborne, as the
    /// gameplay controller's guide is for the player. Turned only on the water's physics steps,
    /// each of which leaves its heading's turn in `pendingHeading_`; worked out from the latest
    /// when it is next pushed along, so the player's jet ski, pushed along the guide, never does.
    Vec3 ownThrust_{0.0f, 0.0f, 1.0f};
    std::optional<Quat> pendingHeading_;
    /// headingTurn()'s last answer and the world rotation it is for. The attitude written on a
    /// computer rider's body turns only its tilt, so the pose it leaves keeps the heading it
    /// was written at, but for rounding: the heading is not read back from it.
    Quat headingTurn_{1.0f, 0.0f, 0.0f, 0.0f};
    Quat headingTurnOf_{1.0f, 0.0f, 0.0f, 0.0f};
    bool headingTurnKnown_ = false;
    /// throttlePitch()'s last answer and the throttle input it is for.
    Quat throttlePitch_{1.0f, 0.0f, 0.0f, 0.0f};
    float throttlePitchOf_ = 0.0f;
    bool throttlePitchKnown_ = false;
    Vec3 stuntAxis_{0.0f};
    /// Ramp surfaces being touched, and the speed and root height the hull met the first with.
    int rampContacts_ = 0;
    float rampEntrySpeed_ = 0.0f;
    float rampEntryHeight_ = 0.0f;
    bool warnedNoWaypoint_ = false;
    /// The autopilot lets go once the level has cut the engine (its end).
    bool autopilotReleased_ = false;
    /// The bot's line and flips, for the player's jet ski under the autopilot.
    Autopilot autopilot_;
    /// The player's touch options, read when the ride starts.
    RidingOptions ridingOptions_;
};

} // namespace wf
