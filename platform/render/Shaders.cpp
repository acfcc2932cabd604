/*
 * Holds the GLSL text of the programs that draw the world, copy and blur finished pictures, and
 * draw the interface. The shared pieces are macros because neighbouring string literals join at
 * compile time, which puts the sky and fog functions in front of the shaders that call them. The
 * mesh, water and sprite programs thereby fade into the gradient the sky program paints. A vertex
 * shader's outputs must match its fragment shader's inputs by name and type, and uniform names
 * must match the strings the C++ code sets. The texts carry no #version line, so one has to be put
 * in front before they are compiled.
 */
#include "platform/render/Shaders.h"

#include <string>

namespace wf::shaders {

namespace {

// The sky's colour in a direction and the fog that fades everything into it, shared by every
// program that draws the world so distant things melt into the sky behind them. Whole powers
// are products: on a software rasteriser a pow is a logarithm and an exponential per pixel.
#define WF_SKY_CHUNK                                                                              \
    "uniform vec3 uZenith;\n"                                                                     \
    "uniform vec3 uHorizon;\n"                                                                    \
    "uniform vec3 uSunDir;\n"                                                                     \
    "uniform vec3 uSunColor;\n"                                                                   \
    "uniform vec3 uWaterDeep;\n"                                                                  \
    "uniform float uFogDensity;\n"                                                                \
    "vec3 skyGradient(vec3 d) {\n"                                                                \
    "    float e = d.y;\n"                                                                        \
    "    vec3 c = mix(uHorizon, uZenith, sqrt(clamp(e, 0.0, 1.0)));\n"                            \
    "    c = mix(c, mix(uHorizon, uWaterDeep, 0.8), clamp(-e * 4.0, 0.0, 1.0));\n"                \
    "    float s = max(dot(d, uSunDir), 0.0);\n"                                                  \
    "    float s2 = s * s;\n"                                                                     \
    "    float s6 = s2 * s2 * s2;\n"                                                              \
    "    float s12 = s6 * s6;\n"                                                                  \
    "    float s24 = s12 * s12;\n"                                                                \
    "    c += uSunColor * (0.18 * s6 + 0.35 * s24 * s24);\n"                                      \
    "    return c;\n"                                                                             \
    "}\n"                                                                                         \
    "float fogShare(float dist) {\n"                                                              \
    "    float thick = uFogDensity * dist;\n"                                                     \
    "    return 1.0 - exp(-thick * thick);\n"                                                     \
    "}\n"                                                                                         \
    "vec3 fogColor(vec3 dir) {\n"                                                                 \
    "    dir.y = max(dir.y, 0.0) * 0.5 + 0.001;\n"                                                \
    "    return skyGradient(normalize(dir));\n"                                                   \
    "}\n"                                                                                         \
    "vec3 applyFogAlong(vec3 color, vec3 dir, float dist) {\n"                                   \
    "    return mix(color, fogColor(dir), fogShare(dist));\n"                                     \
    "}\n"                                                                                         \
    "vec3 applyFog(vec3 color, vec3 worldPos, vec3 eye) {\n"                                      \
    "    vec3 toPoint = worldPos - eye;\n"                                                        \
    "    float dist = length(toPoint);\n"                                                         \
    "    return applyFogAlong(color, toPoint / max(dist, 1e-4), dist);\n"                         \
    "}\n"

// A value per lattice point of the clouds' noise.
#define WF_LATTICE_HASH "float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n"

// Value noise eased between lattice points, the points' values read from the lattice painted
// with WF_LATTICE_HASH: one filtered read at the eased position blends the four corners with
// the eased weights, where working out each corner's hash took a sine.
#define WF_CLOUD_NOISE                                                                            \
    "uniform sampler2D uNoise;\n"                                                                 \
    "float noise(vec2 p) {\n"                                                                     \
    "    vec2 i = floor(p);\n"                                                                    \
    "    vec2 u = p - i;\n"                                                                       \
    "    u = u * u * (3.0 - 2.0 * u);\n"                                                          \
    "    return textureLod(uNoise, (i + u + 0.5) * (1.0 / 256.0), 0.0).r;\n"                      \
    "}\n"

} // namespace

// Places a mesh in the world and hands the world position on for lighting and fog. The normal is
// not normalised here, since interpolation across a triangle would shorten it again; the fragment
// shader does it once. The attribute locations must agree with the mesh's vertex layout, including
// the texture coordinate at 2, which this shader does not read.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Lights a surface with one sun and a two-colour ambient. The ambient follows the normal's height:
// n.y = 1 gives the sky's share, 0 an even mix, -1 the ground's. The highlight is limited to
// surfaces turned to the sun, so none shines through from behind. The rim light grows with the
// cube of the angle term: 0 seen head-on, 0.0225 at edge = 0.5 and 0.18 at the silhouette.
// Emission 1 replaces the lighting by the paint times 1.15. Fog comes last and changes the colour
// but not the alpha, so emissive surfaces fade with distance too.
const char* const kMeshFragment = WF_SKY_CHUNK R"(
uniform vec4 uTint;
uniform float uEmission;
uniform float uSpecular;
uniform float uShininess;
uniform vec3 uEye;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uTwoSided;
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (uTwoSided != 0 && !gl_FrontFacing) n = -n;
    vec4 albedo = vColor * uTint;
    vec3 v = normalize(uEye - vWorld);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(v + uSunDir);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), uShininess) * uSpecular : 0.0;
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.18;
    vec3 lit = albedo.rgb * (ambient + uSunColor * ndl) + uSunColor * highlight + rim * uAmbientSky;
    lit = mix(lit, albedo.rgb * 1.15, uEmission);
    fragColor = vec4(applyFog(lit, vWorld, uEye), albedo.a);
}
)";

