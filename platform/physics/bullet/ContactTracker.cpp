/*
 * Turns the raw contact hits of a step into enter and exit events by comparing them with the pairs
 * that were touching after the previous scan. Both lists are ordered by pair key and walked
 * together, so one pass finds the pairs that ended, continued or began. The surviving pairs become
 * the list for the next scan, and the events wait for the dispatcher, which marks announced pairs
 * and finally clears the queue.
 */
#include "platform/physics/bullet/ContactTracker.h"

#include <algorithm>

namespace wf::detail {

ContactTracker::ContactTracker()
{
    // Enough for a busy course; growing past this allocates once and the capacity stays.
    hits_.reserve(512);
    pairs_.reserve(256);
    nextPairs_.reserve(256);
    events_.reserve(128);
    enters_.reserve(128);
}

// The key holds a's serial in its upper 32 bits and b's in the lower: 0x0000000500000009 gives 5
// and 9. An exit has no hit to read, so it carries no points and zero velocities.
void ContactTracker::queueExit(const Pair& pair)
{
    PendingContact& e = events_.emplace_back();
    e.kind = pair.trigger ? ContactEventKind::TriggerExit : ContactEventKind::CollisionExit;
    e.a = {pair.a, static_cast<std::uint32_t>(pair.key >> 32), Vec3{0.0f}};
    e.b = {pair.b, static_cast<std::uint32_t>(pair.key), Vec3{0.0f}};
}

void ContactTracker::endScan()
{
    // Deepest point first within each pair.
    std::sort(hits_.begin(), hits_.end(), [](const ContactHit& x, const ContactHit& y) {
        return x.key != y.key ? x.key < y.key : x.point.separation < y.point.separation;
    });

    events_.clear();
    enters_.clear();
    nextPairs_.clear();
    std::size_t h = 0;
    std::size_t p = 0;
    while (h < hits_.size() || p < pairs_.size()) {
        // With known keys 3 and 7 and hits 7, 7 and 9, key 3 exits here, 7 is judged as a known
        // pair and 9 as a new one.
        if (h == hits_.size() || (p < pairs_.size() && pairs_[p].key < hits_[h].key)) {
            queueExit(pairs_[p++]);
            continue;
        }
        const std::size_t first = h;
        const std::uint64_t key = hits_[h].key;
        while (h < hits_.size() && hits_[h].key == key) ++h;
        const ContactHit& deepest = hits_[first];
        const bool known = p < pairs_.size() && pairs_[p].key == key;
        if (known) {
            // Known and new pairs have separate limits, so a contact can end at a different
            // separation from the one at which it began. Copying the old entry preserves its
            // announced flag.
            if (deepest.point.separation <= kKeepDistance) {
                nextPairs_.push_back(pairs_[p]);
            } else {
                queueExit(pairs_[p]);
            }
            ++p;
            continue;
        }
        if (deepest.point.separation > kBeginDistance) continue;
        nextPairs_.push_back(Pair{key, deepest.a.id, deepest.b.id, deepest.trigger, false});
        PendingContact& e = enters_.emplace_back();
        e.kind = deepest.trigger ? ContactEventKind::TriggerEnter : ContactEventKind::CollisionEnter;
        e.a = deepest.a;
        e.b = deepest.b;
        e.relativeVelocity = deepest.b.velocity - deepest.a.velocity;
        // Hits are sorted deepest first, so when a pair has more than the array holds, the
        // shallowest are left out.
        for (std::size_t i = first; i < h && e.pointCount < e.points.size(); ++i) {
            e.points[e.pointCount++] = hits_[i].point;
        }
    }
    // Keys were added in rising order, so the new list is already sorted, as the next scan and
    // markAnnounced need.
    pairs_.swap(nextPairs_);
    events_.insert(events_.end(), enters_.begin(), enters_.end());
    cursor_ = events_.size();
}

void ContactTracker::endDispatch()
{
    dispatching_ = false;
    events_.clear();
    cursor_ = 0;
}

// Does nothing if the pair is no longer in the list.
void ContactTracker::markAnnounced(std::uint64_t key)
{
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& pr, std::uint64_t k) { return pr.key < k; });
    if (it != pairs_.end() && it->key == key) it->announced = true;
}

} // namespace wf::detail
