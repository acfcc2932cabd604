#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

class Canvas;
class SceneNode;

/// The jet ski on the main menu's water: its child "Model" shows only while `shownWith` (the
/// main-menu panel) is shown, so the showroom's camera never finds it, and rides the swell,
/// rising and falling `bobHeight` metres every `bobSeconds` of game time with a little roll.
/// The node stands where the scene puts it beside the button column of a wide screen, and at
/// `uprightPosition` while `canvas` is taller than wide, where the view is too narrow for that
/// and the menu camera's upright shot (MenuShot) looks down on it below the column.
class MenuHero : public ScriptComponent {
public:
    static void describe(TypeBuilder<MenuHero>& t);

    Handle<SceneNode> shownWith;
    Handle<Canvas> canvas;
    Vec3 uprightPosition{0.0f};
    float bobHeight = 0.08f;
    float bobSeconds = 2.6f;
    /// Degrees of roll at the top of the swell.
    float roll = 3.0f;

    void onStart() override;
    void onFrame() override;

private:
    Vec3 widePosition_{0.0f};
};

} // namespace wf
