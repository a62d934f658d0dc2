// engine::ParticleSystem: a particle system as data. Play and Stop (with the
// child systems by default), Emit counts, a duration after which a system
// that does not loop stops by itself and raises `stopped`, and the colour
// over lifetime a renderer would tint particles with. Nothing is simulated
// or drawn. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

#include <glm/vec4.hpp>

#include <utility>
#include <vector>

namespace engine {

// A colour gradient: RGBA keys (0..1) at times 0..1 of a particle's life.
struct ColorGradient {
    std::vector<std::pair<float, glm::vec4>> keys;
    friend bool operator==(const ColorGradient&, const ColorGradient&) = default;
};

class ParticleSystem final : public CopyableComponent<ParticleSystem> {
public:
    float duration = 1.0f; // seconds
    bool loop = false;
    bool playOnAwake = false;
    // Colour new particles start with (RGBA, 0..1).
    glm::vec4 startColor{1.0f};
    // Particles of the first emission burst (what one play emits at once);
    // set by the game, read by tests.
    int burstCount = 0;
    // The colour-over-lifetime module: off until enabled.
    bool colorOverLifetimeEnabled = false;
    ColorGradient colorOverLifetime;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Particles emitted now, on this system only; a negative count is refused.
    void Emit(int count);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return _playing; }
    bool isStopped() const { return !_playing; }
    // Seconds since the last Play.
    float time() const;

    int playCount() const { return _playCount; }
    int stopCount() const { return _stopCount; }
    long long emittedCount() const { return _emitted; }
    int clearCount() const { return _clears; }
    // Raised when the system stops (by Stop or by reaching its duration).
    Event<ParticleSystem&>& stopped() { return _stopped; }

    void Awake() override;
    void Update() override;

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other)
        : CopyableComponent(other), duration(other.duration), loop(other.loop), playOnAwake(other.playOnAwake),
          startColor(other.startColor), burstCount(other.burstCount),
          colorOverLifetimeEnabled(other.colorOverLifetimeEnabled), colorOverLifetime(other.colorOverLifetime)
    {
    }

private:
    void StopSelf();

    bool _playing = false;
    double _start = 0.0;
    int _playCount = 0;
    int _stopCount = 0;
    int _clears = 0;
    long long _emitted = 0;
    Event<ParticleSystem&> _stopped;
};

} // namespace engine
