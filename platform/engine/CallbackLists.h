#pragma once

#include "platform/scene/Component.h"

#include <array>
#include <cstdint>
#include <vector>

namespace wf {

/// One list per frame callback, holding only the live components whose type overrides it,
/// plus the queue of components waiting for their first run (in the order they were enabled).
///
/// Callbacks may enable, disable, create or destroy anything while a list is walked: removal
/// leaves a hole that is swept before the next walk, components added during a walk are
/// reached in the same walk, and a component taken off and put back during one walk returns to
/// its old place, so it is called at most once per walk. Nothing allocates once the lists have
/// grown to their working size.
class CallbackLists {
public:
    void add(Component& c);
    /// Room for `more` components on every list, so components switched on later (a blast,
    /// a gate) join without growing one.
    void reserve(std::size_t more);
    void remove(Component& c);
    /// Takes a live component off one list, or puts it back (only a list its type is on),
    /// leaving the others alone; the same rules as add and remove hold during a walk.
    void rest(Component& c, FrameCallback which);
    void wake(Component& c, FrameCallback which);

    /// Runs `fn` on each component of the list that has started.
    template <class Fn>
    void forEachStarted(FrameCallback which, Fn&& fn)
    {
        sweep();
        auto& list = lists_[static_cast<std::size_t>(which)];
        ++walking_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Component* c = list[i]; c && c->started_) fn(*c);
        }
        --walking_;
    }

    /// Runs onStart for every queued component still live, including ones queued meanwhile.
    void runStarts();

    [[nodiscard]] std::size_t size(FrameCallback which) const;

private:
    void join(Component& c, std::size_t list);
    void leave(Component& c, std::size_t list);
    void sweep();

    std::array<std::vector<Component*>, kFrameCallbackCount> lists_;
    std::vector<Component*> starts_;
    std::uint32_t epoch_ = 1; ///< counts sweeps; a hole left before the last sweep is gone
    int walking_ = 0;
    bool holes_ = false;
};

} // namespace wf