const char* const kWaterVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    world.y = uModel[3].y;
    // Deep-water waves: each crest runs at sqrt(g / k); they calm down with distance so the
    // far water does not shimmer.
    vec2 dirs[4] = vec2[4](vec2(0.98, 0.2), vec2(-0.37, 0.93), vec2(0.76, -0.65), vec2(-0.95, -0.31));
    float lengths[4] = float[4](9.0, 6.5, 4.3, 13.0);
    float heights[4] = float[4](0.07, 0.05, 0.03, 0.09);
    float fade = 1.0 - smoothstep(40.0, 220.0, length(world.xz - uEye.xz));
    float h = 0.0;
    vec2 grad = vec2(0.0);
    for (int i = 0; i < 4; ++i) {
        float k = 6.2831853 / lengths[i];
        float phase = k * dot(dirs[i], world.xz) - sqrt(9.81 * k) * uTime;
        h += heights[i] * sin(phase);
        grad += heights[i] * k * cos(phase) * dirs[i];
    }
    world.y += h * fade;
    grad *= fade;
    vWorld = world.xyz;
    vNormal = normalize(vec3(-grad.x, 1.0, -grad.y));
    gl_Position = uViewProjection * world;
}
)";

const char* const kWaterFragment = WF_SKY_CHUNK R"(
uniform sampler2D uWaterTexture;
uniform vec2 uTextureScale;
uniform vec2 uTextureOffset;
uniform vec2 uWaterSize;
uniform vec3 uWaterShallow;
uniform vec4 uTint;
uniform float uShininess;
uniform vec3 uEye;
uniform float uTime;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    // Texture coordinates are tied to the world, so the surface stays put while the water
    // object follows the rider; the scroller's offset moves it.
    vec2 uv = vWorld.xz / uWaterSize * uTextureScale + uTextureOffset;
    vec4 t1 = texture(uWaterTexture, uv);
    // A second, larger layer drifting against the first, moved by the same scroller.
    vec4 t2 = texture(uWaterTexture, uv * 0.37 + vec2(0.31, 0.67) - uTextureOffset * 1.5);
    // One distance serves the detail, the view direction and the fog.
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    float detail = 1.0 - smoothstep(60.0, 420.0, dist);
    vec3 bump = vec3(t1.r + t2.r - 1.0, 0.0, t1.g + t2.g - 1.0);
    vec3 n = normalize(vNormal + bump * 0.45 * detail);
    float grazing = 1.0 - max(dot(n, v), 0.0);
    float grazing2 = grazing * grazing;
    float fresnel = 0.03 + 0.97 * grazing2 * grazing2 * grazing;
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    vec3 sky = skyGradient(r);
    float facing = max(dot(n, uSunDir), 0.0);
    vec3 body = mix(uWaterDeep, uWaterShallow, 0.3 + 0.5 * t1.b * detail) * (0.6 + 0.4 * facing) * uTint.rgb;
    vec3 c = mix(body, sky, fresnel);
    vec3 h = normalize(uSunDir + v);
    // The glint grows toward grazing angles, as the reflected share of light does.
    c += uSunColor * pow(max(dot(n, h), 0.0), uShininess) * (0.15 + 2.0 * fresnel);
    float foam = smoothstep(0.55, 0.9, t1.b * t2.b * 1.7) * detail;
    c = mix(c, vec3(0.9, 0.95, 1.0), foam * 0.35);
    fragColor = vec4(applyFogAlong(c, -v, dist), 1.0);
}
)";

