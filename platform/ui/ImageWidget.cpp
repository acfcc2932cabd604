/*
 * Registers an image's fields and operations and keeps its fill amount usable from both sides: the
 * setter clamps what it stores, and the getter clamps again on reading.
 */
#include "platform/ui/ImageWidget.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace wf {

// The fill field is bound to the member itself while the operation goes through setFillAmount();
// the description reads fillAmount(), so it shows the clamped value.
void ImageWidget::describe(TypeBuilder<ImageWidget>& t)
{
    t.field("sprite", &ImageWidget::sprite_)
        .field("color", &ImageWidget::color_)
        .field("fillAmount", &ImageWidget::fillAmount_)
        .field("fillMethod", &ImageWidget::fillMethod_)
        .field("fillOrigin", &ImageWidget::fillOrigin_)
        .field("raycastTarget", &ImageWidget::raycastTarget_)
        .operation("SetFillAmount", &ImageWidget::setFillAmount)
        .operation("SetSprite", &ImageWidget::setSprite)
        .describedAs([](const ImageWidget& image) { return image.fillAmount(); });
}

float ImageWidget::fillAmount() const
{
    // Scene data may hold any number; the clamp here keeps every reader in range.
    return std::isnan(fillAmount_) ? 0.0f : std::clamp(fillAmount_, 0.0f, 1.0f);
}

void ImageWidget::setFillAmount(float amount)
{
    if (std::isnan(amount)) {
        engine().log().writef("Image on '{}': fill amount is not a number; using 0", node().path());
        amount = 0.0f;
    }
    // Out-of-range amounts are limited without a log line: 1.5 is stored as 1.
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace wf
