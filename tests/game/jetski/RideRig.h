#pragma once

// The shipped gameplay scene, loaded from data with a chosen jet-ski model and level, for
// measuring how the jet skis ride: place one, hold the controls, step frames, read back.

#include "platform/engine/Engine.h"
#include "platform/math/Types.h"

#include <string>
#include <vector>

namespace wf {
class JetSkiController;
class RigidBody;
class SceneNode;
} // namespace wf

namespace wf::test {

class RideRig {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// Loads data/scenes/gameplay.json with jet ski `model` (1-based) and level `level`.
    RideRig(int model, int level = 1, bool autopilot = false);

    [[nodiscard]] bool loaded() const { return loaded_; }
    [[nodiscard]] SceneNode& root() const;
    [[nodiscard]] JetSkiController& ski() const;
    [[nodiscard]] RigidBody& body() const;

    /// Moves the jet ski there at rest, level, facing `yaw` degrees.
    void place(Vec3 position, float yaw = 0.0f);
    void hold(float vertical, float horizontal);
    void frame();
    void runFor(float seconds);
    [[nodiscard]] float speed() const;
    [[nodiscard]] Vec3 position() const;

    Engine engine;
    std::vector<std::string> events;

private:
    bool loaded_ = false;
};

} // namespace wf::test
