#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the renderer's components: "MeshRenderer" (shape, size, center, rotation, color,
/// emission; operation "SetShape") and "Scenery" (pieces). Call once per registry.
void registerRenderComponents(ComponentRegistry& registry);

} // namespace wf
