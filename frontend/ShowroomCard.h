#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wf {

class ImageWidget;
class TextLabel;
struct GameplayFacts;

/// The showroom's card about the jet ski on display: its name, and bars for its speed,
/// handling and health, each full at the best of the models and read out beside it
/// ("58 km/h", "103°/s", "150"). The front-end controller fills it whenever it displays a
/// jet ski.
class ShowroomCard : public ScriptComponent {
public:
    static void describe(TypeBuilder<ShowroomCard>& t);

    /// Entry N-1 names jet ski N.
    std::vector<std::string> names;
    Handle<TextLabel> nameText;
    Handle<ImageWidget> speedBar;
    Handle<ImageWidget> handlingBar;
    Handle<ImageWidget> healthBar;
    Handle<TextLabel> speedText;
    Handle<TextLabel> handlingText;
    Handle<TextLabel> healthText;

    /// Shows jet ski `number` (1-based). Without facts of it the bars are empty and their
    /// readings blank; a number without a name shows as "JET SKI <number>".
    void show(std::int32_t number, const GameplayFacts* facts);

    /// "<n>°/s" of a turn rate in radians per second, in whole degrees.
    [[nodiscard]] static std::string turnRateLabel(float radiansPerSecond);
};

} // namespace wf
