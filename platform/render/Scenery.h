#pragma once

#include "platform/math/Types.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"

#include <string>
#include <vector>

namespace wf {

/// One model of a Scenery set, in the set's node frame.
struct SceneryPiece {
    std::string shape = "Rock";
    Vec3 position{0.0f};
    /// Euler degrees in scene data.
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// A factor of the model's natural size (metres for the unit primitives).
    Vec3 size{1.0f};
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    static void describe(StructFields<SceneryPiece>& f)
    {
        f.field("shape", &SceneryPiece::shape)
            .field("position", &SceneryPiece::position)
            .field("rotation", &SceneryPiece::rotation)
            .field("size", &SceneryPiece::size)
            .field("color", &SceneryPiece::color);
    }
};

/// Models drawn round its node that are nothing but looks (rocks and islands off the course):
/// no node per piece, no collider, so nothing in the game meets them. Drawn while enabled on
/// an active node, so a level's scenery comes and goes with the level.
class Scenery : public Component {
public:
    static void describe(TypeBuilder<Scenery>& t) { t.field("pieces", &Scenery::pieces_); }

    [[nodiscard]] const std::vector<SceneryPiece>& pieces() const { return pieces_; }
    void setPieces(std::vector<SceneryPiece> pieces) { pieces_ = std::move(pieces); }

private:
    std::vector<SceneryPiece> pieces_;
};

} // namespace wf
