#pragma once

// The two pieces of the in-game display the jet ski drives: the flip button (`BF_button`) and
// the health bar (`healthFiller`, an image whose fill is the health). They belong to the
// UIController, which grows them with the rest of the heads-up display; until it has them
// there is nothing to show, so these reach them only when they exist. (The widget headers are
// included so a handle to either widget type is complete here.)

#include "platform/scene/Component.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/ImageWidget.h"

namespace wf::hud {

inline SceneNode* nodeOf(SceneNode* node) { return node; }
inline SceneNode* nodeOf(Component* component) { return component ? &component->node() : nullptr; }

/// Makes the flip button's object active.
template <class Ui>
void showFlipButton(Ui& ui)
{
    if constexpr (requires { nodeOf(ui.BF_button.get()); }) {
        if (SceneNode* button = nodeOf(ui.BF_button.get())) button->setActive(true);
    }
}

/// Sets the health bar's fill, 0..1.
template <class Ui>
void showHealth(Ui& ui, float fill)
{
    if constexpr (requires { ui.healthFiller->setFillAmount(fill); }) {
        if (ui.healthFiller) ui.healthFiller->setFillAmount(fill);
    }
}

} // namespace wf::hud
