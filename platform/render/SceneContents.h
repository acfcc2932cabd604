#pragma once

#include "platform/core/Object.h"
#include "platform/math/Types.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class ContactShadow;
class Engine;
class MeshCollider;
class ParticleSpray;
class SceneNode;
class SkySettings;
class TintedSprite;
class WakeTrail;

/// What kind of geometry an item draws.
enum class DrawKind : std::uint8_t {
    Model,        ///< a model of Models.h by name, scaled by the item's matrix
    Capsule,      ///< a capsule collider drawn at its exact radius and height
    ColliderMesh, ///< a mesh collider's own triangles
    Water,        ///< the animated water surface
};

/// One thing to draw this frame, decided from the components of one node.
struct DrawItem {
    DrawKind kind = DrawKind::Model;
    std::string shape;                ///< the model name (Model)
    float capsuleRadius = 0.5f;       ///< Capsule
    float capsuleHeight = 2.0f;       ///< Capsule
    const MeshCollider* mesh = nullptr; ///< ColliderMesh; valid for this frame only
    ObjectId source;                  ///< the component the item came from
    glm::mat4 model{1.0f};            ///< mesh frame to world
    glm::vec4 color{1.0f};            ///< tint over the mesh's own paint
    float emission = 0.0f;
    float specular = 0.25f;
    float shininess = 24.0f;
    glm::vec2 textureScale{1.0f};
    glm::vec2 textureOffset{0.0f};
    /// Drawn from a collider because nothing says what the node looks like.
    bool fromCollider = false;
    /// Its node has a ContactShadow of its own, so no general patch goes under it.
    bool ownShadow = false;
    /// The MaterialRef's name when the renderer does not know it (for one log line).
    std::string unknownMaterial;
};

/// Everything one frame shows from the scene graph, gathered in one walk over the active
/// nodes of the running and the persistent scene (parents before children).
///
/// What a node contributes:
/// - each enabled MeshRenderer: its shape ("Water" becomes the water surface, "None" nothing);
/// - each enabled Scenery: its pieces;
/// - nothing else looks like the node when it or an ancestor carries a MeshRenderer (enabled
///   or not): that renderer is the object's look, its colliders stay invisible;
/// - otherwise its enabled solid colliders as grey shapes (tinted by a known MaterialRef);
///   triggers are never drawn;
/// - enabled particle sprays and tinted sprites (overlays apart), and the first enabled sky;
/// - enabled contact shadows and wake trails.
/// Pointers are valid until the scene graph changes (the end of the frame).
struct SceneContents {
    std::vector<DrawItem> items;
    std::vector<const ParticleSpray*> sprays;
    std::vector<const TintedSprite*> sprites;
    std::vector<const TintedSprite*> overlays;
    std::vector<const ContactShadow*> shadows;
    std::vector<const WakeTrail*> wakes;
    const SkySettings* sky = nullptr;
};

[[nodiscard]] SceneContents gatherScene(Engine& engine);
/// The same for one subtree (tests, previews); `root` must be active in the hierarchy.
void gatherSubtree(const SceneNode& root, SceneContents& out);

/// Whether `shape` is one of the unit primitives, painted by its material's base colour.
[[nodiscard]] bool isUnitPrimitive(std::string_view shape);

} // namespace wf
