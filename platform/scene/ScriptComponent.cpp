/*
 * Checks requests for timed work and passes them to the engine's sequence runner, with the script
 * itself as the owner. Named starts and delayed calls look the operation up in the component's
 * registered type, check its kind and argument, and then ask canStartTimed(); a refusal writes a
 * log line. The stop, cancel and query methods forward straight to the runner.
 */
#include "platform/scene/ScriptComponent.h"

#include "platform/engine/Engine.h"
#include "platform/registry/ComponentType.h"

#include <memory>

namespace wf {

bool ScriptComponent::receivesContacts() const
{
    return isCreated() && !isDestroyed() && node().activeInHierarchy();
}

bool ScriptComponent::canStartTimed(std::string_view what, std::string_view name) const
{
    if (!isDestroyed() && node().activeInHierarchy()) return true;
    engine().log().writef("Cannot start {}{}{} on {} ({}): its object is inactive", what, name.empty() ? "" : " ",
                          name, typeName(), node().name());
    return false;
}

void ScriptComponent::startSequence(TimedSequence sequence)
{
    if (!canStartTimed("sequence", "")) return;
    engine().sequences().start(*this, {}, std::move(sequence));
}

bool ScriptComponent::startSequence(std::string_view name, const Value& argument)
{
    const Operation* op = type() ? type()->findOperation(name) : nullptr;
    if (!op || !op->isSequence) {
        engine().log().writef("No sequence named {} on {}", name, typeName());
        return false;
    }
    // The run keeps the converted argument: a coroutine parameter that is a view or reference
    // into it must stay valid after the first step.
    std::unique_ptr<Value> converted = engine().sequences().takeArgument();
    // An operation that takes no argument skips the conversion, so a value passed to it is ignored
    // rather than refused.
    if (op->argument != ValueKind::None && !convertValue(argument, op->argument, *converted)) {
        engine().log().writef("Sequence {} on {} takes a {} argument", name, typeName(), kindName(op->argument));
        return false;
    }
    // Asked before the operation is called, so a refused start runs none of its code.
    if (!canStartTimed("sequence", name)) return false;
    // The sequence may refer into *converted. Moving the unique_ptr below hands over ownership but
    // leaves the Value at its address, so such references stay valid.
    TimedSequence sequence = op->sequence(*this, *converted);
    engine().sequences().start(*this, name, std::move(sequence), std::move(converted));
    return true;
}

void ScriptComponent::stopSequence(std::string_view name) { engine().sequences().stop(*this, name); }

void ScriptComponent::stopAllSequences() { engine().sequences().stopAll(*this); }

int ScriptComponent::runningSequences(std::string_view name) const
{
    return engine().sequences().running(*this, name);
}

void ScriptComponent::invokeLater(std::string_view operation, float delaySeconds)
{
    const Operation* op = type() ? type()->findOperation(operation) : nullptr;
    // Sequences are turned away because they start through startSequence(), and operations with an
    // argument because a delayed call carries only the operation and its delay.
    if (!op || op->isSequence || op->argument != ValueKind::None) {
        engine().log().writef("No operation {} without argument on {} to call later", operation, typeName());
        return;
    }
    if (!canStartTimed("delayed call", operation)) return;
    // The operation is resolved now and handed over itself, so a wrong name is logged at the
    // request and not when the delay ends.
    engine().sequences().invokeLater(*this, *op, delaySeconds);
}

void ScriptComponent::cancelInvoke(std::string_view operation) { engine().sequences().cancelInvoke(*this, operation); }

void ScriptComponent::cancelAllInvokes() { engine().sequences().cancelAllInvokes(*this); }

bool ScriptComponent::isInvoking(std::string_view operation) const
{
    return engine().sequences().isInvoking(*this, operation);
}

} // namespace wf
