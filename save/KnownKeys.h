#pragma once

#include <string>
#include <string_view>

/// Which integer keys the game reads. A value stored under any other name (a typing slip on
/// the command line) is kept but never read, so callers that take keys from outside check here.
namespace wf::save {

/// The key the game reads that `name` spells, letter case aside: a fixed key, a riding
/// option, a jet ski's ownership key ("JetSki1".."JetSki3") or a level's best time or stars
/// ("BestTime1".."BestTime15", "BestStars1".."BestStars15"). Empty when the game reads no
/// such key. Byte keys (the ghosts) are not integer keys.
[[nodiscard]] std::string knownIntKey(std::string_view name);

} // namespace wf::save
