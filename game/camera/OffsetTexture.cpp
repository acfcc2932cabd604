/*
 * Scrolls a material's texture by an offset recomputed from the game clock each frame, and does
 * nothing on a node without a material.
 */
#include "game/camera/OffsetTexture.h"

#include "platform/effects/MaterialRef.h"
#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void OffsetTexture::describe(TypeBuilder<OffsetTexture>& t)
{
    t.field("offsetX", &OffsetTexture::offsetX).field("offsetY", &OffsetTexture::offsetY);
}

void OffsetTexture::onStart()
{
    // Reported once at start, since onFrame skips a missing material silently.
    if (!node().getComponent<MaterialRef>())
        engine().log().writef("OffsetTexture on {}: no MaterialRef to scroll", node().path());
}

void OffsetTexture::onFrame()
{
    auto* material = node().getComponent<MaterialRef>();
    if (!material) return;
    const double t = engine().time().time();
    // Multiplies in double and narrows last; a speed of 0.1 at 30 s gives -3.
    const auto offset = [t](float speed) { return static_cast<float>(static_cast<double>(speed) * -t); };
    material->setTextureOffset({offset(offsetX), offset(offsetY)});
}

} // namespace wf
