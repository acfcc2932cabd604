/*
 * Keeps each component's slot index in step with its place in a list, so taking it off is a single
 * write of null instead of a search. Holes gather until sweep() packs the lists between walks,
 * rewrites the slots and moves to a new epoch. join() reads slot and epoch together to tell a
 * component's own hole from a stale position.
 */
#include "platform/engine/CallbackLists.h"

namespace wf {

void CallbackLists::add(Component& c)
{
    for (std::size_t k = 0; k < kFrameCallbackCount; ++k) {
        if (c.callbackMask_ & (1u << k)) join(c, k);
    }
    if (!c.started_ && c.startSlot_ < 0) {
        c.startSlot_ = static_cast<std::int32_t>(starts_.size());
        starts_.push_back(&c);
    }
}

void CallbackLists::reserve(std::size_t more)
{
    for (auto& list : lists_) list.reserve(list.size() + more);
    starts_.reserve(starts_.size() + more);
}

void CallbackLists::remove(Component& c)
{
    for (std::size_t k = 0; k < kFrameCallbackCount; ++k) leave(c, k);
    if (c.startSlot_ >= 0) {
        starts_[static_cast<std::size_t>(c.startSlot_)] = nullptr;
        c.startSlot_ = -1;
    }
}

void CallbackLists::rest(Component& c, FrameCallback which)
{
    if (c.live_) leave(c, static_cast<std::size_t>(which));
}

void CallbackLists::wake(Component& c, FrameCallback which)
{
    const auto k = static_cast<std::size_t>(which);
    if (c.live_ && (c.callbackMask_ & (1u << k))) join(c, k);
}

void CallbackLists::join(Component& c, std::size_t k)
{
    auto& list = lists_[k];
    const auto slot = static_cast<std::size_t>(c.listSlot_[k]);
    const bool hasSlot = c.listSlot_[k] >= 0 && slot < list.size();
    if (hasSlot && list[slot] == &c) return;
    // Slots shift only in a sweep, so the epoch proves the hole is its own. A component that left
    // slot 2 in epoch 5 and returns in epoch 6 may find another's hole there, and is appended
    // instead.
    if (hasSlot && list[slot] == nullptr && c.listEpoch_[k] == epoch_) {
        // Its own hole from earlier in this walk: back to its place, not to the end, so the
        // walk does not reach it twice.
        list[slot] = &c;
        return;
    }
    c.listSlot_[k] = static_cast<std::int32_t>(list.size());
    list.push_back(&c);
}

void CallbackLists::leave(Component& c, std::size_t k)
{
    auto& list = lists_[k];
    const auto slot = static_cast<std::size_t>(c.listSlot_[k]);
    if (c.listSlot_[k] < 0 || slot >= list.size() || list[slot] != &c) return;
    list[slot] = nullptr;
    holes_ = true;
    c.listEpoch_[k] = epoch_;
}

void CallbackLists::runStarts()
{
    ++walking_;
    // Indexed, because onStart may queue more components and reallocate the vector.
    for (std::size_t i = 0; i < starts_.size(); ++i) {
        Component* c = starts_[i];
        if (!c) continue;
        starts_[i] = nullptr;
        c->startSlot_ = -1;
        if (c->live_ && !c->started_) {
            // Set before the call, so that switching the component off and on inside onStart does
            // not queue it again.
            c->started_ = true;
            c->onStart();
        }
    }
    starts_.clear();
    --walking_;
}

void CallbackLists::sweep()
{
    // Packing during a walk would move components under its index, skipping some.
    if (walking_ != 0 || !holes_) return;
    for (std::size_t k = 0; k < kFrameCallbackCount; ++k) {
        auto& list = lists_[k];
        std::size_t out = 0;
        for (Component* c : list) {
            if (!c) continue;
            c->listSlot_[k] = static_cast<std::int32_t>(out);
            // The write position never passes the read position: A, null, B becomes A, B with B's
            // slot now 1.
            list[out++] = c;
        }
        list.resize(out);
    }
    holes_ = false;
    ++epoch_;
}

std::size_t CallbackLists::size(FrameCallback which) const
{
    std::size_t n = 0;
    for (Component* c : lists_[static_cast<std::size_t>(which)]) n += c != nullptr;
    return n;
}

} // namespace wf
