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
/// deactivated or destroyed; disabling the script alone does not end them. Neither can be
/// started on an object that is not active (they would outlive the rule that ends them).
class ScriptComponent : public Component {
public:
    ScriptComponent() { isScript_ = true; }

    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    /// Once, when the application is asked to quit, on every script that was created and is
    /// not destroyed (enabled or not, active or not).
    virtual void onApplicationQuit() {}

    /// Whether contact callbacks are delivered to this script now: it was created, is not
    /// destroyed and its object is active. The enabled flag does not matter.
    [[nodiscard]] bool receivesContacts() const;

    /// Starts a sequence; its first step runs before this returns. Unnamed sequences can only be
    /// stopped by deactivating the object or stopAllSequences(). Refused (with a log line) while
    /// the object is inactive.
    void startSequence(TimedSequence sequence);
    /// Starts the registered sequence operation `name` with at most one argument (converted to
    /// the operation's kind; the converted value lives as long as the run, so the operation may
    /// take it as a view). Several runs of one name may be alive at once. Logs and returns false
    /// if there is no such sequence, the argument does not fit or the object is inactive.
    bool startSequence(std::string_view name, const Value& argument = {});
    /// Stops every run of the sequence started under `name`.
    void stopSequence(std::string_view name);
    void stopAllSequences();
    /// Number of live runs started under `name`.
    [[nodiscard]] int runningSequences(std::string_view name) const;

    /// Calls the registered operation `operation` after `delaySeconds` of scaled time (at the
    /// next frame's sequence point at the earliest). Logs and does nothing if the type has no
    /// such operation taking no argument, or if the object is inactive.
    void invokeLater(std::string_view operation, float delaySeconds);
    /// Cancels every pending delayed call of `operation`.
    void cancelInvoke(std::string_view operation);
    void cancelAllInvokes();
    [[nodiscard]] bool isInvoking(std::string_view operation) const;

private:
    /// False, after logging, when timed work cannot start because the object is inactive.
    bool canStartTimed(std::string_view what, std::string_view name) const;
};

} // namespace wf
