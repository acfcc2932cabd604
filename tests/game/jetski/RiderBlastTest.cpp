// A computer rider's blast in the shipped gameplay scene is the player's: a fireball, a flash,
// debris and smoke, and a shake of the chase camera that is felt only near the player.

#include "game/jetski/JetSkiController.h"
#include "game/jetski/RideRig.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace wf::test {
namespace {

/// Level 1 with its computer rider placed `metres` beside the player's jet ski, both at rest;
/// the rider's blast goes off when `blast` is set, and the chase camera's place a few frames on
/// is read back.
struct RiderNearby {
    RiderNearby(float metres, bool blast) : rig(1, 1)
    {
        rider = rig.engine.findPath("Levels/Level1/Rider1");
        if (!rig.loaded() || !rider) return;
        rig.place({0.0f, 0.2f, 0.0f});
        rider->setPositionAndRotation({metres, 0.2f, 0.0f}, Quat(1.0f, 0.0f, 0.0f, 0.0f));
        rig.runFor(0.5f);
        if (blast) rider->getComponent<JetSkiController>()->Explosion->setActive(true);
        rig.runFor(0.1f);
        camera = rig.engine.findPath("Cameras/PlayerCamera")->position();
    }

    [[nodiscard]] const ParticleSpray* spray(const char* part) const
    {
        const SceneNode* n = rig.engine.findPath(std::string("Levels/Level1/Rider1/Explosion") + part);
        return n ? n->getComponent<ParticleSpray>() : nullptr;
    }

    RideRig rig;
    SceneNode* rider = nullptr;
    Vec3 camera{0.0f};
};

TEST(RiderBlast, IsAFireballFlashDebrisAndSmoke)
{
    const RiderNearby near(8.0f, true);
    ASSERT_NE(near.rider, nullptr);
    for (const char* part : {"", "/Flash", "/Debris", "/Smoke"}) {
        SCOPED_TRACE(std::string("Explosion") + part);
        const ParticleSpray* spray = near.spray(part);
        ASSERT_NE(spray, nullptr);
        EXPECT_GT(spray->emittedCount(), 0);
    }
    EXPECT_GE(near.spray("")->emittedCount(), 150) << "a fireball, not a few specks";
}

TEST(RiderBlast, ShakesTheChaseCameraOnlyNearThePlayer)
{
    struct Case {
        float metres;
        bool shakes;
    } cases[] = {{8.0f, true}, {60.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metres << " m from the player");
        const RiderNearby calm(c.metres, false);
        const RiderNearby blast(c.metres, true);
        ASSERT_NE(blast.rider, nullptr);
        const float moved = glm::length(blast.camera - calm.camera);
        if (c.shakes) {
            EXPECT_GT(moved, 0.02f);
        } else {
            EXPECT_EQ(moved, 0.0f);
        }
    }
}

} // namespace
} // namespace wf::test
