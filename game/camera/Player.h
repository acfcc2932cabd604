#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// A simple mover for trying scenes out: each frame it turns about its own up axis by the
/// "Horizontal" axis times `turningSpeed` (degrees per second), then moves along its own
/// forward axis by the "Vertical" axis times `movementSpeed` (metres per second), both in
/// game time. It reads the physical controls' axes (keyboard, gamepad), never the on-screen
/// sticks.
class Player : public ScriptComponent {
public:
    static void describe(TypeBuilder<Player>& t);

    float movementSpeed = 10.0f;
    float turningSpeed = 60.0f;

    void onFrame() override;
};

} // namespace wf
