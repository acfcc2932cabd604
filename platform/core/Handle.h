#pragma once

#include "platform/core/Object.h"

#include <cassert>
#include <type_traits>

namespace wf {

/// A reference to an engine object that may outlive it. Tests as false once the target is
/// destroyed; never dangles. Cheap to copy (8 bytes). Use it for every field that points at
/// another object, for class-level instances and for anything kept across scene loads.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
    Handle(T& object) : id_(static_cast<const Object&>(object).id()) {}

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Handle(const Handle<U>& other) : Handle(other.get())
    {
    }

    /// The target, or nullptr when it is gone.
    [[nodiscard]] T* get() const { return static_cast<T*>(Object::resolve(id_)); }
    explicit operator bool() const { return get() != nullptr; }

    /// Dereferences a live handle; check it first where the target may be gone.
    T* operator->() const
    {
        T* object = get();
        assert(object && "dereferenced a handle whose target is gone");
        return object;
    }
    T& operator*() const { return *operator->(); }

    [[nodiscard]] ObjectId id() const { return id_; }
    void reset() { id_ = {}; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    ObjectId id_;
};

} // namespace wf
