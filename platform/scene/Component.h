#pragma once

#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

namespace wf {

class Engine;
class SceneNode;
class Component;

namespace detail {
template <class T, class... Args>
std::unique_ptr<T> makeComponent(Args&&... args);
template <class T>
T* componentAs(Component& c);
/// One per component type: its address names the type in the whole program (an inline
/// variable has one address), so telling types apart compares no names.
template <class T>
inline constexpr char kTypeKey = 0;
} // namespace detail

class ScriptComponent;
struct ComponentType;

/// Engine callbacks a component can receive each frame; a component is put on a list only for
/// the callbacks its type overrides.
enum class FrameCallback : std::uint8_t { PhysicsStep, Frame, AfterFrame };
inline constexpr std::size_t kFrameCallbackCount = 3;

/// Something attached to a SceneNode. The node owns it.
///
/// Lifecycle, in the order the engine calls it (see CONVENTIONS.md):
///   onCreate      once, when the component is first in an active object (for a loaded scene,
///                 every creation runs before any onStart);
///   onEnable      each time it becomes enabled in an active object (right after onCreate too);
///   onStart       once, at the first first-run point after it became enabled in an active
///                 object (components in the order they were enabled); fixed steps that run
///                 before that point in the same frame pass it by;
///   onPhysicsStep each fixed step, before the world step;
///   onFrame       each frame;
///   onAfterFrame  each frame after every onFrame and due sequence (cameras);
///   onDisable     when disabled, deactivated or destroyed while enabled;
///   onDestroy     once, when destroyed, if onCreate ran.
/// Frame, physics-step and after-frame callbacks run only while the component is enabled in an
/// active object and has started. The callbacks are public so the engine can tell at compile
/// time which ones a type overrides; only the engine calls them.
class Component : public Object {
public:
    Component();
    ~Component() override;

    [[nodiscard]] SceneNode& node() const { return *node_; }
    [[nodiscard]] Engine& engine() const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    /// Enabling or disabling calls onEnable/onDisable when the object is active.
    void setEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// The registered description, or nullptr for a type that was never registered.
    [[nodiscard]] const ComponentType* type() const { return type_; }
    [[nodiscard]] std::string_view typeName() const;

    [[nodiscard]] bool isScript() const { return isScript_; }
    /// onCreate has run (it runs once, the first time the component is in an active object).
    [[nodiscard]] bool isCreated() const { return created_; }
    /// Destroyed, though the memory may last until the end of the frame; handles no longer resolve.
    [[nodiscard]] bool isDestroyed() const { return destroyed_; }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onFrame() {}
    virtual void onAfterFrame() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

protected:
    /// Takes this component off the engine's list for `which` while it has nothing to do
    /// there (`resting`), or puts it back, for as long as it stays live: enabling it again puts
    /// it back on every list. Put back during that list's walk, it is still called in the walk
    /// unless its place has been passed.
    void restFrom(FrameCallback which, bool resting);

    bool isScript_ = false;

private:
    friend class SceneNode;
    friend class Engine;
    friend class CallbackLists;
    template <class T, class... Args>
    friend std::unique_ptr<T> detail::makeComponent(Args&&... args);
    template <class T>
    friend T* detail::componentAs(Component& c);

    SceneNode* node_ = nullptr;
    const ComponentType* type_ = nullptr;
    const char* typeKey_ = nullptr; ///< &detail::kTypeKey of the type made
    std::uint8_t callbackMask_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false; ///< onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    std::array<std::int32_t, kFrameCallbackCount> listSlot_{-1, -1, -1};
    /// CallbackLists sweep count when last taken off each list
    std::array<std::uint32_t, kFrameCallbackCount> listEpoch_{};
    std::int32_t startSlot_ = -1;
};

namespace detail {

/// Which frame callbacks T overrides, found from the type of the member pointers: an override
/// anywhere below Component changes the class the pointer belongs to.
template <class T>
constexpr std::uint8_t frameCallbacksOf()
{
    std::uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>)
        mask |= 1u << static_cast<unsigned>(FrameCallback::PhysicsStep);
    if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>)
        mask |= 1u << static_cast<unsigned>(FrameCallback::Frame);
    if constexpr (!std::is_same_v<decltype(&T::onAfterFrame), decltype(&Component::onAfterFrame)>)
        mask |= 1u << static_cast<unsigned>(FrameCallback::AfterFrame);
    return mask;
}

/// The only way components are made: records the type and which frame callbacks it overrides.
template <class T, class... Args>
std::unique_ptr<T> makeComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    Component& base = *component;
    base.callbackMask_ = frameCallbacksOf<T>();
    base.typeKey_ = &kTypeKey<T>;
    return component;
}

} // namespace detail

} // namespace wf
