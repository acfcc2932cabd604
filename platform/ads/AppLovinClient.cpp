/*
 * Records each event text as a Service call and passes it to the chosen operation on the target
 * node within the same call, without a timer.
 */
#include "platform/ads/AppLovinClient.h"

#include "platform/ads/AdSimulation.h"
#include "platform/registry/SceneEvent.h"
#include "platform/scene/SceneNode.h"

namespace wf {

void AppLovinClient::setEventTarget(SceneNode& node, std::string operation)
{
    target_ = Handle<SceneNode>(node);
    operation_ = std::move(operation);
}

bool AppLovinClient::sendEvent(const std::string& text)
{
    AdCall c;
    c.network = AdNetworkId::AppLovin;
    c.kind = AdKind::Service;
    c.action = "event";
    c.detail = text;
    SceneNode* node = target_.get();
    // Recorded before the target is checked, so an event with no live node still shows in the
    // record.
    sim_.record(std::move(c));
    if (!node) return false;
    return callOperation(*node, operation_, Value(text));
}

} // namespace wf
