#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Vec2.h"

#include <string>

namespace wf {

/// The material the renderer draws the node's mesh with, and where its main texture sits on
/// it: texture coordinates are uv * textureScale + textureOffset, in texture units (1 is one
/// whole texture), so a scroller writes an absolute offset that wraps by itself.
class MaterialRef final : public Component {
public:
    static void describe(TypeBuilder<MaterialRef>& t);

    [[nodiscard]] const std::string& material() const { return material_; }
    void setMaterial(std::string material) { material_ = std::move(material); }
    [[nodiscard]] Vec2 textureOffset() const { return textureOffset_; }
    void setTextureOffset(Vec2 offset) { textureOffset_ = offset; }
    [[nodiscard]] Vec2 textureScale() const { return textureScale_; }
    void setTextureScale(Vec2 scale) { textureScale_ = scale; }
    [[nodiscard]] Color color() const { return color_.clamped(); }
    void setColor(Color color) { color_ = color.clamped(); }

private:
    std::string material_;
    Vec2 textureOffset_{0.0f, 0.0f};
    Vec2 textureScale_{1.0f, 1.0f};
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace wf
