#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace wf {

class Engine;

/// How one jet-ski model rides, as the gameplay scene sets it up.
struct JetSkiFacts {
    float topSpeed = 0.0f; ///< m/s
    float turnRate = 0.0f; ///< yaw rate at full lock, rad/s
    float maxHealth = 0.0f;
};

/// What the front end tells the player about the game behind it, read from the gameplay
/// scene's own data, so the showroom and the level tiles always show what is ridden and paid.
struct GameplayFacts {
    /// Entry N-1 is jet ski N.
    std::vector<JetSkiFacts> jetSkis;
    /// Coins the first completion of level N pays, at entry N-1.
    std::vector<std::int32_t> levelRewards;

    /// Builds scene `buildIndex` detached (nothing of it starts) and reads its GameController's
    /// jet skis and levels. Nothing, after a log line, when the scene cannot be built or has
    /// no "GameManager" with a GameController.
    [[nodiscard]] static std::optional<GameplayFacts> read(Engine& engine, int buildIndex);

    /// The highest of each figure over the models (0 without models): a bar is full at it.
    [[nodiscard]] JetSkiFacts best() const;
    /// What completing level `levelNo` pays now, while `unlocked` levels are open; nothing
    /// for a level the facts do not know.
    [[nodiscard]] std::optional<std::int32_t> completionPays(std::int32_t levelNo, std::int32_t unlocked) const;
};

} // namespace wf
