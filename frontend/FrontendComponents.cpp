/*
 * Binds each front-end script type to the string name it is registered under, one add call per
 * type, so a new front-end script takes its header above and one more line in this function.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/MainMenuController.h"
#include "frontend/MenuHero.h"
#include "frontend/MenuShot.h"
#include "frontend/PlayUIAnim.h"
#include "frontend/PlayUIAnimDelay.h"
#include "frontend/ShowroomCard.h"
#include "frontend/VolumeControl.h"
#include "frontend/hintLoading.h"
#include "frontend/loading.h"
#include "platform/registry/ComponentRegistry.h"

namespace wf {

void registerFrontendComponents(ComponentRegistry& registry)
{
    registry.add<PlayUIAnim>("PlayUIAnim");
    registry.add<PlayUIAnimDelay>("PlayUIAnimDelay");
    registry.add<hintLoading>("hintLoading");
    registry.add<MainMenuController>("MainMenuController");
    registry.add<loading>("loading");
    registry.add<ShowroomCard>("ShowroomCard");
    registry.add<VolumeControl>("VolumeControl");
    registry.add<MenuHero>("MenuHero");
    registry.add<MenuShot>("MenuShot");
}

} // namespace wf