// Builds one triangle from the vertex number alone. Numbers 0, 1 and 2 give p = (0,0), (2,0) and
// (0,2), which become (-1,-1), (3,-1) and (-1,3); the part inside the screen is the whole screen,
// with no diagonal seam. Because z equals w, the depth is 1, the far plane, so drawSky must use a
// depth test that accepts equal values.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Turns the pixel into a ray by taking a point on the far plane back to the world and subtracting
// the eye. The sun's disc is the cosine range 0.9993 to 0.9997, about 2.1 to 1.4 degrees from its
// centre. Clouds are a flat layer above the horizon: dividing by dir.y + 0.12 stretches them with
// distance while keeping the coordinates finite at dir.y = 0, where they have also faded out.
// Three octaves add up to at most 0.875. With a cover of 0.5, cloud begins where the noise passes
// 0.5 and is full at 0.75.
const char* const kSkyFragment = WF_SKY_CHUNK WF_CLOUD_NOISE R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform float uTime;
uniform float uCloudCover;
in vec2 vNdc;
out vec4 fragColor;
float fbm(vec2 p) {
    float sum = 0.0;
    float amplitude = 0.5;
    for (int i = 0; i < 3; ++i) {
        sum += amplitude * noise(p);
        p *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c = skyGradient(dir);
    float s = dot(dir, uSunDir);
    c += uSunColor * smoothstep(0.9993, 0.9997, s) * 1.5;
    if (dir.y > 0.0) {
        vec2 uv = dir.xz / (dir.y + 0.12) * 1.6 + vec2(uTime * 0.004, uTime * 0.0015);
        float n = fbm(uv);
        float cloud = smoothstep(1.0 - uCloudCover, 1.25 - uCloudCover, n) * smoothstep(0.0, 0.2, dir.y);
        vec3 cloudColor = mix(uHorizon, vec3(1.0), 0.75) * (0.8 + 0.3 * max(s, 0.0));
        c = mix(c, cloudColor, cloud * 0.8);
    }
    fragColor = vec4(c, 1.0);
}
)";

// Paints one hash value per texel into the red channel, which is the one noise() reads.
// gl_FragCoord lies at texel centres, so floor gives the whole index: texel 127 holds point 127,
// texel 128 holds -128 and texel 255 holds -1. The target must be 256 x 256. That number also
// stands in WF_CLOUD_NOISE and in paintCloudLattice, and the three must change together.
const char* const kSkyNoiseFragment = WF_LATTICE_HASH R"(
out vec4 fragColor;
void main() {
    // Texel k holds lattice point k, or k - 256 from 128 on: read repeating, the points
    // -128..127 the sky reaches are the ones its sines always gave.
    vec2 i = floor(gl_FragCoord.xy);
    i -= step(128.0, i) * 256.0;
    fragColor = vec4(hash(i), 0.0, 0.0, 1.0);
}
)";

// The same text that opens kSkyNoiseFragment, so a program built with it computes hashes by the
// same formula as the painted lattice.
const char* const kLatticeHash = WF_LATTICE_HASH;
// The noise function as kSkyFragment uses it. It relies on uNoise being read with linear filtering
// and repeating. The added 0.5 aims at texel centres, so at a whole lattice point the read returns
// that texel alone. Between points the easing turns an offset of 0.25 into about 0.156 and leaves
// 0.5 at 0.5.
const char* const kCloudNoise = WF_CLOUD_NOISE;

