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
        .field("uprightRotation", &MenuShot::uprightRotation);
}

void MenuShot::onStart()
{
    widePosition_ = node().localPosition();
    wideRotation_ = node().localRotation();
}

bool MenuShot::holding() const
{
    return std::any_of(shownWith.begin(), shownWith.end(), [](const Handle<SceneNode>& panel) {
        const SceneNode* p = panel.get();
        return p && p->activeInHierarchy();
    });
}

void MenuShot::onFrame()
{
    if (!holding()) return;
    if (auto* follow = node().getComponent<AutoFollowCamera>(); follow && follow->enabled()) follow->setEnabled(false);
    const Canvas* c = canvas.get();
    const Vec2 window = c ? c->windowSize() : Vec2(0.0f);
    if (window.y > window.x) {
        node().setLocalPosition(uprightPosition);
        node().setLocalEulerAngles(uprightRotation);
    } else {
        node().setLocalPosition(widePosition_);
        node().setLocalRotation(wideRotation_);
    }
}

} // namespace wf
