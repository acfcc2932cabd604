#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <string>

namespace wf {

class KeyValueStore;

/// The consent step of the front end. At every start of its scene it either shows the consent
/// dialog and pauses the game (time scale 0) while the question is unsettled, or initialises
/// the ad manager with the stored answer. The dialog's buttons store the answer, close the
/// dialog, set the time scale back to 1 and initialise the ad manager. This is the only place
/// that initialises the ad manager.
///
/// Store keys: "showConsent" (1: settled), "setConsent" (1: consent given),
/// "Coming_From_OtherScene" (1: skip the next start once; only ever written back to 0).
class ConsentScript : public ScriptComponent {
public:
    static void describe(TypeBuilder<ConsentScript>& t);

    /// The privacy policy's address; when empty, the one of the ad settings.
    std::string PrivacyPolicy;
    Handle<SceneNode> dialog;

    /// True while the question is due ("showConsent" reads 0).
    [[nodiscard]] static bool showConsent(const KeyValueStore& store);

    void onStart() override;
    void onApplicationQuit() override;

    void Yes();
    void No();
    void Decline();
    /// Settles the question without answering it and opens the policy; the dialog stays.
    void openPrivacyPolicy();
    /// Shows the dialog again; the time scale is left alone.
    void ShowConsentDialog();

private:
    void initialiseAds(bool consent);
    void setDialogActive(bool active);
};

} // namespace wf
