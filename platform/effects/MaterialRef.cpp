/*
 * Registers the fields and SetMaterial; the color field binds the raw member, which color() clamps
 * on reading.
 */
#include "platform/effects/MaterialRef.h"

namespace wf {

void MaterialRef::describe(TypeBuilder<MaterialRef>& t)
{
    t.field("material", &MaterialRef::material_)
        .field("textureOffset", &MaterialRef::textureOffset_)
        .field("textureScale", &MaterialRef::textureScale_)
        .field("color", &MaterialRef::color_)
        .operation("SetMaterial", &MaterialRef::setMaterial);
}

} // namespace wf
