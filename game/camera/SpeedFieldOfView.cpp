/*
 * Eases a camera's field of view toward a value derived from the current rider's speed. The
 * after-frame callback forms the speed share, targetFor turns it into degrees, and the camera's
 * own present value serves as the state of the blend.
 */
#include "game/camera/SpeedFieldOfView.h"

#include "game/jetski/JetSkiController.h"
#include "game/level/GameController.h"
#include "platform/camera/Camera.h"
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>

namespace wf {

void SpeedFieldOfView::describe(TypeBuilder<SpeedFieldOfView>& t)
{
    t.field("gc", &SpeedFieldOfView::gc)
        .field("baseFieldOfView", &SpeedFieldOfView::baseFieldOfView)
        .field("extraAtTopSpeed", &SpeedFieldOfView::extraAtTopSpeed)
        .field("response", &SpeedFieldOfView::response);
}

// With the defaults a share of 1 gives 70 degrees and 1.25 or more gives 73. Negative and
// non-finite shares give the base 58.
float SpeedFieldOfView::targetFor(float shareOfTopSpeed) const
{
    const float share = std::isfinite(shareOfTopSpeed) ? std::clamp(shareOfTopSpeed, 0.0f, 1.25f) : 0.0f;
    return baseFieldOfView + extraAtTopSpeed * share;
}

void SpeedFieldOfView::onAfterFrame()
{
    Camera* camera = node().getComponent<Camera>();
    const JetSkiController* rider = gc ? gc->currentRider() : nullptr;
    if (!camera || !rider) return;
    // A top speed of zero or less counts as standing still, which avoids the division.
    const float share = rider->topSpeed > 0.0f ? rider->currentVelocity / rider->topSpeed : 0.0f;
    // Eased in real time, so the slow-motion cinematic does not freeze the view mid-widening.
    const float blend = 1.0f - std::exp(-response * engine().time().unscaledDeltaTime());
    // The exponential share closes the same gap over a given time at different frame rates, and
    // stays below 1 for a positive response, so the view does not overshoot.
    camera->setFieldOfView(camera->fieldOfView() + (targetFor(share) - camera->fieldOfView()) * blend);
}

} // namespace wf
