#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// Scrolls the main texture of this node's material (its MaterialRef): each frame the offset is
/// (offsetX, offsetY) times minus the game time since start, so it is absolute, does not drift
/// with the frame rate and stands still while the game is paused. Speeds in texture units per
/// second.
class OffsetTexture : public ScriptComponent {
public:
    static void describe(TypeBuilder<OffsetTexture>& t);

    float offsetX = 0.0f;
    float offsetY = 0.0f;

    void onStart() override;
    void onFrame() override;
};

} // namespace wf
