/*
 * Registers the effect and filters the strength shared by all instances as it is written.
 */
#include "platform/camera/RadialBlur.h"

#include <cmath>

namespace wf {

void RadialBlur::describe(TypeBuilder<RadialBlur>& t)
{
    t.field("center", &RadialBlur::center_)
        .field("samples", &RadialBlur::samples_)
        .operation("SetStrength", &RadialBlur::writeStrength)
        .describedAs([](const RadialBlur&) { return RadialBlur::strength(); });
}

void RadialBlur::setStrength(float strength)
{
    // Infinity also becomes 0, so readers get a finite value.
    strength_ = std::isfinite(strength) && strength > 0.0f ? strength : 0.0f;
}

} // namespace wf
