// Splash-downs, collisions, barrels, exhausted health, capsizing and the ramp state.

#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ImageWidget.h"
#include "ui/ingame/UIController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>

namespace wf {

namespace {

constexpr float kLeaveRampKick = 25.0f;
constexpr float kSmokeBelowHealth = 50.0f;
constexpr float kCameraSwingSeconds = 2.0f;

} // namespace

// ---------------------------------------------------------------- splash-down

void JetSkiController::onTriggerEnter(Collider& other)
{
    if (other.node().compareTag(kWaterTag)) splashDown();
}

// The effects and the landing check are independent: a slow entry, a missing body or a splash
// still sounding skips the burst, sound and camera swing, but the tilt is judged all the same.
void JetSkiController::splashDown()
{
    RigidBody* body = rb.get();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    SoundSource* splash = waterSplash.get();
    if (!(splash && splash->isPlaying()) && speed > kSplashSpeed) {
        if (waterHitSplash) waterHitSplash->emitBurst();
        if (splash) splash->play();
        LookAtTarget* cam = camWork.get();
        // A camera at FrontPosX keeps its angle; from any other it goes to LeftPosX, and the
        // sequence moves it on to RightPosX.
        if (cam && cam->cameraAngle != CameraAngles::FrontPosX) {
            cam->cameraAngle = CameraAngles::LeftPosX;
            startSequence("BackToDefaultCamera");
        }
    }

    // Within 0.2 s of leaving a ramp the landing is forgiven, tilt and all.
    if (!isRealistic || isRamp) return;
    // A thousandth of a degree of slack, so a hull set at exactly the limit is not tipped over
    // by rounding.
    const SceneNode* hull = _cacheTransform.get();
    if (hull && angleBetween(hull->up(), kVecUp) > kCrashTiltDegrees + 1e-3f) crash();
    // Reached after crash() as well, since disabling the component does not end this call.
    if (body) body->setConstraints(kWaterConstraints);
}

// For a computer rider the game pointer is null, so no failure is reported and no side camera is
// touched, but the engine still stops and the component is disabled. The local angles are set
// outright, so the final pose does not depend on how the hull came down.
void JetSkiController::crash()
{
    GameController* game = gcForPlayer();
    if (game) game->LevelFailed(kCrashed);
    setEnabled(false);
    JetSkiStopEngine();
    if (SceneNode* hull = _cacheTransform.get()) hull->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    if (SceneNode* mesh = MeshBody.get()) mesh->setLocalEulerAngles({0.0f, 180.0f, 180.0f});
    if (LookAtTarget* side = game ? game->SideCam.get() : nullptr) side->setEnabled(false);
}

GameController* JetSkiController::gcForPlayer() const { return isPlayersJetSki() ? gc.get() : nullptr; }

void JetSkiController::blowUp()
{
    if (SceneNode* blast = Explosion.get()) blast->setActive(true);
    // The blast throws the hull over: nobody rides on upright through a fireball.
    if (SceneNode* mesh = MeshBody.get()) mesh->setLocalEulerAngles({-20.0f, 0.0f, 140.0f});
    // Zero health also sends a later onCollisionEnter down its spent-health branch.
    currentHealth = 0.0f;
    // A computer rider that blows up drifts where it went up; the player's jet ski waits for
    // the failure panel.
    if (isPlayersJetSki()) return;
    JetSkiStopEngine();
    setEnabled(false);
}

TimedSequence JetSkiController::BackToDefaultCamera()
{
    co_await wait::seconds(kCameraSwingSeconds);
    // The handle is resolved after the wait, so a camera destroyed in the meantime is skipped.
    if (LookAtTarget* cam = camWork.get()) cam->cameraAngle = CameraAngles::RightPosX;
}

// ---------------------------------------------------------------- collisions

void JetSkiController::onCollisionEnter(const Collision& collision)
{
    const std::string_view tag = collision.tag;
    // Health is tested before the hit is taken: an ordinary hit that brings it from 1 to 0 does
    // not blow the jet ski up, but the next contact does, whatever its tag, even track or ramp.
    if (currentHealth > 0.0f) {
        takeHit(collision);
    } else {
        // Health already spent: whatever is touched now, the jet ski blows up.
        blowUp();
        if (GameController* game = gcForPlayer()) {
            if (AutoFollowCamera* chase = game->PlayerCamera.get()) chase->setTarget(nullptr);
            game->LevelFailed(kExploded);
        }
    }
    if (tag == kRampTag) {
        // Back on a ramp before the delay has run out: a LeaveRamp still pending would clear
        // isRamp and the contact count while the hull is on it.
        cancelInvoke("LeaveRamp");
        isRamp = true;
        // Entry speed and height come from the first contact alone, so touching a second ramp
        // collider while still on the first does not overwrite them.
        if (rampContacts_++ == 0) {
            rampEntrySpeed_ = glm::length(collision.relativeVelocity);
            rampEntryHeight_ = node().position().y;
        }
    }
}

// The tag decides the cost: track and ramp take no health, an explosive barrel ends the ride at
// once, and anything else takes one point. Sparks fly for all but the track.
void JetSkiController::takeHit(const Collision& collision)
{
    const std::string_view tag = collision.tag;
    if (tag != kTrackTag) {
        if (ParticleSpray* sparks = collisionSparkle.get()) {
            sparks->node().setPosition(collision.contact(0).point);
            sparks->emitBurst();
        }
    }
    GameController* game = gcForPlayer();
    if (tag != kRampTag && tag != kExplosionTag && tag != kTrackTag) {
        currentHealth -= 1.0f;
        if (ImageWidget* bar = game && game->uic ? game->uic->healthFiller.get() : nullptr) {
            // With MaxHealth 100, the first hit from full gives 99 / 100 = 0.99; a MaxHealth of
            // zero shows an empty bar instead of dividing by it.
            bar->setFillAmount(MaxHealth > 0.0f ? currentHealth / MaxHealth : 0.0f);
        }
        if (currentHealth < kSmokeBelowHealth) {
            if (ParticleSpray* smoke = smokeParticle.get()) smoke->setEmitting(true);
        }
    } else if (tag == kExplosionTag) {
        if (SceneNode* barrel = collision.node.get()) barrel->setActive(false);
        blowUp();
        if (game) {
            if (AutoFollowCamera* chase = game->PlayerCamera.get()) chase->setEnabled(false);
            game->LevelFailed(kHitBarrel);
        }
    }
}

void JetSkiController::onCollisionExit(const Collision& collision)
{
    if (collision.tag != kRampTag) return;
    // LeaveRamp resets the count, so an exit can arrive with nothing left to subtract; the floor
    // keeps the next entry counting from zero.
    rampContacts_ = std::max(rampContacts_ - 1, 0);
    if (isRamp) invokeLater("LeaveRamp", kRampReleaseSeconds);
}

void JetSkiController::LeaveRamp()
{
    isRamp = false;
    rampContacts_ = 0;
    if (RigidBody* body = rb.get()) {
        // The kick is about the body's own x axis, so it changes pitch whatever the heading; at a
        // delta time of 0.02 s it is 0.02 * 25 = 0.5.
        body->addRelativeTorque({engine().time().deltaTime() * kLeaveRampKick, 0.0f, 0.0f}, ForceMode::Impulse);
    }
}

} // namespace wf
