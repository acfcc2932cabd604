#include "game/level/StuntBox.h"

#include "game/level/StuntManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void StuntBox::describe(TypeBuilder<StuntBox>& t)
{
    t.field("sm", &StuntBox::sm).field("pointType", &StuntBox::pointType).field("isTaken", &StuntBox::isTaken);
}

void StuntBox::onStart() { sm = Handle<StuntManager>(engine().findComponent<StuntManager>()); }

void StuntBox::onTriggerEnter(Collider& other)
{
    if (!other.node().getComponent<StuntManager>()) return;
    StuntManager* group = sm.get();
    if (!group) return;
    // Both flip types start the tracking the same way.
    if (!group->isStarted && pointType != Type::General) group->InitializeBackFlip();
    if (group->isStarted && !isTaken) {
        // Marked before it is crossed off, so the box that completes a stunt is cleared with
        // the others.
        isTaken = true;
        group->StuntBoxTaken(node());
    }
}

} // namespace wf