// Spreads a quad's corners from its centre along uRight and uUp. Corners run from -1 to 1 and the
// size is the full extent, so the factor 0.5 puts a corner of a 2-unit sprite 1 unit out. A size
// of 0 leaves the vertex exactly at aCenter, which appendStretch uses to pass finished positions.
// vFog carries the fog's colour in rgb and its share in alpha.
const char* const kSpriteVertex = WF_SKY_CHUNK R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aSize;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vCorner;
out vec4 vColor;
out vec4 vFog;
void main() {
    vec3 world = aCenter + (aCorner.x * aSize.x * uRight + aCorner.y * aSize.y * uUp) * 0.5;
    vCorner = aCorner;
    vColor = aColor;
    // The fog at the corners: a sprite is small against the fog's reach, and its pixels pile
    // up where sprays overlap, so they only blend.
    vec3 toPoint = world - uEye;
    float dist = length(toPoint);
    vFog = vec4(fogColor(toPoint / max(dist, 1e-4)), fogShare(dist));
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Cuts a feathered disc out of the quad. The distance r is 1 at the middle of an edge and about
// 1.41 at a corner, so the corners are discarded. With a softness of 0.35 the disc is full up to r
// = 0.65 and gone at 1. For a wake's stretch the corner's y is 0 throughout, which makes r the
// distance from the ribbon's middle line and feathers its two sides only. Fog shifts the colour
// and leaves the alpha to the disc.
const char* const kSpriteFragment = R"(
uniform float uSoftness;
in vec2 vCorner;
in vec4 vColor;
in vec4 vFog;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = 1.0 - smoothstep(1.0 - uSoftness, 1.0, r);
    if (a <= 0.0) discard;
    fragColor = vec4(mix(vColor.rgb, vFog.rgb, vFog.a), vColor.a * a);
}
)";

// The same triangle as in kSkyVertex, but at depth value 0 in clip space, and with vUv running
// from 0 to 1 over the visible part. It is drawn as three vertices without a buffer, though a
// vertex array still has to be bound.
const char* const kScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Places a tile given in shares of the viewport, 0 to 1 from the lower left, so (0.5, 0.5) lands
// in the middle. The texture coordinates are separate from the position, so a tile can show a
// different part of the picture than the one it covers.
const char* const kTileVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uRegion holds an offset in xy and an extent in zw, in texture coordinates: (0.5, 0, 0.5, 1)
// shows the right half, and (0, 1, 1, -1) turns the picture upside down. The tint multiplies alpha
// as well as colour.
const char* const kCopyFragment = R"(
uniform sampler2D uSource;
uniform vec4 uRegion;
uniform vec4 uTint;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uSource, uRegion.xy + vUv * uRegion.zw) * uTint;
}
)";

// Lays two regions of one picture over each other in a single pass. Both reads are taken as
// straight alpha, since the shader itself multiplies colour by alpha, but the result is
// premultiplied. It therefore has to be blended with GL_ONE and GL_ONE_MINUS_SRC_ALPHA; a
// source-alpha factor would darken it a second time. Two layers of alpha 0.5 give 1 - 0.5 * 0.5 =
// 0.75.
const char* const kCopyTwiceFragment = R"(
uniform sampler2D uSource;
uniform vec4 uRegion0;
uniform vec4 uRegion1;
uniform vec4 uTint0;
uniform vec4 uTint1;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 a = texture(uSource, uRegion0.xy + vUv * uRegion0.zw) * uTint0;
    vec4 b = texture(uSource, uRegion1.xy + vUv * uRegion1.zw) * uTint1;
    // b over a, premultiplied: what is left of the picture below is (1 - a.a) (1 - b.a).
    vec3 over = b.rgb * b.a + a.rgb * a.a * (1.0 - b.a);
    fragColor = vec4(over, 1.0 - (1.0 - a.a) * (1.0 - b.a));
}
)";

