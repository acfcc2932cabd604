#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Vec2.h"

namespace wf {

/// A screen effect on its camera that smears the picture outward from `center` (0..1 of the
/// view). Its strength is one value shared by every radial blur, class-level, living for the
/// whole run: the jet ski writes it from its speed without finding the effect. `get` prints
/// the shared strength.
class RadialBlur : public Component {
public:
    static void describe(TypeBuilder<RadialBlur>& t);

    /// 0 is no blur; not negative (a negative or non-number value is taken as 0).
    [[nodiscard]] static float strength() { return strength_; }
    static void setStrength(float strength);

    [[nodiscard]] Vec2 center() const { return center_; }
    /// Samples the renderer averages along each smear.
    [[nodiscard]] int samples() const { return samples_ < 1 ? 1 : samples_; }

private:
    /// The "SetStrength" operation: a member so scene events can reach the shared value.
    void writeStrength(float strength) { setStrength(strength); }

    static inline float strength_ = 0.0f;
    Vec2 center_{0.5f, 0.5f};
    int samples_ = 8;
};

} // namespace wf
