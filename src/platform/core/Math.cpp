/*
 * Implements the rotation, angle and stepping helpers on top of GLM, taking and returning degrees
 * and converting to radians only around trigonometric calls. Rotations are built from axis-angle
 * products or from an orthonormal basis, and are normalised before being read back as Euler
 * angles. The stepping functions return the target itself once it is within reach, so repeated
 * calls settle on it. Short vectors and nearly equal rotations have explicit cutoffs that keep
 * divisions and arc cosines in range.
 */
#include "platform/core/Math.h"

namespace engine {

Quaternion Euler(float x, float y, float z) {
    // The rightmost factor acts on a vector first, which gives the z, x, y order.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

namespace {
float Wrap360(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, so it is folded to 0
    // to keep the range half open.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];
    float x;
    float y;
    float z;
    // r12 is -sin(x). Near 1 in size, from about 89.7 degrees of pitch, cos(x) nears zero and so
    // do both arguments of each atan2 below, leaving yaw and roll undefined.
    if (std::abs(r12) < 0.99999f) {
        x = std::asin(-r12);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, keep it in yaw.
        x = r12 < 0.0f ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, Normalized(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 z = Normalized(forward);
    if (z == Vector3(0.0f)) return kIdentity;
    Vector3 x = glm::cross(up, z);
    if (SqrMagnitude(x) < 1e-12f) {
        // Forward parallel to up: any right vector perpendicular to forward will do.
        x = glm::cross(std::abs(z.x) < 0.9f ? kRight : kForward, z);
    }
    x = glm::normalize(x);
    // This order gives a right-handed basis, which quat_cast needs to read the matrix as a
    // rotation.
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Differences under roughly 0.16 degrees read as 0, which makes RotateTowards finish on its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit is clamped to 0 by
    // Slerp, so the rotation does not move away.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vector3& a, const Vector3& b) {
    const float denominator = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (denominator < 1e-15f) return 0.0f;
    return std::acos(Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float distance = Magnitude(delta);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta / distance * maxDistance;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference is -340, which becomes 20. Exactly -180 is turned into
    // 180, so half a turn has one answer.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

bool Approximately(float a, float b) {
    // The denormal floor keeps the tolerance above zero, so 0 compares equal to 0 under the strict
    // test.
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::abs(b - a) < tolerance;
}

Vector3 Normalized(const Vector3& v) {
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3(0.0f);
}

Vector2 Normalized(const Vector2& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : Vector2(0.0f);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float length = Magnitude(v);
    return length > maxLength ? v / length * maxLength : v;
}

Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float length = glm::length(v);
    return length > maxLength ? v / length * maxLength : v;
}

}  // namespace engine
