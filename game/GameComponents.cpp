/*
 * Ties the game's script classes to the text names under which the component registry knows them.
 * One function makes a run of independent add calls, grouped into level play, jet ski and cameras;
 * it creates no components and keeps no state of its own. Each call pairs a class given as a
 * template argument with a string written out by hand, so the two can differ without the compiler
 * noticing.
 */
#include "game/GameComponents.h"

#include "game/camera/ActionCam.h"
#include "game/camera/CameraShownWith.h"
#include "game/camera/SquareViewport.h"
#include "game/camera/FollowCharacter.h"
#include "game/camera/GUIManager.h"
#include "game/camera/LevelEndShot.h"
#include "game/camera/LookAtTarget.h"
#include "game/camera/OffsetTexture.h"
#include "game/camera/Player.h"
#include "game/camera/RotatorMovement.h"
#include "game/camera/SpeedFieldOfView.h"
#include "game/camera/StuntCamera.h"
#include "game/camera/camera_Rotation.h"
#include "game/camera/miniCameraScript.h"
#include "game/jetski/FloatingObject.h"
#include "game/jetski/JetSkiController.h"
#include "game/level/Checkpoint.h"
#include "game/level/GameController.h"
#include "game/level/GhostRun.h"
#include "game/level/LevelManager.h"
#include "game/level/StuntBox.h"
#include "game/level/StuntManager.h"
#include "platform/registry/ComponentRegistry.h"

namespace wf {

// The caller owns the registry, which is only borrowed for the call. A new script class needs both
// its include above and an add line here before it can be looked up by name.
void registerGameComponents(ComponentRegistry& registry)
{
    // Level play.
    registry.add<GameController>("GameController");
    registry.add<LevelManager>("LevelManager");
    registry.add<Checkpoint>("Checkpoint");
    registry.add<StuntManager>("StuntManager");
    registry.add<StuntBox>("StuntBox");
    registry.add<GhostRun>("GhostRun");

    // Jet ski.
    registry.add<JetSkiController>("JetSkiController");
    registry.add<FloatingObject>("FloatingObject");

    // Cameras.
    registry.add<LookAtTarget>("LookAtTarget");
    registry.add<ActionCam>("ActionCam");
    // The string has to keep this exact spelling and lower-case start, because scene data refers
    // to the text and not to the C++ class. Renaming the class alone leaves existing scenes valid;
    // changing the string does not.
    registry.add<miniCameraScript>("miniCameraScript");
    registry.add<CameraShownWith>("CameraShownWith");
    registry.add<SquareViewport>("SquareViewport");
    registry.add<SpeedFieldOfView>("SpeedFieldOfView");
    registry.add<StuntCamera>("StuntCamera");
    registry.add<LevelEndShot>("LevelEndShot");
    registry.add<FollowCharacter>("FollowCharacter");
    registry.add<GUIManager>("GUIManager");
    registry.add<OffsetTexture>("OffsetTexture");
    registry.add<RotatorMovement>("RotatorMovement");
    registry.add<Player>("Player");
    registry.add<camera_Rotation>("camera_Rotation");
}

} // namespace wf
