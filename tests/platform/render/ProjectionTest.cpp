#include "platform/math/Math.h"
#include "platform/render/Projection.h"

#include <gtest/gtest.h>
#include <glm/vec4.hpp>

namespace wf {
namespace {

glm::vec4 clip(const CameraView& v, Vec3 world) { return v.viewProjection * glm::vec4(world, 1.0f); }
Vec3 ndc(const CameraView& v, Vec3 world)
{
    const glm::vec4 c = clip(v, world);
    return Vec3(c) / c.w;
}

TEST(Projection, TheGameFrameLandsUnmirroredOnScreen)
{
    struct Case {
        const char* name;
        Vec3 eye;
        Vec3 euler;  ///< the camera's rotation
        Vec3 point;  ///< world
        int side;    ///< sign of NDC x: -1 left, 0 centre, +1 right
        int height;  ///< sign of NDC y
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0, 0},
        {"to the right (+x)", {0, 0, 0}, {0, 0, 0}, {3, 0, 10}, 1, 0},
        {"to the left", {0, 0, 0}, {0, 0, 0}, {-3, 0, 10}, -1, 0},
        {"above (+y)", {0, 0, 0}, {0, 0, 0}, {0, 3, 10}, 0, 1},
        {"below", {0, 0, 0}, {0, 0, 0}, {0, -3, 10}, 0, -1},
        // Heading 90: looking along +x; its right is -z.
        {"heading right, ahead", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, 0, 0},
        {"heading right, -z is on the right", {0, 0, 0}, {0, 90, 0}, {10, 0, -3}, 1, 0},
        // A positive pitch lowers the nose: the water ahead comes up to the centre.
        {"pitched down 30", {0, 5, 0}, {30, 0, 0}, {0, 0, 5.0f * 1.7320508f}, 0, 0},
        // Rolled 90 about forward: the camera's right turns to world up.
        {"rolled 90: world up is on the right", {0, 0, 0}, {0, 0, 90}, {0, 3, 10}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CameraView v = cameraView(c.eye, eulerToQuat(c.euler), 60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
        const glm::vec4 k = clip(v, c.point);
        ASSERT_GT(k.w, 0.0f) << "in front of the camera";
        const Vec3 p = Vec3(k) / k.w;
        EXPECT_GT(p.z, -1.0f);
        EXPECT_LT(p.z, 1.0f);
        auto sign = [](float f) { return f > 1e-4f ? 1 : f < -1e-4f ? -1 : 0; };
        EXPECT_EQ(sign(p.x), c.side) << "ndc x " << p.x;
        EXPECT_EQ(sign(p.y), c.height) << "ndc y " << p.y;
    }
}

TEST(Projection, DepthRunsFromNearToFarAndBehindIsCut)
{
    const CameraView v = cameraView({0, 0, 0}, kQuatIdentity, 60.0f, 1.0f, 0.5f, 200.0f);
    EXPECT_NEAR(ndc(v, {0, 0, 0.5f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(ndc(v, {0, 0, 200.0f}).z, 1.0f, 1e-4f);
    EXPECT_LT(ndc(v, {0, 0, 10}).z, ndc(v, {0, 0, 20}).z);
    EXPECT_LT(clip(v, {0, 0, -10}).w, 0.0f);
    // The edge of the vertical field of view lands on the top of the picture.
    EXPECT_NEAR(ndc(v, {0, 10.0f * std::tan(toRadians(30.0f)), 10}).y, 1.0f, 1e-4f);
}

TEST(Projection, OutwardFacesArriveClockwise)
{
    // A triangle facing the camera (its cross product, on plain numbers, points back at the
    // eye) must turn clockwise on screen, since the renderer culls with clockwise fronts.
    const Vec3 eyes[] = {{0, 0, 0}, {5, 2, -3}};
    const Vec3 headings[] = {{0, 0, 0}, {10, 135, 0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Quat q = eulerToQuat(headings[i]);
        const CameraView v = cameraView(eyes[i], q, 60.0f, 1.5f, 0.3f, 100.0f);
        const Vec3 centre = eyes[i] + forwardOf(q) * 10.0f;
        const Vec3 a = centre - rightOf(q) - upOf(q);
        const Vec3 b = centre + rightOf(q) - upOf(q);
        const Vec3 c = centre + upOf(q);
        // (a, c, b) faces the eye, (a, b, c) faces away.
        for (const bool facingEye : {true, false}) {
            const Vec3 second = facingEye ? c : b;
            const Vec3 third = facingEye ? b : c;
            ASSERT_EQ(glm::dot(glm::cross(second - a, third - a), eyes[i] - centre) > 0.0f, facingEye);
            const Vec3 pa = ndc(v, a), pb = ndc(v, second), pc = ndc(v, third);
            const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
            // Positive area is counter-clockwise in NDC (y up).
            EXPECT_EQ(area < 0.0f, facingEye) << "area " << area;
        }
    }
}

TEST(Projection, OrthographicKeepsSizesAndSides)
{
    const glm::mat4 p = orthographicProjection(10.0f, 2.0f, 0.3f, 100.0f);
    const glm::mat4 vp = p * viewMatrix({0, 50, 0}, eulerToQuat({90, 0, 0}));
    // Looking straight down: +x stays right, +z (forward on the map) is up on screen.
    const glm::vec4 right = vp * glm::vec4(20, 0, 0, 1);
    const glm::vec4 ahead = vp * glm::vec4(0, 0, 10, 1);
    EXPECT_NEAR(right.x / right.w, 1.0f, 1e-4f);
    EXPECT_NEAR(ahead.y / ahead.w, 1.0f, 1e-4f);
    EXPECT_GT(ahead.z / ahead.w, -1.0f);
    EXPECT_LT(ahead.z / ahead.w, 1.0f);
}

TEST(Projection, BadLensValuesStaySane)
{
    const CameraView v = cameraView({0, 0, 0}, kQuatIdentity, 0.0f, 0.0f, -1.0f, -5.0f);
    EXPECT_GT(v.nearClip, 0.0f);
    EXPECT_GT(v.farClip, v.nearClip);
    const glm::vec4 k = v.viewProjection * glm::vec4(0, 0, 0.5f, 1.0f);
    EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.w));
}

} // namespace
} // namespace wf
