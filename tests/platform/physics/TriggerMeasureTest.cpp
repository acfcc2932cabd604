// A trigger pair settled from a box's bounds must decide what the distance query decides:
// touching or not, begun or not, kept or not. Replays depend on it.

#include "platform/physics/bullet/ContactTracker.h"
#include "platform/physics/bullet/TriggerAlgorithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

namespace wf::test {
namespace {

using detail::TriggerAlgorithm;

/// A box as the world builds one: its rounding fits inside its outer size.
std::unique_ptr<btBoxShape> box(btVector3 size)
{
    const btVector3 half = size * 0.5f;
    auto shape = std::make_unique<btBoxShape>(half);
    shape->setMargin(std::min({0.04f, 0.25f * half.x(), 0.25f * half.y(), 0.25f * half.z()}));
    return shape;
}

btQuaternion randomTurn(std::mt19937& rng, float maxDegrees)
{
    std::uniform_real_distribution<float> axis(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(-maxDegrees, maxDegrees);
    btVector3 a(axis(rng), axis(rng), axis(rng));
    if (a.length2() < 1e-4f) a = btVector3(0, 1, 0);
    return btQuaternion(a.normalized(), angle(rng) * SIMD_PI / 180.0f);
}

struct PairCase {
    std::string name;
    std::function<std::unique_ptr<btConvexShape>()> volume; ///< the box side
    std::function<std::unique_ptr<btConvexShape>()> other;
    btVector3 volumeAt;
    /// What the distance query is asked against: the volume itself, or for the 1000 m water
    /// a 40 m box with the same top face (the query loses centimetres on faces that large).
    std::function<std::unique_ptr<btConvexShape>()> reference;
    btVector3 referenceAt;
    btVector3 around; ///< the other's centre is drawn within around ± spread
    btVector3 spread;
    float tilt;       ///< degrees either way for both sides' turns
};

TEST(TriggerMeasureTest, SettlingFromBoundsAgreesWithTheDistanceQuery)
{
    const btVector3 water(1000, 20, 1000);
    const auto hull = [] { return std::unique_ptr<btConvexShape>(box({1.2f, 0.6f, 3.0f})); };
    const auto tip = [] { return std::unique_ptr<btConvexShape>(std::make_unique<btSphereShape>(0.2f)); };
    const auto capsule = [] { return std::unique_ptr<btConvexShape>(std::make_unique<btCapsuleShapeX>(0.3f, 1.0f)); };
    const auto wedge = [] {
        auto h = std::make_unique<btConvexHullShape>();
        for (const btVector3& p : {btVector3(-1, 0, 0), btVector3(1, 0, 0), btVector3(-1, 0, 3), btVector3(1, 0, 3),
                                   btVector3(-1, 1, 3), btVector3(1, 1, 3)}) {
            h->addPoint(p, false);
        }
        h->recalcLocalAabb();
        h->setMargin(0.01f);
        return std::unique_ptr<btConvexShape>(std::move(h));
    };
    const auto waterBox = [&] { return std::unique_ptr<btConvexShape>(box(water)); };
    const auto stuntBox = [] { return std::unique_ptr<btConvexShape>(box({0.7f, 0.7f, 0.7f})); };
    const auto gate = [] { return std::unique_ptr<btConvexShape>(box({16, 8, 2})); };
    // The water's top lies at y = -0.15, its centre 10 m below: draws round the surface.
    const btVector3 waterAt(0, -10.15f, 0);
    const btVector3 surface(0, -0.15f, 0);
    const auto pond = [] { return std::unique_ptr<btConvexShape>(box({40, 20, 40})); };
    const auto same = nullptr;
    const PairCase cases[] = {
        {"hull on the water", waterBox, hull, waterAt, pond, waterAt, surface, {6, 0.8f, 6}, 40},
        {"rider's trigger over the water", waterBox, [] { return std::unique_ptr<btConvexShape>(box({0.8f, 1.0f, 1.2f})); },
         waterAt, pond, waterAt, surface, {6, 1.0f, 6}, 60},
        {"nose tip on the water", waterBox, tip, waterAt, pond, waterAt, surface, {6, 0.4f, 6}, 0},
        {"capsule on the water", waterBox, capsule, waterAt, pond, waterAt, surface, {6, 1.2f, 6}, 90},
        {"hull against a stunt box", stuntBox, hull, {0, 0, 0}, same, {0, 0, 0}, {0, 0, 0}, {1.6f, 1.2f, 2.2f}, 180},
        {"nose tip in a stunt box", stuntBox, tip, {0, 0, 0}, same, {0, 0, 0}, {0, 0, 0}, {0.7f, 0.7f, 0.7f}, 180},
        {"hull through a gate", gate, hull, {0, 3, 0}, same, {0, 3, 0}, {0, 3, 0}, {9, 5, 2.5f}, 180},
        {"wedge through a gate", gate, wedge, {0, 3, 0}, same, {0, 3, 0}, {0, 3, 0}, {10, 6, 4}, 180},
    };
    std::mt19937 rng(20261225);
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto volume = c.volume();
        const auto reference = c.reference ? c.reference() : c.volume();
        const auto other = c.other();
        int touching = 0;
        int apart = 0;
        for (int i = 0; i < 4000; ++i) {
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            const btVector3 offset(u(rng) * c.spread.x(), u(rng) * c.spread.y(), u(rng) * c.spread.z());
            const btQuaternion volumeTurn = c.reference ? btQuaternion::getIdentity() : randomTurn(rng, c.tilt);
            const btTransform volumePose(volumeTurn, c.volumeAt);
            const btTransform referencePose(volumeTurn, c.reference ? c.referenceAt : c.volumeAt);
            const btTransform otherPose(randomTurn(rng, c.tilt), c.around + offset);
            const float reach = 0.03f;
            // Either order: the trigger pair's bodies come either way round.
            for (const bool swapped : {false, true}) {
                const auto ask = [&](const btConvexShape& v, const btTransform& at, auto measure) {
                    return swapped ? measure(*other, otherPose, v, at, reach) : measure(v, at, *other, otherPose, reach);
                };
                const TriggerAlgorithm::Touch quick = ask(*volume, volumePose, TriggerAlgorithm::measure);
                if (!quick.fromBounds) {
                    // Unsettled: the query on the pair itself, bit for bit.
                    const TriggerAlgorithm::Touch query = ask(*volume, volumePose, TriggerAlgorithm::measureByDistance);
                    EXPECT_EQ(quick.touching, query.touching) << "sample " << i;
                    EXPECT_EQ(quick.depth, query.depth) << "sample " << i;
                    EXPECT_EQ(quick.pointOnB, query.pointOnB) << "sample " << i;
                    continue;
                }
                // What the contact tracker reads from a trigger's point: touching or not, and
                // if so whether the pair begins touching and whether it keeps touching.
                const TriggerAlgorithm::Touch full = ask(*reference, referencePose, TriggerAlgorithm::measureByDistance);
                const auto verdict = [](const TriggerAlgorithm::Touch& t) {
                    if (!t.touching) return 0;
                    return t.depth <= detail::ContactTracker::kBeginDistance ? 2
                           : t.depth <= detail::ContactTracker::kKeepDistance ? 1
                                                                              : 0;
                };
                ASSERT_EQ(verdict(quick), verdict(full))
                    << "sample " << i << (swapped ? " swapped" : "") << ": " << quick.depth << " against " << full.depth;
                ++(quick.touching ? touching : apart);
            }
        }
        // The draws settle many pairs each way, so the agreement says something about both.
        EXPECT_GT(touching, 400);
        EXPECT_GT(apart, 400);
    }
}

TEST(TriggerMeasureTest, AHullJustUnderTheWaterSurfaceIsInTheWater)
{
    // The water volume as the gameplay scene has it: 1000 m wide, its top at y = -0.15. The
    // distance query's support points on faces that wide are centimetres off, which left a
    // tilted hull 10 cm under the surface out of the water (a splash-down missed).
    const auto water = box({1000, 20, 1000});
    const auto hull = box({1.2f, 0.6f, 3.0f});
    const float surface = -0.15f;
    const float reach = 0.03f;
    const btVector3 core = hull->getHalfExtentsWithoutMargin();
    std::mt19937 rng(20261225);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const auto degrees = [](float d) { return d * SIMD_PI / 180.0f; };
    for (int i = 0; i < 2000; ++i) {
        const btTransform waterPose(btQuaternion::getIdentity(), btVector3(400 * u(rng), surface - 10.0f, 400 * u(rng)));
        const btQuaternion turn = btQuaternion(btVector3(0, 1, 0), degrees(180 * u(rng))) *
                                  btQuaternion(btVector3(1, 0, 0), degrees(25 * u(rng))) *
                                  btQuaternion(btVector3(0, 0, 1), degrees(25 * u(rng)));
        const float under = 0.1f * u(rng); // metres of the hull's lowest point under the surface
        // Anywhere over the volume, its lowest point `under` below the surface.
        const btMatrix3x3 basis(turn);
        float lowest = hull->getMargin();
        for (int axis = 0; axis < 3; ++axis) lowest += btFabs(basis[1][axis]) * core[axis];
        const btVector3 over = waterPose.getOrigin() + btVector3(480 * u(rng), 0, 480 * u(rng));
        const btTransform hullPose(turn, btVector3(over.x(), surface - under + lowest, over.z()));
        for (const bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sample " << i << (swapped ? " swapped" : "") << ", " << under << " m under");
            const TriggerAlgorithm::Touch t = swapped ? TriggerAlgorithm::measure(*hull, hullPose, *water, waterPose, reach)
                                                      : TriggerAlgorithm::measure(*water, waterPose, *hull, hullPose, reach);
            const float separation = -under;
            if (btFabs(separation - detail::ContactTracker::kBeginDistance) > 1e-4f) {
                const bool begins = t.touching && t.depth <= detail::ContactTracker::kBeginDistance;
                ASSERT_EQ(begins, separation <= detail::ContactTracker::kBeginDistance) << "depth " << t.depth;
            }
            // Within the skins' reach of the surface the separation is measured, exactly; deeper
            // the pair is simply inside, and further up apart.
            if (under < 0.06f && separation < reach - 1e-4f) {
                ASSERT_TRUE(t.touching);
                EXPECT_NEAR(t.depth, separation, 1e-4f);
            }
            if (separation > reach + 1e-4f) {
                EXPECT_FALSE(t.touching);
            }
        }
    }
}

} // namespace
} // namespace wf::test
