/*
 * Fills a component registry with the presentation types, pairing a C++ class with a text name on
 * each line. The one function runs straight through without branches or state of its own, so its
 * whole effect lands in the registry the caller passes in. The header only forward-declares
 * ComponentRegistry, and the full definition is included here because add is called on it.
 */
#include "platform/PresentationComponents.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/camera/AutoFollowCamera.h"
#include "platform/camera/Camera.h"
#include "platform/camera/FreeLookCamera.h"
#include "platform/camera/MotionBlur.h"
#include "platform/camera/RadialBlur.h"
#include "platform/camera/SmoothFollowCamera.h"
#include "platform/effects/MaterialRef.h"
#include "platform/effects/CameraShake.h"
#include "platform/effects/ContactShadow.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/SkySettings.h"
#include "platform/effects/TintedSprite.h"
#include "platform/effects/WakeTrail.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageWidget.h"
#include "platform/ui/PanelEvents.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/UIRect.h"

namespace wf {

// The name is a separate string literal, so renaming a class leaves its registered name as it was
// unless the text is changed too. A new component needs both its header above and a line here.
void registerPresentationComponents(ComponentRegistry& registry)
{
    registry.add<UIRect>("UIRect");
    // UprightRect gets its own entry, under a name distinct from UIRect.
    registry.add<UprightRect>("UprightRect");
    registry.add<Canvas>("Canvas");
    registry.add<TextLabel>("TextLabel");
    registry.add<ImageWidget>("ImageWidget");
    registry.add<ButtonWidget>("ButtonWidget");
    registry.add<TweenPanel>("TweenPanel");
    registry.add<PanelEvents>("PanelEvents");

    registry.add<SoundSource>("SoundSource");
    registry.add<AudioListener>("AudioListener");

    registry.add<ParticleSpray>("ParticleSpray");
    registry.add<CameraShake>("CameraShake");
    registry.add<ContactShadow>("ContactShadow");
    registry.add<WakeTrail>("WakeTrail");
    registry.add<TintedSprite>("TintedSprite");
    registry.add<MaterialRef>("MaterialRef");
    registry.add<SkySettings>("SkySettings");

    registry.add<Camera>("Camera");
    registry.add<AutoFollowCamera>("AutoFollowCamera");
    registry.add<SmoothFollowCamera>("SmoothFollowCamera");
    registry.add<FreeLookCamera>("FreeLookCamera");
    registry.add<RadialBlur>("RadialBlur");
    registry.add<MotionBlur>("MotionBlur");
}

} // namespace wf
