/*
 * Exposes the minimap settings to the registry, along with a read-only offset that is 0 until
 * onCreate sets it to 10.
 */
#include "game/camera/GUIManager.h"

namespace wf {

void GUIManager::describe(TypeBuilder<GUIManager>& t)
{
    t.field("MiniMapTexture", &GUIManager::MiniMapTexture)
        .field("MiniMapMaterial", &GUIManager::MiniMapMaterial)
        .field("x", &GUIManager::x)
        .field("y", &GUIManager::y)
        .describedAs([](const GUIManager& g) { return g.offset(); });
}

} // namespace wf
