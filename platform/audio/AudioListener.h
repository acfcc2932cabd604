#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"

namespace wf {

/// Marks the node whose position and rotation the window build's audio backend hears from
/// (normally the main camera). With several, the first active and enabled one found counts.
class AudioListener : public Component {
public:
    static void describe(TypeBuilder<AudioListener>&) {}
};

} // namespace wf
