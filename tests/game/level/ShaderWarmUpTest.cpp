// The gameplay scene warms the renderer's shaders up before play, once per run: a restart
// reloads the scene without doing it again, and without a renderer the call is the same.

#include "app/GameComposition.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wf {
namespace {

using ::testing::ElementsAre;

TEST(ShaderWarmUp, TheGameplaySceneWarmsItsProgramsUpOncePerRunAcrossRestarts)
{
    // Both runs must agree on the warm-up state and count; only the compiling and the log line may
    // differ.
    for (const bool withRenderer : {true, false}) {
        SCOPED_TRACE(withRenderer ? "a renderer does the work" : "headless");
        Engine engine(EngineOptions{.headless = !withRenderer});
        std::vector<std::string> lines;
        engine.log().setSink([&lines](std::string_view line) { lines.emplace_back(line); });
        registerGameModules(engine.registry());
        engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, WF_DATA_ROOT, "scenes/gameplay.json"));
        std::vector<std::vector<std::string>> compiled;
        if (withRenderer) {
            // Stands in for the renderer: it records the variants asked for and reports every one
            // as ready, which is where the 8 in the log line comes from.
            engine.shaderWarmUp().setCompiler([&compiled](const std::vector<std::string>& variants) {
                compiled.push_back(variants);
                return static_cast<int>(variants.size());
            });
        }

        ASSERT_TRUE(engine.loadSceneNow(1));
        EXPECT_TRUE(engine.shaderWarmUp().isWarmedUp("Gameplay"));
        // The frame after each loadScene gives the reload time to take place, so the scene is
        // loaded three times in all, counting the first load above.
        for (int restart = 0; restart < 2; ++restart) {
            engine.frame(1.0f / 60);
            engine.loadScene(1);
            engine.frame(1.0f / 60);
        }

        EXPECT_EQ(engine.shaderWarmUp().warmUps(), 1);
        if (withRenderer) {
            ASSERT_EQ(compiled.size(), 1u);
            // Names and order are both fixed here, and the number of names must match the count in
            // the log line below, so a new variant changes both.
            EXPECT_THAT(compiled[0], ElementsAre("sky", "mesh", "water", "sprite", "copy", "radial blur", "motion blur", "ui"));
            EXPECT_EQ(std::count(lines.begin(), lines.end(), "Shaders warmed up: Gameplay (programs ready: 8)"), 1);
        } else {
            // Matches on the prefix alone, so a line with any scene name or program count would be
            // caught.
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("Shaders warmed up"); }),
                      0);
        }
    }
}

} // namespace
} // namespace wf
