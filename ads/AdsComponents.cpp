/*
 * Adds the script classes to the registry, each under a string name that is separate from its C++
 * name and must stay unchanged for lookups by that name.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsCall.h"
#include "ads/AdsManager.h"
#include "ads/ConsentScript.h"
#include "ads/VideoOfferPanel.h"
#include "platform/registry/ComponentRegistry.h"

namespace wf {

void registerAdsComponents(ComponentRegistry& registry)
{
    registry.add<AdsManager>("AdsManager");
    registry.add<AdsCall>("AdsCall");
    registry.add<VideoOfferPanel>("VideoOfferPanel");
    registry.add<ConsentScript>("ConsentScript");
}

} // namespace wf
