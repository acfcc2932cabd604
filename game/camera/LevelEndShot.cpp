/*
 * Eases a chase camera into a fixed framing of the jet ski once the level has ended. Each frame it
 * computes a goal position from the target and the heading stored at the start of the shot, asks
 * aimRotation for the matching turn, and blends the node's current pose toward both. The blend
 * share depends on the time elapsed since the shot began, so the goal may keep moving with the
 * target while the camera settles.
 */
#include "game/camera/LevelEndShot.h"

#include "game/level/GameController.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf {

void LevelEndShot::describe(TypeBuilder<LevelEndShot>& t)
{
    t.field("gc", &LevelEndShot::gc)
        .field("canvas", &LevelEndShot::canvas)
        .field("offset", &LevelEndShot::offset)
        .field("screenPoint", &LevelEndShot::screenPoint)
        .field("uprightOffset", &LevelEndShot::uprightOffset)
        .field("uprightScreenPoint", &LevelEndShot::uprightScreenPoint)
        .field("aimHeight", &LevelEndShot::aimHeight)
        .field("settleTime", &LevelEndShot::settleTime);
}

Quat LevelEndShot::aimRotation(Vec3 from, Vec3 at, Vec2 screenPoint, float fieldOfView, float aspect)
{
    const Vec3 toTarget = at - from;
    // Camera and target coincide, so there is no direction to normalise.
    if (glm::length(toTarget) == 0.0f) return kQuatIdentity;
    const Vec3 w = glm::normalize(toTarget);
    // The target's direction in the camera's frame (x right, y up, z ahead).
    const float tanHalf = std::tan(0.5f * fieldOfView * kDegToRad);
    // Maps 0..1 screen coordinates to -1..1 and scales them by the view's half extents. The centre
    // (0.5, 0.5) gives (0, 0, 1), straight ahead; x = 0.12 gives -0.76 of the half width, left of
    // centre.
    const Vec3 d = glm::normalize(
        Vec3((2.0f * screenPoint.x - 1.0f) * tanHalf * aspect, (2.0f * screenPoint.y - 1.0f) * tanHalf, 1.0f));
    // With no roll, the camera's forward at elevation e and heading h makes d's world height
    // d.y cos e + d.z sin e and its heading h + atan2(d.x, d.z cos e - d.y sin e).
    const float across = std::hypot(d.y, d.z);
    // Solves the height equation as w.y = across * sin(elevation + atan2(d.y, d.z)). The clamp
    // keeps asin defined when the target is steeper than this screen point can reach without roll.
    const float elevation = std::asin(std::clamp(w.y / across, -1.0f, 1.0f)) - std::atan2(d.y, d.z);
    const float level = d.z * std::cos(elevation) - d.y * std::sin(elevation);
    const float heading = std::atan2(w.x, w.z) - std::atan2(d.x, level);
    const Vec3 forward{std::cos(elevation) * std::sin(heading), std::sin(elevation),
                       std::cos(elevation) * std::cos(heading)};
    return lookRotation(forward, kVecUp);
}

void LevelEndShot::onAfterFrame()
{
    const GameController* game = gc.get();
    if (!game || !game->hasLevelEnded()) return;
    const float dt = engine().time().deltaTime();
    // A paused frame must neither start the shot nor advance it.
    if (!(dt > 0.0f)) return;
    SceneNode& self = node();
    const auto* chase = self.getComponent<AutoFollowCamera>();
    const SceneNode* target = chase && chase->enabled() ? chase->target() : nullptr;
    const auto* camera = self.getComponent<Camera>();
    if (!target || !camera) return;
    // A negative elapsed_ means the shot has not begun. The heading is stored once, so a jet ski
    // that keeps turning does not swing the camera around with it.
    if (elapsed_ < 0.0f) {
        elapsed_ = 0.0f;
        frame_ = yawTurn(target->heading());
    }
    elapsed_ += dt;

    const Canvas* c = canvas.get();
    const Vec2 window = c ? c->windowSize() : Vec2(0.0f);
    // Without a canvas the window is 0 by 0, which is not upright, so the wide framing is chosen.
    const bool upright = window.y > window.x;
    const Vec3 at = target->position() + kVecUp * aimHeight;
    const Vec3 position = target->position() + frame_ * (upright ? uprightOffset : offset);
    const Quat look = aimRotation(position, at, upright ? uprightScreenPoint : screenPoint, camera->fieldOfView(),
                                  camera->aspect(window));
    const float t = settleTime > 0.0f ? std::min(elapsed_ / settleTime, 1.0f) : 1.0f;
    // Smoothstep: the ease starts and ends with zero slope. With settleTime 1.8, 0.45 s gives t =
    // 0.25 and a share of about 0.16, and 0.9 s gives 0.5. A settleTime of 0 jumps straight to the
    // shot.
    const float share = t * t * (3.0f - 2.0f * t);
    self.setPositionAndRotation(lerp(self.position(), position, share), slerpRotation(self.rotation(), look, share));
}

} // namespace wf
