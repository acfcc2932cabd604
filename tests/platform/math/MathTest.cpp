#include "platform/math/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/string_cast.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wf {
namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    if (glm::length(actual - expected) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << glm::to_string(actual) << " is not within " << eps << " of " << glm::to_string(expected);
}

// Same rotation: q and -q both count. Uses only the dot, not the code under test.
::testing::AssertionResult sameRotation(Quat actual, Quat expected, float eps = 1e-6f) {
    const float d = std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
    if (d >= 1.0f - eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << glm::to_string(actual) << " and " << glm::to_string(expected) << " differ (|dot| " << d << ")";
}

::testing::AssertionResult isUnit(Quat q) {
    if (std::abs(glm::length(q) - 1.0f) <= 1e-5f) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << glm::to_string(q) << " has length " << glm::length(q);
}

// Angle equality modulo 360.
::testing::AssertionResult angleNear(float actual, float expected, float eps = 1e-3f) {
    const float d = std::remainder(actual - expected, 360.0f);
    if (std::abs(d) <= eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected << " (mod 360)";
}

// Independent reference for Ry(y) * Rx(x) * Rz(z).
glm::mat3 referenceYXZ(Vec3 degrees) {
    return glm::mat3{glm::eulerAngleYXZ(toRadians(degrees.y), toRadians(degrees.x), toRadians(degrees.z))};
}

enum class Axis { Right, Up, Forward };

Vec3 mapAxis(Quat q, Axis axis) {
    switch (axis) {
    case Axis::Right: return rightOf(q);
    case Axis::Up: return upOf(q);
    case Axis::Forward: return forwardOf(q);
    }
    return Vec3{0.0f};
}

TEST(MathEuler, CompositionOrderAndSigns) {
    struct Case {
        Vec3 euler;
        Axis local;
        Vec3 world;
    };
    // The two-angle cases only come out right for q = qy * qx * qz.
    const Case cases[] = {
        {{90, 0, 0}, Axis::Forward, {0, -1, 0}},  // positive pitch lowers the nose
        {{90, 0, 0}, Axis::Up, {0, 0, 1}},
        {{-90, 0, 0}, Axis::Forward, {0, 1, 0}},
        {{0, 90, 0}, Axis::Forward, {1, 0, 0}},   // positive yaw heads right
        {{0, 90, 0}, Axis::Right, {0, 0, -1}},
        {{0, -90, 0}, Axis::Forward, {-1, 0, 0}},
        {{0, 180, 0}, Axis::Forward, {0, 0, -1}},
        {{0, 0, 90}, Axis::Right, {0, 1, 0}},     // positive roll turns right to up
        {{0, 0, 90}, Axis::Up, {-1, 0, 0}},
        {{90, 90, 0}, Axis::Up, {1, 0, 0}},       // pitch before yaw
        {{90, 90, 0}, Axis::Forward, {0, -1, 0}},
        {{0, 90, 90}, Axis::Right, {0, 1, 0}},    // roll before yaw
        {{90, 0, 90}, Axis::Right, {0, 0, 1}},    // roll before pitch
        {{0, 450, 0}, Axis::Forward, {1, 0, 0}},  // angles beyond a turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.euler));
        EXPECT_TRUE(vecNear(mapAxis(eulerToQuat(c.euler), c.local), c.world));
    }
}

TEST(MathEuler, MatchesYxzProductAndRoundTrips) {
    // Canonical triples (x in (-90, 90)) come back as the same angles wrapped to [0, 360).
    const Vec3 cases[] = {
        {30, 45, 60}, {0, 0, 0}, {-30, 200, -100}, {10, -170, 179}, {89, 10, 20},
        {-89, 300, 45}, {45, 359.5f, 0.5f}, {-0.01f, -0.01f, -0.01f},
    };
    for (const Vec3& e : cases) {
        SCOPED_TRACE(glm::to_string(e));
        const Quat q = eulerToQuat(e);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(sameRotation(q, angleAxis(e.y, kVecUp) * angleAxis(e.x, kVecRight) *
                                        angleAxis(e.z, kVecForward)));
        const glm::mat3 ref = referenceYXZ(e);
        EXPECT_TRUE(vecNear(rightOf(q), ref[0]));
        EXPECT_TRUE(vecNear(upOf(q), ref[1]));
        EXPECT_TRUE(vecNear(forwardOf(q), ref[2]));

        const Vec3 back = quatToEuler(q);
        EXPECT_TRUE(angleNear(back.x, e.x, 2e-3f));
        EXPECT_TRUE(angleNear(back.y, e.y, 2e-3f));
        EXPECT_TRUE(angleNear(back.z, e.z, 2e-3f));
        EXPECT_TRUE(sameRotation(eulerToQuat(back), q));
    }
}

TEST(MathEuler, IsTheProductOfThreeAxisTurnsBitForBit) {
    // Replays depend on every bit: zero angles (either sign), whole turns and odd values.
    const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, -180.0f, 360.0f, 1e-30f, -1e-7f, 33.3f, -271.9f, 1e5f};
    const auto bits = [](Quat q) {
        return std::array<std::uint32_t, 4>{std::bit_cast<std::uint32_t>(q.w), std::bit_cast<std::uint32_t>(q.x),
                                            std::bit_cast<std::uint32_t>(q.y), std::bit_cast<std::uint32_t>(q.z)};
    };
    for (const float x : angles) {
        for (const float y : angles) {
            for (const float z : angles) {
                SCOPED_TRACE(glm::to_string(Vec3{x, y, z}));
                const Quat product = angleAxis(y, kVecUp) * angleAxis(x, kVecRight) * angleAxis(z, kVecForward);
                EXPECT_EQ(bits(eulerToQuat({x, y, z})), bits(product));
                // Callers that share a heading or tilt build their rotations from the turns.
                EXPECT_EQ(bits(yawTurn(y) * pitchTurn(x) * rollTurn(z)), bits(product));
                EXPECT_EQ(bits(yawTurn(y)), bits(angleAxis(y, kVecUp)));
            }
        }
    }
}

TEST(MathEuler, SingleAngleReadsAreThoseOfTheFullReadBitForBit) {
    // Hull attitudes are read through these every frame, and replays depend on every bit:
    // ordinary turns, the gimbal poles, non-unit and zero quaternions.
    const float values[] = {-725.0f, -90.0f, -89.95f, -1e-5f, -0.0f, 0.0f, 33.3f, 90.0f, 135.0f, 270.0f, 359.99f};
    std::vector<Quat> quats{Quat{0.0f, 0.0f, 0.0f, 0.0f}, Quat{3.0f, -1.0f, 2.0f, 0.5f}, Quat{1e-20f, 0.0f, 1e-20f, 0.0f}};
    for (float x : values) {
        for (float y : values) {
            for (float z : values) {
                quats.push_back(eulerToQuat({x, y, z}));
                quats.push_back(eulerToQuat({x, y, z}) * 1.7f);
            }
        }
    }
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const Quat& q : quats) {
        SCOPED_TRACE(glm::to_string(q));
        const Vec3 all = quatToEuler(q);
        const Tilt tilt = tiltOf(q);
        EXPECT_EQ(bits(tilt.pitch), bits(all.x));
        EXPECT_EQ(bits(tilt.roll), bits(all.z));
        EXPECT_EQ(bits(pitchOf(q)), bits(all.x));
        EXPECT_EQ(bits(yawOf(q)), bits(all.y));
    }
}

