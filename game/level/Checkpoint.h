#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/ScriptComponent.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace wf {

class JetSkiController;
class LevelManager;
class SceneNode;

/// The flip a stunt checkpoint starts.
enum class StuntType : std::int32_t { FrontFlip, BackFlip, Roullete, Drill };

template <>
struct EnumNames<StuntType> {
    static constexpr std::array<std::string_view, 4> names{"FrontFlip", "BackFlip", "Roullete", "Drill"};
};

/// A gate of a level's chain, on a trigger volume. The first of a chain is the active node
/// "CheckPoint_1"; each later one starts inactive and is activated when its predecessor is
/// taken. Only the player takes a checkpoint, once; computer riders passing it are sent on to
/// the next one, taken or not. Its first child is the visible marker, hidden once taken.
class Checkpoint : public ScriptComponent {
public:
    static void describe(TypeBuilder<Checkpoint>& t);

    static constexpr std::string_view kFirstName = "CheckPoint_1";
    static constexpr std::string_view kPlayerTag = "PlayerMesh";
    static constexpr std::string_view kComputerTag = "AI";

    /// The next gate; unset on the last one.
    Handle<SceneNode> NextCheckPoint;
    /// The level the gate belongs to.
    Handle<LevelManager> lm;
    /// Set when the player takes it.
    bool isTaken = false;
    /// Taking it starts the flip `stuntType` (performed only if the jet ski is in the air).
    bool hasStunt = false;
    StuntType stuntType = StuntType::FrontFlip;
    /// Actions run after the level has counted this gate.
    SceneEvent OnCheckpointTaken;

    void onTriggerEnter(Collider& other) override;

private:
    void startStunt() const;
};

/// The JetSkiController on `node` or on its nearest ancestor that has one; nullptr if none.
[[nodiscard]] JetSkiController* riderAbove(SceneNode& node);

} // namespace wf
