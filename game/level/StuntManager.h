#pragma once

#include "platform/core/Handle.h"
#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/ScriptComponent.h"

#include <vector>

namespace wf {

class GameController;
class SceneNode;

/// Tracks one stunt-box group: on the object of the moving collider that must pass through
/// the boxes. A flip-type box starts the tracking; once each of the four boxes has been
/// entered, in any order, the stunt is credited to the chosen jet ski. There is no time limit:
/// a stunt left unfinished stays tracked until its remaining boxes are entered.
class StuntManager : public ScriptComponent {
public:
    static void describe(TypeBuilder<StuntManager>& t);

    /// Boxes needed by a stunt.
    static constexpr std::size_t kBoxesPerStunt = 4;

    /// The group's boxes (each carries a StuntBox); entries 0..3 make a stunt.
    std::vector<Handle<SceneNode>> allPoints;
    /// Boxes still to enter in a stunt started as a back flip.
    std::vector<Handle<SceneNode>> BF;
    /// Boxes still to enter in a stunt started as a front flip.
    std::vector<Handle<SceneNode>> FF;
    bool isBF = false;
    bool isFF = false;
    /// Some stunt is being tracked.
    bool isStarted = false;
    Handle<GameController> gc;

    /// Starts tracking with the list BF and clears every box.
    void InitializeBackFlip();
    /// Starts tracking with the list FF and clears every box.
    void InitializeFrontFlip();
    /// Crosses `go` off the list being tracked; completes the stunt when the list empties.
    void StuntBoxTaken(SceneNode& go);
    /// Back to idle with every box cleared; credits the stunt to the chosen jet ski.
    void StuntComplete();

    void onCreate() override;

private:
    void startTracking(std::vector<Handle<SceneNode>>& list, const std::size_t (&order)[kBoxesPerStunt]);
    void clearBoxes() const;
};

} // namespace wf
