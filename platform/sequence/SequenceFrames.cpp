#include "platform/sequence/SequenceFrames.h"

#include <array>
#include <new>
#include <vector>

namespace wf::sequence_frames {
namespace {

constexpr std::array<std::size_t, 6> kBlockSizes{256, 512, 1024, 2048, 4096, 8192};

struct Blocks {
    std::vector<void*> free;
    std::size_t made = 0;
};

std::array<Blocks, kBlockSizes.size()>& pool()
{
    // Never destroyed: a frame may be released during static destruction.
    static auto* blocks = new std::array<Blocks, kBlockSizes.size()>();
    return *blocks;
}

/// The index of the smallest block that holds `size`, or the count when none does.
std::size_t classOf(std::size_t size)
{
    std::size_t i = 0;
    while (i < kBlockSizes.size() && kBlockSizes[i] < size) ++i;
    return i;
}

void* make(Blocks& blocks, std::size_t size)
{
    // Room for every block there is, so releasing one never grows the list.
    blocks.free.reserve(++blocks.made);
    return ::operator new(size);
}

} // namespace

void* allocate(std::size_t size)
{
    const std::size_t c = classOf(size);
    if (c == kBlockSizes.size()) return ::operator new(size);
    Blocks& blocks = pool()[c];
    if (blocks.free.empty()) return make(blocks, kBlockSizes[c]);
    void* frame = blocks.free.back();
    blocks.free.pop_back();
    return frame;
}

void release(void* frame, std::size_t size) noexcept
{
    const std::size_t c = classOf(size);
    if (c == kBlockSizes.size()) {
        ::operator delete(frame);
        return;
    }
    pool()[c].free.push_back(frame);
}

void reserve(std::size_t blocks)
{
    for (std::size_t c = 0; c < kBlockSizes.size(); ++c) {
        Blocks& b = pool()[c];
        while (b.made < blocks) b.free.push_back(make(b, kBlockSizes[c]));
    }
}

} // namespace wf::sequence_frames
