#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the gameplay scripts of game/ (level play, the jet ski, the cameras) with their
/// fields and operations, so scene files, scene events and the headless protocol can name
/// them. Call before any scene loads; calling again replaces the descriptions.
void registerGameComponents(ComponentRegistry& registry);

} // namespace wf
