#pragma once

#include "platform/core/Handle.h"
#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <vector>

namespace wf {

class Canvas;
class SceneNode;

/// The menu camera's view of open water behind the main menu and level selection: while one
/// of `shownWith` is shown, the camera holds the pose the scene gives it on a wide screen and
/// `uprightPosition`, `uprightRotation` (degrees) while `canvas` is taller than wide, where it
/// looks further down so the hero floats below the button column instead of behind it. Its
/// follow component (the showroom's) is paused meanwhile, so the showroom's stands and riders
/// stay out of those screens; every way into the showroom enables the follow again.
/// In the showroom an upright `canvas` adds `uprightFollowOffset` to the follow's offset: the
/// narrow view needs the camera further back to take in a jet ski from nose to tail.
class MenuShot : public ScriptComponent {
public:
    static void describe(TypeBuilder<MenuShot>& t);

    std::vector<Handle<SceneNode>> shownWith;
    Handle<Canvas> canvas;
    Vec3 uprightPosition{0.0f};
    Vec3 uprightRotation{0.0f};
    Vec3 uprightFollowOffset{0.0f};

    void onStart() override;
    void onFrame() override;

    /// One of `shownWith` is up, so the camera holds the shot.
    [[nodiscard]] bool holding() const;

private:
    [[nodiscard]] bool upright() const;

    Vec3 widePosition_{0.0f};
    Vec3 wideFollowOffset_{0.0f};
    Quat wideRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace wf
