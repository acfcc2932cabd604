#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class SceneNode;

/// The jet ski on the main menu's water: its child "Model" shows only while `shownWith` (the
/// main-menu panel) is shown, so the showroom's camera never finds it, and rides the swell,
/// rising and falling `bobHeight` metres every `bobSeconds` of game time with a little roll.
class MenuHero : public ScriptComponent {
public:
    static void describe(TypeBuilder<MenuHero>& t);

    Handle<SceneNode> shownWith;
    float bobHeight = 0.08f;
    float bobSeconds = 2.6f;
    /// Degrees of roll at the top of the swell.
    float roll = 3.0f;

    void onFrame() override;
};

} // namespace wf
