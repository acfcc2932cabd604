#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <vector>

namespace wf {

class SceneNode;

/// Level selection's record lines: each tile (level N at entry N-1) shows its level's best
/// time in its child "Record/Best" and lights that many of "Record/Star1".."Record/Star3".
/// A level without a best hides its "Record". Refreshed whenever the panel is shown.
class LevelRecordTiles : public ScriptComponent {
public:
    static void describe(TypeBuilder<LevelRecordTiles>& t);

    std::vector<Handle<SceneNode>> tiles;

    void onEnable() override;
    /// Reads every level's best from the store again.
    void Refresh();
};

} // namespace wf
