/*
 * Scalar, vector and rotation maths in which the edge cases are settled before the formula runs:
 * near-zero lengths, equal bounds and input that is not finite take an early way out. The angle
 * functions build on each other, Repeat feeding DeltaAngle, which feeds LerpAngle and
 * MoveTowardsAngle. The vector and quaternion functions lean on Normalize giving an exact zero or
 * identity for degenerate input, which their callers then compare against. State between calls is
 * held by the caller (the velocity of the SmoothDamp pair), apart from the noise table, which is
 * built once on first use.
 */
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {
// Lengths at or below this count as having no direction, so nothing is divided by them.
constexpr float kNormalizeEpsilon = 1e-5f;

float ResolveDelta(float deltaTime) { return deltaTime < 0.0f ? Time::deltaTime() : deltaTime; }

// Builds the lookup table for PerlinNoise. The seed and the shifts are fixed, so the table is the
// same on every run; changing either changes all noise made from it.
std::array<std::uint8_t, 512> MakePermutation()
{
    std::array<std::uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) {
        p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    std::uint32_t state = 0x9E3779B9u;
    // Walks down from the end, swapping entry i with one at j in 0..i, so p stays a permutation of
    // 0..255 throughout.
    for (int i = 255; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int j = static_cast<int>(state % static_cast<std::uint32_t>(i + 1));
        std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)]);
    }
    // The second half repeats the first so that PerlinNoise can add a coordinate to a hash without
    // wrapping: its largest index is 255 + 255 + 1 = 511.
    std::array<std::uint8_t, 512> doubled{};
    for (std::size_t i = 0; i < 512; ++i) {
        doubled[i] = p[i & 255];
    }
    return doubled;
}

// Its first and second derivatives are zero at t = 0 and t = 1, so neighbouring noise cells join
// without a visible crease.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the offset (x, y) with a direction picked by the low three bits of hash. At
// offset (0, 0) the result is 0 for each direction, which is why the noise is 0.5 at integer
// points.
float Gradient(std::uint8_t hash, float x, float y)
{
    // Eight directions: the axes and the diagonals.
    switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
    }
}
} // namespace

float Mathf::LerpAngle(float a, float b, float t)
{
    return a + DeltaAngle(a, b) * Clamp01(t);
}

// Works for a descending range too: InverseLerp(10, 0, 3) is -7 / -10 = 0.7.
float Mathf::InverseLerp(float a, float b, float value)
{
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

// Returns target itself once it is within reach, so repeated calls arrive exactly instead of
// jittering around it. A negative maxDelta moves away from target.
float Mathf::MoveTowards(float current, float target, float maxDelta)
{
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

// Within reach the caller's own target value comes back; otherwise the step is taken from current
// and is not wrapped. From 350 towards 20 the delta is 30, so a maxDelta of 15 gives 365, not 5.
float Mathf::MoveTowardsAngle(float current, float target, float maxDelta)
{
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + delta, maxDelta);
}

bool Mathf::Approximately(float a, float b)
{
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), Epsilon * 8.0f);
}