TEST(MathEuler, TiltTurnIsThePitchAndRollOfTheTiltRead) {
    // Hull attitudes are blended through it every frame: any heading (the half-angle forms
    // change over at 90 and 270, and 180 is where the first one cancels), level, small and
    // large leans, upside down, nose past the vertical, and within a hair of the gimbal poles
    // on either side of the test.
    const float headings[] = {0.0f, -0.0f, 1e-6f, 45.0f, 89.999f, 90.0f, 135.0f, 179.999f, 180.0f, 180.001f, 270.0f, 359.99f, -725.0f};
    const float pitches[] = {0.0f, -0.0f, -10.0f, 3.7f, 60.0f, -89.5f, 89.8f, 89.95f, 90.0f, -90.0f, 120.0f, 200.0f};
    const float rolls[] = {0.0f, -0.0f, 2.5f, -15.0f, 100.0f, 180.0f, -179.0f};
    for (float y : headings) {
        for (float x : pitches) {
            for (float z : rolls) {
                const Quat q = eulerToQuat({x, y, z});
                SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
                const Tilt read = tiltOf(q);
                const Quat turned = tiltTurn(q);
                EXPECT_LT(angleBetween(turned, pitchTurn(read.pitch) * rollTurn(read.roll)), 0.02f);
                EXPECT_NEAR(glm::length(turned), 1.0f, 1e-6f);
                // Its heading is gone, and put back it is the whole rotation again (but at
                // the poles, where the read snaps the pitch to 90).
                if (std::fabs(std::fabs(x) - 90.0f) > 0.15f) {
                    EXPECT_LT(angleBetween(yawTurn(yawOf(q)) * turned, q), 0.02f);
                }
            }
        }
    }
}

