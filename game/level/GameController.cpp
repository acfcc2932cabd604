/*
 * Sets up, drives and ends one play of a level. onCreate reads the stored choices first, because
 * both the jet ski and the level are looked up by them, and it makes the jet ski live before the
 * level. Each physics step then takes its position from currentBoat and moves the water and the
 * guides after it. An ending sets its latch, asks the UI for a panel and stops the countdown;
 * completion also updates progress and coins in the store and passes a timed race to keepRecord.
 * Lookups give null for an absent object, and callers then skip that part.
 */
#include "game/level/GameController.h"

#include "analytics/EventCatalogue.h"
#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/GhostRun.h"
#include "game/level/LevelManager.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/core/Browser.h"
#include "platform/core/Random.h"
#include "platform/effects/SkySettings.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/TextLabel.h"
#include "save/LevelRecords.h"
#include "save/ProgressKeys.h"
#include "ui/ingame/UIController.h"
#include "ui/records/LevelRecordCard.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

/// The last level whose first completion opens another one.
constexpr std::int32_t kLastUnlockingLevel = save::kLevelCount - 1;

} // namespace

void GameController::describe(TypeBuilder<GameController>& t)
{
    t.field("uic", &GameController::uic)
        .field("PlayerCamera", &GameController::PlayerCamera)
        .field("PlayerCamComponent", &GameController::PlayerCamComponent)
        .field("SideCam", &GameController::SideCam)
        .field("cameraPivot", &GameController::cameraPivot)
        .field("forceDirection", &GameController::forceDirection)
        .field("stuntParent", &GameController::stuntParent)
        .field("PlayerBoats", &GameController::PlayerBoats)
        .field("currentBoat", &GameController::currentBoat)
        .field("selectedBoat", &GameController::selectedBoat)
        .field("LevelNo", &GameController::LevelNo)
        .field("EarnedCoins", &GameController::EarnedCoins)
        .field("Levels", &GameController::Levels)
        .field("SpawnPositon", &GameController::SpawnPositon)
        .field("CheckPointSound", &GameController::CheckPointSound)
        .field("Announcer", &GameController::Announcer)
        .field("motionBlur", &GameController::motionBlur)
        .field("radialBlur", &GameController::radialBlur)
        .field("waterOcean", &GameController::waterOcean)
        .field("waterVolume", &GameController::waterVolume)
        .field("skyBox", &GameController::skyBox)
        .field("sky", &GameController::sky)
        .field("shader", &GameController::shader)
        .field("storePageAddress", &GameController::storePageAddress)
        .field("recordCard", &GameController::recordCard)
        .field("ghostRun", &GameController::ghostRun)
        .operation("GameStart", &GameController::GameStart)
        .operation("LevelComplete", &GameController::LevelComplete)
        .operation("LevelFailed", &GameController::LevelFailed)
        .operation("XFlipStunt", &GameController::XFlipStunt)
        .operation("YFlipStunt", &GameController::YFlipStunt)
        .operation("ZFlipStunt", &GameController::ZFlipStunt)
        .operation("RateUs", &GameController::RateUs);
}

// ---------------------------------------------------------------- scene creation

void GameController::onCreate()
{
    Engine& e = engine();
    e.time().setTimeScale(1.0f);

    KeyValueStore& store = e.store();
    const auto boatCount = static_cast<std::int32_t>(PlayerBoats.size());
    const auto levelCount = static_cast<std::int32_t>(Levels.size());
    selectedBoat = save::readRideableBoat(store, boatCount, e.log());
    LevelNo = save::readClamped(store, save::kLevelNo, levelCount, e.log());
    EarnedCoins = save::readCoins(store, e.log());

    // The jet ski and the level must be live before their own first-frame setups run: the jet
    // ski reads the spawn point there and the level reads the chosen model.
    placeChosenJetSki();
    // Runs after placeChosenJetSki, so currentBoat and SpawnPositon are already set when the level
    // wakes.
    if (LevelManager* level = activeLevel()) {
        level->node().setActive(true);
    } else {
        e.log().writef("GameManager: level {} is missing from Levels ({} entries)", LevelNo, levelCount);
    }

    e.shaderWarmUp().warmUp(shader);
    analytics::levelStarted(e.analytics(), LevelNo);
    pickSky();

    // The failure reason goes to the panel through buffers made now, not as the level fails.
    failReason_ = std::string();
    // LevelFailed fetches this string with std::get, which works only while the value holds a
    // string, so failReason_ must not be given another type in between.
    std::get<std::string>(failReason_).reserve(kReasonRoom);
    if (TextLabel* reason = uic ? uic->levelFailedText.get() : nullptr) reason->reserveText(kReasonRoom);
}

