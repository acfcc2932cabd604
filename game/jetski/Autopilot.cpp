#include "game/jetski/Autopilot.h"

#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace wf {

namespace {

/// Half the hull's width and a margin: how far the path's centre line keeps from anything.
constexpr float kClearance = 2.4f;
/// How far ahead the bot looks: this many seconds at its speed, at least kMinReach.
constexpr float kLookAheadSeconds = 2.2f;
constexpr float kMinReach = 12.0f;
/// The fan of headings tried, in degrees off the bearing to the gate, nearest first.
constexpr std::array<float, 9> kFan{0.0f, 8.0f, 16.0f, 25.0f, 35.0f, 45.0f, 60.0f, 75.0f, 90.0f};
/// As a computer rider's steering: the sine of the angle to turn, times 3, at most full lock.
constexpr float kSteerGain = 3.0f;

constexpr std::array<std::string_view, 4> kHarmlessTags{"Track", "Ramp", "Water", "PlayerMesh"};

bool isPartOf(const SceneNode* n, const SceneNode& self)
{
    for (; n; n = n->parent())
        if (n == &self) return true;
    return false;
}

Vec3 flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

/// Equal to the bit: -0 and +0 differ, as they may in the sums made from them.
bool sameBits(Vec3 a, Vec3 b)
{
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "a Vec3 is its three floats");
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

/// Entry distance of the ray into the rectangle (slab test in its own frame), or infinity.
float rayIntoRectangle(glm::vec2 from, glm::vec2 dir, glm::vec2 half)
{
    float enter = 0.0f;
    float leave = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        if (std::fabs(dir[axis]) < 1e-6f) {
            if (std::fabs(from[axis]) > half[axis]) return std::numeric_limits<float>::infinity();
            continue;
        }
        float a = (-half[axis] - from[axis]) / dir[axis];
        float b = (half[axis] - from[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave ? enter : std::numeric_limits<float>::infinity();
}

} // namespace

void Autopilot::surveyNode(const SceneNode& n, const SceneNode& self, std::vector<Obstacle>& out)
{
    if (!n.activeSelf() || &n == &self) return;
    const bool harmless = std::find(kHarmlessTags.begin(), kHarmlessTags.end(), n.tag()) != kHarmlessTags.end();
    if (!harmless) {
        for (std::size_t i = 0; i < n.componentCount(); ++i) {
            auto* c = dynamic_cast<Collider*>(&n.component(i));
            if (!c || c->isTrigger() || isPartOf(&n, self)) continue;
            // Shapes the bot cannot size (meshes) are left out.
            Shape shape{};
            if (dynamic_cast<const BoxCollider*>(c)) shape = Shape::Box;
            else if (dynamic_cast<const SphereCollider*>(c)) shape = Shape::Sphere;
            else if (dynamic_cast<const CapsuleCollider*>(c)) shape = Shape::Capsule;
            else continue;
            Obstacle& obstacle = out.emplace_back();
            obstacle.collider = *c;
            obstacle.shape = shape;
        }
    }
    for (std::size_t i = 0; i < n.childCount(); ++i) surveyNode(*n.child(i), self, out);
}

bool Autopilot::PoseStamp::matches(const SceneNode& n) const
{
    if (!valid) return false;
    const SceneNode* at = &n;
    for (std::size_t i = 0; i < kDepth; ++i, at = at->parent()) {
        if (at != nodes[i]) return false;
        if (!at) return true;
        if (at->transformRevision() != revisions[i]) return false;
    }
    return at == nullptr;
}

void Autopilot::PoseStamp::take(const SceneNode& n)
{
    const SceneNode* at = &n;
    for (std::size_t i = 0; i < kDepth; ++i, at = at->parent()) {
        nodes[i] = at;
        revisions[i] = at ? at->transformRevision() : 0;
        if (!at) break;
    }
    valid = at == nullptr;
}

void Autopilot::place(Obstacle& obstacle, const Collider& c)
{
    Footprint& f = obstacle.placed;
    const SceneNode& n = c.node();
    // Where the physics holds the shape: the node's world pose and the centre, unscaled.
    f.centre = flat(n.position() + n.rotation() * c.center());
    f.ahead = flat(n.forward());
    if (glm::length(f.ahead) < 1e-3f) f.ahead = flat(n.up());
    f.ahead = glm::normalize(f.ahead);
    f.right = Vec3{f.ahead.z, 0.0f, -f.ahead.x};
    obstacle.stamp.take(n);
    obstacle.localCentre = c.center();
}

glm::vec2 Autopilot::halfExtents(const Collider& c, Shape shape)
{
    switch (shape) {
    case Shape::Box: {
        const Vec3 size = static_cast<const BoxCollider&>(c).size();
        return glm::vec2{size.x, size.z} * 0.5f;
    }
    case Shape::Sphere: return glm::vec2{static_cast<const SphereCollider&>(c).radius()};
    case Shape::Capsule: {
        const auto& pill = static_cast<const CapsuleCollider&>(c);
        const float along = std::max(pill.height() * 0.5f - pill.radius(), 0.0f);
        return glm::vec2{pill.radius()} + glm::vec2{pill.direction() == 0 ? along : 0.0f, pill.direction() == 2 ? along : 0.0f};
    }
    }
    return glm::vec2{0.0f};
}

void Autopilot::survey(const Scene& scene, const SceneNode& self)
{
    obstacles_.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i) surveyNode(*scene.root(i), self, obstacles_);
    footprints_.clear();
    footprints_.reserve(obstacles_.size());
}

float Autopilot::clearRun(Vec3 from, Vec3 dir, float reach) const
{
    float nearest = reach;
    for (const Footprint& f : footprints_) {
        const Vec3 offset = from - f.centre;
        const glm::vec2 localFrom{glm::dot(offset, f.right), glm::dot(offset, f.ahead)};
        const glm::vec2 localDir{glm::dot(dir, f.right), glm::dot(dir, f.ahead)};
        const bool inside = std::fabs(localFrom.x) <= f.half.x && std::fabs(localFrom.y) <= f.half.y;
        // Already within the clearance: only headings that close in on it are blocked.
        if (inside) {
            if (glm::dot(localDir, -localFrom) > 0.0f) return 0.0f;
            continue;
        }
        nearest = std::min(nearest, rayIntoRectangle(localFrom, localDir, f.half));
    }
    return nearest;
}

float Autopilot::steer(const SceneNode& self, Vec3 aim, float speed)
{
    const Vec3 from = flat(self.position());
    Vec3 toAim = flat(aim) - from;
    const float distance = glm::length(toAim);
    if (distance < 1e-3f) return 0.0f;
    toAim /= distance;
    const float bearing = yawOfDirection(toAim);
    const float heading = yawOfDirection(flat(self.forward()));
    const float reach = std::min(distance, std::max(kMinReach, speed * kLookAheadSeconds));

    footprints_.clear();
    for (Obstacle& obstacle : obstacles_) {
        const Collider* c = obstacle.collider.get();
        if (!c || !c->enabled() || !c->node().activeInHierarchy()) continue; // a barrel gone up
        if (!obstacle.stamp.matches(c->node()) || !sameBits(c->center(), obstacle.localCentre)) place(obstacle, *c);
        Footprint& f = footprints_.emplace_back(obstacle.placed);
        f.half = halfExtents(*c, obstacle.shape) + glm::vec2{kClearance};
    }

    // Ties go to the side the jet ski already points to, so it does not dither between two.
    const float lean = deltaAngle(bearing, heading) >= 0.0f ? 1.0f : -1.0f;
    float chosen = bearing;
    float longest = -1.0f;
    for (const float off : kFan) {
        for (const float side : {lean, -lean}) {
            const float yaw = bearing + side * off;
            const float run = clearRun(from, forwardOf(eulerToQuat({0.0f, yaw, 0.0f})), reach);
            if (run > longest + 1e-3f) {
                longest = run;
                chosen = yaw;
            }
            if (off == 0.0f) break;
        }
        if (longest >= reach) break;
    }
    const float turn = deltaAngle(heading, chosen);
    if (std::fabs(turn) >= 90.0f) return turn > 0.0f ? 1.0f : -1.0f;
    return std::clamp(std::sin(glm::radians(turn)) * kSteerGain, -1.0f, 1.0f);
}

bool Autopilot::flipNow(bool inAir, bool onRamp, bool inStunt)
{
    if (onRamp) {
        jumpFromRamp_ = true;
        pressedThisJump_ = inStunt;
        return false;
    }
    if (!inAir) {
        jumpFromRamp_ = false;
        return false;
    }
    // A flip already running (a stunt gate's) is this jump's flip.
    if (inStunt) pressedThisJump_ = true;
    if (!jumpFromRamp_ || pressedThisJump_) return false;
    pressedThisJump_ = true;
    return true;
}

} // namespace wf
