/*
 * Starts the shipped gameplay scene on a fresh engine with the stored choice already made, then
 * steps it frame by frame under held input axes. The jet ski is looked up through the gameplay
 * controller on each call, so placing it and reading its speed or position act on the model in
 * play.
 */
#include "game/jetski/RideRig.h"

#include "app/GameComposition.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/analytics/AnalyticsEvent.h"
#include "platform/analytics/AnalyticsSinks.h"
#include "platform/audio/AudioClips.h"
#include "platform/data/SceneLoader.h"
#include "platform/math/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneNode.h"
#include "platform/store/KeyValueStore.h"
#include "save/ProgressKeys.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace wf::test {

RideRig::RideRig(int model, int level, bool autopilot) : engine(EngineOptions{true, 11, autopilot})
{
    registerGameModules(engine.registry());
    AudioClips::shared().loadFile(std::string(WF_DATA_ROOT) + "/audio/clips.json", engine.log());
    engine.analytics().addObserver([this](const AnalyticsEvent& e) { events.emplace_back(e.name); });
    // Owned, or the gameplay controller would ride the first model instead.
    save::setJetSkiOwned(engine.store(), model);
    // Stored before the load, because the controller picks the model and level while the scene is
    // being created.
    engine.store().setInt("SelectedBoat", model);
    engine.store().setInt("LevelNo", level);
    engine.setSceneBuilder(1, "gameplay", sceneFileBuilder(engine, WF_DATA_ROOT, "scenes/gameplay.json"));
    loaded_ = engine.loadSceneNow(1);
    if (loaded_) frame();
}

// Needs a loaded scene: the lookups are dereferenced unchecked, so ask loaded() first.
SceneNode& RideRig::root() const
{
    auto* gc = engine.find("GameManager")->getComponent<GameController>();
    return *gc->currentBoat;
}

JetSkiController& RideRig::ski() const { return *root().getComponent<JetSkiController>(); }

RigidBody& RideRig::body() const { return *root().getComponent<RigidBody>(); }

void RideRig::place(Vec3 position, float yaw)
{
    root().setPositionAndRotation(position, eulerToQuat({0.0f, yaw, 0.0f}));
    // A new pose alone would leave the old motion in the body.
    body().setVelocity(Vec3{0.0f});
    body().setAngularVelocity(Vec3{0.0f});
}

void RideRig::hold(float vertical, float horizontal)
{
    engine.input().setAxis(Input::Axis::Vertical, vertical);
    engine.input().setAxis(Input::Axis::Horizontal, horizontal);
}

void RideRig::frame() { engine.frame(kFrame); }

void RideRig::runFor(float seconds)
{
    // Rounded, so a quotient just under a whole number loses no frame: 0.1 s gives 6.
    const auto frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) frame();
}

float RideRig::speed() const { return glm::length(body().velocity()); }

Vec3 RideRig::position() const { return root().position(); }

} // namespace wf::test
