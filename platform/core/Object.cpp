#include "platform/core/Object.h"

#include <vector>

namespace wf {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

// Main-thread only, like the rest of the engine.
struct ObjectTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;

    ObjectId add(Object* object)
    {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void remove(ObjectId id)
    {
        if (id.isNull() || id.index >= slots.size() || slots[id.index].generation != id.generation) {
            return;
        }
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        // A slot whose generations are used up is retired rather than wrapped, so an ancient
        // id can never name a newcomer.
        if (++slot.generation != 0) {
            freeSlots.push_back(id.index);
        }
    }
};

ObjectTable& table()
{
    // Never destroyed: objects with static storage may outlive any ordinary static.
    static ObjectTable* const instance = new ObjectTable;
    return *instance;
}

} // namespace

Object::Object() : id_(table().add(this)) {}

Object::~Object() { table().remove(id_); }

void Object::retireId()
{
    table().remove(id_);
    id_ = {};
}

Object* Object::resolve(ObjectId id)
{
    ObjectTable& t = table();
    if (id.isNull() || id.index >= t.slots.size()) {
        return nullptr;
    }
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

} // namespace wf
