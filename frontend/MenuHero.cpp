/*
 * Places a node to suit the window's shape each frame, then shows its "Model" child together with
 * the panel and moves that child on a sine wave. The node carries the placement and the child the
 * motion, so neither overwrites the other.
 */
#include "frontend/MenuHero.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Canvas.h"

#include <cmath>
#include <numbers>

namespace wf {

void MenuHero::describe(TypeBuilder<MenuHero>& t)
{
    t.field("shownWith", &MenuHero::shownWith)
        .field("canvas", &MenuHero::canvas)
        .field("uprightPosition", &MenuHero::uprightPosition)
        .field("bobHeight", &MenuHero::bobHeight)
        .field("bobSeconds", &MenuHero::bobSeconds)
        .field("roll", &MenuHero::roll);
}

void MenuHero::onStart()
{
    // Taken before onFrame first moves the node; later the scene's own position would be lost.
    widePosition_ = node().localPosition();
}

void MenuHero::onFrame()
{
    if (const Canvas* c = canvas.get()) {
        const Vec2 window = c->windowSize();
        node().setLocalPosition(window.y > window.x ? uprightPosition : widePosition_);
    }
    SceneNode* model = node().findChild("Model");
    if (!model) return;
    const SceneNode* panel = shownWith.get();
    const bool shown = panel && panel->activeInHierarchy();
    if (model->activeSelf() != shown) model->setActive(shown);
    // A period of zero or less leaves the model still and keeps the division below valid.
    if (!shown || bobSeconds <= 0.0f) return;
    // With bobSeconds at 2.6, 0.65 s gives a quarter turn: full bobHeight and no roll. The roll
    // peaks as the model passes mid-height.
    const double phase = 2.0 * std::numbers::pi * engine().time().time() / bobSeconds;
    const auto swell = static_cast<float>(std::sin(phase));
    model->setLocalPosition(Vec3(0.0f, bobHeight * swell, 0.0f));
    model->setLocalEulerAngles(Vec3(0.0f, 0.0f, roll * static_cast<float>(std::cos(phase))));
}

} // namespace wf