// Averages samples on the line from the pixel toward the centre. With a strength of 0.2 and 5
// samples they lie at 1, 0.95, 0.9, 0.85 and 0.8 of the pixel's distance, so the smear grows
// outward and the centre stays as it is. uCenter is given in shares of the region, not of the
// texture. The loop stops at 32 however large uSamples is. One sample copies the picture, and none
// gives black, since the divisor is held at 1.
const char* const kRadialBlurFragment = R"(
uniform sampler2D uSource;
uniform vec4 uRegion;
uniform vec2 uCenter;
uniform float uStrength;
uniform int uSamples;
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec2 uv = uRegion.xy + vUv * uRegion.zw;
    vec2 c = uRegion.xy + uCenter * uRegion.zw;
    vec2 dir = uv - c;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 32; ++i) {
        if (i >= uSamples) break;
        float t = float(i) / float(max(uSamples - 1, 1));
        sum += texture(uSource, c + dir * (1.0 - uStrength * t)).rgb;
        total += 1.0;
    }
    fragColor = vec4(sum / max(total, 1.0), 1.0);
}
)";

// Joins the sharp picture, its smear and the previous result. With a uSmearPixel of 2, a span of 2
// pixels shows the sharp picture, 4 an even mix and 6 the smear alone. uKeep is the share of
// history kept, so at 0.5 an old frame's part halves each time. The result goes to two colour
// attachments, the second meant to be read as history later; it must not be the texture bound as
// uHistory in the same draw, because reading and writing one texture at once is undefined.
const char* const kCompositeFragment = R"(
uniform sampler2D uSharp;
uniform sampler2D uSmeared;
uniform sampler2D uHistory;
uniform vec2 uCenter;
uniform float uReach;
uniform vec2 uPixels;
uniform float uSmearPixel;
uniform float uKeep;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 historyColor;
void main() {
    // The sharp picture and the history are the output's size: plain reads, pixel for pixel.
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uSharp, texel, 0).rgb;
    // The smear is drawn small, which softens a little in every direction: it takes over
    // where it spans several of its own pixels, and the middle of the view, where it is
    // shorter, stays as sharp as it was drawn.
    float span = uReach * length((vUv - uCenter) * uPixels);
    c = mix(c, texture(uSmeared, vUv).rgb, smoothstep(uSmearPixel, 3.0 * uSmearPixel, span));
    c = mix(c, texelFetch(uHistory, texel, 0).rgb, uKeep);
    fragColor = vec4(c, 1.0);
    historyColor = fragColor;
}
)";

// Takes positions in pixels from the upper left, y down, and turns them into clip space, where y
// points up: in an 800 x 600 viewport, (400, 150) becomes (0, 0.5). The outputs are interpolated,
// so values describing a whole shape, such as its half size, radius, mode and fill, must be equal
// at all its vertices.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aFill;
layout(location = 5) in vec2 aHalf;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vFill;
out vec2 vHalf;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vFill = aFill;
    vHalf = aHalf;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// Draws text (mode 1, coverage from the red channel), pictures (mode 2) and plain boxes with one
