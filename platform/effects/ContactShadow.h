#pragma once

#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Vec2.h"

namespace wf {

/// A soft dark patch on the water straight under this node, turned with its heading: the
/// contact shadow that sits a floating jet ski on the surface and tells how high a jump flies.
/// It is darkest at the water and fades out as the node climbs to `fadeHeight` above it,
/// spreading a little as it fades. Drawn only; nothing in the game reads it.
class ContactShadow : public Component {
public:
    static void describe(TypeBuilder<ContactShadow>& t);

    /// Full width (across the heading) and length (along it), metres, at the water.
    Vec2 size{2.0f, 4.0f};
    /// Opacity at the water, 0..1.
    float darkness = 0.6f;
    /// Metres above the water at which the shadow has faded to nothing.
    float fadeHeight = 10.0f;
    /// Height of the water surface.
    float waterLevel = 0.0f;

    /// Opacity with the node `height` metres above the water: `darkness` at or below it,
    /// falling evenly to 0 at `fadeHeight`.
    [[nodiscard]] float opacityAt(float height) const;
    /// Width and length at that height: `size`, up to half as large again where it fades out.
    [[nodiscard]] Vec2 sizeAt(float height) const;
};

} // namespace wf
