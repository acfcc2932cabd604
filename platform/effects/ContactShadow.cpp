/*
 * Turns height above the water into the shadow's opacity and size, both from one clamped climb
 * ratio.
 */
#include "platform/effects/ContactShadow.h"

#include <algorithm>

namespace wf {

namespace {
/// How much of the way to `fadeHeight` the node has climbed, 0..1.
float climbed(float height, float fadeHeight)
{
    // Zero, negative or NaN counts as fully climbed, so opacity is 0 and nothing is divided by it.
    if (!(fadeHeight > 0.0f)) return 1.0f;
    return std::clamp(height / fadeHeight, 0.0f, 1.0f);
}
} // namespace

void ContactShadow::describe(TypeBuilder<ContactShadow>& t)
{
    t.field("size", &ContactShadow::size)
        .field("darkness", &ContactShadow::darkness)
        .field("fadeHeight", &ContactShadow::fadeHeight)
        .field("waterLevel", &ContactShadow::waterLevel);
}

float ContactShadow::opacityAt(float height) const
{
    return std::clamp(darkness, 0.0f, 1.0f) * (1.0f - climbed(height, fadeHeight));
}

Vec2 ContactShadow::sizeAt(float height) const
{
    // At 5 m with fadeHeight 10, spread is 1.25.
    const float spread = 1.0f + 0.5f * climbed(height, fadeHeight);
    return {size.x * spread, size.y * spread};
}

} // namespace wf
