#include "platform/render/SceneContents.h"

#include "platform/effects/ContactShadow.h"
#include "platform/effects/MaterialRef.h"
#include "platform/effects/ParticleSpray.h"
#include "platform/effects/SkySettings.h"
#include "platform/effects/TintedSprite.h"
#include "platform/effects/WakeTrail.h"
#include "platform/engine/Engine.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Materials.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Models.h"
#include "platform/render/Scenery.h"
#include "platform/scene/SceneNode.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>

namespace wf {

namespace {

constexpr std::string_view kNoShape = "None";

glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

glm::mat4 pose(Vec3 position, Quat rotation)
{
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

/// The node's MaterialRef, resolved against the renderer's finishes.
struct Finish {
    const MaterialRef* ref = nullptr;
    const SurfaceMaterial* material = nullptr;
};

// A disabled MaterialRef counts as none at all. An enabled one is kept even when its name is empty
// or finds no material, because its colour and texture settings still apply.
Finish finishOf(const SceneNode& node)
{
    Finish f;
    f.ref = node.getComponent<MaterialRef>();
    if (f.ref && f.ref->enabled() && !f.ref->material().empty()) f.material = findSurfaceMaterial(f.ref->material());
    if (f.ref && !f.ref->enabled()) f.ref = nullptr;
    return f;
}

// Colours multiply: 0.8 on the item, 0.5 in the material and 0.5 in the MaterialRef give 0.2. A
// painted shape leaves out the material's factor and ends at 0.4. Without a material the neutral
// one lends only its base colour; specular and shininess keep the item's defaults.
void applyFinish(DrawItem& item, const Finish& f, bool painted)
{
    const SurfaceMaterial& m = f.material ? *f.material : neutralMaterial();
    if (!painted) item.color *= m.baseColor;
    if (f.material) {
        item.specular = m.specular;
        item.shininess = m.shininess;
    }
    if (f.ref) {
        item.color *= toVec4(f.ref->color());
        item.textureScale = f.ref->textureScale();
        item.textureOffset = f.ref->textureOffset();
        // Keeps the name that was not found, so that it can be told apart from a node that names
        // no material.
        if (!f.material && !f.ref->material().empty()) item.unknownMaterial = f.ref->material();
    }
}

void addRenderer(const MeshRenderer& r, glm::mat4 nodeModel, Vec3 scale, const Finish& finish, bool ownShadow,
                 SceneContents& out)
{
    if (r.shape() == kNoShape || r.shape().empty()) return;
    if (r.hasAnchor()) {
        if (const SceneNode* anchor = r.anchor()) {
            if (!anchor->activeInHierarchy()) return;
            // The anchor replaces the position and rotation, but the scale stays that of the
            // renderer's own node. If the anchor is null, the node's own pose is kept.
            nodeModel = glm::scale(pose(anchor->position(), anchor->rotation()), scale);
        }
    }
    DrawItem item;
    item.source = r.id();
    item.shape = r.shape();
    item.kind = r.shape() == kWaterShape ? DrawKind::Water : DrawKind::Model;
    // Size acts first, then the renderer's rotation and centre, then the node. Unrotated, with
    // size 3, centre 1 and node scale 2, a point at 0.5 goes to 1.5, 2.5 and then 5 from the
    // node's position.
    item.model = glm::scale(nodeModel * pose(r.center(), r.rotation()), r.size());
    item.color = toVec4(r.color());
    item.emission = r.emission();
    item.ownShadow = ownShadow;
    applyFinish(item, finish, !isUnitPrimitive(r.shape()));
    out.items.push_back(std::move(item));
}

void addScenery(const Scenery& s, const glm::mat4& nodeModel, SceneContents& out)
{
    for (const SceneryPiece& piece : s.pieces()) {
        if (piece.shape.empty() || piece.shape == kNoShape) continue;
        DrawItem item;
        item.source = s.id();
        item.shape = piece.shape;
        item.model = glm::scale(nodeModel * pose(piece.position, piece.rotation), piece.size);
        item.color = toVec4(piece.color.clamped());
        // Pieces take no MaterialRef from the node; only the unit primitives get the neutral base
        // colour.
        if (isUnitPrimitive(piece.shape)) item.color *= neutralMaterial().baseColor;
        out.items.push_back(std::move(item));
    }
}

void addCollider(const Collider& c, const SceneNode& node, const Finish& finish, SceneContents& out)
{
    if (!c.enabled() || c.isTrigger()) return;
    DrawItem item;
    item.source = c.id();
    item.fromCollider = true;
    // The node's scale is left out: a box collider of size 2 on a node scaled by 3 is drawn 2
    // wide.
    const glm::mat4 at = pose(node.position(), node.rotation()) * glm::translate(glm::mat4(1.0f), c.center());
    switch (c.shape()) {
    case ColliderShape::Box:
        item.shape = "Box";
        item.model = glm::scale(at, static_cast<const BoxCollider&>(c).size());
        break;
    case ColliderShape::Sphere:
        item.shape = "Sphere";
        item.model = glm::scale(at, Vec3(2.0f * static_cast<const SphereCollider&>(c).radius()));
        break;
    case ColliderShape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        item.kind = DrawKind::Capsule;
        // Radius and height travel as numbers because stretching a finished capsule by a matrix
        // would flatten its round ends.
        item.capsuleRadius = capsule.radius();
        item.capsuleHeight = capsule.height();
        // The drawn capsule stands along y; turn it onto the collider's axis.
        const Vec3 turn = capsule.direction() == 0 ? Vec3(0, 0, 90) : capsule.direction() == 2 ? Vec3(90, 0, 0) : Vec3(0.0f);
        item.model = at * glm::mat4_cast(eulerToQuat(turn));
        break;
    }
    case ColliderShape::Mesh:
        item.kind = DrawKind::ColliderMesh;
        item.mesh = &static_cast<const MeshCollider&>(c);
        item.model = pose(node.position(), node.rotation());
        break;
    }
    applyFinish(item, finish, false);
    out.items.push_back(std::move(item));
}

// Position and rotation are used without the parent's matrix, but local scales are multiplied down
// the tree, axis by axis: 2 under 3 gives 6. An inactive node drops its whole branch.
void visit(const SceneNode& node, Vec3 scale, bool covered, SceneContents& out)
{
    if (!node.activeInHierarchy()) return;
    scale *= node.localScale();
    const glm::mat4 nodeModel = glm::scale(pose(node.position(), node.rotation()), scale);
    const Finish finish = finishOf(node);
    const auto* shadow = node.getComponent<ContactShadow>();
    const bool ownShadow = shadow && shadow->enabled();

    // This needs its own pass before the main loop, since a collider may be listed ahead of the
    // renderer that covers it. A disabled renderer covers too, so hiding a model does not bring up
    // its colliders, here or on child nodes.
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        covered = covered || dynamic_cast<const MeshRenderer*>(&node.component(i)) != nullptr;
    }
    for (std::size_t i = 0; i < node.componentCount(); ++i) {
        const Component& c = node.component(i);
        if (c.isDestroyed()) continue;
        if (const auto* renderer = dynamic_cast<const MeshRenderer*>(&c)) {
            if (renderer->enabled()) addRenderer(*renderer, nodeModel, scale, finish, ownShadow, out);
        } else if (const auto* scenery = dynamic_cast<const Scenery*>(&c)) {
            if (scenery->enabled()) addScenery(*scenery, nodeModel, out);
        } else if (const auto* collider = dynamic_cast<const Collider*>(&c)) {
            if (!covered) addCollider(*collider, node, finish, out);
        } else if (const auto* spray = dynamic_cast<const ParticleSpray*>(&c)) {
            if (spray->enabled()) out.sprays.push_back(spray);
        } else if (const auto* sprite = dynamic_cast<const TintedSprite*>(&c)) {
            if (sprite->enabled()) (sprite->screenOverlay() ? out.overlays : out.sprites).push_back(sprite);
        } else if (const auto* sky = dynamic_cast<const SkySettings*>(&c)) {
            // The first enabled sky met wins; later ones are ignored.
            if (!out.sky && sky->enabled()) out.sky = sky;
        } else if (const auto* wake = dynamic_cast<const WakeTrail*>(&c)) {
            if (wake->enabled()) out.wakes.push_back(wake);
        }
    }
    if (ownShadow) out.shadows.push_back(shadow);
    for (std::size_t i = 0; i < node.childCount(); ++i) visit(*node.child(i), scale, covered, out);
}

} // namespace

// The match is exact and case-sensitive. A renderer's shape outside this list is treated as
// painted and keeps its colour free of the material's base colour.
bool isUnitPrimitive(std::string_view shape)
{
    constexpr std::array<std::string_view, 7> kPrimitives{"Box", "Sphere", "Cylinder", "Capsule", "Wedge", "Torus", "Plane"};
    for (std::string_view p : kPrimitives) {
        if (p == shape) return true;
    }
    return false;
}

void gatherSubtree(const SceneNode& root, SceneContents& out)
{
    Vec3 scale{1.0f};
    bool covered = false;
    // Starts at the parent because visit() applies the root's own scale; including it here would
    // turn a scale of 2 into 4. The results are appended to what the caller already has.
    for (const SceneNode* up = root.parent(); up; up = up->parent()) {
        scale *= up->localScale();
        covered = covered || up->getComponent<MeshRenderer>() != nullptr;
    }
    visit(root, scale, covered, out);
}

SceneContents gatherScene(Engine& engine)
{
    SceneContents out;
    // The active scene goes first, so its sky takes precedence over one in the persistent scene.
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < scene->rootCount(); ++i) visit(*scene->root(i), Vec3(1.0f), false, out);
    }
    return out;
}

} // namespace wf
