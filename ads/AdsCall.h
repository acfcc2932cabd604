#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

namespace wf {

/// A relay for scene events: forwards a placement number to the live ad manager. With no
/// manager it does nothing.
class AdsCall : public ScriptComponent {
public:
    static void describe(TypeBuilder<AdsCall>& t);

    /// ShowInterstitial(ad).
    void Addscall(int ad);
    /// ShowBanner(ad).
    void AddsBanner(int ad);
    /// ShowBigBanner(ad).
    void BigBannerCall(int ad);
};

} // namespace wf
