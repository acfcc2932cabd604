/*
 * Registers the sky's material field and SetMaterial, and describes the component by its material
 * name.
 */
#include "platform/effects/SkySettings.h"

namespace wf {

void SkySettings::describe(TypeBuilder<SkySettings>& t)
{
    t.field("material", &SkySettings::material_)
        .operation("SetMaterial", &SkySettings::setMaterial)
        .describedAs([](const SkySettings& s) { return s.material(); });
}

} // namespace wf
