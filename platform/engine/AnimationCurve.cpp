/*
 * Holds the cubic segment formula behind curve evaluation, the factories for common curve shapes
 * and sorted key insertion. The factories express their shape purely through tangents, which the
 * segment formula then interprets.
 */
#include "platform/engine/AnimationCurve.h"

#include <algorithm>

namespace engine {

namespace detail {
float HermiteSegment(float t0, float v0, float out0, float t1, float v1, float in1, float t)
{
    const float dt = t1 - t0;
    // The negated test also catches a NaN dt, and a zero dt would divide by zero below.
    if (!(dt > 0.0f) || !std::isfinite(out0) || !std::isfinite(in1)) {
        return v0;
    }
    const float s = (t - t0) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt.
    return h00 * v0 + h10 * dt * out0 + h01 * v1 + h11 * dt * in1;
}
} // namespace detail

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value)
{
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // Equal inner tangents make the cubic a straight line: from (0, 0) to (2, 4) the slope is 2,
    // and t = 1 gives 0.5 + 2 - 0.5 = 2.
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd) {
        return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}});
    }
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    // Finds the first key not earlier than the new one, so a duplicate time can only be there.
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) {
        return -1;
    }
    at = keys.insert(at, key);
    return static_cast<int>(at - keys.begin());
}

} // namespace engine
