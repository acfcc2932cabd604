#pragma once

// A headless engine with the presentation components registered and the log captured.

#include "platform/PresentationComponents.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace wf::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class PresentationTest : public ::testing::Test {
protected:
    PresentationTest()
    {
        registerPresentationComponents(engine.registry());
        engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
    }

    SceneNode& node(std::string name, SceneNode* parent = nullptr)
    {
        return engine.activeScene().createNode(std::move(name), parent);
    }

    /// Runs whole frames of real time (rounded to the nearest frame).
    void run(float seconds)
    {
        const auto frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) engine.frame(kFrame);
    }

    [[nodiscard]] bool logged(std::string_view part) const
    {
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    Engine engine;
    std::vector<std::string> logLines;
};

} // namespace wf::test