TEST(MathEuler, LevelRotationsReadNoLeanAndLeaningOnesDo) {
    // Followers turned about up alone read their own pitch and roll every frame: exactly +0,
    // whatever the signs of the zero parts, the heading or the length; the least lean is not
    // taken for none, and upside down is not level.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    const float headings[] = {0.0f, -0.0f, 1e-30f, 33.3f, 180.0f, -180.0f, 271.9f, 725.0f};
    for (const float heading : headings) {
        const Quat turn = yawTurn(heading);
        for (const Quat q : {turn, Quat{turn.w, -0.0f, turn.y, -0.0f}, turn * 3.5f, -turn}) {
            SCOPED_TRACE(glm::to_string(q));
            const Vec3 all = quatToEuler(q);
            EXPECT_EQ(bits(all.x), bits(0.0f));
            EXPECT_EQ(bits(all.z), bits(0.0f));
            EXPECT_EQ(bits(tiltOf(q).pitch), bits(0.0f));
            EXPECT_EQ(bits(tiltOf(q).roll), bits(0.0f));
            EXPECT_TRUE(angleNear(all.y, heading, 1e-3f));
        }
    }
    struct Leaning {
        Quat q;
        Vec3 euler;
    };
    // 1e-6 of a half-turn quaternion part is a turn of 2e-6 rad, 1.146e-4 degrees.
    const Leaning leaning[] = {
        {Quat{1.0f, 1e-6f, 0.0f, 0.0f}, {1.146e-4f, 0.0f, 0.0f}},
        {Quat{1.0f, 0.0f, 0.0f, 1e-6f}, {0.0f, 0.0f, 1.146e-4f}},
        {Quat{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 180.0f}},
        {Quat{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 180.0f, 180.0f}},
    };
    for (const Leaning& c : leaning) {
        SCOPED_TRACE(glm::to_string(c.q));
        const Vec3 all = quatToEuler(c.q);
        EXPECT_TRUE(vecNear(all, c.euler, 1e-6f)) << glm::to_string(all);
        EXPECT_EQ(tiltOf(c.q).pitch, all.x);
        EXPECT_EQ(tiltOf(c.q).roll, all.z);
    }
}

TEST(MathEuler, EveryAngleComesBackInRangeAsTheSameRotation) {
    // A grid that includes negative, over-a-turn, x beyond 90 and tiny negative angles.
    const float values[] = {-725.0f, -180.0f, -95.0f, -1e-5f, 0.0f, 1e-5f, 33.0f, 135.0f, 270.0f, 359.99f};
    for (float x : values) {
        for (float y : values) {
            for (float z : values) {
                const Vec3 e{x, y, z};
                SCOPED_TRACE(glm::to_string(e));
                const Quat q = eulerToQuat(e);
                const Vec3 back = quatToEuler(q);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(back[i], 0.0f);
                    EXPECT_LT(back[i], 360.0f);
                    EXPECT_FALSE(std::signbit(back[i]));
                }
                EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << back.x;
                EXPECT_TRUE(sameRotation(eulerToQuat(back), q));
            }
        }
    }
}

TEST(MathEuler, GimbalLockPutsTheTurnIntoYaw) {
    struct Case {
        Vec3 euler;
        Vec3 expected;
    };
    // At x = +90 only y - z matters, at x = -90 only y + z.
    const Case cases[] = {
        {{90, 30, 20}, {90, 10, 0}},
        {{90, 0, 45}, {90, 315, 0}},
        {{90, 200, 0}, {90, 200, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, 10, 0}, {270, 10, 0}},
        {{-90, -100, -30}, {270, 230, 0}},
        {{89.95f, 30, 20}, {90, 10, 0}},  // float noise near the pole counts as locked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.euler));
        const Quat q = eulerToQuat(c.euler);
        const Vec3 back = quatToEuler(q);
        EXPECT_TRUE(angleNear(back.x, c.expected.x));
        EXPECT_TRUE(angleNear(back.y, c.expected.y, 0.1f));
        EXPECT_EQ(back.z, 0.0f);
        EXPECT_TRUE(sameRotation(eulerToQuat(back), q, 2e-6f));
        EXPECT_TRUE(angleNear(yawOf(q), c.expected.y, 0.1f));
    }
}

