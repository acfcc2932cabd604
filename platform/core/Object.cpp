#include "platform/core/Object.h"

namespace wf {
namespace detail {

#if defined(__cpp_lib_constexpr_vector)
constinit ObjectTableStorage gObjectTable;
#else
ObjectTableStorage gObjectTable __attribute__((init_priority(101)));
#endif

ObjectId ObjectTable::add(Object* object)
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

void ObjectTable::remove(ObjectId id)
{
    if (id.isNull() || id.index >= slots.size() || slots[id.index].generation != id.generation) {
        return;
    }
    ObjectSlot& slot = slots[id.index];
    slot.object = nullptr;
    // A slot whose generations are used up is retired rather than wrapped, so an ancient id
    // can never name a newcomer.
    if (++slot.generation != 0) {
        freeSlots.push_back(id.index);
    }
}

} // namespace detail

Object::Object() : id_(detail::gObjectTable.table.add(this)) {}

Object::~Object() { detail::gObjectTable.table.remove(id_); }

void Object::retireId()
{
    detail::gObjectTable.table.remove(id_);
    id_ = {};
}

} // namespace wf
