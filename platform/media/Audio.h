// engine::AudioSource: plays nothing, records what it was asked to play.
// A play lasts the clip's length divided by |pitch| in game time; a looped
// play lasts until Stop. Every play also lands in AudioSource::log(), which
// tests and the client's summary read. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

struct AudioClip {
    std::string id;
    float length = 0.0f; // seconds
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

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

class AudioSource final : public CopyableComponent<AudioSource> {
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;

    float volume() const { return _volume; }
    // Clamped to [0, 1]; not finite is refused.
    void SetVolume(float value);
    float pitch() const { return _pitch; }
    // Not finite is refused; 0 pauses progress (the play never finishes).
    void SetPitch(float value);

    // Plays `clip` from the start (replacing the current play). No clip: error log.
    void Play();
    // A one-shot over whatever plays; volumeScale multiplies the volume.
    void PlayOneShot(const AudioClipPtr& shot, float volumeScale = 1.0f);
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
    AudioPlay Record(const AudioClipPtr& what, float volume, bool oneShot, bool looped);

    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _playing = false;
    double _start = 0.0;
    double _finish = 0.0;
    std::vector<AudioPlay> _plays;
};

} // namespace engine
