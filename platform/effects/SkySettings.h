#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

#include <string>

namespace wf {

/// The scene's sky: the material the renderer draws behind everything (cameras that clear
/// to the sky use it). One per scene; `get` prints the material name. An empty name draws
/// the renderer's plain default sky.
class SkySettings : public Component {
public:
    static void describe(TypeBuilder<SkySettings>& t);

    [[nodiscard]] const std::string& material() const { return material_; }
    void setMaterial(std::string material) { material_ = std::move(material); }

private:
    std::string material_;
};

} // namespace wf
