#pragma once

#include "platform/core/Object.h"
#include "platform/render/GlResources.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace wf {

class Log;
class MeshCollider;

/// A mesh on the card and the radius of a sphere round its origin that holds it (for culling).
struct CachedMesh {
    GpuMesh mesh;
    float radius = 1.0f;
};

/// The renderer's meshes, built on first use: models by name, capsules by size, mesh colliders
/// by component (rebuilt when their triangles change), and the water surface. Needs the
/// renderer's context for every call.
class MeshCache {
public:
    explicit MeshCache(Log& log) : log_(log) {}

    /// nullptr for a name Models.h does not know (logged once per name).
    const CachedMesh* model(const std::string& name);
    const CachedMesh* capsule(float radius, float height);
    const CachedMesh* colliderMesh(const MeshCollider& collider);
    /// A grid over -10..10 in x and z, finest round the origin (a 1 x 1 square there is about
    /// 60 cells across), so a water node scaled to a few hundred metres reaches the horizon.
    const CachedMesh& water();

    /// Forgets collider meshes whose component is gone.
    void sweep();

private:
    struct ColliderEntry {
        std::size_t vertexCount = 0;
        std::size_t triangleCount = 0;
        std::unique_ptr<CachedMesh> mesh;
    };

    Log& log_;
    std::map<std::string, std::unique_ptr<CachedMesh>, std::less<>> models_;
    std::set<std::string, std::less<>> unknown_;
    std::map<std::pair<int, int>, std::unique_ptr<CachedMesh>> capsules_;
    std::map<ObjectId, ColliderEntry> colliders_;
    std::unique_ptr<CachedMesh> water_;
};

/// The water grid's vertices before upload (tests measure it).
[[nodiscard]] MeshData buildWaterGrid(int cellsPerSide);

} // namespace wf
