#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the gameplay scene's panels and controls: UIController, BackButton and
/// OnScreenJoystick, with their fields and operations. Calling again replaces the descriptions.
void registerInGameComponents(ComponentRegistry& registry);

} // namespace wf
