#pragma once

#include "platform/core/Random.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

/// How much of a spray shows, for sprays that follow a speed: the share of emitted particles
/// that are made, and factors on their speed and size.
struct SprayScale {
    float count = 1.0f;
    float speed = 1.0f;
    float size = 1.0f;
};

/// A particle emitter: bursts on demand and, while `emitting`, a steady stream of
/// (minEmission + maxEmission) / 2 particles per second of scaled time (so sprays stand still
/// while the game is paused). The particles themselves are simulated here, so the window build
/// only draws particles(); in an engine made without particles (the headless game) the spray
/// only counts what it emits, with the same counts. Each starts at the node's position with the
/// node-relative `localVelocity` plus a random part within +-`randomVelocity`, falls with
/// `gravity` (m/s^2) and lives a random lifetime in minLifetime..maxLifetime.
///
/// Only an enabled spray on an active node emits; disabling it (or deactivating the node)
/// clears its particles. A spray that neither streams nor has a particle alive is not called
/// each frame until it emits again. The spray draws its random numbers from its own
/// generators, never the engine's, so effects cannot change the game's seeded run; burst sizes
/// and the particles' looks come from separate ones, so skipping the particles leaves the
/// counts as they were.
class ParticleSpray : public Component {
public:
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
    };

    static void describe(TypeBuilder<ParticleSpray>& t);

    /// One burst of a random count in minEmission..maxEmission.
    void emitBurst();
    /// One burst of `count` particles; false (nothing emitted) when the spray is not enabled
    /// on an active node or `count` is not positive.
    bool emit(int count);

    [[nodiscard]] bool emitting() const { return emitting_; }
    void setEmitting(bool on);
    /// Particles per second; negative values count as 0.
    [[nodiscard]] float minEmission() const { return nonNegative(minEmission_); }
    [[nodiscard]] float maxEmission() const { return nonNegative(maxEmission_); }
    void setMinEmission(float perSecond) { minEmission_ = nonNegative(perSecond); }
    void setMaxEmission(float perSecond) { maxEmission_ = nonNegative(perSecond); }
    [[nodiscard]] float emissionRate() const { return 0.5f * (minEmission() + maxEmission()); }

    /// Scales the particles made from here on (SprayScale); the counts stay those emitted, so
    /// an engine without particles counts the same. Negative parts count as 0.
    void setScale(SprayScale scale);
    [[nodiscard]] SprayScale scale() const { return scale_; }

    [[nodiscard]] const std::string& material() const { return material_; }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    [[nodiscard]] int maxParticles() const { return maxParticles_ < 0 ? 0 : maxParticles_; }

    /// Every particle asked for since creation (bursts and stream), also those dropped for
    /// want of room under maxParticles.
    [[nodiscard]] std::int64_t emittedCount() const { return emittedCount_; }
    [[nodiscard]] int burstCount() const { return burstCount_; }
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }

    /// With `burstOnEnable`, one burst each time the spray comes on: a blast that is over in
    /// one go rather than a stream.
    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

private:
    static float nonNegative(float v) { return v > 0.0f ? v : 0.0f; }
    void spawn(std::int64_t count);

    bool emitting_ = true;
    bool burstOnEnable_ = false;
    float minEmission_ = 10.0f;
    float maxEmission_ = 10.0f;
    float minLifetime_ = 1.0f;
    float maxLifetime_ = 1.0f;
    float minSize_ = 0.2f;
    float maxSize_ = 0.4f;
    Vec3 localVelocity_{0.0f, 1.0f, 0.0f};
    Vec3 randomVelocity_{0.5f, 0.5f, 0.5f};
    float gravity_ = 0.0f;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::string material_;
    int maxParticles_ = 300;

    std::vector<Particle> particles_;
    double pending_ = 0.0; ///< fraction of a particle the stream owes
    SprayScale scale_;
    float scaledOwed_ = 0.0f; ///< fraction of a particle the scaled count owes
    std::int64_t emittedCount_ = 0;
    int burstCount_ = 0;
    Random random_{0x5EED, 7};
    Random looks_{0x5EED, 8};
};

} // namespace wf
