/*
 * Playback is a flag plus a start time: the position is worked out from the game clock on each
 * read, and Update only clears the flag at the end.
 */
#include "platform/media/PlayableDirector.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PlayableDirector::SetGenericBinding(std::size_t track, Component* binding)
{
    if (track < outputs.size()) outputs[track].binding = Ref<Component>(binding);
}

void PlayableDirector::Play()
{
    _playing = true;
    _startTime = Time::timeAsDouble();
    ++_playCount;
}

void PlayableDirector::Stop() { _playing = false; }

double PlayableDirector::time() const
{
    const double elapsed = Time::timeAsDouble() - _startTime;
    return std::isfinite(duration) ? std::clamp(elapsed, 0.0, std::max(duration, 0.0)) : 0.0;
}

void PlayableDirector::Update()
{
    // The negated comparison also ends playback for a NaN duration, since every ordering test with
    // NaN is false.
    if (_playing && !(Time::timeAsDouble() - _startTime < duration)) _playing = false;
}

} // namespace engine
