#include "platform/math/Math.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace wf {

namespace {

// Below this cos(x) the y and z turns can no longer be told apart from float
// input: a quaternion built in float for x = 90 already has cos(x) near 4e-4.
constexpr double kGimbalCos = 2e-3;

// Below this |cross| of unit vectors, forward and up count as parallel.
constexpr float kParallelSine = 1e-5f;

constexpr double kRadToDegD = 180.0 / std::numbers::pi;

float wrap360(double degrees) {
    // fmod is exact and gives back anything under a whole turn unchanged, so the arc tangents
    // read every frame skip it.
    double r = std::fabs(degrees) < 360.0 ? degrees : std::fmod(degrees, 360.0);
    if (r < 0.0) {
        r += 360.0;
    }
    auto f = static_cast<float>(r);
    // Rounding to float (or a tiny negative plus 360) can land on 360 itself;
    // adding 0 also turns -0 into +0.
    return f >= 360.0f ? 0.0f : f + 0.0f;
}

} // namespace

float repeat(float t, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    float r = std::fmod(t, length);
    if (r < 0.0f) {
        r += length;
    }
    return r >= length ? 0.0f : r + 0.0f;
}

float deltaAngle(float a, float b) {
    const float d = repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}

float angleBetween(Vec3 a, Vec3 b) {
    // Double precision keeps huge and tiny vectors away from overflow and
    // underflow; atan2 of |cross| and dot stays accurate near 0 and 180, where
    // acos of a clamped dot loses everything below about 0.03 degrees.
    const glm::dvec3 da{a};
    const glm::dvec3 db{b};
    if (glm::dot(da, da) == 0.0 || glm::dot(db, db) == 0.0) {
        return 0.0f;
    }
    const double sine = glm::length(glm::cross(da, db));
    return static_cast<float>(std::atan2(sine, glm::dot(da, db)) * kRadToDegD);
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float angle = angleBetween(from, to);
    const glm::dvec3 turn = glm::cross(glm::dvec3{from}, glm::dvec3{to});
    return glm::dot(turn, glm::dvec3{axis}) < 0.0 ? -angle : angle;
}

Vec3 projectOnPlane(Vec3 v, Vec3 normal) {
    const float nn = glm::dot(normal, normal);
    if (nn == 0.0f) {
        return v;
    }
    return v - normal * (glm::dot(v, normal) / nn);
}

Quat angleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len == 0.0f) {
        return kQuatIdentity;
    }
    return glm::angleAxis(toRadians(degrees), axis / len);
}

namespace {

/// angleAxis about a unit axis with no negative part, bit for bit: the axis needs no
/// normalising, and a turn of +0 degrees is (1, +0, +0, +0) without a sine and cosine.
/// Headings and tilts built every step have a zero angle or two.
Quat turnAbout(float degrees, Vec3 unitAxis) {
    if (degrees == 0.0f && !std::signbit(degrees)) return kQuatIdentity;
    return glm::angleAxis(toRadians(degrees), unitAxis);
}

} // namespace

Quat yawTurn(float degrees) { return turnAbout(degrees, kVecUp); }

Quat pitchTurn(float degrees) { return turnAbout(degrees, kVecRight); }

Quat rollTurn(float degrees) { return turnAbout(degrees, kVecForward); }

Quat eulerToQuat(Vec3 degrees) { return yawTurn(degrees.y) * pitchTurn(degrees.x) * rollTurn(degrees.z); }

namespace {

/// The elements mRC (row, column) of R = Ry(b) Rx(a) Rz(c) that the angles need:
///   m12 = -sin a,  m02 = sin b cos a,  m22 = cos b cos a,
///   m10 = cos a sin c,  m11 = cos a cos c,
///   and, with c = 0: m00 = cos b,  m20 = -sin b.
struct EulerTerms {
    double m00, m02, m10, m11, m12, m20, m22;

