#pragma once

// Rotation and interpolation helpers. The frame is left-handed (x right, y up,
// z forward) but all maths is done on plain numbers with the usual right-hand
// formulas: a positive rotation about x turns +z toward -y (nose down), about y
// turns +z toward +x (heading right), about z turns +x toward +y. Angles are in
// degrees unless a name says otherwise. Nothing here allocates or throws.

#include "platform/math/Types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wf {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// Degrees to radians.
constexpr float toRadians(float degrees) { return degrees * kDegToRad; }
/// Radians to degrees.
constexpr float toDegrees(float radians) { return radians * kRadToDeg; }

// ---- Scalars --------------------------------------------------------------

/// `t` limited to 0..1.
constexpr float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

/// `a` at t <= 0, `b` at t >= 1, linear between; exact at both ends.
constexpr float lerp(float a, float b, float t) { return std::lerp(a, b, clamp01(t)); }

/// Where `value` lies between `a` and `b`, as 0..1 (clamped). 0 when a == b.
constexpr float inverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

/// `current` moved toward `target` by at most `maxDelta`, never past it.
/// A negative `maxDelta` moves away from `target`.
constexpr float moveTowards(float current, float target, float maxDelta) {
    const float gap = target - current;
    if ((gap < 0.0f ? -gap : gap) <= maxDelta) {
        return target;
    }
    return current + (gap < 0.0f ? -maxDelta : maxDelta);
}

/// `t` wrapped into [0, length). Returns 0 when `length` is not positive.
float repeat(float t, float length);

/// Shortest signed turn from angle `a` to angle `b`, in (-180, 180].
float deltaAngle(float a, float b);

/// Angle from `a` toward `b` the shortest way round, `t` clamped to 0..1.
/// The result is not wrapped: it lies between `a` and `a + deltaAngle(a, b)`.
float lerpAngle(float a, float b, float t);

// ---- Vectors --------------------------------------------------------------

/// Component-wise `lerp`, `t` clamped to 0..1.
Vec3 lerp(Vec3 a, Vec3 b, float t);

/// Angle between two directions, 0..180. Either may be non-unit; a zero vector gives 0.
float angleBetween(Vec3 a, Vec3 b);

/// Angle from `from` to `to` in -180..180: positive when cross(from, to) points
/// along `axis` (right-hand rule), so about +y, +z to +x is +90.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

/// `v` with its component along `normal` removed. A zero normal returns `v`.
Vec3 projectOnPlane(Vec3 v, Vec3 normal);

// ---- Rotations ------------------------------------------------------------

/// Rotation of `degrees` about `axis` (any length). A zero axis gives identity.
Quat angleAxis(float degrees, Vec3 axis);

/// Euler(x, y, z): z about forward first, then x about right, then y about up
/// (q = qy * qx * qz). Any angles, in degrees.
Quat eulerToQuat(Vec3 degrees);

/// The three turns of `eulerToQuat`, about up, right and forward: eulerToQuat(d) is
/// yawTurn(d.y) * pitchTurn(d.x) * rollTurn(d.z) bit for bit, so rotations that share a heading
/// or a tilt can make that turn once.
Quat yawTurn(float degrees);
Quat pitchTurn(float degrees);
Quat rollTurn(float degrees);

/// Inverse of `eulerToQuat`: each angle in [0, 360), x within 90 of 0 (so in
/// [0, 90] or [270, 360)). Within about 0.1 degree of x = +-90 (gimbal lock)
/// x is snapped to 90 or 270, z is 0 and the rest of the turn goes into y.
/// `q` need not be unit; a zero quaternion gives (0, 0, 0).
Vec3 quatToEuler(Quat q);

/// Where `q` sends the local forward (+z), up (+y) and right (+x). `q` must be unit.
inline Vec3 forwardOf(Quat q) { return q * kVecForward; }
inline Vec3 upOf(Quat q) { return q * kVecUp; }
inline Vec3 rightOf(Quat q) { return q * kVecRight; }

/// Heading of `q`: its y Euler angle, in [0, 360).
float yawOf(Quat q);

/// The x Euler angle of `q` (nose down positive), bit for bit `quatToEuler(q).x`.
float pitchOf(Quat q);

/// The x and z Euler angles of `q`, bit for bit those of `quatToEuler(q)`, without the y turn.
struct Tilt {
    float pitch = 0.0f;
    float roll = 0.0f;
};
Tilt tiltOf(Quat q);

/// `q` turned back about up by its own heading: its tilt as one rotation, the same turn as
/// pitchTurn(t.pitch) * rollTurn(t.roll) of t = tiltOf(q) (up to rounding, and perhaps as the
/// opposite quaternion), made without arc tangents or sines. `q` must be unit.
Quat tiltTurn(Quat q);

/// Heading of a direction, atan2(x, z) in degrees, in (-180, 180]; y is ignored.
/// (0, 0, 1) is 0 and (1, 0, 0) is 90; a zero or vertical direction gives 0.
float yawOfDirection(Vec3 dir);

/// The rotation whose forward is `forward` and whose up is as near `up` as
/// possible (no roll about forward beyond that). A zero `forward` gives identity.
/// If `up` is zero or parallel to `forward`, world up is used instead; if
/// `forward` is vertical too, right stays world right (a pure pitch).
Quat lookRotation(Vec3 forward, Vec3 up = kVecUp);

/// Normalised linear blend from `a` to `b`, `t` clamped to 0..1, the shorter way.
Quat lerpRotation(Quat a, Quat b, float t);

/// Constant-speed blend from `a` to `b`, `t` clamped to 0..1, the shorter way.
Quat slerpRotation(Quat a, Quat b, float t);

/// Angle of the rotation taking `a` to `b`, 0..180 (q and -q are the same rotation).
float angleBetween(Quat a, Quat b);

/// `from` turned toward `to` by at most `maxDegrees` (the shorter way); returns
/// `to` once within reach. A non-positive `maxDegrees` returns `from`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

} // namespace wf
