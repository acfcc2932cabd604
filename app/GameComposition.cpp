/*
 * Registers the component types of the game's modules in one fixed sequence; connectGame() calls
 * it after setting the scene builders and before its prepare step, which can then add types of its
 * own.
 */
#include "app/GameComposition.h"

#include "ads/AdsComponents.h"
#include "frontend/FrontendComponents.h"
#include "game/GameComponents.h"
#include "platform/PresentationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "ui/ingame/InGameComponents.h"

namespace wf {

void registerGameModules(ComponentRegistry& registry)
{
    registerPhysicsComponents(registry);
    registerPresentationComponents(registry);
    registerRenderComponents(registry);
    registerGameComponents(registry);
    registerInGameComponents(registry);
    registerAdsComponents(registry);
    registerFrontendComponents(registry);
}

} // namespace wf
