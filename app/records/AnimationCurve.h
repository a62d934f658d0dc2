// AnimationCurve: a keyframed curve of a float over a float, as design data
// stores it (keys with tangents). Evaluate uses the engine's one curve rule
// (platform/engine/AnimationCurve.h): Hermite between keys, clamped outside.
#pragma once

#include "platform/engine/AnimationCurve.h"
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
    float Evaluate(float time) const { return engine::EvaluateCurve(keys, time); }
    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;
};
BOOST_DESCRIBE_STRUCT(AnimationCurve, (), (keys))

}  // namespace Valdrenn

// Type tables built once, in AnimationCurve.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Keyframe, Valdrenn::AnimationCurve)
