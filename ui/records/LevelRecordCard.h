#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <vector>

namespace wf {

class ImageWidget;
class SceneNode;
class TextLabel;

namespace save {
struct CompletionRecord;
}

/// The completion card's record lines: this ride's time, the level's best, the "NEW BEST"
/// badge and the stars earned.
class LevelRecordCard : public ScriptComponent {
public:
    static void describe(TypeBuilder<LevelRecordCard>& t);

    static constexpr const char* kNewBest = "NEW BEST";

    Handle<TextLabel> timeText;
    Handle<TextLabel> bestText;
    /// Shown only for a new best.
    Handle<SceneNode> newBest;
    std::vector<Handle<ImageWidget>> stars;

    void show(const save::CompletionRecord& record);
};

} // namespace wf
