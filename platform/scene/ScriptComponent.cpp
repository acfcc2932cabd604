#include "platform/scene/ScriptComponent.h"

#include "platform/engine/Engine.h"
#include "platform/registry/ComponentType.h"

namespace wf {

void ScriptComponent::startSequence(TimedSequence sequence)
{
    engine().sequences().start(*this, {}, std::move(sequence));
}

bool ScriptComponent::startSequence(std::string_view name, const Value& argument)
{
    const Operation* op = type() ? type()->findOperation(name) : nullptr;
    if (!op || !op->isSequence) {
        engine().log().writef("No sequence named {} on {}", name, typeName());
        return false;
    }
    Value converted;
    if (op->argument == ValueKind::None) {
        converted = Value{};
    } else if (!convertValue(argument, op->argument, converted)) {
        engine().log().writef("Sequence {} on {} takes a {} argument", name, typeName(), kindName(op->argument));
        return false;
    }
    engine().sequences().start(*this, name, op->sequence(*this, converted));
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
    if (!op || op->isSequence || op->argument != ValueKind::None) {
        engine().log().writef("No operation {} without argument on {} to call later", operation, typeName());
        return;
    }
    engine().sequences().invokeLater(*this, *op, delaySeconds);
}

void ScriptComponent::cancelInvoke(std::string_view operation) { engine().sequences().cancelInvoke(*this, operation); }

void ScriptComponent::cancelAllInvokes() { engine().sequences().cancelAllInvokes(*this); }

bool ScriptComponent::isInvoking(std::string_view operation) const
{
    return engine().sequences().isInvoking(*this, operation);
}

} // namespace wf
