/*
 * Records the current ride as evenly spaced poses and replays the saved one beside it. onStart
 * takes the level and jet ski numbers from the GameController, so that controller's onCreate must
 * have run. Each frame, both sides work from the same race time, measured from the level's start:
 * recording_ grows until the level ends, while saved_ moves the ghost node. The two tracks stay
 * separate, and SaveRide encodes recording_ into the store when the controller reports a new best.
 */
#include "game/level/GhostRun.h"

#include "analytics/EventCatalogue.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneNode.h"
#include "platform/store/KeyValueStore.h"
#include "save/LevelRecords.h"

#include <fmt/format.h>

namespace wf {

namespace {

/// The node that carries the jet ski's look: its body, which flips on its own.
const SceneNode& lookOf(const SceneNode& boat)
{
    // Without a renderer, or with one that has no anchor, the jet ski's own node stands in.
    const auto* renderer = boat.getComponent<MeshRenderer>();
    const SceneNode* anchor = renderer ? renderer->anchor() : nullptr;
    return anchor ? *anchor : boat;
}

} // namespace

void GhostRun::describe(TypeBuilder<GhostRun>& t)
{
    t.field("gc", &GhostRun::gc)
        .field("ghost", &GhostRun::ghost)
        .field("replaying", &GhostRun::replaying)
        .operation("SaveRide", &GhostRun::SaveRide);
}

void GhostRun::onStart()
{
    const GameController* controller = gc.get();
    if (!controller) {
        engine().log().write("Ghost: no gameplay controller, so no ride is recorded");
        return;
    }
    level_ = controller->LevelNo;
    recording_.jetSki = controller->selectedBoat;
    // A ride ends when the countdown runs out, a second after it shows 0.
    if (const LevelManager* level = controller->activeLevel()) recording_.reserve(level->TimeToDrop + 2.0);
    encoded_.reserve(GhostTrack::encodedSizeLimit(recording_.sampleCapacity()));
    // The setting governs the replay alone; with ghosts off the ride is still recorded and can be
    // saved.
    if (save::read(engine().store(), save::kGhostsOn) != 0) loadSavedRide();
}

void GhostRun::loadSavedRide()
{
    Engine& e = engine();
    const KeyValueStore::Bytes bytes = e.store().getBytes(save::bestGhostKey(level_));
    if (bytes.empty()) return;
    std::string error;
    std::optional<GhostTrack> track = GhostTrack::decode(bytes, error);
    if (!track || track->empty()) {
        e.log().writef(kIgnored, level_, track ? "it holds no samples" : error);
        return;
    }
    saved_ = std::move(*track);
    SceneNode* look = ghost.get();
    if (!look) {
        e.log().write("Ghost: no ghost object to replay the saved ride on");
        return;
    }
    // The number comes from stored data, so it is checked before it forms a shape name; outside
    // the range the ghost keeps the shape it has.
    if (auto* renderer = look->getComponent<MeshRenderer>(); renderer && saved_.jetSki >= 1 &&
                                                             saved_.jetSki <= save::kJetSkiCount) {
        renderer->setShape(fmt::format("JetSki{}", saved_.jetSki));
    }
    replaying = true;
    // Puts the ghost at its starting pose at once, since onFrame does nothing until the race has
    // begun.
    replay(0.0);
    analytics::ghostRaced(e.analytics(), level_);
}

void GhostRun::onFrame()
{
    const GameController* controller = gc.get();
    const LevelManager* level = controller ? controller->activeLevel() : nullptr;
    if (!level || level->raceStartTime() < 0.0) return;
    const double raceTime = engine().time().time() - level->raceStartTime();
    // Only recording stops at the end of the level; a ghost slower than the player rides on to its
    // own finish.
    if (!controller->hasLevelEnded()) record(raceTime);
    if (replaying) replay(raceTime);
}

void GhostRun::record(double raceTime)
{
    const SceneNode* boat = gc->currentBoat.get();
    if (!boat) return;
    const SceneNode& look = lookOf(*boat);
    const GhostPose now{look.position(), look.rotation()};
    if (lastTime_ < 0.0) {
        lastTime_ = 0.0;
        lastPose_ = now;
    }
    // Frames fall between sample times: each sample is placed between the frames around it.
    for (double due = static_cast<double>(recording_.sampleCount()) * GhostTrack::kInterval; due <= raceTime;
         due = static_cast<double>(recording_.sampleCount()) * GhostTrack::kInterval) {
        const double span = raceTime - lastTime_;
        // With the last frame at 1.00 s, this one at 1.04 s and a sample due at 1.03 s, f is 0.75.
        // A zero span would divide by zero, so it takes the current pose.
        const auto f = static_cast<float>(span > 0.0 ? (due - lastTime_) / span : 1.0);
        const std::size_t before = recording_.sampleCount();
        recording_.add({lerp(lastPose_.position, now.position, f), lerpRotation(lastPose_.rotation, now.rotation, f)});
        // A full track leaves the count unchanged, so due would never advance and the loop would
        // not end.
        if (recording_.sampleCount() == before) break; // full
    }
    // Updated after the loop, which needs the previous frame's time and pose for every sample it
    // places.
    lastTime_ = raceTime;
    lastPose_ = now;
}

void GhostRun::replay(double raceTime)
{
    SceneNode* look = ghost.get();
    if (!look) return;
    // Clearing replaying also stops the calls from onFrame, so the hidden ghost stays hidden.
    if (raceTime > saved_.duration()) {
        look->setActive(false);
        replaying = false;
        return;
    }
    const GhostPose pose = saved_.at(raceTime);
    look->setPositionAndRotation(pose.position, pose.rotation);
    // Shown after it is moved, so it does not appear at an old place.
    look->setActive(true);
}

void GhostRun::SaveRide()
{
    Engine& e = engine();
    if (recording_.empty()) {
        e.log().writef("Ghost: nothing recorded on level {}, so no ride is saved", level_);
        return;
    }
    // Reuses the buffer that onStart sized for a full track.
    recording_.encodeInto(encoded_);
    if (!e.store().setBytes(save::bestGhostKey(level_), encoded_)) {
        e.log().writef("Ghost: the ride of level {} is too long to keep", level_);
    }
}

} // namespace wf
