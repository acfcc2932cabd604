#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <string>

namespace wf {

/// Configuration of the minimap's picture: the render texture the minimap camera draws into
/// and the material that shows it. No game logic reads it; the window build does.
class GUIManager : public ScriptComponent {
public:
    static void describe(TypeBuilder<GUIManager>& t);

    /// Name of the render texture.
    std::string MiniMapTexture;
    /// Name of the material that shows the texture.
    std::string MiniMapMaterial;
    float x = 0.0f;
    float y = 0.0f;

    void onCreate() override { offset_ = kOffset; }

    [[nodiscard]] float offset() const { return offset_; }

    static constexpr float kOffset = 10.0f;

private:
    float offset_ = 0.0f;
};

} // namespace wf
