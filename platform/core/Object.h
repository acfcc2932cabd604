#pragma once

#include <compare>
#include <cstdint>
#include <vector>
#include <version>

namespace wf {

/// Identifies an engine object: a slot index plus the generation of that slot.
/// A destroyed object's slot is reused with a new generation, so an old id never resolves
/// to the newcomer.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; ///< 0 never names a live object.

    [[nodiscard]] bool isNull() const { return generation == 0; }
    auto operator<=>(const ObjectId&) const = default;
};

class Object;

namespace detail {

struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

/// The process-wide object table. Main-thread only, like the rest of the engine.
struct ObjectTable {
    std::vector<ObjectSlot> slots;
    std::vector<std::uint32_t> freeSlots;

    ObjectId add(Object* object);
    void remove(ObjectId id);
};

// Standard libraries whose vector cannot be built at compile time (the web toolchain's) build
// the table first among the dynamic initialisers instead (Object.cpp).
#if defined(__cpp_lib_constexpr_vector)
#define WF_OBJECT_TABLE_CONSTEXPR constexpr
#else
#define WF_OBJECT_TABLE_CONSTEXPR
#endif

/// Built before any other static and never destroyed: objects with static storage may be made
/// before, and outlive, any ordinary static.
union ObjectTableStorage {
    ObjectTable table;
    WF_OBJECT_TABLE_CONSTEXPR ObjectTableStorage() : table() {}
    ~ObjectTableStorage() {}
};
extern ObjectTableStorage gObjectTable;

} // namespace detail

/// Base of everything a handle can point at (scene nodes and components).
/// Registers itself in the process-wide object table for its lifetime; not copyable or movable,
/// because handles name it by address through the table.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId id() const { return id_; }

    /// The live object for an id, or nullptr once it is destroyed (or for a null id).
    /// Inline: handles resolve on every use, many times a frame.
    static Object* resolve(ObjectId id)
    {
        const auto& slots = detail::gObjectTable.table.slots;
        if (id.isNull() || id.index >= slots.size()) return nullptr;
        const detail::ObjectSlot& slot = slots[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

protected:
    /// Retires the id early: handles stop resolving before the memory is released.
    /// Used when an object is destroyed but its storage must outlive the current walk.
    void retireId();

private:
    ObjectId id_;
};

} // namespace wf
