#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// A relay for scene events: forwards a placement number to the live ad manager. With no
/// manager it does nothing. Scene events bind to a relay in their own scene, not to the
/// manager itself, because the manager a scene file brings removes itself whenever an earlier
/// one lives on; that is also why the hide requests are relayed.
class AdsCall : public ScriptComponent {
public:
    static void describe(TypeBuilder<AdsCall>& t);

    /// ShowInterstitial(ad).
    void Addscall(int ad);
    /// ShowBanner(ad).
    void AddsBanner(int ad);
    /// ShowBigBanner(ad).
    void BigBannerCall(int ad);
    /// HideBanner().
    void HideBanner();
    /// HideBigBanner().
    void HideBigBanner();
};

} // namespace wf
