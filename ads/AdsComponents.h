#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the advertising and consent scripts: AdsManager, AdsCall, VideoOfferPanel and
/// ConsentScript, with their fields and operations.
void registerAdsComponents(ComponentRegistry& registry);

} // namespace wf