TEST(MathEuler, YawOfRotationsAndDirections) {
    struct RotationCase {
        Vec3 euler;
        float yaw;
    };
    const RotationCase rotations[] = {
        {{0, 0, 0}, 0}, {{0, 90, 0}, 90}, {{0, -90, 0}, 270}, {{10, 200, 30}, 200}, {{-45, 725, -60}, 5},
    };
    for (const RotationCase& c : rotations) {
        SCOPED_TRACE(glm::to_string(c.euler));
        EXPECT_TRUE(angleNear(yawOf(eulerToQuat(c.euler)), c.yaw));
        EXPECT_GE(yawOf(eulerToQuat(c.euler)), 0.0f);
    }

    struct DirectionCase {
        Vec3 dir;
        float yaw;
    };
    const DirectionCase directions[] = {
        {{0, 0, 1}, 0},   {{1, 0, 0}, 90},    {{-1, 0, 0}, -90}, {{0, 0, -1}, 180},
        {{-0.0f, 0, -1}, 180}, {{3, 7, 3}, 45}, {{0, 0, 0}, 0},    {{0, 1, 0}, 0},
    };
    for (const DirectionCase& c : directions) {
        SCOPED_TRACE(glm::to_string(c.dir));
        EXPECT_NEAR(yawOfDirection(c.dir), c.yaw, 1e-4f);
    }
}

TEST(MathRotation, AngleAxisNormalisesAndGuardsZeroAxis) {
    EXPECT_TRUE(vecNear(forwardOf(angleAxis(90, {0, 5, 0})), {1, 0, 0}));
    EXPECT_TRUE(isUnit(angleAxis(37, {2, -3, 4})));
    EXPECT_TRUE(sameRotation(angleAxis(90, Vec3{0.0f}), kQuatIdentity));
}

