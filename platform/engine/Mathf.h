// Maths helpers over glm with the engine's conventions: y is up, x right and
// z forward (left-handed: a positive yaw turns +z towards +x); angles are
// degrees; Euler angles apply z, then x, then y (see Transform.h). The
// helpers follow the engine's rules for the edge cases callers rely on
// (clamping, zero vectors, rounding half to even) and never throw.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Interpolates along the shorter way round (degrees).
    static float LerpAngle(float a, float b, float t);
    // 0 when a == b; otherwise where value lies between a and b, clamped to [0, 1].
    static float InverseLerp(float a, float b, float value);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // True when the two differ by less than a millionth of the larger, or by
    // less than a few of the smallest floats near zero.
    static bool Approximately(float a, float b);
    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bounced between 0 and length.
    static float PingPong(float t, float length);
    // Shortest difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target; velocity carries over calls.
    // deltaTime < 0 reads Time::deltaTime(). smoothTime is at least 0.0001.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
        float maxSpeed = Infinity, float deltaTime = -1.0f);
    // Rounds half to even (2.5 -> 2, 3.5 -> 4). A value that is not finite
    // logs an error and gives 0; values beyond int's range are clamped.
    static int RoundToInt(float f);
    static float Round(float f) { return std::nearbyint(f); }
    static int FloorToInt(float f);
    static int CeilToInt(float f);
    // Gradient noise in about [0, 1], 0.5 at integer points. The permutation
    // is fixed: a Fisher-Yates shuffle of 0..255 driven by a xorshift32
    // generator seeded with 0x9E3779B9 (see Mathf.cpp).
    static float PerlinNoise(float x, float y);
    static bool IsFinite(float f) { return std::isfinite(f); }
};

struct Vector3 {
    static constexpr glm::vec3 zero{0.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 one{1.0f, 1.0f, 1.0f};
    static constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 down{0.0f, -1.0f, 0.0f};
    static constexpr glm::vec3 right{1.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 left{-1.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 forward{0.0f, 0.0f, 1.0f};
    static constexpr glm::vec3 back{0.0f, 0.0f, -1.0f};

    static float Magnitude(const glm::vec3& v) { return std::sqrt(glm::dot(v, v)); }
    static float SqrMagnitude(const glm::vec3& v) { return glm::dot(v, v); }
    static float Distance(const glm::vec3& a, const glm::vec3& b) { return Magnitude(a - b); }
    static float Dot(const glm::vec3& a, const glm::vec3& b) { return glm::dot(a, b); }
    // The usual formula: Cross(right, up) = forward, Cross(forward, right) = up.
    static glm::vec3 Cross(const glm::vec3& a, const glm::vec3& b) { return glm::cross(a, b); }
    // Unit vector, or zero for a vector shorter than 1e-5.
    static glm::vec3 Normalize(const glm::vec3& v);
    static bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    static glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
    // Spherical interpolation of directions and lengths (clamped t).
    static glm::vec3 Slerp(const glm::vec3& a, const glm::vec3& b, float t);
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);
    // Turns current towards target by at most maxRadiansDelta and changes its
    // length by at most maxMagnitudeDelta.
    static glm::vec3 RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
        float maxMagnitudeDelta);
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
        float smoothTime, float maxSpeed = Mathf::Infinity, float deltaTime = -1.0f);
    static glm::vec3 ClampMagnitude(const glm::vec3& v, float maxLength);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(const glm::vec3& from, const glm::vec3& to);
    // Angle with the sign of the turn about axis: SignedAngle(forward, right, up) = +90.
    static float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);
    // v onto the direction n (zero when n is nearly zero).
    static glm::vec3 Project(const glm::vec3& v, const glm::vec3& n);
    // v less its part along the plane normal n (v itself when n is nearly zero).
    static glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& n);
    static glm::vec3 Reflect(const glm::vec3& direction, const glm::vec3& normal)
    {
        return direction - 2.0f * glm::dot(normal, direction) * normal;
    }
    static glm::vec3 Scale(const glm::vec3& a, const glm::vec3& b) { return a * b; }
    static glm::vec3 Min(const glm::vec3& a, const glm::vec3& b) { return glm::min(a, b); }
    static glm::vec3 Max(const glm::vec3& a, const glm::vec3& b) { return glm::max(a, b); }
};

struct Quaternion {
    static constexpr glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};

    // Euler angles in degrees, applied z, then x, then y.
    static glm::quat Euler(const glm::vec3& degrees);
    static glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }
    static glm::vec3 EulerAngles(const glm::quat& q);
    static glm::quat AngleAxis(float degrees, const glm::vec3& axis);
    // The rotation whose forward (+z) is `forward` and whose up is as close to
    // `up` as it can be. A zero forward logs an error and gives identity; an
    // up parallel to forward picks another up.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = Vector3::up);
    static glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
    static glm::quat Inverse(const glm::quat& q) { return glm::inverse(q); }
    static float Dot(const glm::quat& a, const glm::quat& b) { return glm::dot(a, b); }
    // Angle in degrees between two rotations (0 for the same rotation).
    static float Angle(const glm::quat& a, const glm::quat& b);
    static glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
    static glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta);
    static glm::quat Normalize(const glm::quat& q);
};

} // namespace engine
