/*
 * Registers the blur's fields and switch, and limits the stored amount when it is read, not when
 * it is set.
 */
#include "platform/camera/MotionBlur.h"

#include <algorithm>
#include <cmath>

namespace wf {

void MotionBlur::describe(TypeBuilder<MotionBlur>& t)
{
    t.field("extraBlur", &MotionBlur::extraBlur_)
        .field("blurAmount", &MotionBlur::blurAmount_)
        .operation("SetExtraBlur", &MotionBlur::setExtraBlur)
        .describedAs([](const MotionBlur& m) { return m.extraBlur(); });
}

// NaN is tested first because std::clamp would return it unchanged.
float MotionBlur::blurAmount() const { return std::isnan(blurAmount_) ? 0.0f : std::clamp(blurAmount_, 0.0f, 1.0f); }

} // namespace wf