float Mathf::Repeat(float t, float length)
{
    // Written as a negated comparison so that a NaN length is caught along with zero and negative
    // ones.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // floor, unlike fmod, keeps negative input in range: Repeat(-30, 360) is -30 - (-1 * 360) =
    // 330. The clamp catches results that rounding pushes just outside.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length)
{
    // One full bounce is twice the length. With t = 5 and length = 3, Repeat gives 5 in a period
    // of 6, and 3 - |5 - 3| = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}

float Mathf::DeltaAngle(float current, float target)
{
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // becomes -20. Exactly half a turn stays +180.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // The cubic 3t² - 2t³, flat at both ends: t = 0.25 becomes 0.1875 - 0.03125 = 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Advances the spring by one step in closed form, with a polynomial in place of the exponential
// decay, so a large deltaTime damps harder instead of blowing up. The caller must pass the same
// velocity variable on each step.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    deltaTime = ResolveDelta(deltaTime);
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    // The speed limit works by shortening the distance the spring sees: the target is pulled in to
    // at most maxSpeed * smoothTime from current. An infinite maxSpeed leaves it alone.
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // At the target the velocity becomes 0; the test on deltaTime keeps a zero step from
        // dividing 0 by 0.
        velocity = deltaTime > 0.0f ? (output - originalTarget) / deltaTime : 0.0f;
    }
    return output;
}

int Mathf::RoundToInt(float f)
{
    if (!std::isfinite(f)) {
        Debug::LogError(fmt::format("[Mathf] RoundToInt of {} refused: not a finite number; 0 used.", f));
        return 0;
    }
    // nearbyint rounds half to even under the default rounding mode.
    const double rounded = std::nearbyint(static_cast<double>(f));
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
        static_cast<double>(std::numeric_limits<int>::max())));
}

int Mathf::FloorToInt(float f)
{
    if (!std::isfinite(f)) {
        Debug::LogError(fmt::format("[Mathf] FloorToInt of {} refused: not a finite number; 0 used.", f));
        return 0;
    }
    return static_cast<int>(std::clamp(std::floor(static_cast<double>(f)), -2147483648.0, 2147483647.0));
}

int Mathf::CeilToInt(float f)
{
    if (!std::isfinite(f)) {
        Debug::LogError(fmt::format("[Mathf] CeilToInt of {} refused: not a finite number; 0 used.", f));
        return 0;
    }
    return static_cast<int>(std::clamp(std::ceil(static_cast<double>(f)), -2147483648.0, 2147483647.0));
}

// Hashes the four corners of the cell around (x, y), takes each corner's gradient at the offset
// from that corner, and blends along x, then y.
float Mathf::PerlinNoise(float x, float y)
{
    static const std::array<std::uint8_t, 512> perm = MakePermutation();
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return 0.5f;
    }
    const double fx = std::floor(static_cast<double>(x));
    const double fy = std::floor(static_cast<double>(y));
    // The mask makes the pattern repeat every 256 units; it also maps negative cells into range,
    // -1 becoming 255.
    const int xi = static_cast<int>(static_cast<std::int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<std::int64_t>(fy) & 255);
    const float xf = static_cast<float>(x - fx);
    const float yf = static_cast<float>(y - fy);
    const float u = Fade(xf);
    const float v = Fade(yf);
    auto at = [&](int i) { return perm[static_cast<std::size_t>(i)]; };
    const std::uint8_t aa = at(at(xi) + yi);
    const std::uint8_t ab = at(at(xi) + yi + 1);
    const std::uint8_t ba = at(at(xi + 1) + yi);
    const std::uint8_t bb = at(at(xi + 1) + yi + 1);
    const float x1 = LerpUnclamped(Gradient(aa, xf, yf), Gradient(ba, xf - 1.0f, yf), u);
    const float x2 = LerpUnclamped(Gradient(ab, xf, yf - 1.0f), Gradient(bb, xf - 1.0f, yf - 1.0f), u);
    // The raw value lies in about [-1, 1]; shift it into [0, 1].
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}

// ---- Vector3 ----

glm::vec3 Vector3::Normalize(const glm::vec3& v)
{
    const float length = Magnitude(v);
    return length > kNormalizeEpsilon ? v / length : zero;
}

