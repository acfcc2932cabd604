/*
 * Draws one camera's view with OpenGL from items gathered beforehand. drawView runs the passes in
 * a fixed order: opaque meshes, water, the sky where the depth buffer is still empty, foam and
 * shadow patches on the water, transparent meshes from far to near, then particles and sprites.
 * Foam, patches, particles and sprites share one vertex vector, which a flush draws and empties
 * before the uniforms or blend mode change. initialise must have succeeded before anything is
 * drawn, and the water texture must be set before a view with water. The passes add to counters
 * that drawView resets at its start.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/core/Log.h"
#include "platform/effects/ContactShadow.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/TintedSprite.h"
#include "platform/effects/WakeTrail.h"
#include "platform/math/Math.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Shaders.h"
#include "platform/scene/SceneNode.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace wf {

namespace {

// Searches for `part` at each position of `text`, folding case on both sides. An empty `part` is
// found in a non-empty text but not in an empty one, where begin and end are the same.
bool containsNoCase(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               // tolower is undefined for negative values other than EOF, which a plain char above
               // 127 can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

/// The six planes of a view volume from its matrix; a point p is inside when
/// dot(plane.xyz, p) + plane.w >= 0 for all of them.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m)
{
    // glm indexes the column first, so m[c][r] with a fixed r collects a row. The dot product of
    // row r with a point gives that clip coordinate: r0 gives x, r3 gives w.
    const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
    // A clip-space point is inside while -w <= x <= w, that is w + x >= 0 and w - x >= 0; y and z
    // work alike. The planes are not normalised, which sphereVisible allows for.
    return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

// False only when the sphere lies wholly behind one plane. A sphere outside near a corner of the
// volume may still pass, which costs a draw but never drops something visible.
bool sphereVisible(const std::array<glm::vec4, 6>& planes, Vec3 centre, float radius)
{
    for (const glm::vec4& p : planes) {
        const float length = glm::length(Vec3(p));
        // The plane value is the distance times the normal's length, so the radius is scaled to
        // match instead of dividing. With a normal of length 2 and a radius of 3, the sphere is
        // rejected below -6.
        if (glm::dot(Vec3(p), centre) + p.w < -radius * length) return false;
    }
    return true;
}

float maxScale(const glm::mat4& m)
{
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

/// One quad of the sprite batch: its centre, colour and full size along the program's right and
/// up directions, four corners of 11 floats.
void appendQuad(std::vector<float>& out, Vec3 centre, glm::vec4 color, glm::vec2 size)
{
    // Corners run from -1 to 1 and the vertex shader halves them, so `size` is the full width and
    // height. They go round the quad in order, not row by row.
    constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : kCorners) {
        // The order must match the attribute sizes given to sprites_.create, 3 + 2 + 4 + 2 = 11
        // floats, and the locations in kSpriteVertex.
        const float v[11] = {centre.x, centre.y, centre.z, c[0], c[1], color.r, color.g, color.b, color.a, size.x, size.y};
        out.insert(out.end(), std::begin(v), std::end(v));
    }
}

/// One stretch of a ribbon lying on the water as a quad of the sprite batch: each vertex at its
/// own place (size 0), the corner's x running -1..1 across the ribbon so its edges go soft.
void appendStretch(std::vector<float>& out, const WakeTrail::Section& older, const WakeTrail::Section& newer,
                   glm::vec3 color, float height)
{
    // The corners go round the outline: up one side of the older section and back along the newer
    // one. Listing left, right, left, right would fold the quad over itself.
    const struct {
        Vec3 at;
        float across;
        float opacity;
    } corners[4] = {{older.left, -1, older.opacity}, {older.right, 1, older.opacity}, {newer.right, 1, newer.opacity},
                    {newer.left, -1, newer.opacity}};
    for (const auto& c : corners) {
        // With size 0 the shader adds nothing to the centre, so uRight and uUp have no effect
        // here. The section's own y is replaced by `height`, and the corner's y of 0 makes the
        // feathering depend on the distance across alone.
        const float v[11] = {c.at.x, height, c.at.z, c.across, 0, color.r, color.g, color.b, c.opacity, 0, 0};
        out.insert(out.end(), std::begin(v), std::end(v));
    }
}

/// Depth-tested, opaque, back faces culled: how solid meshes are drawn.
void useOpaqueMeshState()
{
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // With depth writes on, these meshes hide the sky and the blended passes drawn after them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The projection mirrors z, so outward faces arrive clockwise (see Projection.h).
    glFrontFace(GL_CW);
}

} // namespace

// Picks the look by the first word found, the hot words before smoke, so a name holding both
// "fire" and "smoke" adds light.
ParticleLook particleLookFor(std::string_view material)
{
    for (std::string_view hot : {"spark", "fire", "flash", "explosion"}) {
        if (containsNoCase(material, hot)) return {true, 1.2f, 0.9f};
    }
    // A growth of 2.5 makes a particle 3.5 times its starting size by the end of its life.
    if (containsNoCase(material, "smoke")) return {false, 2.5f, 1.0f};
    return {false, 0.8f, 0.75f};
}

// Needs a current GL context. The program and vertex array live only for this call; the painted
// texture stays in `lattice`.
bool paintCloudLattice(RenderTarget& lattice, Log& log)
{
    // Painted by the driver that draws the sky, so the clouds keep the shapes its sines gave.
    constexpr int kLattice = 256;
    ShaderProgram paint;
    if (!paint.build("sky noise", shaders::kScreenVertex, shaders::kSkyNoiseFragment, log)) return false;
    // Read before `lattice` is touched, so that the binding put back at the end is the caller's.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    const bool made = lattice.ensure(kLattice, kLattice, false);
    if (made) {
        lattice.repeat();
        lattice.bind();
        // A scissor box, depth test or blending left on by earlier drawing could clip or alter
        // texels, and the sky would read wrong noise there.
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        paint.use();
        // A core profile refuses to draw without a bound vertex array, even though kScreenVertex
        // takes its corners from gl_VertexID and reads no attributes.
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDeleteVertexArrays(1, &vertexArray);
    } else {
        log.write("Renderer: the sky's noise lattice could not be made");
    }
    // Reached on success and failure alike, so a failed lattice does not leave the caller drawing
    // elsewhere.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return made;
}

SceneRenderer::SceneRenderer(Log& log) : log_(log), meshes_(log) {}

// Returns false if a program or the cloud lattice could not be made; nothing should be drawn then.
bool SceneRenderer::initialise()
{
    bool ok = meshProgram_.build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, log_);
    // build stands before `&& ok` so that it runs even after an earlier failure, and one start
    // reports the problems of all four programs.
    ok = waterProgram_.build("water", shaders::kWaterVertex, shaders::kWaterFragment, log_) && ok;
    ok = skyProgram_.build("sky", shaders::kSkyVertex, shaders::kSkyFragment, log_) && ok;
    ok = spriteProgram_.build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, log_) && ok;
    if (!ok) return false;
    sprites_.create({3, 2, 4, 2});
    // The sky's triangle has no vertex data, but drawing it still needs a vertex array bound.
    glGenVertexArrays(1, &emptyVao_);
    return paintCloudLattice(cloudLattice_, log_);
}

// kWaterFragment tilts the surface by the red and green channels, where 0.5 means level, and takes
// foam and body colour from the blue one.
void SceneRenderer::setWaterTexture(const Image& water)
{
    waterTexture_.create(water.width, water.height, TextureFormat::Rgba8, water.rgba.data(), true, true);
}

// Fills the uniforms of the shared sky chunk. `p` must be the program in use, as it is in each
// caller; the sprite program needs them too, for the fog in its vertex shader.
void SceneRenderer::setSky(ShaderProgram& p, const SkyLook& sky)
{
    p.set("uZenith", sky.zenith);
    p.set("uHorizon", sky.horizon);
    // The shaders take dot products with unit vectors, so the sun's direction must have length 1
    // there. A zero direction cannot be normalised.
    p.set("uSunDir", glm::normalize(sky.sunDirection));
    p.set("uSunColor", sky.sunColor);
    p.set("uWaterDeep", sky.waterDeep);
    p.set("uFogDensity", sky.fogDensity);
}

void SceneRenderer::drawSky(const CameraView& view, const SkyLook& sky, float time)
{
    // At the far plane: it fills only what nothing nearer has drawn.
    glEnable(GL_DEPTH_TEST);
    // The sky's triangle sits at depth 1, the same as a cleared depth buffer, so GL_LESS would
    // reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    skyProgram_.use();
    setSky(skyProgram_, sky);
    // Lets the fragment shader turn a screen position back into a world point and so into a view
    // ray.
    skyProgram_.set("uInverseViewProjection", glm::inverse(view.viewProjection));
    skyProgram_.set("uEye", view.position);
    skyProgram_.set("uTime", time);
    skyProgram_.set("uCloudCover", sky.cloudCover);
    skyProgram_.set("uNoise", 0);
    cloudLattice_.bindColor(0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

// Null means there is nothing to draw, for instance a collider item without its mesh; drawItems
// skips such items.
const CachedMesh* SceneRenderer::meshFor(const DrawItem& item)
{
    switch (item.kind) {
    case DrawKind::Model: return meshes_.model(item.shape);
    case DrawKind::Capsule: return meshes_.capsule(item.capsuleRadius, item.capsuleHeight);
    case DrawKind::ColliderMesh: return item.mesh ? meshes_.colliderMesh(*item.mesh) : nullptr;
    case DrawKind::Water: return &meshes_.water();
    }
    return nullptr;
}

// Sets only what differs between items. The mesh program must already be in use with its camera,
// sky and ambient uniforms set, as drawItems and drawModelPreview do.
void SceneRenderer::drawItem(const DrawItem& item, const CachedMesh& mesh, const CameraView& view)
{
    (void)view;
    meshProgram_.set("uModel", item.model);
    // The inverse transpose keeps normals perpendicular to their surfaces under uneven scale,
    // where the model matrix itself would tilt them. Their length may change, so the fragment
    // shader normalises them.
    meshProgram_.set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
    meshProgram_.set("uTint", item.color);
    meshProgram_.set("uEmission", item.emission);
    meshProgram_.set("uSpecular", item.specular);
    // GLSL leaves pow(0, 0) undefined, so the exponent is kept at 1 or more.
    meshProgram_.set("uShininess", std::max(item.shininess, 1.0f));
    // A collider's triangles are shown from both sides: culling goes off for this draw and the
    // shader turns the normal of back faces toward the viewer.
    const bool twoSided = item.kind == DrawKind::ColliderMesh;
    meshProgram_.set("uTwoSided", twoSided ? 1 : 0);
    if (twoSided) glDisable(GL_CULL_FACE);
    mesh.mesh.draw();
    if (twoSided) glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
    stats_.triangles += mesh.mesh.triangleCount();
}

// Runs twice per view, once for opaque and once for transparent items. The caller sets blending
// and depth writes; water has its own pass.
void SceneRenderer::drawItems(const CameraView& view, const SceneContents& contents, const SkyLook& sky, bool transparent)
{
    const auto planes = frustumPlanes(view.viewProjection);
    std::vector<std::pair<float, const DrawItem*>> order;
    for (const DrawItem& item : contents.items) {
        if (item.kind == DrawKind::Water) continue;
        // An alpha of 0.9995 counts as opaque and 0.5 as transparent; 0 or less is drawn in
        // neither pass.
        if ((item.color.a < 0.999f) != transparent || item.color.a <= 0.0f) continue;
        // The name is remembered for the renderer's lifetime, so a material seen every frame is
        // logged once.
        if (!item.unknownMaterial.empty() && !warnedMaterials_.contains(item.unknownMaterial)) {
            warnedMaterials_.insert(item.unknownMaterial);
            log_.writef("Renderer: unknown material \"{}\"; drawn with the neutral finish", item.unknownMaterial);
        }
        const Vec3 centre = Vec3(item.model[3]);
        order.emplace_back(glm::length(centre - view.position), &item);
    }
    if (transparent) {
        // Blending depends on order, so the farthest item goes first. Opaque items keep the
        // gathered order, since the depth test sorts them out.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    meshProgram_.use();
    setSky(meshProgram_, sky);
    meshProgram_.set("uViewProjection", view.viewProjection);
    meshProgram_.set("uEye", view.position);
    meshProgram_.set("uAmbientSky", sky.ambientSky);
    meshProgram_.set("uAmbientGround", sky.ambientGround);
    for (const auto& [distance, item] : order) {
        const CachedMesh* mesh = meshFor(*item);
        if (!mesh) continue;
        // The sphere is centred on the item's origin, so it bounds the mesh only if mesh->radius
        // is measured from the mesh's own origin.
        if (!sphereVisible(planes, Vec3(item->model[3]), mesh->radius * maxScale(item->model))) {
            ++stats_.culled;
            continue;
        }
        drawItem(*item, *mesh, view);
    }
}

void SceneRenderer::drawWater(const DrawItem& item, const CameraView& view, const SkyLook& sky, float time)
{
    const CachedMesh& mesh = meshes_.water();
    waterProgram_.use();
    setSky(waterProgram_, sky);
    waterProgram_.set("uModel", item.model);
    waterProgram_.set("uViewProjection", view.viewProjection);
    waterProgram_.set("uEye", view.position);
    waterProgram_.set("uTime", time);
    waterProgram_.set("uWaterTexture", 0);
    waterProgram_.set("uTextureScale", item.textureScale);
    waterProgram_.set("uTextureOffset", item.textureOffset);
    // The shader divides world x and z by this size, so it is kept from 0. With a scale of 200 and
    // a texture scale of 10, the texture repeats every 20 units.
    const glm::vec2 size{std::max(glm::length(Vec3(item.model[0])), 1.0f), std::max(glm::length(Vec3(item.model[2])), 1.0f)};
    waterProgram_.set("uWaterSize", size);
    waterProgram_.set("uWaterShallow", sky.waterShallow);
    waterProgram_.set("uTint", item.color);
    waterProgram_.set("uShininess", std::max(item.shininess, 1.0f));
    waterTexture_.bind(0);
    mesh.mesh.draw();
    ++stats_.drawCalls;
    stats_.triangles += mesh.mesh.triangleCount();
}

void SceneRenderer::drawShadows(const CameraView& view, const SceneContents& contents, const SkyLook& sky)
{
    // Patches lying on the water, drawn over it: the foam of wakes, then the soft dark
    // shadows under small things floating or flying low (jet skis, barrels, buoys), so they sit
    // on the surface instead of hovering over it. The water is at y = 0; the patches ride just
    // above its wave crests.
    constexpr float kPatchHeight = 0.12f;
    constexpr float kFadeHeight = 4.0f;
    const Vec3 east{1.0f, 0.0f, 0.0f};
    const Vec3 north{0.0f, 0.0f, 1.0f};
    // Drops the patch onto the water whatever the height of the thing above it.
    auto push = [this](Vec3 at, glm::vec4 color, glm::vec2 size) {
        appendQuad(spriteVertices_, {at.x, kPatchHeight, at.z}, color, size);
    };
    // The directions and softness are uniforms, so one batch shares them. A quad is 4 corners of
    // 11 floats, hence 44. Without the clear, the next batch would draw these quads again.
    auto flush = [this](Vec3 right, Vec3 up, float softness) {
        if (spriteVertices_.empty()) return;
        spriteProgram_.set("uRight", right);
        spriteProgram_.set("uUp", up);
        spriteProgram_.set("uSoftness", softness);
        sprites_.draw(spriteVertices_.data(), spriteVertices_.size() / 44);
        ++stats_.drawCalls;
        spriteVertices_.clear();
    };

    spriteProgram_.use();
    setSky(spriteProgram_, sky);
    spriteProgram_.set("uViewProjection", view.viewProjection);
    spriteProgram_.set("uEye", view.position);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const glm::vec3 foam{0.93f, 0.96f, 1.0f};
    for (const WakeTrail* wake : contents.wakes) {
        wake->forEachStretch([&](const WakeTrail::Section& older, const WakeTrail::Section& newer) {
            appendStretch(spriteVertices_, older, newer, foam, kPatchHeight);
        });
    }
    flush(east, north, 0.9f);

    for (const DrawItem& item : contents.items) {
        if (item.kind != DrawKind::Model || item.fromCollider || item.ownShadow) continue;
        const CachedMesh* mesh = meshes_.model(item.shape);
        if (!mesh) continue;
        const float radius = mesh->radius * maxScale(item.model);
        const Vec3 at = Vec3(item.model[3]);
        // Things with a radius above 3, sunk by more than 0.5 or higher than kFadeHeight get no
        // patch.
        if (radius > 3.0f || at.y < -0.5f || at.y > kFadeHeight) continue;
        // The patch grows and pales with height. For a radius of 1 at y = 0, fade is 1, the size
        // 1.6 and the opacity 0.32; at y = 2, fade is 0.5, the size 1.9 and the opacity 0.16.
        const float fade = 1.0f - std::max(at.y, 0.0f) / kFadeHeight;
        const float size = 2.0f * radius * (0.8f + 0.3f * (1.0f - fade));
        push(at, {0, 0, 0, 0.32f * fade}, {size, size});
    }
    flush(east, north, 1.0f);

    // A contact shadow is turned with its node's heading, so each is a draw of its own.
    for (const ContactShadow* shadow : contents.shadows) {
        const SceneNode& n = shadow->node();
        const float height = n.position().y - shadow->waterLevel;
        const float opacity = shadow->opacityAt(height);
        if (opacity <= 0.004f) continue;
        const Vec3 ahead = forwardOf(n.rotation());
        const Vec3 level{ahead.x, 0.0f, ahead.z};
        const float length = glm::length(level);
        // A node pointing almost straight up or down has no heading to speak of, so north stands
        // in and the division by a tiny length is avoided.
        const Vec3 forward = length > 1e-4f ? level / length : north;
        push(n.position(), {0, 0, 0, opacity}, shadow->sizeAt(height));
        // Forward turned a quarter in the water plane: north (0, 0, 1) gives (1, 0, 0), which is
        // east. The size's x thus runs across the node and its y along it.
        flush(Vec3(forward.z, 0.0f, -forward.x), forward, 0.6f);
    }

    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Turns each quad toward the camera by building it along the view's right and up. Depth writes are
// off, so overlapping particles do not cut holes in one another.
void SceneRenderer::drawSprites(const CameraView& view, const SceneContents& contents, const SkyLook& sky)
{
    spriteProgram_.use();
    setSky(spriteProgram_, sky);
    spriteProgram_.set("uViewProjection", view.viewProjection);
    spriteProgram_.set("uEye", view.position);
    spriteProgram_.set("uRight", view.right);
    spriteProgram_.set("uUp", view.up);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);

    auto push = [&](Vec3 centre, glm::vec4 color, glm::vec2 size) { appendQuad(spriteVertices_, centre, color, size); };
    auto flush = [&](bool additive, float softness) {
        if (spriteVertices_.empty()) return;
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        spriteProgram_.set("uSoftness", softness);
        sprites_.draw(spriteVertices_.data(), spriteVertices_.size() / 44);
        ++stats_.drawCalls;
        spriteVertices_.clear();
    };

    for (const ParticleSpray* spray : contents.sprays) {
        const ParticleLook look = particleLookFor(spray->material());
        const Color c = spray->color();
        for (const ParticleSpray::Particle& p : spray->particles()) {
            // A lifetime of 0 or less counts as finished: t is 1 and the fade below is 0.
            const float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            // Fades in over the first tenth of the life, then out in a straight line: 0.475 at t =
            // 0.05, a peak of 0.9 at t = 0.1, and 0.5 at t = 0.5.
            const float fade = std::min(1.0f, t * 10.0f) * (1.0f - t);
            const float size = p.size * (1.0f + look.growth * t);
            push(p.position, {c.r, c.g, c.b, c.a * fade}, {size, size});
        }
        stats_.particles += spray->particles().size();
        // One draw per spray, because blend mode and softness come from its material.
        flush(look.additive, look.softness);
    }
    for (const TintedSprite* sprite : contents.sprites) {
        const Color c = sprite->color();
        push(sprite->node().position(), {c.r, c.g, c.b, c.a}, sprite->size());
    }
    flush(false, 0.35f);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawView(const CameraView& view, const SceneContents& contents, const SkyLook& sky, CameraClear clear,
                             glm::vec4 background, float time)
{
    stats_ = {};
    // glClear obeys the depth mask, so with writes off the depth buffer would keep the last view's
    // values.
    glDepthMask(GL_TRUE);
    switch (clear) {
    // The colour is not cleared, because drawSky later fills the pixels that nothing solid covers.
    case CameraClear::Skybox: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::SolidColor:
        glClearColor(background.r, background.g, background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    // The colours already there stay, so this view lies over what was drawn before.
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    useOpaqueMeshState();
    drawItems(view, contents, sky, false);
    bool water = false;
    for (const DrawItem& item : contents.items) {
        if (item.kind == DrawKind::Water) {
            drawWater(item, view, sky, time);
            water = true;
        }
    }
    // The sky after the solid things, where the depth test finds nothing in front of it: its
    // clouds cost the most per pixel, and the water covers half the view.
    if (clear == CameraClear::Skybox) drawSky(view, sky, time);
    if (water) drawShadows(view, contents, sky);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items are tested against depth but do not write it, so sprites behind them are
    // still drawn.
    glDepthMask(GL_FALSE);
    drawItems(view, contents, sky, true);
    glDepthMask(GL_TRUE);
    drawSprites(view, contents, sky);
}

// Draws into the bound framebuffer without clearing it or testing visibility; an unknown model
// leaves it untouched.
void SceneRenderer::drawModelPreview(const std::string& model, const CameraView& view, const SkyLook& sky)
{
    const CachedMesh* mesh = meshes_.model(model);
    if (!mesh) return;
    useOpaqueMeshState();
    SkyLook clearSky = sky;
    // Fog would blend the model toward the sky's colour with distance. The copy leaves the
    // caller's `sky` alone.
    clearSky.fogDensity = 0.0f;
    meshProgram_.use();
    setSky(meshProgram_, clearSky);
    meshProgram_.set("uViewProjection", view.viewProjection);
    meshProgram_.set("uEye", view.position);
    meshProgram_.set("uAmbientSky", sky.ambientSky);
    meshProgram_.set("uAmbientGround", sky.ambientGround);
    // The defaults give an identity matrix and a white tint, so the model stands at the origin in
    // its own paint.
    DrawItem item;
    item.specular = 0.6f;
    item.shininess = 48.0f;
    drawItem(item, *mesh, view);
}

} // namespace wf
