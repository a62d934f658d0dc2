/*
 * Turns play requests into records stamped with game time. Play and PlayOneShot both go through
 * Record, which appends the same entry to the source's own list and to the process-wide log, but
 * only Play sets the fields behind isPlaying and time. Whether the main play has ended is worked
 * out from the clock on each query, so nothing has to run per frame.
 */
#include "platform/media/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
std::vector<AudioPlay>& Log()
{
    static std::vector<AudioPlay> log;
    return log;
}
} // namespace

const std::vector<AudioPlay>& AudioSource::log() { return Log(); }
void AudioSource::ClearLog() { Log().clear(); }

void AudioSource::SetVolume(float value)
{
    // Checked first because std::clamp would let a NaN through.
    if (!std::isfinite(value)) {
        Debug::LogError("[AudioSource] a volume that is not finite was refused.");
        return;
    }
    _volume = std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float value)
{
    if (!std::isfinite(value)) {
        Debug::LogError("[AudioSource] a pitch that is not finite was refused.");
        return;
    }
    _pitch = value;
}

void AudioSource::SetOwnedClip(std::shared_ptr<AudioClip> owned)
{
    // clip refers to the object without owning it; _ownedClip is what keeps it alive.
    _ownedClip = std::move(owned);
    clip = Ref<AudioClip>(_ownedClip.get());
}

AudioPlay AudioSource::Record(const AudioClip& what, float volume, bool oneShot, bool looped)
{
    AudioPlay play;
    play.clipId = what.name();
    play.source = gameObject() ? gameObject()->name() : std::string();
    play.volume = volume;
    play.pitch = _pitch;
    play.oneShot = oneShot;
    play.loop = looped;
    play.startTime = Time::timeAsDouble();
    // The sign is dropped, so pitch -2 lasts as long as 2: a 3 s clip started at 10 finishes at
    // 11.5. Speed 0 is caught before the division.
    const double speed = std::abs(static_cast<double>(_pitch));
    play.finishTime = looped || speed == 0.0 ? std::numeric_limits<double>::infinity()
                                             : play.startTime + std::max(0.0f, what.length) / speed;
    _plays.push_back(play);
    Log().push_back(play);
    return play;
}

void AudioSource::Play()
{
    const AudioClip* current = clip.get();
    if (current == nullptr) {
        Debug::LogWarning(fmt::format("[AudioSource] '{}' has no clip to play.", gameObject() ? gameObject()->name() : ""));
        return;
    }
    const AudioPlay play = Record(*current, mute ? 0.0f : _volume, false, loop);
    // Copied so that time() does not need the clip, which may be gone by then.
    _length = current->length;
    _playing = true;
    _start = play.startTime;
    _finish = play.finishTime;
}

void AudioSource::PlayOneShot(const AudioClip* shot, float volumeScale)
{
    if (!shot) {
        Debug::LogWarning("[AudioSource] PlayOneShot without a clip; nothing played.");
        return;
    }
    // A scale that is not finite counts as 1 and a negative one as 0. There is no upper cap:
    // volume 0.5 with scale 3 records 1.5.
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    Record(*shot, mute ? 0.0f : _volume * scale, true, false);
}

void AudioSource::Stop() { _playing = false; }

bool AudioSource::isPlaying() const { return _playing && Time::timeAsDouble() < _finish; }

float AudioSource::time() const
{
    if (!isPlaying()) {
        return 0.0f;
    }
    const double elapsed = (Time::timeAsDouble() - _start) * std::abs(static_cast<double>(_pitch));
    const double length = _length;
    // At pitch 1, 7 s into a looping 3 s clip gives 1. The length test keeps fmod from a zero
    // divisor, which would yield NaN.
    return static_cast<float>(loop && length > 0.0 ? std::fmod(elapsed, length) : std::min(elapsed, length));
}

void AudioSource::Awake()
{
    if (playOnAwake && clip) {
        Play();
    }
}

namespace {
bool& ListenerPaused()
{
    static bool paused = false;
    return paused;
}
} // namespace

void AudioListener::SetPause(bool paused) { ListenerPaused() = paused; }
bool AudioListener::pause() { return ListenerPaused(); }

} // namespace engine
