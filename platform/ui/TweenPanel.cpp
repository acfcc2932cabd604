/*
 * Keeps a linear progress between 0 and 1 that onFrame moves toward the end named by open_, and
 * derives opacity, visibility and displacement from its eased value on demand. A toggle flips the
 * target and wakes the frame callback, which goes back to rest once progress has arrived. Until
 * the state is initialised, the queries answer from startOpen_.
 */
#include "platform/ui/TweenPanel.h"

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cmath>

namespace wf {

void TweenPanel::describe(TypeBuilder<TweenPanel>& t)
{
    t.field("kind", &TweenPanel::kind_)
        .field("easing", &TweenPanel::easing_)
        .field("openDuration", &TweenPanel::openDuration_)
        .field("closeDuration", &TweenPanel::closeDuration_)
        .field("startOpen", &TweenPanel::startOpen_)
        .operation("Toggle", &TweenPanel::toggle)
        .operation("Close", &TweenPanel::close)
        .describedAs([](const TweenPanel& p) { return p.isOpen(); });
}

void TweenPanel::ensureInitialised()
{
    if (initialised_) return;
    initialised_ = true;
    open_ = startOpen_;
    progress_ = startOpen_ ? 1.0f : 0.0f;
}

void TweenPanel::toggle()
{
    // Must come before the flip: otherwise a first toggle would ignore startOpen_, and a later
    // onCreate would overwrite its result.
    ensureInitialised();
    node().setActive(true);
    open_ = !open_;
    // An instant animation settles here, so a caller sees the new state at once.
    const float duration = open_ ? openDuration_ : closeDuration_;
    if (!(duration > 0.0f)) progress_ = open_ ? 1.0f : 0.0f;
    if (isAnimating()) restFrom(FrameCallback::Frame, false);
}

void TweenPanel::close()
{
    if (isOpen()) toggle();
}

bool TweenPanel::isAnimating() const
{
    // The exact comparison works because arrival assigns exactly 0 or 1; see the snapping in
    // onFrame.
    return initialised_ && progress_ != (open_ ? 1.0f : 0.0f);
}

float TweenPanel::progress() const
{
    return initialised_ ? progress_ : (startOpen_ ? 1.0f : 0.0f);
}

void TweenPanel::onFrame()
{
    if (!isAnimating()) {
        // A settled panel moves again only when toggled, which puts it back on the frame list.
        restFrom(FrameCallback::Frame, true);
        return;
    }
    const float duration = open_ ? openDuration_ : closeDuration_;
    // An infinite duration would give a step of 0 and never arrive, so it counts as instant, as
    // does one that is not a number.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        progress_ = open_ ? 1.0f : 0.0f;
        return;
    }
    const float step = engine().time().unscaledDeltaTime() / duration;
    // With an openDuration_ of 0.35, a frame of 0.035 s adds 0.1. Turned round at 0.6, the panel
    // steps down from 0.6.
    progress_ = std::clamp(progress_ + (open_ ? step : -step), 0.0f, 1.0f);
    // Frame steps rarely sum exactly to 1: a hair from the end counts as there.
    constexpr float kSettle = 1e-4f;
    if (open_ && progress_ > 1.0f - kSettle) progress_ = 1.0f;
    if (!open_ && progress_ < kSettle) progress_ = 0.0f;
}

void TweenPanel::onDisable()
{
    if (initialised_) progress_ = open_ ? 1.0f : 0.0f;
}

float TweenPanel::opacity() const
{
    return kind_ == TweenKind::Fade ? std::clamp(value(), 0.0f, 1.0f) : 1.0f;
}

bool TweenPanel::hidden() const
{
    if (kind_ != TweenKind::Scale && kind_ != TweenKind::Fade) return false;
    // Sliding panels are left out because their closed position is already off the canvas.
    return value() <= 0.0f;
}

Transform2D TweenPanel::effect(const Rect& panelRect, const Rect& canvasRect, Vec2 pivot) const
{
    const float v = value();
    const float away = 1.0f - v;
    switch (kind_) {
    case TweenKind::Scale:
        // An easing value below 0 would mirror the panel, so the scale stops at 0.
        return Transform2D::scaleAbout(panelRect.min() + pivot * panelRect.size(), std::max(v, 0.0f));
    case TweenKind::SlideFromLeft:
        // At v = 0 the panel's right edge lands on the canvas's left edge: a right edge at 400 on
        // a canvas starting at 0 shifts by -400, and at v = 0.25 by -300.
        return Transform2D{1.0f, {-(panelRect.max().x - canvasRect.x) * away, 0.0f}};
    case TweenKind::SlideFromRight:
        return Transform2D{1.0f, {(canvasRect.max().x - panelRect.x) * away, 0.0f}};
    case TweenKind::SlideFromTop:
        return Transform2D{1.0f, {0.0f, (canvasRect.max().y - panelRect.y) * away}};
    case TweenKind::SlideFromBottom:
        return Transform2D{1.0f, {0.0f, -(panelRect.max().y - canvasRect.y) * away}};
    case TweenKind::Fade: return Transform2D{};
    }
    return Transform2D{};
}

} // namespace wf
