#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/Component.h"

namespace wf {

class TweenPanel;

/// Scene events run when a panel comes into view and when it leaves it: `onShown` once it is
/// active in the hierarchy and, if its node has a TweenPanel, open; `onHidden` once it is no
/// longer (deactivated, destroyed with its scene, or its panel toggled closed). Each runs once
/// per change: at once when the node is activated or deactivated, at the next frame when its
/// panel is toggled. Scene data binds what a screen brings along, such as its banner ad.
class PanelEvents : public Component {
public:
    static void describe(TypeBuilder<PanelEvents>& t);

    SceneEvent onShown;
    SceneEvent onHidden;

    [[nodiscard]] bool shown() const { return shown_; }

    void onEnable() override;
    void onFrame() override;
    void onDisable() override;

private:
    [[nodiscard]] bool inView() const;
    void settle(bool inView);

    bool shown_ = false;
    /// The node's panel once found: asked every frame, and finding it walks the components.
    mutable Handle<TweenPanel> panel_;
};

} // namespace wf
