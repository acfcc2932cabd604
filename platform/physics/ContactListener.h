#pragma once

#include <cstdint>

namespace wf {

class Collider;

enum class ContactEventKind : std::uint8_t {
    TriggerEnter,
    TriggerExit,
    CollisionEnter,
    CollisionExit,
    /// The contact ended without an exit report: a collider was switched off, deactivated,
    /// destroyed or had its trigger flag changed.
    Dropped,
};

/// Watches every contact of the world at the level of collider pairs (tests, debugging).
/// Called before the scripts of an enter or exit are; Dropped is called when it happens, and
/// only for contacts whose enter was reported. Per pair the sequence is
/// (Enter, then Exit or Dropped)*. `a` and `b` are live for the duration of the call.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void onContactEvent(ContactEventKind kind, Collider& a, Collider& b) = 0;
};

} // namespace wf
