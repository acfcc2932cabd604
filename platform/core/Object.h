#pragma once

#include <compare>
#include <cstdint>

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
    static Object* resolve(ObjectId id);

protected:
    /// Retires the id early: handles stop resolving before the memory is released.
    /// Used when an object is destroyed but its storage must outlive the current walk.
    void retireId();

private:
    ObjectId id_;
};

} // namespace wf
