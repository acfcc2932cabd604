/*
 * Describes MeshRenderer's fields and operation to the registry and registers the renderer's
 * components under their names.
 */
#include "platform/render/RenderComponents.h"

#include "platform/registry/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Scenery.h"

#include <algorithm>
#include <cmath>

namespace wf {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t)
{
    // Fields are bound to the members themselves, so a value set through them skips any limit a
    // getter applies.
    t.field("shape", &MeshRenderer::shape_)
        .field("size", &MeshRenderer::size_)
        .field("center", &MeshRenderer::center_)
        .field("rotation", &MeshRenderer::rotation_)
        .field("color", &MeshRenderer::color_)
        .field("emission", &MeshRenderer::emission_)
        .field("anchor", &MeshRenderer::anchor_)
        .operation("SetShape", &MeshRenderer::setShape)
        .describedAs([](const MeshRenderer& r) { return r.shape(); });
}

float MeshRenderer::emission() const
{
    // Limited on reading, since emission_ may hold anything; NaN would pass through the clamp.
    return std::isnan(emission_) ? 0.0f : std::clamp(emission_, 0.0f, 1.0f);
}

void registerRenderComponents(ComponentRegistry& registry)
{
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Scenery>("Scenery");
}

} // namespace wf
