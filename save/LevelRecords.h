#pragma once

#include "save/ProgressKeys.h"

#include <cstdint>
#include <string>

namespace wf {

class KeyValueStore;
class Log;

} // namespace wf

/// Each level's best: its time, its stars and the recorded ride that set the time, under keys
/// of their own composed with the level number ("BestTime3", "BestStars3", "BestGhost3").
/// The riding options beside them are plain switches.
namespace wf::save {

/// 1 shows the ghost of the level's best ride; 0 hides it.
inline constexpr IntKey kGhostsOn{"GhostsOn", 1};
/// 1 makes the jet ski accelerate unless the player brakes.
inline constexpr IntKey kAutoThrottle{"AutoThrottle", 0};
/// 1 steers by tilting the device, where the device can tell.
inline constexpr IntKey kTiltSteering{"TiltSteering", 0};

/// Times are countdown seconds used, in hundredths; a level is never allowed an hour, so a
/// stored time beyond this is not one the game wrote.
inline constexpr std::int32_t kLongestRaceTime = 60 * 60 * 100;
inline constexpr std::int32_t kMaxStars = 3;

[[nodiscard]] std::string bestTimeKey(std::int32_t level);
[[nodiscard]] std::string bestStarsKey(std::int32_t level);
/// A byte value: the ghost of the best ride.
[[nodiscard]] std::string bestGhostKey(std::int32_t level);

/// A level's best so far; 0 for "none yet" in either field.
struct LevelBest {
    std::int32_t time = 0;
    std::int32_t stars = 0;
};

/// The stored best of `level`. A stored time outside 1..kLongestRaceTime or stars outside
/// 1..kMaxStars read as none, with one log line each; the store is left as it is.
[[nodiscard]] LevelBest readLevelBest(const KeyValueStore& store, std::int32_t level, Log& log);

/// What a completion did to the level's best, for the completion card.
struct CompletionRecord {
    std::int32_t time = 0;
    /// The best after this completion.
    std::int32_t bestTime = 0;
    bool isNewBest = false;
    std::int32_t stars = 0;
    std::int32_t bestStars = 0;
};

/// Keeps a completion's time when it beats the stored best (an equal time is not a new best)
/// and its stars when they beat the stored stars; writes only what changed.
CompletionRecord recordCompletion(KeyValueStore& store, std::int32_t level, std::int32_t time, std::int32_t stars,
                                  Log& log);

} // namespace wf::save
