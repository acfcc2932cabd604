/*
 * Passes riders along a level's chain of gates. A contact leads from the touched node up to its
 * JetSkiController, whose Waypoint moves to the next gate. For the player it also wakes that gate,
 * starts any stunt through the level's GameController, marks this gate taken, and then tells the
 * level and the attached actions.
 */
#include "game/level/Checkpoint.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void Checkpoint::describe(TypeBuilder<Checkpoint>& t)
{
    t.field("NextCheckPoint", &Checkpoint::NextCheckPoint)
        .field("lm", &Checkpoint::lm)
        .field("isTaken", &Checkpoint::isTaken)
        .field("hasStunt", &Checkpoint::hasStunt)
        .field("stuntType", &Checkpoint::stuntType)
        .field("OnCheckpointTaken", &Checkpoint::OnCheckpointTaken);
}

void Checkpoint::onTriggerEnter(Collider& other)
{
    // Contacts reach disabled scripts too, but a gate whose object is inactive is not there.
    if (!node().activeInHierarchy()) return;
    SceneNode& entrant = other.node();
    SceneNode* next = NextCheckPoint.get();

    if (next && entrant.compareTag(kComputerTag)) {
        if (JetSkiController* rider = riderAbove(entrant)) rider->Waypoint = Handle<SceneNode>(next);
    }
    if (!entrant.compareTag(kPlayerTag) || isTaken) return;

    if (next) {
        next->setActive(true);
        if (JetSkiController* rider = riderAbove(entrant)) rider->Waypoint = Handle<SceneNode>(next);
    }
    if (hasStunt) startStunt();
    // Set before the level and the actions run, so a contact they cause finds the gate already
    // taken.
    isTaken = true;
    if (LevelManager* level = lm.get()) level->CheckPointTaken();
    OnCheckpointTaken.invoke();
    if (node().childCount() > 0) node().child(0)->setActive(false);
}

void Checkpoint::startStunt() const
{
    // The flip reaches the chosen jet ski through the GameController, not through the entrant;
    // without a level or controller it is skipped.
    LevelManager* level = lm.get();
    GameController* gc = level ? level->gc.get() : nullptr;
    if (!gc) return;
    switch (stuntType) {
    case StuntType::FrontFlip: gc->XFlipStunt(1); break;
    case StuntType::BackFlip: gc->XFlipStunt(-1); break;
    case StuntType::Roullete: gc->YFlipStunt(1); break;
    case StuntType::Drill: gc->ZFlipStunt(1); break;
    }
}

JetSkiController* riderAbove(SceneNode& node)
{
    // The search includes the starting node, then climbs until a root's null parent ends it.
    for (SceneNode* n = &node; n; n = n->parent()) {
        if (auto* rider = n->getComponent<JetSkiController>()) return rider;
    }
    return nullptr;
}

} // namespace wf