// Turns na towards nb within their shared plane and blends the lengths separately. Halfway from
// (1, 0, 0) to (0, 3, 0) is a 45 degree turn at length 2, about (1.41, 1.41, 0).
glm::vec3 Vector3::Slerp(const glm::vec3& a, const glm::vec3& b, float t)
{
    t = Mathf::Clamp01(t);
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    // A vector without a direction cannot be turned, so a straight blend stands in.
    if (la < kNormalizeEpsilon || lb < kNormalizeEpsilon) {
        return LerpUnclamped(a, b, t);
    }
    const glm::vec3 na = a / la;
    const glm::vec3 nb = b / lb;
    // Rounding can take the dot product of two unit vectors slightly past 1, where acos gives NaN.
    const float dot = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    const float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na. Once normalized it forms, with na, the basis for the
    // turn at the end.
    glm::vec3 relative = nb - na * dot;
    if (SqrMagnitude(relative) < 1e-12f) {
        // Parallel or opposite: pick any perpendicular axis to turn about.
        const glm::vec3 axis = std::abs(na.y) < 0.99f ? glm::cross(na, up) : glm::cross(na, right);
        relative = glm::normalize(glm::cross(axis, na));
        if (dot > 0.0f) {
            return na * Mathf::LerpUnclamped(la, lb, t);
        }
    } else {
        relative = glm::normalize(relative);
    }
    return (na * std::cos(theta) + relative * std::sin(theta)) * Mathf::LerpUnclamped(la, lb, t);
}

glm::vec3 Vector3::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta)
{
    const glm::vec3 delta = target - current;
    const float distance = Magnitude(delta);
    // The zero test comes first because a negative maxDistanceDelta, which moves away from target,
    // skips the reach test and would otherwise divide by zero.
    if (distance == 0.0f || (maxDistanceDelta >= 0.0f && distance <= maxDistanceDelta)) {
        return target;
    }
    return current + delta / distance * maxDistanceDelta;
}

// Direction and length move independently, each by its own limit.
glm::vec3 Vector3::RotateTowards(const glm::vec3& current, const glm::vec3& target, float maxRadiansDelta,
    float maxMagnitudeDelta)
{
    const float lc = Magnitude(current);
    const float lt = Magnitude(target);
    if (lc < kNormalizeEpsilon || lt < kNormalizeEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const float angle = std::acos(std::clamp(glm::dot(current / lc, target / lt), -1.0f, 1.0f));
    const float length = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
    if (angle <= maxRadiansDelta || angle < 1e-6f) {
        return target / lt * length;
    }
    // The share of the angle allowed this call, e.g. 0.1 of 0.5 radians is t = 0.2. The early
    // return above has ruled out a near-zero angle. Slerp clamps t, so a negative maxRadiansDelta
    // does not turn at all.
    const glm::vec3 direction = Slerp(current / lc, target / lt, maxRadiansDelta / angle);
    return Normalize(direction) * length;
}

// The vector form of the scalar spring. The speed limit applies to the length of the offset, not
// to each axis, so the direction of travel is kept.
glm::vec3 Vector3::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
    float smoothTime, float maxSpeed, float deltaTime)
{
    deltaTime = ResolveDelta(deltaTime);
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 originalTarget = target;
    glm::vec3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    const glm::vec3 goal = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 output = goal + (change + temp) * decay;
    // A positive dot product means the output lies beyond the target as seen from current, so it
    // stops there.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = zero;
    }
    return output;
}

glm::vec3 Vector3::ClampMagnitude(const glm::vec3& v, float maxLength)
{
    const float sqr = SqrMagnitude(v);
    if (sqr > maxLength * maxLength && sqr > 0.0f) {
        return v / std::sqrt(sqr) * std::max(0.0f, maxLength);
    }
    return v;
}

float Vector3::Angle(const glm::vec3& from, const glm::vec3& to)
{
    const float denominator = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    const float dot = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis)
{
    const float angle = Angle(from, to);
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return angle * sign;
}

glm::vec3 Vector3::Project(const glm::vec3& v, const glm::vec3& n)
{
    const float sqr = SqrMagnitude(n);
    if (sqr < 1e-12f) {
        return zero;
    }
    // Dividing by the squared length lets n have any usable length: (3, 4, 0) onto (0, 2, 0) is n
    // * (8 / 4) = (0, 4, 0).
    return n * (glm::dot(v, n) / sqr);
}

