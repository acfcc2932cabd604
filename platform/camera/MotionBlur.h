#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

namespace wf {

/// A screen effect on its camera that blends each frame with the ones before: `blurAmount`
/// (0..1) of the previous picture is kept, and the extra-blur switch makes the trail longer
/// still (the slow-motion camera turns it on). `get` prints the switch.
class MotionBlur : public Component {
public:
    static void describe(TypeBuilder<MotionBlur>& t);

    [[nodiscard]] bool extraBlur() const { return extraBlur_; }
    void setExtraBlur(bool on) { extraBlur_ = on; }
    /// Clamped to 0..1; a value that is not a number counts as 0.
    [[nodiscard]] float blurAmount() const;
    void setBlurAmount(float amount) { blurAmount_ = amount; }

private:
    bool extraBlur_ = false;
    float blurAmount_ = 0.8f;
};

} // namespace wf
