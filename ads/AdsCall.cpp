/*
 * Each operation looks the manager up through AdsManager::Instance at the moment of the call, so
 * no pointer is kept that a scene change could leave stale. The placement number is passed on
 * unchecked, because the manager ignores a number its table has no record for.
 */
#include "ads/AdsCall.h"

#include "ads/AdsManager.h"

namespace wf {

void AdsCall::describe(TypeBuilder<AdsCall>& t)
{
    t.operation("Addscall", &AdsCall::Addscall)
        .operation("AddsBanner", &AdsCall::AddsBanner)
        .operation("BigBannerCall", &AdsCall::BigBannerCall)
        .operation("HideBanner", &AdsCall::HideBanner)
        .operation("HideBigBanner", &AdsCall::HideBigBanner);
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

void AdsCall::HideBanner()
{
    if (AdsManager* manager = AdsManager::Instance.get()) manager->HideBanner();
}

void AdsCall::HideBigBanner()
{
    if (AdsManager* manager = AdsManager::Instance.get()) manager->HideBigBanner();
}

} // namespace wf
