// Keyframed curves of a float over a float. One evaluation rule serves every
// curve in the program (the engine's own and the design-data record):
//  - between two keys a cubic Hermite: with dt = t1 - t0 and
//    s = (t - t0) / dt, value = h00(s)·v0 + h10(s)·dt·out0 + h01(s)·v1 +
//    h11(s)·dt·in1; an infinite tangent on either side holds v0 up to the
//    next key (a step);
//  - before the first key the first value, after the last key the last value;
//  - one key is a constant; no key gives 0.
// Keys must be sorted by time; keys at the same time act as a step. A time
// that is not finite evaluates like the nearest end (NaN gives the first
// key's value).
#pragma once

#include <cmath>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

namespace detail {
float HermiteSegment(float t0, float v0, float out0, float t1, float v1, float in1, float t);
} // namespace detail

// Evaluates any sorted sequence of keys with members time, value, inTangent
// and outTangent (engine::Keyframe or a design-data record's key).
template <class Keys>
float EvaluateCurve(const Keys& keys, float time)
{
    const auto count = keys.size();
    if (count == 0) {
        return 0.0f;
    }
    const auto& first = keys[0];
    const auto& last = keys[count - 1];
    if (count == 1 || std::isnan(time) || time <= first.time) {
        return first.value;
    }
    if (time >= last.time) {
        return last.value;
    }
    // Binary search for the segment [keys[lo], keys[lo + 1]] holding time.
    decltype(keys.size()) lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        const auto mid = lo + (hi - lo) / 2;
        if (keys[mid].time <= time) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    const auto& a = keys[lo];
    const auto& b = keys[hi];
    return detail::HermiteSegment(a.time, a.value, a.outTangent, b.time, b.value, b.inTangent, time);
}

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : keys(std::move(keys)) {}
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Smooth start and end (flat tangents).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const { return EvaluateCurve(keys, time); }
    int length() const { return static_cast<int>(keys.size()); }
    // Inserts in time order; returns the index, or -1 when a key already has
    // that time (the curve is unchanged then).
    int AddKey(const Keyframe& key);

    std::vector<Keyframe> keys;
};

} // namespace engine
