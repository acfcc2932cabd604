#pragma once

#include <cstddef>

namespace wf::sequence_frames {

/// Where the coroutine frames of timed sequences live: blocks of a few sizes, kept when a
/// sequence ends and handed to the next one, so a sequence started mid-level (a panel, a camera
/// swing) does not touch the heap. Frames larger than the largest block come from the heap.
/// Main thread only, as sequences are.
[[nodiscard]] void* allocate(std::size_t size);
void release(void* frame, std::size_t size) noexcept;

/// Makes sure each block size has at least `blocks` blocks made, so that many sequences of any
/// size can run at once before the heap is asked again.
void reserve(std::size_t blocks);

} // namespace wf::sequence_frames
