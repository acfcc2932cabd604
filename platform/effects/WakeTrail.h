#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

#include <array>
#include <cstddef>
#include <vector>

namespace wf {

class ParticleSpray;

/// The foam a hull leaves on the water, laid from this node (put it at the stern) as the node
/// moves: a band of foam straight behind and two arms that part to either side, both growing
/// with speed. Each point of foam keeps the speed it was laid at: at `topSpeed` the band is
/// `width` wide, the arms part at `spread` metres a second and the foam lasts `lifetime`
/// seconds, so the wake also runs longer the faster the hull goes; slower, all of it shrinks
/// in proportion, and a hull at rest or in the air lays none. The `sprays` (the wake's and the
/// hull's) are scaled with the same share of top speed: fewer, slower, smaller particles when
/// slow, none at rest or in the air (ParticleSpray::setScale; their counts, which headless runs
/// keep, are left alone).
///
/// Speed is the node's own level motion, measured each frame in game time, so a pause holds
/// the wake as it is. Drawn only: an engine made without particles (the headless game) lays
/// nothing, and nothing in the game reads it. Allocation-free after creation.
class WakeTrail : public Component {
public:
    /// A cross-section of a ribbon of foam lying on the water: its two edges and opacity.
    struct Section {
        Vec3 left{0.0f};
        Vec3 right{0.0f};
        float opacity = 0.0f;
    };

    /// Points of foam kept at most; the oldest goes first.
    static constexpr std::size_t kCapacity = 96;

    static void describe(TypeBuilder<WakeTrail>& t);

    /// Speed (m/s) at which the wake is full size.
    float topSpeed = 16.0f;
    /// Metres: the foam band just behind the hull at top speed.
    float width = 1.4f;
    /// Metres a second the two arms part at top speed.
    float spread = 1.5f;
    /// Seconds a point of foam lasts at top speed.
    float lifetime = 1.8f;
    /// Metres between points of foam.
    float spacing = 0.6f;
    /// Opacity of fresh foam at top speed, 0..1.
    float opacity = 0.6f;
    /// Height of the water surface, and how far above it the node may ride and still lay foam.
    float waterLevel = 0.0f;
    float maxHeight = 0.35f;
    /// Sprays scaled with speed.
    std::vector<Handle<ParticleSpray>> sprays;

    /// This frame's speed as a share of `topSpeed`, 0..1.
    [[nodiscard]] float strength() const { return strength_; }
    /// Points of foam on the water now.
    [[nodiscard]] std::size_t pointCount() const { return count_; }

    /// Calls `fn(const Section& older, const Section& newer)` for each stretch of foam
    /// between two points laid one after the other, oldest first, on each of the three ribbons:
    /// the band behind the hull and the two arms that part from its edges. A stretch never
    /// spans a jump (points laid after the hull was off the water start a new run).
    template <class Fn>
    void forEachStretch(Fn&& fn) const
    {
        for (std::size_t i = 1; i < count_; ++i) {
            const Point& a = points_[(first_ + i - 1) % kCapacity];
            const Point& b = points_[(first_ + i) % kCapacity];
            if (b.startsRun || a.age >= a.life || b.age >= b.life) continue;
            for (int ribbon = 0; ribbon < 3; ++ribbon) fn(section(a, ribbon), section(b, ribbon));
        }
    }

    void onEnable() override;
    /// Scales the sprays before their first frame, whenever their list was filled in.
    void onStart() override;
    void onFrame() override;

private:
    struct Point {
        Vec3 at{0.0f};
        Vec3 side{1.0f, 0.0f, 0.0f}; ///< level unit vector to the right of the way it was laid
        float strength = 0.0f;
        float age = 0.0f;
        float life = 1.0f;
        bool startsRun = true;
    };

    /// Ribbon 0 is the band, 1 the left arm, 2 the right arm.
    [[nodiscard]] Section section(const Point& p, int ribbon) const;

    void age(float dt);
    void lay(Vec3 at, Vec3 motion);
    void scaleSprays() const;

    std::array<Point, kCapacity> points_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    float strength_ = 0.0f;
    Vec3 previous_{0.0f};
    float window_ = 0.0f;
    Vec3 lastLaid_{0.0f};
    bool tracking_ = false;
    bool onWater_ = true;
    bool runBroken_ = true; ///< the next point laid starts a new run
};

} // namespace wf
