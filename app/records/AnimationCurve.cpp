// The type tables of the records in AnimationCurve.h.
#include "app/records/AnimationCurve.h"

VALDRENN_RECORD_TABLES(Valdrenn::Keyframe, Valdrenn::AnimationCurve)
