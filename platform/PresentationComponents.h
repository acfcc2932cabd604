#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the engine's presentation components: user interface (UIRect, Canvas,
/// TextLabel, ImageWidget, ButtonWidget, TweenPanel), audio (SoundSource, AudioListener),
/// effects (ParticleSpray, TintedSprite, MaterialRef, SkySettings) and the camera rig
/// (Camera, AutoFollowCamera, SmoothFollowCamera, FreeLookCamera, RadialBlur, MotionBlur).
/// Call once per registry; calling again replaces the descriptions.
void registerPresentationComponents(ComponentRegistry& registry);

} // namespace wf