// program. roundedBox gives a distance in pixels that is negative inside, and 0.5 - d turns it
// into an edge one pixel soft. An outline of width w covers distances from -w to 0; a positive
// border width darkens that band instead. The fill is cut first: method 1 with origin 0 and amount
// 0.3 keeps the left 30 percent, and a radial fill from the top with amount 0.25 keeps the quarter
// from top to right.
const char* const kUiFragment = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;   // local position from the centre (pixels, y down), corner radius, mode
in vec4 vFill;    // fill method, fill origin, fill amount, border width (pixels; negative: outline only)
in vec2 vHalf;    // half size, pixels
out vec4 fragColor;
float roundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
bool filledOut(vec2 p) {
    int method = int(vFill.x + 0.5);
    int origin = int(vFill.y + 0.5);
    float amount = vFill.z;
    if (method == 0 || amount >= 1.0) return false;
    if (amount <= 0.0) return true;
    vec2 t = (p / max(vHalf, vec2(1e-3))) * 0.5 + 0.5;   // 0..1, y down
    if (method == 1) return (origin == 1 ? 1.0 - t.x : t.x) > amount;
    if (method == 2) return (origin == 1 ? t.y : 1.0 - t.y) > amount;
    // Clockwise from the origin side: 0 bottom, 1 right, 2 top, 3 left.
    vec2 d = vec2(p.x, -p.y);
    float start = origin == 0 ? -1.5707963 : origin == 1 ? 0.0 : origin == 2 ? 1.5707963 : 3.1415927;
    float a = start - atan(d.y, d.x);
    a = mod(a, 6.2831853);
    return a / 6.2831853 > amount;
}
void main() {
    int mode = int(vShape.w + 0.5);
    vec2 p = vShape.xy;
    if (filledOut(p)) discard;
    vec4 c = vColor;
    if (mode == 1) {
        c.a *= texture(uTexture, vUv).r;
    } else {
        float d = roundedBox(p, vHalf, vShape.z);
        if (vFill.w < 0.0) {
            // An outline of that thickness just inside the edge.
            float t = -vFill.w * 0.5;
            c.a *= clamp(0.5 - (abs(d + t) - t), 0.0, 1.0);
        } else {
            c.a *= clamp(0.5 - d, 0.0, 1.0);
        }
        if (vFill.w > 0.0) c.rgb *= mix(1.0, 0.55, smoothstep(-vFill.w - 1.0, -vFill.w, d));
        if (mode == 2) c *= texture(uTexture, vUv);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The same pixel conversion as kUiVertex, with the glyph's data passed flat so the fragment shader
// gets exact, uninterpolated numbers. A flat value comes from one vertex of each triangle, so the
// vertices of a quad must carry the same data. The quad spanned by aPosition has to reach round
// all nine shifted copies, since no pixel outside it is shaded.
const char* const kUiRimVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aBox;
layout(location = 2) in vec4 aGlyph;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aShift;
uniform vec2 uViewport;
flat out vec4 vBox;
flat out vec4 vGlyph;
flat out vec4 vColor;
flat out vec3 vShift;
void main() {
    vBox = aBox;
    vGlyph = aGlyph;
    vColor = aColor;
    vShift = aShift;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiRimFragment = R"(
uniform sampler2D uTexture;
uniform vec2 uViewport;
flat in vec4 vBox;     // the glyph's quad in pixels (y down), before its shift: x, y, width, height
flat in vec4 vGlyph;   // its box in the atlas
flat in vec4 vColor;
flat in vec3 vShift;   // the label's shift and the rim's width, pixels
out vec4 fragColor;
// The drop below, then the ring, in rims.
const vec2 kOffsets[9] = vec2[9](vec2(1.0, 2.0), vec2(-1.0, 0.0), vec2(1.0, 0.0), vec2(0.0, -1.0), vec2(0.0, 1.0),
                                 vec2(-0.7, -0.7), vec2(0.7, -0.7), vec2(-0.7, 0.7), vec2(0.7, 0.7));
// A layer's pixels are those a quad of its own would cover, in the window's coordinates (y
// up): its edges put to the nearest 1/256 pixel of the rasteriser's grid (halves down), and
// a pixel centre on its left or lower edge in.
vec2 snapped(vec2 p) { return ceil(p * 256.0 - 0.5) / 256.0; }
void main() {
    vec2 pixel = gl_FragCoord.xy;
    // Layers of one colour over each other leave what is below times the product of their
    // (1 - alpha), in any order.
    float through = 1.0;
    for (int i = 0; i < 9; ++i) {
        vec2 corner = vBox.xy + (vShift.xy + kOffsets[i] * vShift.z); // upper left, y down
        vec2 lo = snapped(vec2(corner.x, uViewport.y - (corner.y + vBox.w)));
        vec2 hi = snapped(vec2(corner.x + vBox.z, uViewport.y - corner.y));
        vec2 inside = step(lo, pixel) * (1.0 - step(hi, pixel));
        vec2 uv = mix(vGlyph.xy, vGlyph.zw, vec2(pixel.x - lo.x, hi.y - pixel.y) / (hi - lo));
        through *= 1.0 - vColor.a * inside.x * inside.y * texture(uTexture, uv).r;
    }
    float a = 1.0 - through;
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

} // namespace wf::shaders
