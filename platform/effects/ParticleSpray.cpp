/*
 * Bursts and the steady stream both end in spawn, which counts the particles asked for and then
 * creates as many as the scale and the room allow. Each frame ages and moves the live particles
 * before streaming new ones. The component leaves the frame list once it has nothing to stream or
 * move, so emit and setEmitting put it back.
 */
#include "platform/effects/ParticleSpray.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <cmath>

namespace wf {

void ParticleSpray::describe(TypeBuilder<ParticleSpray>& t)
{
    t.field("emitting", &ParticleSpray::emitting_)
        .field("burstOnEnable", &ParticleSpray::burstOnEnable_)
        .field("minEmission", &ParticleSpray::minEmission_)
        .field("maxEmission", &ParticleSpray::maxEmission_)
        .field("minLifetime", &ParticleSpray::minLifetime_)
        .field("maxLifetime", &ParticleSpray::maxLifetime_)
        .field("minSize", &ParticleSpray::minSize_)
        .field("maxSize", &ParticleSpray::maxSize_)
        .field("localVelocity", &ParticleSpray::localVelocity_)
        .field("randomVelocity", &ParticleSpray::randomVelocity_)
        .field("gravity", &ParticleSpray::gravity_)
        .field("color", &ParticleSpray::color_)
        .field("material", &ParticleSpray::material_)
        .field("maxParticles", &ParticleSpray::maxParticles_)
        .operation("Emit", &ParticleSpray::emitBurst)
        .operation("EmitCount", &ParticleSpray::emit)
        .operation("SetEmitting", &ParticleSpray::setEmitting)
        .describedAs([](const ParticleSpray& s) { return s.emittedCount(); });
}

void ParticleSpray::onEnable()
{
    // The wake fills up over its first second: room for all of it now.
    if (engine().options().particles) particles_.reserve(static_cast<std::size_t>(maxParticles()));
    if (burstOnEnable_) emitBurst();
}

void ParticleSpray::emitBurst()
{
    const float count = random_.range(minEmission(), maxEmission());
    emit(static_cast<int>(std::lround(count)));
}

bool ParticleSpray::emit(int count)
{
    if (count <= 0 || !isActiveAndEnabled()) return false;
    ++burstCount_;
    spawn(count);
    // A burst's particles move each frame, though the spray streams nothing.
    if (!particles_.empty()) restFrom(FrameCallback::Frame, false);
    return true;
}

void ParticleSpray::spawn(std::int64_t count)
{
    // Counted before the early return, the scaling and the room limit, so none of them changes the
    // total.
    emittedCount_ += count;
    if (!engine().options().particles) return;
    // The fraction left over carries to the next call: at a count scale of 0.3, single particles
    // build up 0.3, 0.6, 0.9, 1.2, so the fourth makes one and leaves about 0.2 owed.
    const double wanted = static_cast<double>(count) * scale_.count + scaledOwed_;
    const auto scaled = static_cast<std::int64_t>(std::floor(wanted));
    scaledOwed_ = static_cast<float>(wanted - static_cast<double>(scaled));
    const auto room = static_cast<std::int64_t>(maxParticles()) - static_cast<std::int64_t>(particles_.size());
    // Room is negative if maxParticles falls below the live count, and then none are made.
    // Particles cut here are dropped, not owed later.
    const std::int64_t made = scaled < room ? scaled : (room > 0 ? room : 0);
    const SceneNode& n = node();
    const Vec3 origin = n.position();
    // Only localVelocity_ turns with the node; the random part is added along the world axes.
    const Vec3 velocity = n.transformDirection(localVelocity_);
    for (std::int64_t i = 0; i < made; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = (velocity + Vec3{looks_.range(-randomVelocity_.x, randomVelocity_.x),
                                      looks_.range(-randomVelocity_.y, randomVelocity_.y),
                                      looks_.range(-randomVelocity_.z, randomVelocity_.z)}) *
                     scale_.speed;
        p.lifetime = nonNegative(looks_.range(minLifetime_, maxLifetime_));
        p.size = nonNegative(looks_.range(minSize_, maxSize_)) * scale_.size;
        particles_.push_back(p);
    }
}

void ParticleSpray::setEmitting(bool on)
{
    emitting_ = on;
    if (on) restFrom(FrameCallback::Frame, false);
}

void ParticleSpray::setScale(SprayScale scale)
{
    scale_ = {nonNegative(scale.count), nonNegative(scale.speed), nonNegative(scale.size)};
}

void ParticleSpray::onFrame()
{
    const float dt = engine().time().deltaTime();
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still updated
            // this frame. Order in the vector is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity_ * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting_) {
        // Drops the owed fraction, so a stream switched on again starts from zero.
        pending_ = 0.0;
        // Nothing to move and nothing to stream: off the frame list until it emits.
        if (particles_.empty()) restFrom(FrameCallback::Frame, true);
        return;
    }
    // At 10 per second and 0.016 s frames this grows by 0.16; the seventh frame reaches 1.12,
    // spawns one and keeps 0.12.
    pending_ += static_cast<double>(emissionRate()) * static_cast<double>(dt);
    const double whole = std::floor(pending_);
    if (whole >= 1.0) {
        pending_ -= whole;
        spawn(static_cast<std::int64_t>(whole));
    }
}

void ParticleSpray::onDisable()
{
    // Live particles and the stream's fraction go, while the emitted and burst counts carry on.
    particles_.clear();
    pending_ = 0.0;
}

} // namespace wf
