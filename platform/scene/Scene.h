#pragma once

#include "platform/scene/SceneNode.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wf {

class Engine;

/// A set of root nodes loaded together by build index (0 front end, 1 gameplay).
/// The persistent scene (index -1) holds the objects kept across loads.
///
/// A scene is made not live: while it is built (from data or in code) nodes and components get
/// no lifecycle callback. goLive() then runs every creation, parents first and roots in order,
/// before any first-run; a root that leaves the list meanwhile (kept across loads, destroyed)
/// does not hide the next one.
class Scene {
public:
    static constexpr int kPersistentIndex = -1;

    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] Engine& engine() const { return *engine_; }
    [[nodiscard]] int buildIndex() const { return buildIndex_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool isLive() const { return live_; }

    /// Creates an active node under `parent` (a root when nullptr). In a live scene it is at
    /// once part of the running world.
    SceneNode& createNode(std::string name, SceneNode* parent = nullptr);

    [[nodiscard]] std::size_t rootCount() const { return roots_.size(); }
    [[nodiscard]] SceneNode* root(std::size_t index) const;
    /// A node by '/'-joined names from a root, active or not.
    [[nodiscard]] SceneNode* findPath(std::string_view path) const;
    /// The first active node with this name, depth first in root order.
    [[nodiscard]] SceneNode* findActiveByName(std::string_view name) const;

    /// Ends the build: the scene joins the running world and its creations run. Once only.
    void goLive();

private:
    friend class Engine;
    friend class SceneNode;

    std::unique_ptr<SceneNode> detachRoot(SceneNode& node);
    void adoptRoot(std::unique_ptr<SceneNode> node);

    Engine* engine_;
    int buildIndex_;
    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneNode>> roots_;
};

} // namespace wf
