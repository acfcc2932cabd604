#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// A decoration that spins about its own up axis at `speed` degrees per second of game time:
/// in the negative sense while `isBack`, the positive one otherwise. Stops while paused.
class RotatorMovement : public ScriptComponent {
public:
    static void describe(TypeBuilder<RotatorMovement>& t);

    float speed = 2.0f;
    bool isBack = true;

    void onFrame() override;
};

} // namespace wf
