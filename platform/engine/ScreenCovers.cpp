/*
 * Keeps a list of covers per owner, leaving an emptied list in the map so its storage can be
 * reused.
 */
#include "platform/engine/ScreenCovers.h"

#include <algorithm>

namespace wf {

void ScreenCovers::set(std::string_view owner, std::span<const ScreenCover> covers)
{
    auto it = owners_.find(owner);
    if (it == owners_.end()) {
        if (covers.empty()) return;
        it = owners_.emplace(std::string(owner), std::vector<ScreenCover>{}).first;
    }
    std::vector<ScreenCover>& kept = it->second;
    if (std::equal(kept.begin(), kept.end(), covers.begin(), covers.end())) return;
    kept.assign(covers.begin(), covers.end());
}

bool ScreenCovers::empty() const
{
    // Cleared owners keep their entries, so the lists must be checked rather than the map.
    return std::all_of(owners_.begin(), owners_.end(), [](const auto& entry) { return entry.second.empty(); });
}

} // namespace wf
