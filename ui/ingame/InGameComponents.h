#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the gameplay scene's panels and controls: UIController, BackButton,
/// OnScreenJoystick and the record displays (LevelRecordCard, LevelRecordTiles and the
/// OptionToggle buttons, which the front end uses), with their fields and operations.
/// Calling again replaces the descriptions.
void registerInGameComponents(ComponentRegistry& registry);

} // namespace wf
