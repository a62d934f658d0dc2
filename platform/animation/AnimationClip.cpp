/*
 * Builds clips whose events stay sorted by time: the constructor first settles the length, then
 * passes each event through AddEvent, which checks it against that length.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"

namespace engine {

AnimationClip::AnimationClip(std::string clipName, float length, bool loop, std::vector<AnimationEvent> events)
    : isLooping(loop), _length(std::isfinite(length) && length > 0.0f ? length : 0.0f)
{
    SetName(std::move(clipName));
    for (AnimationEvent& event : events) {
        AddEvent(std::move(event));
    }
}

void AnimationClip::AddEvent(AnimationEvent event)
{
    if (!std::isfinite(event.time) || event.time < 0.0f || event.time > _length) {
        Debug::LogWarning(fmt::format("[AnimationClip] event '{}' at {} s lies outside clip '{}' (0..{} s); dropped.",
            event.functionName, event.time, name(), _length));
        return;
    }
    // upper_bound lands after events of equal time, so ties keep the order they were added in:
    // adding B at 0.5 after A gives A, B.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
        [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

} // namespace engine
