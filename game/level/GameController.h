#pragma once

#include "platform/core/Handle.h"
#include "platform/engine/ShaderWarmUp.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class AutoFollowCamera;
class BoxCollider;
class Camera;
class GhostRun;
class LevelRecordCard;
class JetSkiController;
class LevelManager;
class LookAtTarget;
class MotionBlur;
class RadialBlur;
class SceneNode;
class SkySettings;
class SoundSource;
class UIController;

/// The hub of the gameplay scene, on the object named "GameManager". At its creation it makes
/// the stored level and jet ski live, before any script of the scene runs its first frame, and
/// has the renderer warm up the level's shaders (once per run, not again on a restart); each
/// physics step it keeps the water surface and the two guide nodes with the jet ski. It is the
/// only place a level ends: completion and failure are one-shot latches, independent of each
/// other.
class GameController : public ScriptComponent {
public:
    static void describe(TypeBuilder<GameController>& t);

    /// Completion pays this instead of the level's own reward on a replay and on the last level.
    static constexpr std::int32_t kReplayCoins = 250;
    /// Whether completing level `levelNo` while `unlocked` levels are open is its first
    /// completion, which opens the next level and pays the level's own reward.
    [[nodiscard]] static bool isFirstCompletion(std::int32_t levelNo, std::int32_t unlocked);

    Handle<UIController> uic;
    /// The chase camera; its target becomes the chosen jet ski.
    Handle<AutoFollowCamera> PlayerCamera;
    /// The main view's camera.
    Handle<Camera> PlayerCamComponent;
    /// The side camera; its target becomes the chosen jet ski.
    Handle<LookAtTarget> SideCam;
    Handle<SceneNode> cameraPivot;
    /// Heading guide: turned to the jet ski's heading while it is on the water; thrust pushes
    /// along its forward axis.
    Handle<SceneNode> forceDirection;
    /// Parent of the stunt objects: follows the jet ski's position, and its heading on the water.
    Handle<SceneNode> stuntParent;
    /// One jet ski per model, model N at entry N-1; all inactive in scene data.
    std::vector<Handle<SceneNode>> PlayerBoats;
    /// Set at creation: the chosen jet ski.
    Handle<SceneNode> currentBoat;
    /// Set at creation: the chosen jet-ski model, 1-based.
    std::int32_t selectedBoat = 1;
    /// Set at creation: the level number, 1-based.
    std::int32_t LevelNo = 1;
    /// Set at creation: the stored coin balance; completion pays on top of it.
    std::int32_t EarnedCoins = 0;
    /// One level per number, level N at entry N-1; all inactive in scene data.
    std::vector<Handle<LevelManager>> Levels;
    /// Set at creation: the active level's spawn node.
    Handle<SceneNode> SpawnPositon;
    /// Played by the level for every checkpoint taken.
    Handle<SoundSource> CheckPointSound;
    std::vector<Handle<SoundSource>> Announcer;
    Handle<MotionBlur> motionBlur;
    Handle<RadialBlur> radialBlur;
    /// The water surface; follows the jet ski horizontally at its own height.
    Handle<SceneNode> waterOcean;
    /// Optional: the water volume, a trigger box on a node of its own. Set under the jet ski at
    /// creation, it stays put until the jet ski is a quarter of its width from its centre.
    Handle<BoxCollider> waterVolume;
    /// Candidate sky materials; one is drawn at random per scene load.
    std::vector<std::string> skyBox;
    /// The scene's sky, which gets the drawn material.
    Handle<SkySettings> sky;
    /// The shader programs the levels draw with, warmed up before play once per run.
    ShaderVariantCollection shader;
    /// The game's store page, opened by RateUs().
    std::string storePageAddress;
    /// Optional: the completion card's time, best and stars.
    Handle<LevelRecordCard> recordCard;
    /// Optional: records the ride and keeps it when it sets a new best.
    Handle<GhostRun> ghostRun;

    void onCreate() override;
    void onPhysicsStep() override;

    /// Starts the active level (its start actions and countdown).
    void GameStart();
    /// Completion: pays, opens the next level on a first completion, shows the completion panel
    /// 2 s later and reports it. Only the first call does anything.
    void LevelComplete();
    /// Failure with reason `s`: shows the failure panel 2 s later and reports it. Only the first
    /// call does anything.
    void LevelFailed(std::string_view s);
    /// Forward a stunt checkpoint's flip to the chosen jet ski.
    void XFlipStunt(int val);
    void YFlipStunt(int val);
    void ZFlipStunt(int val);
    /// Opens the store page and remembers that the player followed it.
    void RateUs();

    /// The level being played, or nullptr before creation or when the scene lacks it.
    [[nodiscard]] LevelManager* activeLevel() const;
    /// The chosen jet ski's controller, or nullptr.
    [[nodiscard]] JetSkiController* currentRider() const;
    [[nodiscard]] bool isCompleted() const { return isCompleted_; }
    /// True once the level is completed or failed.
    [[nodiscard]] bool hasLevelEnded() const { return isCompleted_ || isFailed_; }

private:
    void placeChosenJetSki();
    void pointCamerasAt(SceneNode& boat);
    /// Sets the water volume under `at`, always or only when `at` is out of its reach.
    void placeWaterVolume(Vec3 at, bool always);
    void pickSky();
    void keepRecord(const LevelManager& level);

    bool isFailed_ = false;
    /// Room for the longest failure reason.
    static constexpr std::size_t kReasonRoom = 128;
    Value failReason_;
    bool isCompleted_ = false;
};

} // namespace wf
