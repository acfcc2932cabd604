#pragma once

#include <cstdint>

namespace wf {

/// How the player left the gameplay scene, for the next start of scene 0 to read. The values
/// are class-level: they live for the whole process and are never stored. The in-game panels
/// write them; the front end's controller reads them as its own (MainMenuController::isLS).
struct MenuHandOver {
    /// Set when the player left a level through the next-level choice: scene 0 opens on the
    /// showroom. Nothing in the front end clears it.
    static inline bool JSselection = false;
    /// Set when the player left a level through the main-menu choice: scene 0 opens on the
    /// main menu without the splash. Cleared by the set-up that used it.
    static inline bool isLS = false;
    /// Returns from a level through either choice; paces the rating prompt.
    static inline std::int32_t enjoyingPannelNumber = 0;
};

} // namespace wf
