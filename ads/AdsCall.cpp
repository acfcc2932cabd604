#include "ads/AdsCall.h"

#include "ads/AdsManager.h"

namespace wf {

void AdsCall::describe(TypeBuilder<AdsCall>& t)
{
    t.operation("Addscall", &AdsCall::Addscall)
        .operation("AddsBanner", &AdsCall::AddsBanner)
        .operation("BigBannerCall", &AdsCall::BigBannerCall);
}

void AdsCall::Addscall(int ad)
{
    if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowInterstitial(ad);
}

void AdsCall::AddsBanner(int ad)
{
    if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowBanner(ad);
}

void AdsCall::BigBannerCall(int ad)
{
    if (AdsManager* manager = AdsManager::Instance.get()) manager->ShowBigBanner(ad);
}

} // namespace wf
