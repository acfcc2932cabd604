// The small movers where the shipped gameplay scene puts them: the water's texture scroll and
// the minimap's blip over the player.

#include "app/GameComposition.h"
#include "platform/data/SceneLoader.h"
#include "platform/effects/MaterialRef.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/scene/SceneNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wf {
namespace {

class GameplayMovers : public ::testing::Test {
protected:
    // The order is needed: the component types must be registered before the scene file that uses
    // them is built, and the builder must be set for index 1 before that scene is loaded. A failed
    // load is fatal, so the test body does not run.
    void SetUp() override
    {
        engine.log().setSink([](std::string_view) {});
        registerGameModules(engine.registry());
        engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, WF_DATA_ROOT, "scenes/gameplay.json"));
        ASSERT_TRUE(engine.loadSceneNow(1));
    }
    // Takes real seconds and rounds them to whole frames of 1/60 s; with the time scale at 0 the
    // frames still run but game time stands still.
    void run(double seconds)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) engine.frame(1.0f / 60);
    }
    SceneNode& node(std::string_view path)
    {
        SceneNode* n = engine.findPath(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }

    Engine engine{EngineOptions{.headless = true, .seed = 3}};
};

TEST_F(GameplayMovers, TheWaterScrollsWithGameTimeAndAPauseDoesNotShiftIt)
{
    const MaterialRef* water = node("Water").getComponent<MaterialRef>();
    ASSERT_NE(water, nullptr);
    run(4.0);
    engine.time().setTimeScale(0.0f);
    // These 3 s must leave no trace: the game clock reads 4 + 6 = 10 afterwards.
    run(3.0);
    engine.time().setTimeScale(1.0f);
    run(6.0);
    // 10 s of game time at (0.004, 0.01) texture units a second, backwards.
    ASSERT_NEAR(engine.time().time(), 10.0, 1e-3);
    EXPECT_NEAR(water->textureOffset().x, -0.04f, 1e-4f);
    EXPECT_NEAR(water->textureOffset().y, -0.1f, 1e-4f);
}

TEST_F(GameplayMovers, TheMinimapBlipSitsHighOverTheRiderAndTakesItsHeading)
{
    SceneNode& blip = node("Cameras/MiniMapBlip");
    SceneNode& guide = node("StuntParent");
    SceneNode& jetSki = node("JetSkis/JetSki1");
    // Read before the jump, so the later check compares with the height the scene file gave the
    // blip.
    const float height = blip.position().y;
    // A jump of 30 units with a new heading, far beyond the tolerances below, so a blip that
    // stayed behind could not pass.
    jetSki.setPositionAndRotation(jetSki.position() + Vec3(30, 0, -12), eulerToQuat({0, 135, 0}));
    run(0.5);

    EXPECT_NEAR(blip.position().x, guide.position().x, 1e-3f);
    EXPECT_NEAR(blip.position().z, guide.position().z, 1e-3f);
    EXPECT_NEAR(blip.position().x, jetSki.position().x, 0.5f) << "the guide rides with the jet ski";
    EXPECT_NEAR(blip.position().z, jetSki.position().z, 0.5f);
    EXPECT_FLOAT_EQ(blip.position().y, height) << "the blip keeps its own height";
    // The remainder folds the difference into -180 to 180: headings of 359.5 and 0.2 differ by 0.7
    // here, not by 359.3.
    EXPECT_NEAR(std::remainder(yawOf(blip.rotation()) - yawOf(jetSki.rotation()), 360.0f), 0.0f, 1.0f);
}

} // namespace
} // namespace wf
