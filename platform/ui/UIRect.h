#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Vec2.h"

namespace wf {

/// Where an element sits inside its parent's rectangle, in canvas units.
///
/// The anchors pick a reference area of the parent as fractions 0..1 of its size: equal
/// anchors pin the element to one point (it keeps `sizeDelta` as its size), spread anchors
/// stretch it with the parent (its size is the anchored area plus `sizeDelta`, so a negative
/// `sizeDelta` insets it). `pivot` is the element's own point, in 0..1 of its size, that sits
/// `anchoredPosition` away from the matching point of the anchored area; scale tweens grow
/// around it.
class RectPlacement {
public:
    /// The rectangle inside `parent`; pure, so tests and the renderer share it.
    [[nodiscard]] static Rect layout(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                     Vec2 anchoredPosition, Vec2 sizeDelta);
    [[nodiscard]] Rect rectIn(const Rect& parent) const
    {
        return layout(parent, anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
    }

    [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    [[nodiscard]] Vec2 anchoredPosition() const { return anchoredPosition_; }
    [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchors(Vec2 min, Vec2 max)
    {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(Vec2 pivot) { pivot_ = pivot; }
    void setAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    void setSizeDelta(Vec2 size) { sizeDelta_ = size; }

protected:
    /// The five fields, under the same names, for a component that is a RectPlacement.
    template <class T>
    static void describeFields(TypeBuilder<T>& t)
    {
        t.template field<Vec2>("anchorMin", &T::anchorMin_)
            .template field<Vec2>("anchorMax", &T::anchorMax_)
            .template field<Vec2>("pivot", &T::pivot_)
            .template field<Vec2>("anchoredPosition", &T::anchoredPosition_)
            .template field<Vec2>("sizeDelta", &T::sizeDelta_);
    }

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.0f, 0.0f};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

/// An element's place (see RectPlacement). The parent rectangle is the nearest ancestor's
/// UIRect, or the whole canvas.
class UIRect : public Component, public RectPlacement {
public:
    static void describe(TypeBuilder<UIRect>& t) { describeFields(t); }
};

/// The element's place while its canvas is taller than wide, so a layout made for a sideways
/// screen can reflow on a phone held upright. Same fields, same meaning; each one the scene
/// data leaves out is the UIRect's. Only nodes that also carry a UIRect use it.
class UprightRect : public Component, public RectPlacement {
public:
    UprightRect();
    static void describe(TypeBuilder<UprightRect>& t) { describeFields(t); }

    /// The upright placement of an element placed `sideways` otherwise.
    [[nodiscard]] RectPlacement over(const RectPlacement& sideways) const;
};

} // namespace wf
