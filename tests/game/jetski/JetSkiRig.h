#pragma once

// One jet ski in a small gameplay scene built in code: a gameplay controller with its level,
// the in-game interface pieces the jet ski drives (health bar, flip button), both cameras, a
// water volume, a barrel and, if asked, a computer rider. Gravity is off unless asked, so a
// jet ski stays where it is put; the water volume sits far below, so only the tests decide
// when the jet ski "enters" it.

#include "platform/engine/Engine.h"
#include "platform/math/Types.h"
#include "platform/physics/Collision.h"

#include <string>
#include <string_view>
#include <vector>

namespace wf {
class AutoFollowCamera;
class Collider;
class GameController;
class ImageWidget;
class JetSkiController;
class LevelManager;
class LookAtTarget;
class ParticleSpray;
class RigidBody;
class SceneNode;
class SoundSource;
} // namespace wf

namespace wf::test {

struct RigSetup {
    bool realistic = false;
    bool stuntFeature = false;
    bool gravity = false;
    bool rider = false;
    bool autopilot = false;
    float mass = 1.0f;
    float spawnYaw = 0.0f;
};

class JetSkiRig {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit JetSkiRig(RigSetup setup = {});

    void frames(int count);
    void runFor(float seconds);
    /// Moves the jet ski there at rest with these Euler angles (degrees).
    void place(Vec3 position, Vec3 euler = Vec3{0.0f});
    /// A collision with an object tagged `tag`, touching at `point`.
    [[nodiscard]] Collision hit(std::string_view tag, SceneNode* other = nullptr, Vec3 point = Vec3{0.0f}) const;
    /// The jet ski's hull enters the water volume.
    void splash();
    [[nodiscard]] std::vector<std::string> failures() const;

    Engine engine;
    std::vector<std::string> events;

    GameController* gc = nullptr;
    LevelManager* level = nullptr;
    SceneNode* root = nullptr;
    SceneNode* mesh = nullptr;
    JetSkiController* ski = nullptr;
    RigidBody* body = nullptr;
    JetSkiController* rider = nullptr;
    LookAtTarget* sideCam = nullptr;
    AutoFollowCamera* chase = nullptr;
    ImageWidget* healthBar = nullptr;
    SceneNode* flipButton = nullptr;
    Collider* water = nullptr;
    SceneNode* barrel = nullptr;
    SceneNode* checkpoint = nullptr;
    SceneNode* explosion = nullptr;
    SoundSource* splashSound = nullptr;
    SoundSource* engineSound = nullptr;
    ParticleSpray* splashSpray = nullptr;
    ParticleSpray* wake = nullptr;
    ParticleSpray* sparks = nullptr;
    ParticleSpray* smoke = nullptr;

private:
    void build(Scene& scene, const RigSetup& setup);
};

/// Euler angle in -180..180.
[[nodiscard]] float signedAngle(float degrees);

} // namespace wf::test
