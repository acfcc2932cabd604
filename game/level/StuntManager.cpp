/*
 * Follows a stunt as a list of boxes still to be entered. Starting a flip copies the first four
 * handles of allPoints into BF or FF and unmarks the boxes; each box then reports itself through
 * StuntBoxTaken, which strikes it off. The call that empties the list resets the state and credits
 * the rider. StuntBox reads isStarted to decide whether to begin a stunt, so flags and lists must
 * change together.
 */
#include "game/level/StuntManager.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/StuntBox.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>

namespace wf {

void StuntManager::describe(TypeBuilder<StuntManager>& t)
{
    t.field("allPoints", &StuntManager::allPoints)
        .field("BF", &StuntManager::BF)
        .field("FF", &StuntManager::FF)
        .field("isBF", &StuntManager::isBF)
        .field("isFF", &StuntManager::isFF)
        .field("isStarted", &StuntManager::isStarted)
        .field("gc", &StuntManager::gc)
        .operation("InitializeBackFlip", &StuntManager::InitializeBackFlip)
        .operation("InitializeFrontFlip", &StuntManager::InitializeFrontFlip)
        .operation("StuntComplete", &StuntManager::StuntComplete);
}

void StuntManager::onCreate()
{
    // Filled as a stunt begins, mid-ride.
    BF.reserve(kBoxesPerStunt);
    FF.reserve(kBoxesPerStunt);
}

void StuntManager::InitializeBackFlip()
{
    isStarted = true;
    isBF = true;
    static constexpr std::size_t kOrder[kBoxesPerStunt] = {0, 1, 2, 3};
    startTracking(BF, kOrder);
}

void StuntManager::InitializeFrontFlip()
{
    isFF = true;
    isStarted = true;
    // The order is immaterial: boxes are crossed off by identity.
    static constexpr std::size_t kOrder[kBoxesPerStunt] = {2, 1, 0, 3};
    startTracking(FF, kOrder);
}

// Appends without emptying the list, so it expects an idle group whose list is empty. With too few
// boxes it logs and tracks those there are: a group of three completes after three entries.
void StuntManager::startTracking(std::vector<Handle<SceneNode>>& list, const std::size_t (&order)[kBoxesPerStunt])
{
    if (allPoints.size() < kBoxesPerStunt) {
        engine().log().writef("{}: a stunt-box group needs {} boxes in allPoints, has {}", node().path(),
                              kBoxesPerStunt, allPoints.size());
    }
    for (std::size_t i : order) {
        if (i < allPoints.size()) list.push_back(allPoints[i]);
    }
    clearBoxes();
}

void StuntManager::StuntBoxTaken(SceneNode& go)
{
    // isFF is looked at first, so FF is the list used if both flags are set.
    std::vector<Handle<SceneNode>>* list = isFF ? &FF : isBF ? &BF : nullptr;
    if (!list) return;
    const auto it = std::find_if(list->begin(), list->end(), [&](const Handle<SceneNode>& h) { return h == &go; });
    // A box that is not on the list, such as one beyond the first four, changes nothing.
    if (it == list->end()) return;
    list->erase(it);
    if (list->empty()) StuntComplete();
}

void StuntManager::StuntComplete()
{
    // Goes idle before crediting, so a new stunt can begin even when no rider is found.
    isBF = false;
    isFF = false;
    isStarted = false;
    clearBoxes();
    SceneNode* boat = gc ? gc->currentBoat.get() : nullptr;
    JetSkiController* rider = boat ? boat->getComponent<JetSkiController>() : nullptr;
    if (rider) {
        rider->StuntSuccessful();
    } else {
        engine().log().writef("{}: stunt completed but there is no chosen jet ski to credit", node().path());
    }
}

void StuntManager::clearBoxes() const
{
    // Covers the whole group, not just the four tracked boxes.
    for (const Handle<SceneNode>& point : allPoints) {
        SceneNode* n = point.get();
        if (StuntBox* box = n ? n->getComponent<StuntBox>() : nullptr) box->isTaken = false;
    }
}

} // namespace wf
