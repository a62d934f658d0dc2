// AnimationCurve: a keyframed curve of a float over a float, as design data
// stores it (keys with tangents). Evaluate() is the one-rule evaluation the
// engine's curves use (cubic Hermite between two keys); callers reach it
// through one site each so a platform evaluator can replace it.
#pragma once

#include "platform/serializer/Describe.h"

#include <vector>

namespace Valdrenn {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};
BOOST_DESCRIBE_STRUCT(Keyframe, (), (time, value, inTangent, outTangent))

struct AnimationCurve {
    std::vector<Keyframe> keys;
    // The value at `time` (keys sorted by time): cubic Hermite between the two
    // keys around it; an infinite tangent holds the left key's value; clamped
    // to the first and last key outside them; one key is a constant; no key
    // gives 0.
    float Evaluate(float time) const;
    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;
};
BOOST_DESCRIBE_STRUCT(AnimationCurve, (), (keys))

}  // namespace Valdrenn
