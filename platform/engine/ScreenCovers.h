#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

/// Something drawn over the game at an edge or corner of the screen (a banner ad, a button of
/// the page around the game), sized in density-independent pixels. The anchor names the edge
/// or corner it sits against: x 0 left, 0.5 centre, 1 right; y 0 bottom, 0.5 middle, 1 top.
struct ScreenCover {
    float anchorX = 0.5f;
    float anchorY = 1.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const ScreenCover&) const = default;
};

/// The covers over the screen, kept per owner so each source replaces only its own. The
/// interface lays itself out clear of them (Canvas::safeRect()).
class ScreenCovers {
public:
    /// Replaces the owner's covers. Setting the same covers again changes nothing, and a
    /// known owner's list is reused, so a caller may set them every frame.
    void set(std::string_view owner, std::span<const ScreenCover> covers);
    void clear(std::string_view owner) { set(owner, {}); }

    /// Each cover of every owner.
    template <class Fn>
    void forEach(Fn&& fn) const
    {
        for (const auto& entry : owners_) {
            for (const ScreenCover& c : entry.second) fn(c);
        }
    }
    [[nodiscard]] bool empty() const;

private:
    std::map<std::string, std::vector<ScreenCover>, std::less<>> owners_;
};

} // namespace wf
