// engine::AudioSource: plays nothing, records what it was asked to play.
// A play lasts the clip's length divided by |pitch| in game time (pitch 0
// never finishes); a looped play lasts until Stop. Every play also lands in
// AudioSource::log(), which tests and the client's summary read. Clips are
// engine::AudioClip assets (platform/engine/assets/Asset.h); the source
// refers to its clip weakly, as to any asset, unless it was handed one to
// keep (SetOwnedClip). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/Asset.h"

namespace engine {

struct AudioPlay {
    std::string clipId;
    std::string source; // the game object's name
    float volume = 1.0f;
    float pitch = 1.0f;
    bool oneShot = false;
    bool loop = false;
    double startTime = 0.0;
    double finishTime = 0.0; // infinite for a loop
};

// The listener's global pause: while set, every source is silent (plays
// are still recorded; the pause is a state tests and the summary read).
class AudioListener {
public:
    static void SetPause(bool paused);
    static bool pause();
};

class AudioSource final : public CopyableComponent<AudioSource> {
public:
    // The clip Play plays (none reads as no clip).
    Ref<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    float volume() const { return _volume; }
    // Clamped to [0, 1]; not finite is refused.
    void SetVolume(float value);
    float pitch() const { return _pitch; }
    // Not finite is refused; 0 pauses progress (the play never finishes).
    void SetPitch(float value);

    // Makes `owned` the clip and keeps it alive with the source (and its
    // copies): for clips made in code rather than loaded from the catalog.
    void SetOwnedClip(std::shared_ptr<AudioClip> owned);

    // Plays `clip` from the start (replacing the current play). No clip: warning.
    void Play();
    // A one-shot over whatever plays; volumeScale multiplies the volume.
    // Recorded at once: `shot` need not outlive the call.
    void PlayOneShot(const AudioClip* shot, float volumeScale = 1.0f);
    void Stop();
    // The main play is under way (not stopped, not finished).
    bool isPlaying() const;
    // Seconds into the main play.
    float time() const;
    const std::vector<AudioPlay>& plays() const { return _plays; }

    void Awake() override;

    static const std::vector<AudioPlay>& log();
    static void ClearLog();

private:
    AudioPlay Record(const AudioClip& what, float volume, bool oneShot, bool looped);

    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _playing = false;
    double _start = 0.0;
    double _finish = 0.0;
    float _length = 0.0f; // of the clip that the main play plays
    std::shared_ptr<AudioClip> _ownedClip;
    std::vector<AudioPlay> _plays;
};

} // namespace engine
