#pragma once

// A small engine for the camera scripts: every game and presentation type registered, an empty
// live scene to build in, a captured log and frames of 1/60 s.

#include "game/GameComponents.h"
#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wf::test {

struct CameraRig {
    static constexpr float kFrame = 1.0f / 60.0f;

    CameraRig()
    {
        registerPresentationComponents(engine.registry());
        registerPhysicsComponents(engine.registry());
        registerGameComponents(engine.registry());
        engine.log().setSink([this](std::string_view line) { log.emplace_back(line); });
    }

    [[nodiscard]] Scene& scene() { return engine.activeScene(); }
    SceneNode& node(const char* name, SceneNode* parent = nullptr) { return scene().createNode(name, parent); }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) engine.frame(kFrame);
    }
    /// Whole frames covering `seconds` of real time.
    void runFor(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }

    std::vector<std::string> log;
    Engine engine{EngineOptions{true, 3}};
};

inline void expectNear(Vec3 actual, Vec3 expected, float eps = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

} // namespace wf::test