    /// Looking straight down or up: y and z turn about the same axis.
    [[nodiscard]] bool gimbal() const { return m10 * m10 + m11 * m11 < kGimbalCos * kGimbalCos; }
    /// With gimbal(), the whole turn goes to y; the first column is then (cos b, 0, -sin b).
    [[nodiscard]] float yaw() const
    {
        return wrap360((gimbal() ? std::atan2(-m20, m00) : std::atan2(m02, m22)) * kRadToDegD);
    }
    /// No lean at all, as for a node turned about up alone (and clear of the gimbal test):
    /// atan2(+-0, x > 0) is +-0 exactly, so pitch and roll are +0 without their arc tangents.
    [[nodiscard]] bool level() const { return m10 == 0.0 && m12 == 0.0 && m11 > kGimbalCos; }
    [[nodiscard]] float pitch() const
    {
        if (level()) return 0.0f;
        if (gimbal()) return wrap360(m12 < 0.0 ? 90.0 : -90.0);
        return wrap360(std::atan2(-m12, std::hypot(m10, m11)) * kRadToDegD);
    }
    [[nodiscard]] float roll() const
    {
        if (level()) return 0.0f;
        return gimbal() ? 0.0f : wrap360(std::atan2(m10, m11) * kRadToDegD);
    }
};

/// False for the zero quaternion, which has no angles.
bool eulerTerms(Quat q, EulerTerms& t) {
    const double w = q.w;
    const double x = q.x;
    const double y = q.y;
    const double z = q.z;
    const double n2 = w * w + x * x + y * y + z * z;
    if (n2 == 0.0) return false;
    const double s = 2.0 / n2;  // normalises on the fly
    t = {1.0 - s * (y * y + z * z), s * (x * z + w * y), s * (x * y + w * z), 1.0 - s * (x * x + z * z),
         s * (y * z - w * x),       s * (x * z - w * y), 1.0 - s * (x * x + y * y)};
    return true;
}

} // namespace

Vec3 quatToEuler(Quat q) {
    EulerTerms t{};
    if (!eulerTerms(q, t)) return Vec3{0.0f};
    return {t.pitch(), t.yaw(), t.roll()};
}

// Headings and hull attitudes are read every frame and step: only the angles used, each one
// arc tangent, never the other two.
float yawOf(Quat q) {
    EulerTerms t{};
    return eulerTerms(q, t) ? t.yaw() : 0.0f;
}

float pitchOf(Quat q) {
    EulerTerms t{};
    return eulerTerms(q, t) ? t.pitch() : 0.0f;
}

Tilt tiltOf(Quat q) {
    EulerTerms t{};
    if (!eulerTerms(q, t)) return {};
    return {t.pitch(), t.roll()};
}

Quat tiltTurn(Quat q) {
    // The heading turn is atan2(m02, m22) about up; its half-angle turn comes straight from
    // the vector (m22, m02) of length cos(pitch), by the half-angle identities.
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    if (m10 * m10 + m11 * m11 < static_cast<float>(kGimbalCos * kGimbalCos)) {
        // Nose straight up or down: as tiltOf, all of the turn about up is heading.
        const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
        return pitchTurn(m12 < 0.0f ? 90.0f : -90.0f);
    }
    const float across = std::hypot(m02, m22);
    // Of the two forms, the one that does not cancel: cos(b/2) : sin(b/2) is
    // (across + m22) : m02, and also m02 : (across - m22).
    const Quat back = m22 >= 0.0f ? Quat{across + m22, 0.0f, -m02, 0.0f}
                                  : Quat{std::abs(m02), 0.0f, -std::copysign(across - m22, m02), 0.0f};
    return glm::normalize(back) * q;
}

float yawOfDirection(Vec3 dir) {
    const float yaw = toDegrees(std::atan2(dir.x, dir.z));
    // atan2(-0, -1) is -180; keep the half-open range.
    return yaw <= -180.0f ? 180.0f : yaw + 0.0f;
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const float len = glm::length(forward);
    if (len == 0.0f) {
        return kQuatIdentity;
    }
    const Vec3 f = forward / len;
    // right = up x forward; up = forward x right (columns of a proper rotation).
    Vec3 right{0.0f};
    const float upLen = glm::length(up);
    if (upLen > 0.0f) {
        right = glm::cross(up / upLen, f);
    }
    if (glm::length(right) < kParallelSine) {
        right = glm::cross(kVecUp, f);
        if (glm::length(right) < kParallelSine) {
            right = kVecRight;
        }
    }
    right = glm::normalize(right);
    const Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3{right, trueUp, f}));
}

Quat lerpRotation(Quat a, Quat b, float t) {
    const float k = clamp01(t);
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    return glm::normalize(a * (1.0f - k) + b * k);
}

Quat slerpRotation(Quat a, Quat b, float t) {
    // glm::slerp already takes the shorter way.
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

float angleBetween(Quat a, Quat b) {
    // The relative turn conj(a) * b has half-angle atan2(|xyz|, |w|); the ratio
    // makes the lengths of a and b irrelevant.
    const Quat rel = glm::conjugate(a) * b;
    const double sine = glm::length(glm::dvec3{rel.x, rel.y, rel.z});
    const double cosine = std::abs(static_cast<double>(rel.w));
    return static_cast<float>(2.0 * std::atan2(sine, cosine) * kRadToDegD);
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    if (!(maxDegrees > 0.0f)) {
        return from;
    }
    const float angle = angleBetween(from, to);
    if (angle <= maxDegrees) {
        return to;
    }
    return slerpRotation(from, to, maxDegrees / angle);
}

} // namespace wf
