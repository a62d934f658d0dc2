// Item rules evaluate their design-data curves here: the curve record hands
// its keys to the engine's one curve evaluator.
#pragma once

#include "app/records/AnimationCurve.h"

namespace Valdrenn {

// The curve's value at `x`; an absent curve gives 0.
inline float EvaluateItemCurve(const AnimationCurve* curve, float x)
{
    return curve ? curve->Evaluate(x) : 0.0f;
}

}  // namespace Valdrenn
