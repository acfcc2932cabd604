/*
 * Binds each in-game and record component type to the name it is registered under. Each type has
 * its own add() call, and each name here equals its class name; a further component type needs a
 * line of its own.
 */
#include "ui/ingame/InGameComponents.h"

#include "platform/registry/ComponentRegistry.h"
#include "ui/ingame/BackButton.h"
#include "ui/ingame/HudReadouts.h"
#include "ui/ingame/OnScreenJoystick.h"
#include "ui/ingame/UIController.h"
#include "ui/records/LevelRecordCard.h"
#include "ui/records/LevelRecordTiles.h"
#include "ui/records/OptionToggle.h"

namespace wf {

void registerInGameComponents(ComponentRegistry& registry)
{
    registry.add<UIController>("UIController");
    registry.add<HudReadouts>("HudReadouts");
    registry.add<BackButton>("BackButton");
    registry.add<OnScreenJoystick>("OnScreenJoystick");
    registry.add<LevelRecordCard>("LevelRecordCard");
    registry.add<LevelRecordTiles>("LevelRecordTiles");
    registry.add<OptionToggle>("OptionToggle");
}

} // namespace wf
