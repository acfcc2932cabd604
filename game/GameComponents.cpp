#include "game/GameComponents.h"

#include "game/camera/LookAtTarget.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/Checkpoint.h"
#include "game/level/GameController.h"
#include "game/level/LevelManager.h"
#include "game/level/StuntBox.h"
#include "game/level/StuntManager.h"
#include "platform/registry/ComponentRegistry.h"
#include "ui/ingame/UIController.h"

namespace wf {

void registerGameComponents(ComponentRegistry& registry)
{
    // Level play.
    registry.add<GameController>("GameController");
    registry.add<LevelManager>("LevelManager");
    registry.add<Checkpoint>("Checkpoint");
    registry.add<StuntManager>("StuntManager");
    registry.add<StuntBox>("StuntBox");

    // Jet ski.
    registry.add<JetSkiController>("JetSkiController");

    // Cameras.
    registry.add<LookAtTarget>("LookAtTarget");

    // In-game interface.
    registry.add<UIController>("UIController");
}

} // namespace wf
