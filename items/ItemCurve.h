// The one place item rules evaluate a design-data curve, so the evaluator
// can be switched in one line.
#pragma once

#include "app/AnimationCurve.h"

namespace Valdrenn {

// The curve's value at `x`; an absent curve gives 0.
inline float EvaluateItemCurve(const AnimationCurve* curve, float x)
{
    return curve ? curve->Evaluate(x) : 0.0f;
}

}  // namespace Valdrenn
