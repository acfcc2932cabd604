/*
 * Builds each mesh the first time it is asked for, uploads it and hands out pointers that the
 * cache keeps owning. The meshes sit behind unique_ptr, so adding entries never moves one already
 * handed out. Collider meshes are the exception in lifetime: a rebuild or a sweep destroys the old
 * one, so their pointers should be fetched again rather than stored.
 */
#include "platform/render/MeshCache.h"

#include "platform/core/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Models.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace wf {

namespace {

// Measured from the origin, not the mesh's middle, so an off-centre mesh gets a larger sphere. An
// empty mesh gives 0.
float boundingRadius(const MeshData& mesh)
{
    float r = 0.0f;
    for (const MeshVertex& v : mesh.vertices) r = std::max(r, glm::length(v.position));
    return r;
}

std::unique_ptr<CachedMesh> upload(const MeshData& data)
{
    auto cached = std::make_unique<CachedMesh>();
    cached->mesh.upload(data);
    cached->radius = boundingRadius(data);
    return cached;
}

} // namespace

MeshData buildWaterGrid(int cellsPerSide)
{
    cellsPerSide = std::max(cellsPerSide, 2);
    // Spacing grows with the fourth power of the distance from the centre: fine under the
    // rider, a few long strips out at the horizon.
    auto place = [](float s) { return 0.5f * s * (1.0f + 19.0f * s * s * s * s); };
    MeshData mesh;
    const int n = cellsPerSide;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            // su and sv run evenly over -1..1 before place() stretches them; its even power keeps
            // the sign. With 128 cells, the first step from the centre is about 0.008 and the last
            // about 0.73, ending at 10.
            const float su = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
            const float sv = -1.0f + 2.0f * static_cast<float>(j) / static_cast<float>(n);
            MeshVertex v;
            v.position = Vec3(place(su), 0.0f, place(sv));
            v.normal = kVecUp;
            v.uv = {0.5f + 0.5f * su, 0.5f + 0.5f * sv};
            mesh.vertices.push_back(v);
        }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(n); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(n); ++i) {
            const std::uint32_t a = j * row + i;
            // Wound so cross(b - a, c - a) points up (+y).
            mesh.indices.insert(mesh.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
        }
    }
    return mesh;
}

const CachedMesh* MeshCache::model(const std::string& name)
{
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    if (unknown_.contains(name)) return nullptr;
    std::optional<MeshData> data = buildModel(name);
    if (!data) {
        // Remembering the miss spares later calls another build attempt and a repeated log line.
        unknown_.insert(name);
        log_.writef("Renderer: no model named \"{}\"; nothing drawn for it", name);
        return nullptr;
    }
    return models_.emplace(name, upload(*data)).first->second.get();
}

const CachedMesh* MeshCache::capsule(float radius, float height)
{
    // Millimetre keys: colliders sized alike share a mesh.
    const std::pair<int, int> key{static_cast<int>(std::lround(radius * 1000.0f)), static_cast<int>(std::lround(height * 1000.0f))};
    // Sizes of 0.3496 and 0.3504 both round to 350, and the first one asked for sets the shared
    // shape.
    if (auto it = capsules_.find(key); it != capsules_.end()) return it->second.get();
    return capsules_.emplace(key, upload(buildCapsule(std::max(radius, 0.001f), height))).first->second.get();
}

const CachedMesh* MeshCache::colliderMesh(const MeshCollider& collider)
{
    // Creates an empty entry for a new id; its null mesh forces the first build below.
    ColliderEntry& entry = colliders_[collider.id()];
    const std::size_t vertices = collider.vertices().size();
    const std::size_t triangles = collider.triangles().size() / 3;
    if (!entry.mesh || entry.vertexCount != vertices || entry.triangleCount != triangles) {
        MeshData data;
        for (const Vec3& p : collider.vertices()) {
            MeshVertex v;
            v.position = p;
            data.vertices.push_back(v);
        }
        const auto& tri = collider.triangles();
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            const bool valid = std::all_of(tri.begin() + static_cast<std::ptrdiff_t>(i), tri.begin() + static_cast<std::ptrdiff_t>(i) + 3,
                                           [&](std::int32_t k) { return k >= 0 && static_cast<std::size_t>(k) < vertices; });
            // Dropped before the casts, where an index of -1 would become 4294967295.
            if (!valid) continue;
            data.indices.insert(data.indices.end(), {static_cast<std::uint32_t>(tri[i]), static_cast<std::uint32_t>(tri[i + 1]),
                                                     static_cast<std::uint32_t>(tri[i + 2])});
        }
        // A collider's triangles face either way; flat faces lit from their own side.
        entry.mesh = upload(faceted(data));
        // Stores the collider's own counts, not what was uploaded. If one of 10 triangles was
        // skipped, storing 9 would never match and would rebuild on every call.
        entry.vertexCount = vertices;
        entry.triangleCount = triangles;
    }
    return entry.mesh.get();
}

const CachedMesh& MeshCache::water()
{
    if (!water_) {
        water_ = upload(buildWaterGrid(128));
        // Must follow upload(), which has just set the measured radius of about 14.1, the distance
        // to a corner at (10, 0, 10).
        water_->radius = 1e9f; // never culled: it reaches the horizon
    }
    return *water_;
}

void MeshCache::sweep()
{
    // Looks components up by id, so a destroyed one is never touched. Erasing an entry also
    // destroys its mesh.
    std::erase_if(colliders_, [](const auto& entry) { return Object::resolve(entry.first) == nullptr; });
}

} // namespace wf
