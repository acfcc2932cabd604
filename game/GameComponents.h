#pragma once

namespace wf {

class ComponentRegistry;

/// Registers every component type of the game (scripts of game/, ui/, frontend/, ads/) with
/// its fields and operations, so scene files, scene events and the headless protocol can name
/// them. Call once per engine, after the engine's own types and before any scene loads.
void registerGameComponents(ComponentRegistry& registry);

} // namespace wf
