#pragma once

#include "platform/registry/ComponentRegistry.h"
#include "platform/scene/Component.h"
#include "platform/ui/Color.h"
#include "platform/ui/Rect.h"

#include <array>
#include <string_view>
#include <vector>

namespace wf {

class Engine;
class SceneNode;

/// What a camera fills its viewport with before drawing.
enum class CameraClear : int { Skybox, SolidColor, DepthOnly, Nothing };

template <>
struct EnumNames<CameraClear> {
    static constexpr std::array<std::string_view, 4> names{"Skybox", "SolidColor", "DepthOnly", "Nothing"};
};

/// A view of the scene from its node, looking along the node's forward axis. Cameras draw in
/// increasing `depth`, each into its `viewport`: a rectangle in 0..1 of the window with its
/// origin at the lower-left corner (a minimap is a small one in a corner, drawn above the
/// main view by a higher depth). Field of view is vertical, in degrees.
class Camera final : public Component {
public:
    static void describe(TypeBuilder<Camera>& t);

    [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    [[nodiscard]] float nearClip() const { return nearClip_; }
    [[nodiscard]] float farClip() const { return farClip_; }
    [[nodiscard]] CameraClear clear() const { return clear_; }
    [[nodiscard]] Color backgroundColor() const { return backgroundColor_.clamped(); }
    [[nodiscard]] float depth() const { return depth_; }
    [[nodiscard]] bool orthographic() const { return orthographic_; }
    /// Half the view's height in metres, for an orthographic camera.
    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }

    /// The viewport limited to the window (0..1 on both axes).
    [[nodiscard]] Rect viewport() const;
    void setViewport(Rect viewport) { viewport_ = viewport; }
    /// The viewport in pixels of a window, lower-left origin (as a GL viewport takes it).
    [[nodiscard]] Rect pixelRect(Vec2 windowSize) const;
    /// Width over height of the viewport in that window; 1 for an empty one.
    [[nodiscard]] float aspect(Vec2 windowSize) const;

private:
    float fieldOfView_ = 60.0f;
    float nearClip_ = 0.3f;
    float farClip_ = 1000.0f;
    CameraClear clear_ = CameraClear::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    float depth_ = 0.0f;
    Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
};

/// Whether the node carries a camera that is switched off. A follower that moves only such a
/// node has nothing to show for its work and can rest until the camera is switched on; a node
/// without a camera of its own is never counted as hidden (its pose may be what others see).
[[nodiscard]] bool cameraSwitchedOff(const SceneNode& node);

/// Every camera enabled on an active node of the engine's scenes, in drawing order (depth,
/// then scene order).
[[nodiscard]] std::vector<Camera*> camerasInDrawOrder(Engine& engine);

} // namespace wf
