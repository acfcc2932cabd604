#include "platform/effects/WakeTrail.h"

#include "platform/effects/ParticleSpray.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace wf {

namespace {
/// Seconds over which the speed is measured: physics steps and frames do not line up, so a
/// single frame may see the node stand still or move twice.
constexpr float kSpeedWindow = 0.1f;
/// Below this share of top speed the hull lays no foam.
constexpr float kLeastStrength = 0.02f;
constexpr float kLeastSpacing = 0.05f;

Vec3 level(Vec3 v) { return {v.x, 0.0f, v.z}; }
} // namespace

void WakeTrail::describe(TypeBuilder<WakeTrail>& t)
{
    t.field("topSpeed", &WakeTrail::topSpeed)
        .field("width", &WakeTrail::width)
        .field("spread", &WakeTrail::spread)
        .field("lifetime", &WakeTrail::lifetime)
        .field("spacing", &WakeTrail::spacing)
        .field("opacity", &WakeTrail::opacity)
        .field("waterLevel", &WakeTrail::waterLevel)
        .field("maxHeight", &WakeTrail::maxHeight)
        .field("sprays", &WakeTrail::sprays)
        .describedAs([](const WakeTrail& w) { return w.strength(); });
}

void WakeTrail::onEnable()
{
    count_ = 0;
    first_ = 0;
    strength_ = 0.0f;
    tracking_ = false;
    onWater_ = true;
    runBroken_ = true;
    scaleSprays();
}

void WakeTrail::onStart() { scaleSprays(); }

void WakeTrail::onFrame()
{
    if (!engine().options().particles) {
        // Drawn only, and an engine without particles draws none: nothing to do, ever.
        restFrom(FrameCallback::Frame, true);
        return;
    }
    const float dt = engine().time().deltaTime();
    if (!(dt > 0.0f)) return;
    const Vec3 at = node().position();
    if (!tracking_) {
        tracking_ = true;
        previous_ = at;
        lastLaid_ = at;
        window_ = 0.0f;
    }
    window_ += dt;
    if (window_ >= kSpeedWindow) {
        const float speed = glm::length(level(at - previous_)) / window_;
        strength_ = topSpeed > 0.0f ? std::clamp(speed / topSpeed, 0.0f, 1.0f) : 0.0f;
        previous_ = at;
        window_ = 0.0f;
    }
    age(dt);
    onWater_ = at.y <= waterLevel + maxHeight;
    if (!onWater_) {
        lastLaid_ = at;
        runBroken_ = true;
    } else if (strength_ >= kLeastStrength && glm::length(level(at - lastLaid_)) >= std::max(spacing, kLeastSpacing)) {
        lay(at, level(at - lastLaid_));
    }
    scaleSprays();
}

void WakeTrail::age(float dt)
{
    for (std::size_t i = 0; i < count_; ++i) points_[(first_ + i) % kCapacity].age += dt;
    while (count_ > 0 && points_[first_].age >= points_[first_].life) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
}

void WakeTrail::lay(Vec3 at, Vec3 motion)
{
    const Vec3 ahead = glm::normalize(motion);
    if (count_ == kCapacity) {
        first_ = (first_ + 1) % kCapacity;
        --count_;
    }
    Point& p = points_[(first_ + count_) % kCapacity];
    ++count_;
    // Right of the way ahead, in the frame where x is right of z.
    p = Point{at, Vec3(ahead.z, 0.0f, -ahead.x), strength_, 0.0f,
              std::max(lifetime, 0.05f) * (0.4f + 0.6f * strength_), runBroken_};
    lastLaid_ = at;
    runBroken_ = false;
}

WakeTrail::Section WakeTrail::section(const Point& p, int ribbon) const
{
    const float t = p.age / p.life;
    const float fade = (1.0f - t) * (1.0f - t);
    const float s = p.strength;
    const Vec3 at{p.at.x, waterLevel, p.at.z};
    if (ribbon == 0) {
        // The churned band behind the hull widens, and settles sooner than the arms.
        const Vec3 half = p.side * (0.5f * width * s * (0.7f + 0.9f * t));
        return {at - half, at + half, opacity * s * fade * (1.0f - t)};
    }
    const float apart = 0.5f * width * s + spread * s * p.age;
    const Vec3 centre = at + p.side * (ribbon == 1 ? -apart : apart);
    const Vec3 half = p.side * (0.3f * width * s * (0.6f + t));
    return {centre - half, centre + half, 0.8f * opacity * s * fade};
}

void WakeTrail::scaleSprays() const
{
    // Off the water the hull throws no spray, whatever its speed.
    const SprayScale scale{onWater_ ? strength_ : 0.0f, 0.35f + 0.65f * strength_, 0.5f + 0.75f * strength_};
    for (const Handle<ParticleSpray>& spray : sprays) {
        if (ParticleSpray* s = spray.get()) s->setScale(scale);
    }
}

} // namespace wf