TEST(MathRotation, LookRotation) {
    struct Case {
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {
        {{0, 0, 1}, kVecUp},   {{0, 0, -1}, kVecUp}, {{1, 0, 0}, kVecUp},    {{1, 0, 1}, kVecUp},
        {{1, 2, 3}, kVecUp},   {{0, 0, 5}, kVecUp},  {{0, -1, 3}, {0, 1, 1}}, {{1, 0, 0}, {0, 0, 1}},
        {{2, 0, 0}, {0, -3, 0}},  // upside down is allowed when asked for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.forward) + " up " + glm::to_string(c.up));
        const Quat q = lookRotation(c.forward, c.up);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(vecNear(forwardOf(q), glm::normalize(c.forward)));
        // Nearest up: the requested up with its forward part removed.
        EXPECT_TRUE(vecNear(upOf(q), glm::normalize(projectOnPlane(c.up, c.forward))));
    }

    // Rotations without roll and away from the poles are rebuilt from their forward alone.
    const Vec3 noRoll[] = {{0, 0, 0}, {20, 30, 0}, {-60, 250, 0}, {85, -10, 0}};
    for (const Vec3& e : noRoll) {
        SCOPED_TRACE(glm::to_string(e));
        const Quat q = eulerToQuat(e);
        EXPECT_TRUE(sameRotation(lookRotation(forwardOf(q)), q));
    }
}

TEST(MathRotation, LookRotationFallbacks) {
    struct Case {
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // Straight up or down with world up: a pure pitch, right stays world right.
    // Up parallel to a horizontal forward (or zero): world up is used instead.
    const Case cases[] = {
        {{0, 0, 0}, kVecUp, kQuatIdentity},
        {{0, 1, 0}, kVecUp, eulerToQuat({-90, 0, 0})},
        {{0, -4, 0}, kVecUp, eulerToQuat({90, 0, 0})},
        {{0, 1, 0}, {0, -2, 0}, eulerToQuat({-90, 0, 0})},
        {{1, 0, 0}, {3, 0, 0}, eulerToQuat({0, 90, 0})},
        {{0, 0, -1}, Vec3{0.0f}, eulerToQuat({0, 180, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.forward) + " up " + glm::to_string(c.up));
        const Quat q = lookRotation(c.forward, c.up);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(sameRotation(q, c.expected));
    }
}

TEST(MathRotation, BlendsClampAndTakeTheShorterWay) {
    const Quat a = eulerToQuat({0, 10, 0});
    const Quat b = eulerToQuat({0, 100, 0});
    // -b is the same rotation with the far sign, as is 460 degrees about up.
    const Quat targets[] = {b, -b, angleAxis(460, kVecUp)};
    const float ts[] = {-2.0f, 0.0f, 0.25f, 0.5f, 1.0f, 3.0f};
    for (const Quat& target : targets) {
        for (float t : ts) {
            SCOPED_TRACE("target " + glm::to_string(target) + " t " + std::to_string(t));
            const Quat l = lerpRotation(a, target, t);
            const Quat s = slerpRotation(a, target, t);
            EXPECT_TRUE(isUnit(l));
            EXPECT_TRUE(isUnit(s));
            // Slerp turns at constant speed through the 90 degrees, the shorter way.
            EXPECT_TRUE(angleNear(yawOf(s), 10.0f + 90.0f * clamp01(t), 0.01f));
            if (t <= 0.0f) {
                EXPECT_TRUE(sameRotation(l, a));
            } else if (t >= 1.0f) {
                EXPECT_TRUE(sameRotation(l, b));
            }
            if (t == 0.5f) {
                EXPECT_TRUE(sameRotation(l, eulerToQuat({0, 55, 0})));
            }
        }
    }
    // The long way round is never taken: 0 to 270 goes through 315.
    EXPECT_TRUE(angleNear(yawOf(slerpRotation(kQuatIdentity, angleAxis(270, kVecUp), 0.5f)), 315.0f));
    EXPECT_TRUE(angleNear(yawOf(lerpRotation(kQuatIdentity, angleAxis(270, kVecUp), 0.5f)), 315.0f));
}

TEST(MathRotation, AngleBetweenRotationsAndRotateTowards) {
    const Quat yaw90 = angleAxis(90, kVecUp);
    struct AngleCase {
        Quat a;
        Quat b;
        float degrees;
    };
    const AngleCase angles[] = {
        {kQuatIdentity, kQuatIdentity, 0},     {kQuatIdentity, yaw90, 90},
        {kQuatIdentity, -yaw90, 90},           {kQuatIdentity, angleAxis(270, kVecUp), 90},
        {kQuatIdentity, angleAxis(180, kVecRight), 180},
        {yaw90 * 2.0f, yaw90 * 0.5f, 0},       {eulerToQuat({0, 30, 0}), eulerToQuat({0, 30.01f, 0}), 0.01f},
    };
    for (const AngleCase& c : angles) {
        SCOPED_TRACE(glm::to_string(c.a) + " to " + glm::to_string(c.b));
        EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 1e-3f);
    }

    struct TowardsCase {
        float maxDegrees;
        float expectedYaw;
    };
    const TowardsCase steps[] = {{30, 30}, {89.9f, 89.9f}, {90, 90}, {500, 90}, {0, 0}, {-20, 0}};
    for (const TowardsCase& c : steps) {
        SCOPED_TRACE(c.maxDegrees);
        const Quat r = rotateTowards(kQuatIdentity, -yaw90, c.maxDegrees);
        EXPECT_TRUE(isUnit(r));
        EXPECT_TRUE(angleNear(yawOf(r), c.expectedYaw, 1e-3f));
    }
}

TEST(MathVector, AngleBetweenIsRobust) {
    struct Case {
        Vec3 a;
        Vec3 b;
        float degrees;
        float tolerance;
    };
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0, 1e-4f},
        {{1, 0, 0}, {-1, 0, 0}, 180, 1e-4f},
        {{1, 1, 1}, {-3, -3, -3}, 180, 1e-3f},  // rounding must not push acos out of range
        {{2, 0, 0}, {0, 0, -7}, 90, 1e-4f},
        {{1, 0, 0}, {1, 1, 0}, 45, 1e-4f},
        {{0, 0, 0}, {1, 0, 0}, 0, 0},
        {{0, 0, 0}, {-1, 0, 0}, 0, 0},
        {{0, 0, 0}, {-1, -1, -1}, 0, 0},  // the dot is -0 here, and atan2(0, -0) is 180
        {{-1, 0, 0}, {0, 0, 0}, 0, 0},
        {{0, 0, 0}, {0, 0, 0}, 0, 0},
        {{1e20f, 0, 0}, {0, 1e20f, 0}, 90, 1e-4f},
        {{1e-20f, 0, 0}, {0, 0, 1e-20f}, 90, 1e-4f},
        {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f, 1e-6f},  // tiny angles are not lost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(glm::to_string(c.a) + " vs " + glm::to_string(c.b));
        const float angle = angleBetween(c.a, c.b);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_NEAR(angle, c.degrees, c.tolerance);
    }
}

