#pragma once

// Private to platform/physics. Turns the touching points found after each step into enter and
// exit events per collider pair, and keeps the pairs that are touching. Knows nothing of the
// simulation library.

#include "platform/core/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactListener.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wf::detail {

/// A collider as the tracker sees it: its id, the serial of its current registration (a
/// collider switched off and on again is a new participant) and the velocity of its body at
/// the start of the step.
struct ContactSide {
    ObjectId id;
    std::uint32_t serial = 0;
    Vec3 velocity{0.0f};
};

/// One touching point between two colliders; the normal points from b toward a.
struct ContactHit {
    std::uint64_t key = 0;
    ContactSide a;
    ContactSide b;
    bool trigger = false;
    ContactPoint point;
};

struct PendingContact {
    ContactEventKind kind = ContactEventKind::TriggerEnter;
    ContactSide a; ///< the lower serial
    ContactSide b;
    /// b's velocity minus a's, at the start of the step (zero for exits).
    Vec3 relativeVelocity{0.0f};
    std::array<ContactPoint, Collision::kMaxContacts> points{};
    std::uint8_t pointCount = 0;
    bool cancelled = false;
};

class ContactTracker {
public:
    /// A pair begins touching when its surfaces are this close (metres, negative overlaps) and
    /// keeps touching while they stay within kKeepDistance: the gap between the two keeps a
    /// resting contact from flickering.
    static constexpr float kBeginDistance = 0.001f;
    static constexpr float kKeepDistance = 0.02f;

    ContactTracker();

    static std::uint64_t pairKey(std::uint32_t serialA, std::uint32_t serialB)
    {
        return (static_cast<std::uint64_t>(serialA) << 32) | serialB;
    }

    /// Collecting points: beginScan, addHit per point (a.serial < b.serial), endScan. endScan
    /// replaces the touching pairs and queues exits (first) and enters for dispatch.
    void beginScan() { hits_.clear(); }
    void addHit(const ContactHit& hit) { hits_.push_back(hit); }
    void endScan();

    /// Events of the last scan, in dispatch order. The dispatcher walks them with
    /// beginDispatch/setCursor/endDispatch so that drop() knows which ones were reported.
    [[nodiscard]] std::vector<PendingContact>& events() { return events_; }
    void beginDispatch() { dispatching_ = true; }
    void setCursor(std::size_t index) { cursor_ = index; }
    void endDispatch();
    /// Marks the pair of an enter being dispatched as reported, so that ending it later is
    /// announced as Dropped.
    void markAnnounced(std::uint64_t key);

    /// Ends every contact of the participant with this serial without exit reports: removes
    /// its pairs and cancels its events not yet delivered. Calls dropped(a, b) for each pair
    /// whose enter had been reported and whose exit had not.
    template <class Fn>
    void drop(std::uint32_t serial, Fn&& dropped);

    [[nodiscard]] std::size_t pairCount() const { return pairs_.size(); }

private:
    struct Pair {
        std::uint64_t key = 0;
        ObjectId a;
        ObjectId b;
        bool trigger = false;
        bool announced = false;
    };

    static bool involves(std::uint64_t key, std::uint32_t serial)
    {
        return static_cast<std::uint32_t>(key >> 32) == serial || static_cast<std::uint32_t>(key) == serial;
    }
    void queueExit(const Pair& pair);

    std::vector<ContactHit> hits_;
    std::vector<Pair> pairs_; ///< sorted by key
    std::vector<Pair> nextPairs_;
    std::vector<PendingContact> events_;
    std::vector<PendingContact> enters_;
    std::size_t cursor_ = 0;
    bool dispatching_ = false;
};

template <class Fn>
void ContactTracker::drop(std::uint32_t serial, Fn&& dropped)
{
    for (const Pair& p : pairs_) {
        if (involves(p.key, serial) && p.announced) dropped(p.a, p.b);
    }
    std::erase_if(pairs_, [&](const Pair& p) { return involves(p.key, serial); });
    if (!dispatching_) return;
    for (std::size_t i = cursor_; i < events_.size(); ++i) {
        PendingContact& e = events_[i];
        if (e.cancelled || (e.a.serial != serial && e.b.serial != serial)) continue;
        // An exit already handed out (the one at the cursor) needs no drop; later exits end
        // contacts whose enter was reported, so they are announced as dropped.
        const bool isExit = e.kind == ContactEventKind::TriggerExit || e.kind == ContactEventKind::CollisionExit;
        if (isExit && i > cursor_) dropped(e.a.id, e.b.id);
        e.cancelled = true;
    }
}

} // namespace wf::detail
