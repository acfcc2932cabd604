#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the renderer's components: "MeshRenderer" (fields shape, size, center, rotation,
/// color, emission, anchor; operation "SetShape") and "Scenery" (field pieces: shape,
/// position, rotation, size, color). Call once per registry, as the engine does for its own.
void registerRenderComponents(ComponentRegistry& registry);

} // namespace wf
