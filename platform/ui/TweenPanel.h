#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Transform2D.h"

namespace wf {

/// How a panel shows itself while it opens: grows from nothing around its pivot, slides in
/// from beyond one edge of the canvas, or fades in.
enum class TweenKind : int { Scale, SlideFromLeft, SlideFromRight, SlideFromTop, SlideFromBottom, Fade };

template <>
struct EnumNames<TweenKind> {
    static constexpr std::array<std::string_view, 6> names{"Scale", "SlideFromLeft", "SlideFromRight", "SlideFromTop", "SlideFromBottom", "Fade"};
};

/// A user-interface panel with an open and a close animation behind one call, toggle():
/// it makes the panel's node active, then opens the panel if it is closed and closes it if it
/// is open (a toggle during an animation turns it round from where it stands, without a jump).
///
/// Animations run in real (unscaled) time, so panels open and close while the game is
/// paused. Closing leaves the node active: a closed panel is merely shown at its closed end
/// (scaled to nothing, slid off the canvas or transparent), and pointer hits pass through it.
/// Whoever wants the node off deactivates it. When the node is deactivated mid-animation the
/// panel jumps to the end it was heading for.
///
/// The panel starts closed, or open with `startOpen` (a full-screen fade that begins black).
class TweenPanel : public Component {
public:
    static void describe(TypeBuilder<TweenPanel>& t);

    /// Activates the node, then opens a closed panel or closes an open one.
    void toggle();
    /// Closes an open panel and leaves a closed one be: a close control that may be pressed
    /// when the panel never opened.
    void close();

    /// The state the last toggle asked for (before any toggle: `startOpen`).
    [[nodiscard]] bool isOpen() const { return initialised_ ? open_ : startOpen_; }
    [[nodiscard]] bool isAnimating() const;
    /// Linear progress in time: 0 closed, 1 open.
    [[nodiscard]] float progress() const;
    /// Eased progress, what the renderer shows: 0 closed, 1 open (OutBack overshoots).
    [[nodiscard]] float value() const { return ease(easing_, progress()); }
    /// Opacity factor for the subtree: the eased value for Fade, otherwise 1.
    [[nodiscard]] float opacity() const;
    /// True when the panel shows nothing and takes no pointer hits (closed and settled,
    /// for the kinds that vanish: Scale and Fade).
    [[nodiscard]] bool hidden() const;
    /// What the animation does to the subtree, given the panel's laid-out rectangle, the
    /// canvas rectangle and the panel's pivot as 0..1 of its rectangle; all in canvas units.
    [[nodiscard]] Transform2D effect(const Rect& panelRect, const Rect& canvasRect, Vec2 pivot) const;

    [[nodiscard]] TweenKind kind() const { return kind_; }
    void setKind(TweenKind kind) { kind_ = kind; }
    [[nodiscard]] Easing easing() const { return easing_; }
    void setEasing(Easing easing) { easing_ = easing; }
    /// Seconds of real time for a full open or close; 0 or less is instant.
    [[nodiscard]] float openDuration() const { return openDuration_; }
    [[nodiscard]] float closeDuration() const { return closeDuration_; }
    void setDurations(float openSeconds, float closeSeconds)
    {
        openDuration_ = openSeconds;
        closeDuration_ = closeSeconds;
    }

    void onCreate() override { ensureInitialised(); }
    void onFrame() override;
    void onDisable() override;

private:
    void ensureInitialised();

    TweenKind kind_ = TweenKind::Scale;
    Easing easing_ = Easing::OutCubic;
    float openDuration_ = 0.35f;
    float closeDuration_ = 0.25f;
    bool startOpen_ = false;

    bool initialised_ = false;
    bool open_ = false;
    float progress_ = 0.0f;
};

} // namespace wf