TEST(MathVector, SignedAngleAndProjection) {
    struct SignedCase {
        Vec3 from;
        Vec3 to;
        Vec3 axis;
        float degrees;
    };
    // Same sense as the rotations: about +y, +z goes to +x; about +x, +z goes to -y.
    const SignedCase signedCases[] = {
        {kVecForward, kVecRight, kVecUp, 90},  {kVecRight, kVecForward, kVecUp, -90},
        {kVecForward, -kVecUp, kVecRight, 90}, {kVecForward, kVecRight, -kVecUp, -90},
        {{0, 0, 2}, {-1, 0, -1}, kVecUp, -135},
    };
    for (const SignedCase& c : signedCases) {
        SCOPED_TRACE(glm::to_string(c.from) + " to " + glm::to_string(c.to));
        EXPECT_NEAR(signedAngle(c.from, c.to, c.axis), c.degrees, 1e-3f);
    }

    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, {1, 1, 0}), {-0.5f, 0.5f, 3}));
    EXPECT_TRUE(vecNear(projectOnPlane({1, 2, 3}, Vec3{0.0f}), {1, 2, 3}));
}

TEST(MathScalar, LerpFamilyClamps) {
    struct Case {
        float t;
        float expected;  // lerp(10, 20, t)
    };
    const Case cases[] = {{-1, 10}, {0, 10}, {0.25f, 12.5f}, {1, 20}, {7, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(lerp(10.0f, 20.0f, c.t), c.expected);
        EXPECT_TRUE(vecNear(lerp(Vec3{10, -10, 0}, Vec3{20, -20, 0}, c.t), {c.expected, -c.expected, 0}, 1e-5f));
        EXPECT_FLOAT_EQ(clamp01(c.t), std::clamp(c.t, 0.0f, 1.0f));
    }
    // Exact at the ends even where a + (b - a) * t would round.
    EXPECT_EQ(lerp(0.1f, 1e8f, 1.0f), 1e8f);

    struct InverseCase {
        float a, b, v, expected;
    };
    const InverseCase inverse[] = {
        {10, 20, 15, 0.5f}, {10, 20, 5, 0}, {10, 20, 25, 1}, {20, 10, 12, 0.8f}, {3, 3, 3, 0}, {3, 3, 9, 0},
    };
    for (const InverseCase& c : inverse) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.v));
        EXPECT_NEAR(inverseLerp(c.a, c.b, c.v), c.expected, 1e-6f);
    }
}

TEST(MathScalar, MoveTowards) {
    struct Case {
        float current, target, maxDelta, expected;
    };
    const Case cases[] = {
        {0, 10, 3, 3}, {0, 10, 10, 10}, {0, 10, 30, 10}, {10, 0, 4, 6}, {-5, -8, 10, -8}, {2, 2, 1, 2}, {0, 10, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
}

TEST(MathScalar, AnglesWrap) {
    struct RepeatCase {
        float t, length, expected;
    };
    const RepeatCase repeats[] = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {-720, 360, 0}, {5.5f, 2, 1.5f},
        {-1e-6f, 360, 0},  // 360 - 1e-6 rounds to 360, which is outside the range
        {7, 0, 0}, {7, -3, 0},
    };
    for (const RepeatCase& c : repeats) {
        SCOPED_TRACE(std::to_string(c.t) + " mod " + std::to_string(c.length));
        const float r = repeat(c.t, c.length);
        EXPECT_NEAR(r, c.expected, 1e-4f);
        EXPECT_GE(r, 0.0f);
        if (c.length > 0.0f) {
            EXPECT_LT(r, c.length);
        }
    }

    struct DeltaCase {
        float a, b, expected;
    };
    const DeltaCase deltas[] = {
        {0, 90, 90},   {0, 190, -170}, {0, 180, 180}, {180, 0, 180}, {350, 10, 20},
        {10, 350, -20}, {0, 720, 0},   {-725, 5, 10}, {90, -90, 180},
    };
    for (const DeltaCase& c : deltas) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        const float d = deltaAngle(c.a, c.b);
        EXPECT_NEAR(d, c.expected, 1e-3f);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }

    struct LerpAngleCase {
        float a, b, t, expected;
    };
    const LerpAngleCase lerps[] = {
        {350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, 315}, {350, 10, -1, 350}, {350, 10, 2, 10},
        {90, 180, 0.25f, 112.5f},
    };
    for (const LerpAngleCase& c : lerps) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b) + " t " + std::to_string(c.t));
        EXPECT_TRUE(angleNear(lerpAngle(c.a, c.b, c.t), c.expected));
    }
}

} // namespace
} // namespace wf
