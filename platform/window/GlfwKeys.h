#pragma once

// The desktop library and the web toolchain's port share GLFW's key codes: one table maps
// them to the game's keys, and one reading of the held steering keys, for both backends.

#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE
#endif
#include <GLFW/glfw3.h>

#include "platform/input/Input.h"
#include "platform/window/ControlMixer.h"

#include <optional>

namespace wf {

/// The game's key for a GLFW key code; nothing for a key the game does not use.
[[nodiscard]] inline std::optional<Key> keyFromGlfw(int glfwKey)
{
    switch (glfwKey) {
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return Key::Enter;
    case GLFW_KEY_F11: return Key::F11;
    case GLFW_KEY_LEFT: return Key::Left;
    case GLFW_KEY_RIGHT: return Key::Right;
    case GLFW_KEY_UP: return Key::Up;
    case GLFW_KEY_DOWN: return Key::Down;
    default: return std::nullopt;
    }
}

/// The steering keys held in a window: arrows or WASD, each pair one direction.
[[nodiscard]] inline PhysicalControls heldSteeringKeys(GLFWwindow* window)
{
    auto held = [window](int a, int b) {
        return glfwGetKey(window, a) == GLFW_PRESS || glfwGetKey(window, b) == GLFW_PRESS;
    };
    PhysicalControls c;
    c.left = held(GLFW_KEY_LEFT, GLFW_KEY_A);
    c.right = held(GLFW_KEY_RIGHT, GLFW_KEY_D);
    c.up = held(GLFW_KEY_UP, GLFW_KEY_W);
    c.down = held(GLFW_KEY_DOWN, GLFW_KEY_S);
    return c;
}

} // namespace wf
