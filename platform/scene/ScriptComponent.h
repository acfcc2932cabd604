#pragma once

#include "platform/registry/Value.h"
#include "platform/scene/Component.h"
#include "platform/sequence/TimedSequence.h"

#include <string_view>

namespace wf {

class Collider;
struct Collision;

/// A game script: a component with contact callbacks, timed sequences and delayed calls.
///
/// Contact callbacks arrive after each world step, also while the script is disabled (only the
/// per-frame callbacks stop). Sequences and pending delayed calls end when the object is
/// deactivated or destroyed; disabling the script alone does not end them.
class ScriptComponent : public Component {
public:
    ScriptComponent() { isScript_ = true; }

    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationQuit() {}

    /// Starts a sequence; its first step runs before this returns. Unnamed sequences can only be
    /// stopped by deactivating the object or stopAllSequences().
    void startSequence(TimedSequence sequence);
    /// Starts the registered sequence operation `name` with at most one argument; several runs
    /// of one name may be alive at once. Logs and returns false if there is no such sequence.
    bool startSequence(std::string_view name, const Value& argument = {});
    /// Stops every run of the sequence started under `name`.
    void stopSequence(std::string_view name);
    void stopAllSequences();
    /// Number of live runs started under `name`.
    [[nodiscard]] int runningSequences(std::string_view name) const;

    /// Calls the registered operation `operation` after `delaySeconds` of scaled time.
    /// Logs and does nothing if the type has no such operation taking no argument.
    void invokeLater(std::string_view operation, float delaySeconds);
    /// Cancels every pending delayed call of `operation`.
    void cancelInvoke(std::string_view operation);
    void cancelAllInvokes();
    [[nodiscard]] bool isInvoking(std::string_view operation) const;
};

} // namespace wf
