/*
 * Switches one camera between a fixed menu pose and the follow component, deciding anew each frame
 * from the panels and the canvas shape. The values captured at start serve as the wide-screen
 * baseline for both modes.
 */
#include "frontend/MenuShot.h"

#include "platform/camera/AutoFollowCamera.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace wf {

void MenuShot::describe(TypeBuilder<MenuShot>& t)
{
    t.field("shownWith", &MenuShot::shownWith)
        .field("canvas", &MenuShot::canvas)
        .field("uprightPosition", &MenuShot::uprightPosition)
        .field("uprightRotation", &MenuShot::uprightRotation)
        .field("uprightFollowOffset", &MenuShot::uprightFollowOffset);
}

void MenuShot::onStart()
{
    // Captured before onFrame overwrites the pose and the follow offset, so turning back to wide
    // can restore them.
    widePosition_ = node().localPosition();
    wideRotation_ = node().localRotation();
    if (const auto* follow = node().getComponent<AutoFollowCamera>()) wideFollowOffset_ = follow->offset();
}

bool MenuShot::holding() const
{
    // An empty list, or one whose panels are all gone or hidden, means not holding.
    return std::any_of(shownWith.begin(), shownWith.end(), [](const Handle<SceneNode>& panel) {
        const SceneNode* p = panel.get();
        return p && p->activeInHierarchy();
    });
}

bool MenuShot::upright() const
{
    const Canvas* c = canvas.get();
    // Without a canvas the size is 0 by 0, which counts as wide, as does a square window.
    const Vec2 window = c ? c->windowSize() : Vec2(0.0f);
    return window.y > window.x;
}

void MenuShot::onFrame()
{
    auto* follow = node().getComponent<AutoFollowCamera>();
    // The offset is always built from the captured one, so it does not grow from frame to frame.
    if (!holding()) {
        // A turn of the phone in the showroom eases the camera to its other distance.
        if (follow) follow->setOffset(upright() ? wideFollowOffset_ + uprightFollowOffset : wideFollowOffset_);
        return;
    }
    // A running follow would compete with the pose set below. Nothing here enables it again.
    if (follow && follow->enabled()) follow->setEnabled(false);
    if (upright()) {
        node().setLocalPosition(uprightPosition);
        node().setLocalEulerAngles(uprightRotation);
    } else {
        node().setLocalPosition(widePosition_);
        node().setLocalRotation(wideRotation_);
    }
}

} // namespace wf
