/*
 * Decides at scene start whether the player still has to answer the consent question, and hands
 * the answer to the ad manager. The state lives in the store, not in the component: one key says
 * whether the question is settled, another holds the answer. When the question is due, onStart
 * only opens the dialog, and the ads wait until a button operation calls initialiseAds. When it is
 * settled, onStart calls initialiseAds itself with the stored answer.
 */
#include "ads/ConsentScript.h"

#include "ads/AdsManager.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/Browser.h"
#include "platform/engine/Engine.h"
#include "save/ProgressKeys.h"

namespace wf {

void ConsentScript::describe(TypeBuilder<ConsentScript>& t)
{
    t.field("PrivacyPolicy", &ConsentScript::PrivacyPolicy)
        .field("dialog", &ConsentScript::dialog)
        .operation("Yes", &ConsentScript::Yes)
        .operation("No", &ConsentScript::No)
        .operation("Decline", &ConsentScript::Decline)
        .operation("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy)
        .operation("ShowConsentDialog", &ConsentScript::ShowConsentDialog);
}

bool ConsentScript::showConsent(const KeyValueStore& store)
{
    return save::read(store, save::kShowConsent) == 0;
}

void ConsentScript::onStart()
{
    KeyValueStore& store = engine().store();
    // Written in both cases, so a settled question sets the scale to 1 outright instead of relying
    // on the value it finds.
    engine().time().setTimeScale(showConsent(store) ? 0.0f : 1.0f);
    if (save::read(store, save::kComingFromOtherScene) == 0) {
        const bool due = showConsent(store);
        setDialogActive(due);
        if (!due) {
            // Only a stored 1 counts as consent; any other value initialises the ads without it.
            const bool given = save::read(store, save::kSetConsent) == 1;
            initialiseAds(given);
            engine().log().write(given ? "Consent Given as True" : "Consent Given as False");
        }
        engine().log().write("Initailizing start called...");
    } else if (save::read(store, save::kComingFromOtherScene) == 1) {
        // Clearing the flag limits the skip to this start; the next one takes the branch above.
        save::write(store, save::kComingFromOtherScene, 0);
    }
}

// A flag still set at quit would make the first start of the next run skip the dialog and the ad
// initialisation.
void ConsentScript::onApplicationQuit()
{
    KeyValueStore& store = engine().store();
    if (save::read(store, save::kComingFromOtherScene) == 1) save::write(store, save::kComingFromOtherScene, 0);
}

void ConsentScript::Yes()
{
    KeyValueStore& store = engine().store();
    setDialogActive(false);
    // With both keys at 1, the next ordinary start shows no dialog and goes straight to
    // initialiseAds(true).
    save::write(store, save::kShowConsent, 1);
    save::write(store, save::kSetConsent, 1);
    initialiseAds(true);
    engine().time().setTimeScale(1.0f);
    engine().log().writef("Consent: Yes pressed Consent Given {}", save::read(store, save::kSetConsent));
}

void ConsentScript::No()
{
    KeyValueStore& store = engine().store();
    setDialogActive(false);
    // Settled with a refusal: showConsent 1 and setConsent 0 make the next ordinary start
    // initialise the ads with false, without asking.
    save::write(store, save::kShowConsent, 1);
    save::write(store, save::kSetConsent, 0);
    engine().log().writef("Consent: No pressed Consent Given {}", save::read(store, save::kSetConsent));
    engine().time().setTimeScale(1.0f);
    initialiseAds(false);
}

// Unlike No, this leaves showConsent untouched. While that key reads 0 the next ordinary start
// asks again; if openPrivacyPolicy has already set it to 1, the refusal stands.
void ConsentScript::Decline()
{
    KeyValueStore& store = engine().store();
    setDialogActive(false);
    save::write(store, save::kSetConsent, 0);
    engine().log().writef("Consent: Decline pressed Consent Given {}", save::read(store, save::kSetConsent));
    initialiseAds(false);
    engine().time().setTimeScale(1.0f);
}

void ConsentScript::openPrivacyPolicy()
{
    save::write(engine().store(), save::kShowConsent, 1);
    std::string address = PrivacyPolicy;
    if (address.empty()) {
        if (AdNetworks* ads = AdNetworks::find(engine())) address = ads->settings().privacyPolicy;
    }
    engine().browser().open(address);
}

void ConsentScript::ShowConsentDialog()
{
    setDialogActive(true);
}

void ConsentScript::initialiseAds(bool consent)
{
    // Without a live manager the answer is only logged as undelivered; the stored keys are not
    // changed.
    if (AdsManager* manager = AdsManager::Instance.get()) {
        manager->Initialize(consent);
    } else {
        engine().log().write("No ad manager to initialise");
    }
}

void ConsentScript::setDialogActive(bool active)
{
    if (SceneNode* n = dialog.get()) n->setActive(active);
}

} // namespace wf
