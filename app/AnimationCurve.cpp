/*
 * Clamps the time to the keys, finds the segment around it and blends that segment's ends.
 */
#include "app/AnimationCurve.h"

#include <cmath>

namespace Valdrenn {

float AnimationCurve::Evaluate(float time) const
{
    if (keys.empty()) {
        return 0.0f;
    }
    // The negated comparison also catches a NaN time, which gives the first value.
    if (keys.size() == 1 || !(time > keys.front().time)) {
        return keys.front().value;
    }
    if (!(time < keys.back().time)) {
        return keys.back().value;
    }
    std::size_t i = 1;
    while (i < keys.size() && keys[i].time < time) {
        ++i;
    }
    const Keyframe& k0 = keys[i - 1];
    const Keyframe& k1 = keys[i];
    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f) || std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Multiplying by dt fits the slopes to the segment. Values 0 and 10 with flat tangents give 5
    // halfway.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace Valdrenn