void GameController::placeChosenJetSki()
{
    Log& log = engine().log();
    // Model 1 is entry 0. A selectedBoat of 0 gives -1, which wraps to a huge unsigned index, so
    // the single upper-bound test below rejects it along with numbers that are too high.
    const auto boatIndex = static_cast<std::size_t>(selectedBoat - 1);
    currentBoat = boatIndex < PlayerBoats.size() ? PlayerBoats[boatIndex] : Handle<SceneNode>{};
    LevelManager* level = activeLevel();
    SpawnPositon = level ? level->SpawnPosition : Handle<SceneNode>{};

    SceneNode* boat = currentBoat.get();
    if (!boat) {
        log.writef("GameManager: jet ski {} is missing from PlayerBoats ({} entries)", selectedBoat,
                   PlayerBoats.size());
        return;
    }
    // The pose is set while the jet ski is still inactive, so it becomes active already standing
    // at the spawn point.
    if (SceneNode* spawn = SpawnPositon.get()) {
        boat->setPosition(spawn->position());
        boat->setRotation(spawn->rotation());
    } else {
        log.writef("GameManager: level {} has no spawn point; the jet ski starts where it stands", LevelNo);
    }
    boat->setActive(true);
    pointCamerasAt(*boat);
    // Forced, because the box may lie anywhere in the scene data and could otherwise be left where
    // it is if the jet ski happened to be within its reach.
    placeWaterVolume(boat->position(), true);
}

void GameController::pointCamerasAt(SceneNode& boat)
{
    if (AutoFollowCamera* chase = PlayerCamera.get()) chase->setTarget(&boat);
    if (LookAtTarget* side = SideCam.get()) side->target = Handle<SceneNode>(boat);
}

void GameController::pickSky()
{
    // An empty list has no valid index to draw, so the sky keeps the material it has.
    if (skyBox.empty()) return;
    const int pick = engine().random().range(0, static_cast<int>(skyBox.size()));
    if (SkySettings* target = sky.get()) {
        target->setMaterial(skyBox[static_cast<std::size_t>(pick)]);
    } else {
        engine().log().write("GameManager: no sky to show the drawn sky material on");
    }
}

// ---------------------------------------------------------------- each physics step

void GameController::onPhysicsStep()
{
    SceneNode* boat = currentBoat.get();
    if (!boat) return;
    const Vec3 at = boat->position();
    if (SceneNode* water = waterOcean.get()) {
        // Only x and z follow; keeping the surface's own height means a jump does not lift the
        // water with the jet ski.
        water->setPosition({at.x, water->position().y, at.z});
    }
    placeWaterVolume(at, false);
    SceneNode* stunts = stuntParent.get();
    if (stunts) stunts->setPosition(at);

    // In the air both guides keep the heading of take-off.
    const JetSkiController* rider = currentRider();
    // Placed after the position updates, so in a jump the water and the stunt objects still travel
    // along and only the headings hold. Without a controller the jet ski counts as being on the
    // water.
    if (rider && rider->inAir) return;
    // Only the yaw is taken, so the guides stay level while the hull pitches and rolls on the
    // waves, and thrust along forceDirection does not point up or down.
    const Quat heading = eulerToQuat({0.0f, yawOf(boat->rotation()), 0.0f});
    if (SceneNode* guide = forceDirection.get()) guide->setRotation(heading);
    if (stunts) stunts->setRotation(heading);
}

void GameController::placeWaterVolume(Vec3 at, bool always)
{
    // A box that overlaps every collider costs a broadphase pass over all of them each time
    // it moves, so it moves only when the jet ski nears its edge. Everything within a quarter
    // of its width of the jet ski is over it.
    BoxCollider* volume = waterVolume.get();
    if (!volume) return;
    SceneNode& node = volume->node();
    const Vec3 centre = node.position();
    // For a box of 400 by 200 the reach is 50: the shorter side decides, and at an offset of 50
    // the box edge, 100 from the centre, is still 50 away.
    const float reach = 0.25f * std::min(volume->size().x, volume->size().z);
    // Each axis is tested on its own, so with a reach of 50 an offset of 50 on both axes leaves
    // the box in place, while 51 on either one recentres it.
    if (!always && std::abs(at.x - centre.x) <= reach && std::abs(at.z - centre.z) <= reach) return;
    node.setPosition({at.x, centre.y, at.z});
}

// ---------------------------------------------------------------- play

void GameController::GameStart()
{
    if (LevelManager* level = activeLevel()) level->StartRace();
}

