#pragma once

#include "platform/analytics/AnalyticsEvent.h"
#include "platform/engine/Engine.h"

#include <string>
#include <string_view>
#include <vector>

namespace wf {
class Collider;
class GameController;
class JetSkiController;
class LevelManager;
class Checkpoint;
class TextLabel;
class TweenPanel;
} // namespace wf

namespace wf::test {

/// One level of the scene built in code.
struct LevelData {
    int checkpoints = 3;
    int stuntTotal = 0;
    int timeToDrop = 60;
    int recommendedJetSki = 1;
    int reward = 100;
};

/// An analytics report, copied.
struct RecordedEvent {
    AnalyticsSink sink;
    std::string name;
    std::string param;
    std::string value;
};

/// An engine with the game's types and a gameplay scene built in code, laid out as the real
/// scene file is: "GameManager", "UI" with the in-game labels and panels, "Cameras/Chase" and
/// "Cameras/Side", "Water", "WaterVolume" (a 400 m trigger box 100 m down), "ForceDirection",
/// "StuntParent", three jet skis "JetSki1".."JetSki3" (each with a hull collider tagged
/// "PlayerMesh"), a computer rider "Rival" (hull tagged "AI") and "Levels/Level<N>", each with
/// "Spawn" and a chain "CheckPoint_1".."CheckPoint_<n>" whose first child is "Marker". Level N
/// spawns at (10N, 0, 5) facing 30N degrees.
class GameplayScene {
public:
    GameplayScene();

    /// Stores `value` under `key` before the scene loads.
    void store(std::string_view key, int value);
    /// Builds and loads scene 1 with these levels (the stored level and jet ski pick among them).
    void load(std::vector<LevelData> levels = {LevelData{}});
    /// Runs whole frames of 1/60 s covering `seconds` of real time.
    void runFor(float seconds);

    [[nodiscard]] GameController& gc();
    [[nodiscard]] LevelManager& level(int number);
    [[nodiscard]] Checkpoint& checkpoint(int level, int index);
    [[nodiscard]] SceneNode& node(std::string_view path);
    [[nodiscard]] TextLabel& label(std::string_view path);
    [[nodiscard]] TweenPanel& panel(std::string_view path);
    /// The chosen jet ski's controller and hull collider.
    [[nodiscard]] JetSkiController& player();
    [[nodiscard]] Collider& playerHull();
    [[nodiscard]] JetSkiController& rival();
    [[nodiscard]] Collider& rivalHull();
    /// The player's hull enters the trigger of checkpoint `index` of the active level.
    void enter(int index);

    [[nodiscard]] std::vector<std::string> names(AnalyticsSink sink) const;
    [[nodiscard]] bool logged(std::string_view part) const;

    Engine engine{EngineOptions{true, 7}};
    std::vector<std::string> logLines;
    std::vector<RecordedEvent> events;

private:
    void build(Scene& scene, const std::vector<LevelData>& levels);
};

} // namespace wf::test
