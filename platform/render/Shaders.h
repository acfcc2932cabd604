#pragma once

// GLSL bodies of the renderer's programs, in the subset shared by desktop GLSL 3.30 and
// GLSL ES 3.00 (glslSource() adds the version line). Attribute locations follow the vertex
// layouts in GlResources.h and the passes that stream quads.

namespace wf::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kSkyVertex;
/// Reads its clouds' noise (kCloudNoise) from the 256 x 256 lattice kSkyNoiseFragment paints
/// with kLatticeHash, repeating.
extern const char* const kSkyFragment;
extern const char* const kSkyNoiseFragment;
/// `float hash(vec2)`: a lattice point's value, 0..1.
extern const char* const kLatticeHash;
/// `float noise(vec2)` over the lattice bound as `uNoise`.
extern const char* const kCloudNoise;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
/// Full-screen passes share the vertex stage; it makes one big triangle from gl_VertexID.
extern const char* const kScreenVertex;
/// Quads given in 0..1 of the viewport with their texture coordinates, for kCopyFragment.
extern const char* const kTileVertex;
extern const char* const kCopyFragment;
/// Two tinted regions of one texture, the second over the first, premultiplied.
extern const char* const kCopyTwiceFragment;
extern const char* const kRadialBlurFragment;
/// A camera's sharp picture, its half-size radial smear and the kept share of the last
/// picture put together; writes the result to outputs 0 (the scene) and 1 (the next history).
extern const char* const kCompositeFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
/// The dark rim and the drop under a glyph in one pass: its coverage read at the rim's nine
/// offsets, blended as nine layers of one colour would be.
extern const char* const kUiRimVertex;
extern const char* const kUiRimFragment;

} // namespace wf::shaders