bool GameController::isFirstCompletion(std::int32_t levelNo, std::int32_t unlocked)
{
    // With 3 levels open, completing level 3 is a first completion (3 <= 3) and completing level 2
    // is a replay (3 <= 2 fails). The last level has nothing to open, so it fails the second test
    // every time.
    return unlocked <= levelNo && levelNo <= kLastUnlockingLevel;
}

void GameController::LevelComplete()
{
    // The latch closes before anything is paid or stored, so a repeated call cannot pay twice or
    // open a second level.
    if (isCompleted_) return;
    isCompleted_ = true;

    if (uic) uic->startSequence("LevelCompletePanel");
    LevelManager* level = activeLevel();
    if (level) level->stopSequence(LevelManager::kCountdownName);

    KeyValueStore& store = engine().store();
    // Read before the write below, since the first-completion test needs the count as it was
    // before this completion.
    const std::int32_t unlocked = save::readClamped(store, save::kLevelsUnlocked, save::kLevelCount, engine().log());
    std::int32_t reward = kReplayCoins;
    if (isFirstCompletion(LevelNo, unlocked)) {
        reward = level ? level->LevelRewardCoins : 0;
        // Stays in range: a first completion means unlocked <= LevelNo <= kLevelCount - 1, so the
        // new count is at most kLevelCount.
        save::write(store, save::kLevelsUnlocked, unlocked + 1);
    }
    // The sum goes to the store only; EarnedCoins keeps the balance read at creation. The
    // saturating add holds a huge balance at the limit instead of letting it overflow.
    save::write(store, save::kEarnedCoins, save::saturatingAdd(EarnedCoins, reward));
    if (uic && uic->levelRewardText) uic->levelRewardText->setText(fmt::format("{} COINS", reward));

    analytics::levelCompleted(engine().analytics(), LevelNo);
    if (level) keepRecord(*level);
}

void GameController::keepRecord(const LevelManager& level)
{
    // A level ended without its countdown (only scripts can) has no time to keep.
    if (level.raceStartTime() < 0.0) return;
    Engine& e = engine();
    // Taken once, so the stored time and the stars are judged on the same value.
    const std::int32_t time = level.raceTime();
    const save::CompletionRecord record =
        save::recordCompletion(e.store(), LevelNo, time, level.starsFor(time), e.log());
    if (record.isNewBest) {
        // The saved ride is replaced only together with the best time, so the ghost matches the
        // record it stands for. Recording has already stopped here, because LevelComplete sets
        // isCompleted_ first.
        if (GhostRun* ghost = ghostRun.get()) ghost->SaveRide();
        analytics::newBest(e.analytics(), LevelNo);
    }
    analytics::starsEarned(e.analytics(), LevelNo, record.stars);
    if (LevelRecordCard* card = recordCard.get()) card->show(record);
}

void GameController::LevelFailed(std::string_view s)
{
    if (isFailed_) return;
    isFailed_ = true;

    // Copies the text, as a view need not outlive the call. Up to kReasonRoom characters fit the
    // buffer reserved in onCreate; a longer reason makes the string grow.
    std::get<std::string>(failReason_).assign(s);
    if (uic) uic->startSequence("LevelFailedPanel", failReason_);
    if (LevelManager* level = activeLevel()) level->stopSequence(LevelManager::kCountdownName);
    analytics::levelFailed(engine().analytics(), LevelNo, s);
}

void GameController::XFlipStunt(int val)
{
    // The sign of val picks the direction: a checkpoint sends 1 for a front flip and -1 for a back
    // flip. Without a rider the request is dropped.
    if (JetSkiController* rider = currentRider()) rider->XFlipStunt(val);
}

void GameController::YFlipStunt(int val)
{
    if (JetSkiController* rider = currentRider()) rider->YFlipStunt(val);
}

void GameController::ZFlipStunt(int val)
{
    if (JetSkiController* rider = currentRider()) rider->ZFlipStunt(val);
}

void GameController::RateUs()
{
    engine().browser().open(storePageAddress);
    save::write(engine().store(), save::kAppRated, 1);
}

// ---------------------------------------------------------------- lookups

LevelManager* GameController::activeLevel() const
{
    // The same wrap as for the jet ski: level 1 is entry 0, and level 0 becomes a huge index that
    // yields nullptr. The lookup is repeated on each call, so callers must test every result.
    const auto index = static_cast<std::size_t>(LevelNo - 1);
    return index < Levels.size() ? Levels[index].get() : nullptr;
}

JetSkiController* GameController::currentRider() const
{
    // Looks on the jet ski's own node, unlike riderAbove, which climbs from a collider.
    SceneNode* boat = currentBoat.get();
    return boat ? boat->getComponent<JetSkiController>() : nullptr;
}

} // namespace wf
