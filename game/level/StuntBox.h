#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace wf {

class StuntManager;

/// One trigger volume of a stunt-box group. Only a collider whose own object carries a
/// StuntManager counts. While the group is idle a flip-type box starts the tracking (and counts
/// itself); a General box counts only while a stunt is tracked. A box counts once per stunt.
class StuntBox : public ScriptComponent {
public:
    enum class Type : std::int32_t { BackFlip, FrontFlip, General };

    static void describe(TypeBuilder<StuntBox>& t);

    /// Set at the box's first-frame setup to the scene's first active StuntManager.
    Handle<StuntManager> sm;
    Type pointType = Type::General;
    /// Entered during the current tracking.
    bool isTaken = false;

    void onStart() override;
    void onTriggerEnter(Collider& other) override;
};

template <>
struct EnumNames<StuntBox::Type> {
    static constexpr std::array<std::string_view, 3> names{"BackFlip", "FrontFlip", "General"};
};

} // namespace wf
