#pragma once

#include "platform/core/Handle.h"

#include <string>

namespace wf {

class AdSimulation;
class SceneNode;

/// The AppLovin substitute. The game makes no call on it; the network only sends event texts
/// ("LOADED", "DISPLAYEDINTER", "REWARDAPPROVEDINFO|10|coins"...) to a scene object by the
/// name of an operation taking one string.
class AppLovinClient {
public:
    explicit AppLovinClient(AdSimulation& sim) : sim_(sim) {}
    AppLovinClient(const AppLovinClient&) = delete;
    AppLovinClient& operator=(const AppLovinClient&) = delete;

    /// Where events go from now on. The node is held by handle: once it is gone, events are
    /// recorded and dropped.
    void setEventTarget(SceneNode& node, std::string operation);
    /// Sends one event text to the target at once (as the network would, on the main thread).
    /// Returns false when there is no live target or the call could not be made.
    bool sendEvent(const std::string& text);

private:
    AdSimulation& sim_;
    Handle<SceneNode> target_;
    std::string operation_;
};

} // namespace wf
