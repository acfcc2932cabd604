#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace wf {

class Collider;
class Scene;
class SceneNode;

/// The bot that rides the player's jet ski under the autopilot (EngineOptions::autopilot), as
/// a good player would: for the next gate, round the barrels, rocks, piers and computer riders
/// in its way, and on a jet ski with a flip button, one press of it per jump off a ramp.
///
/// It looks ahead along a fan of headings round the bearing to the gate and takes the one
/// nearest that bearing whose path, widened by the hull's clearance, meets nothing solid
/// within a couple of seconds' ride. Obstacles are surveyed once, when the ride starts, and read
/// where they are each frame (worked out again only when they or a parent have moved: riders).
/// Allocation-free after the survey.
class Autopilot {
public:
    /// Notes every solid collider on an active node of the scene that is not part of `self`
    /// and not harmless ("Track", "Ramp", the water): what the jet ski must not hit.
    void survey(const Scene& scene, const SceneNode& self);

    /// Steering for this frame, -1..1 (full lock), positive to the right: toward `aim` from
    /// the jet ski's pose, or the nearest clear heading beside it.
    [[nodiscard]] float steer(const SceneNode& self, Vec3 aim, float speed);

    /// Called each frame; true on the one frame of a jump off a ramp when the flip button is
    /// to be pressed: once clear of the ramp, with no flip running.
    [[nodiscard]] bool flipNow(bool inAir, bool onRamp, bool inStunt);

    [[nodiscard]] std::size_t obstacleCount() const { return obstacles_.size(); }

private:
    /// The collider shapes the bot can size: told apart once, at the survey, not every frame.
    enum class Shape : std::uint8_t { Box, Sphere, Capsule };

    /// An obstacle's footprint on the water this frame, widened by the clearance: centre, its
    /// level right and forward axes and half extents along them.
    struct Footprint {
        Vec3 centre;
        Vec3 right;
        Vec3 ahead;
        glm::vec2 half;
    };

    /// The transforms a node's world pose was worked out from: the node and its ancestors, each
    /// with its transform revision. While they match, the pose is the same, bit for bit.
    struct PoseStamp {
        static constexpr std::size_t kDepth = 6;
        std::array<const SceneNode*, kDepth> nodes{};
        std::array<std::uint64_t, kDepth> revisions{};
        bool valid = false;

        [[nodiscard]] bool matches(const SceneNode& n) const;
        /// Stamps `n`'s chain; a chain deeper than kDepth is never matched.
        void take(const SceneNode& n);
    };

    struct Obstacle {
        Handle<Collider> collider;
        Shape shape = Shape::Box;
        /// Where the footprint's centre and axes were placed, and from what: rocks and piers
        /// never move, so they are placed once, riders every frame.
        PoseStamp stamp;
        Vec3 localCentre{0.0f};
        Footprint placed{};
    };

    static void surveyNode(const SceneNode& n, const SceneNode& self, std::vector<Obstacle>& out);
    /// The obstacle's centre and axes on the water where it is now.
    static void place(Obstacle& obstacle, const Collider& c);
    /// The obstacle's half extents along its axes, not yet widened.
    static glm::vec2 halfExtents(const Collider& c, Shape shape);

    /// Distance along `dir` from `from` to the first footprint its path meets, or `reach` when
    /// it meets none.
    [[nodiscard]] float clearRun(Vec3 from, Vec3 dir, float reach) const;

    std::vector<Obstacle> obstacles_;
    /// Where the obstacles are this frame, once for every heading of the fan; as long as
    /// obstacles_, so filling it allocates nothing.
    std::vector<Footprint> footprints_;
    bool jumpFromRamp_ = false;
    bool pressedThisJump_ = false;
};

} // namespace wf