glm::vec3 Vector3::ProjectOnPlane(const glm::vec3& v, const glm::vec3& n)
{
    const float sqr = SqrMagnitude(n);
    if (sqr < 1e-12f) {
        return v;
    }
    return v - n * (glm::dot(v, n) / sqr);
}

// ---- Quaternion ----

glm::quat Quaternion::Euler(const glm::vec3& degrees) { return QuaternionFromEuler(degrees); }
glm::vec3 Quaternion::EulerAngles(const glm::quat& q) { return EulerFromQuaternion(q); }

glm::quat Quaternion::AngleAxis(float degrees, const glm::vec3& axis)
{
    // glm::angleAxis expects a unit axis; Normalize gives exactly zero for one too short, which
    // the comparison below relies on.
    const glm::vec3 unit = Vector3::Normalize(axis);
    if (unit == Vector3::zero) {
        return identity;
    }
    return glm::angleAxis(degrees * Mathf::Deg2Rad, unit);
}

// Builds an orthonormal basis, right from up and forward, then the true up from those two, and
// turns the matrix with these columns into a quaternion.
glm::quat Quaternion::LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    const glm::vec3 z = Vector3::Normalize(forward);
    // NaN input already normalizes to zero; the finite test is for infinite input, which would
    // normalize to NaN.
    if (z == Vector3::zero || !Vector3::IsFinite(forward)) {
        Debug::LogError("[Quaternion] LookRotation: the viewing vector is zero or not finite; identity used.");
        return identity;
    }
    glm::vec3 x = glm::cross(Vector3::IsFinite(up) ? up : Vector3::up, z);
    if (Vector3::SqrMagnitude(x) < 1e-12f) {
        // Up is parallel to forward: keep the turn about the closest other axis.
        x = glm::cross(std::abs(z.y) < 0.99f ? Vector3::up : Vector3::back, z);
    }
    x = glm::normalize(x);
    const glm::vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

glm::quat Quaternion::FromToRotation(const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 a = Vector3::Normalize(from);
    const glm::vec3 b = Vector3::Normalize(to);
    if (a == Vector3::zero || b == Vector3::zero) {
        return identity;
    }
    const float dot = glm::dot(a, b);
    // Near opposite directions 1 + dot and the cross product both approach zero and give no axis,
    // so a half turn about some perpendicular of a is used.
    if (dot < -0.999999f) {
        glm::vec3 axis = glm::cross(Vector3::right, a);
        if (Vector3::SqrMagnitude(axis) < 1e-12f) {
            axis = glm::cross(Vector3::up, a);
        }
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(a, b);
    // Normalizing (1 + cos, sin * axis) yields the half-angle quaternion without trigonometry.
    // From right to up it is (1, 0, 0, 1) before scaling: 90 degrees about z.
    return glm::normalize(glm::quat(1.0f + dot, c.x, c.y, c.z));
}

float Quaternion::Angle(const glm::quat& a, const glm::quat& b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float dot = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Angles below roughly 0.16 degrees are reported as exactly 0, which RotateTowards uses to
    // avoid dividing by a tiny angle.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

glm::quat Quaternion::SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t)
{
    return Normalize(glm::slerp(a, b, t));
}

glm::quat Quaternion::Lerp(const glm::quat& a, const glm::quat& b, float t)
{
    t = Mathf::Clamp01(t);
    // Flipping b when the dot product is negative picks the shorter way round.
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalize(glm::quat(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
        a.z + (target.z - a.z) * t));
}

glm::quat Quaternion::RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegreesDelta)
{
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    // With 90 degrees to go and a limit of 30, t is 1/3. The cap at 1 stops at the target; a
    // negative limit turns away from it.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

glm::quat Quaternion::Normalize(const glm::quat& q)
{
    const float length = std::sqrt(glm::dot(q, q));
    return length < 1e-6f ? identity : q / length;
}

} // namespace engine
