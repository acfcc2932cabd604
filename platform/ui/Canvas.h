#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Vec2.h"

namespace wf {

class ScreenCovers;
struct ScreenCover;

/// The root of a user-interface tree. Layout happens in canvas units, a space sized so that
/// the reference resolution (a landscape phone, 1920 x 1080 by default) fills the window
/// whatever its real size: the window build draws crisply at any size by mapping canvas
/// units to pixels with toWindow().
///
/// Canvas space has its origin at the lower-left corner, y up. Window space is in pixels
/// with its origin at the upper-left corner, y down, as pointer events arrive.
///
/// The scale between them blends the width ratio and the height ratio geometrically by
/// `matchWidthOrHeight` (0 keeps the reference width, 1 keeps the reference height). The
/// default 1 suits landscape phones: the height stays 1080 units and wider screens gain
/// room at the sides instead of squashing the layout vertically.
///
/// With `keepReferenceInView` (the default) the scale never grows past the one at which the
/// whole reference area still fits the window, so a 4:3 tablet or a phone held upright gains
/// room above and below instead of losing the sides of the layout.
///
/// A canvas with an `uprightReferenceResolution` uses that one instead while its window is
/// taller than wide, so a phone held upright keeps the units about the size they are when it
/// is held sideways rather than shrinking the sideways layout into the narrow width; its
/// elements reflow through their UprightRects.
///
/// The layout fills safeRect(): the canvas less the bands along its edges that the engine's
/// screen covers take (a banner ad at the top moves everything anchored there down by its
/// height). A cover in a corner takes the band along the edge it leaves the most room on.
class Canvas : public Component {
public:
    static void describe(TypeBuilder<Canvas>& t);

    [[nodiscard]] Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 size) { referenceResolution_ = size; }
    /// Zero (the default) keeps `referenceResolution` on every shape.
    [[nodiscard]] Vec2 uprightReferenceResolution() const { return uprightReferenceResolution_; }
    void setUprightReferenceResolution(Vec2 size) { uprightReferenceResolution_ = size; }
    /// The window is taller than wide and the canvas has an upright reference for it.
    [[nodiscard]] bool upright() const;
    [[nodiscard]] float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void setMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }
    [[nodiscard]] bool keepReferenceInView() const { return keepReferenceInView_; }
    void setKeepReferenceInView(bool keep) { keepReferenceInView_ = keep; }
    /// Canvases draw in increasing order; the highest takes pointer hits first.
    [[nodiscard]] int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    /// Window size in pixels; until the window build sets one (and always in headless mode)
    /// it is the reference resolution.
    [[nodiscard]] Vec2 windowSize() const;
    void setWindowSize(Vec2 pixels) { windowSize_ = pixels; }

    /// Pixels per canvas unit for the current window.
    [[nodiscard]] float scaleFactor() const
    {
        return scaleFactorFor(upright() ? uprightReferenceResolution_ : referenceResolution_, matchWidthOrHeight_,
                              windowSize(), keepReferenceInView_);
    }
    /// The whole canvas in canvas units: (0, 0) to window size / scale factor.
    [[nodiscard]] Rect rect() const;
    /// The part of rect() clear of the screen covers, where the interface is laid out.
    [[nodiscard]] Rect safeRect() const;
    [[nodiscard]] Vec2 toWindow(Vec2 canvasPoint) const { return canvasToWindow(canvasPoint, scaleFactor(), windowSize()); }
    [[nodiscard]] Vec2 toCanvas(Vec2 windowPoint) const { return windowToCanvas(windowPoint, scaleFactor(), windowSize()); }

    /// Pixels per canvas unit for a window: 2^lerp(log2(w / refW), log2(h / refH), match),
    /// match clamped to 0..1, and no more than min(w / refW, h / refH) when `keepInView`.
    /// Sizes that are not positive give 1.
    [[nodiscard]] static float scaleFactorFor(Vec2 reference, float match, Vec2 window, bool keepInView = false);
    [[nodiscard]] static Vec2 canvasToWindow(Vec2 canvasPoint, float scale, Vec2 window);
    [[nodiscard]] static Vec2 windowToCanvas(Vec2 windowPoint, float scale, Vec2 window);

    /// Window pixels per density-independent pixel: a phone's shorter side is 360 of them.
    [[nodiscard]] static float pixelsPerDp(Vec2 window);
    /// The band along one edge that a cover takes, `depth` window pixels deep: of the edges
    /// it touches, the one where that band leaves the most of the window. None when it
    /// touches no edge.
    enum class Edge { None, Left, Right, Bottom, Top };
    struct CoverBand {
        Edge edge = Edge::None;
        float depth = 0.0f;
    };
    [[nodiscard]] static CoverBand bandOf(const ScreenCover& cover, Vec2 window);
    /// Window pixels the covers take from each edge of a window.
    struct EdgeInsets {
        float left = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float top = 0.0f;
    };
    [[nodiscard]] static EdgeInsets coveredEdges(const ScreenCovers& covers, Vec2 window);

private:
    Vec2 referenceResolution_{1920.0f, 1080.0f};
    Vec2 uprightReferenceResolution_{0.0f, 0.0f};
    float matchWidthOrHeight_ = 1.0f;
    bool keepReferenceInView_ = true;
    int sortOrder_ = 0;
    Vec2 windowSize_{0.0f, 0.0f};
};

} // namespace wf
