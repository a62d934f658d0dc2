// The headless animation mixer: a component with layers; each layer plays
// states (one per clip, or a one-dimensional linear mixer of clips) whose
// weights fade towards a target. Every frame (Update) each playing state's
// time advances by deltaTime × the component's speed × the state's speed,
// its clip events between the old and the new time fire in time order
// (every one, also several in one frame and across loops), and its end
// event fires when it passes its end (once per loop for a looping clip).
//
// Play(clip, fade) cross-fades on a layer: the clip's state fades in to 1
// and every other state of the layer fades to 0 (and stops there). With
// FadeMode::FixedSpeed a weight moves 1/fade per second; FixedDuration moves
// every weight to its target in exactly `fade` seconds; FromStart is
// FixedDuration restarting the state. The weight that matters for blending
// is state weight × layer weight. Event and end callbacks run on the main
// thread after the frame's times are all advanced; they may play, stop or
// destroy freely. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/animation/AnimationClip.h"

namespace engine {

enum class FadeMode { FixedSpeed, FixedDuration, FromStart };

class AnimancerLayer;

class AnimancerState {
public:
    struct MixerChild {
        AnimationClipPtr clip;
        float threshold = 0.0f;
        float weight = 0.0f; // from the parameter
    };

    // The clip; for a mixer, its first child's.
    const AnimationClipPtr& clip() const { return _clip; }
    AnimancerLayer* layer() const { return _layer; }
    bool isMixer() const { return !_children.empty(); }
    // Seconds; for a mixer, seconds of the weighted length.
    float time() const { return _time; }
    void SetTime(float seconds);
    float length() const;
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float speed = 1.0f;
    bool isLooping() const;
    float weight() const { return _weight; }
    void SetWeight(float value);
    float targetWeight() const { return _targetWeight; }
    float effectiveWeight() const;
    bool isPlaying() const { return _playing; }
    void Play() { _playing = true; }
    void Stop();
    // Starts a fade of this state alone.
    void StartFade(float target, float duration, FadeMode mode = FadeMode::FixedSpeed);

    // End event: when normalized time passes endNormalizedTime (default 1;
    // for loops also 2, 3, ...). Cleared when the state is played again by
    // Play(clip) so each caller sets its own.
    std::function<void()> onEnd;
    float endNormalizedTime = 1.0f;

    // One-dimensional linear mixer: children by ascending threshold; the
    // parameter blends the two children around it (clamped at the ends).
    float parameter() const { return _parameter; }
    void SetParameter(float value);
    const std::vector<MixerChild>& children() const { return _children; }

private:
    friend class AnimancerLayer;
    friend class AnimancerComponent;
    struct Fired {
        std::shared_ptr<AnimancerState> state;
        const AnimationEvent* event; // null: the end event
    };
    void Advance(float dt, std::vector<Fired>& fired, const std::shared_ptr<AnimancerState>& self);
    void Fade(float dt);
    void RefreshChildWeights();

    AnimationClipPtr _clip;
    std::vector<MixerChild> _children;
    AnimancerLayer* _layer = nullptr;
    float _time = 0.0f;
    float _weight = 0.0f;
    float _targetWeight = 0.0f;
    float _fadeSpeed = 0.0f; // weight per second, 0 = no fade
    float _parameter = 0.0f;
    bool _playing = false;
    bool _fireStart = false; // events at the start time fire on the next advance
};

using AnimancerStatePtr = std::shared_ptr<AnimancerState>;

class AnimancerLayer {
public:
    int index() const { return _index; }
    float weight() const { return _weight; }
    void SetWeight(float value);
    void StartFade(float target, float duration);
    // The avatar mask's name ("" = the whole body).
    std::string mask;
    bool isAdditive = false;

    // Plays the clip's state at once: weight 1, every other state stopped.
    AnimancerStatePtr Play(const AnimationClipPtr& clip);
    // Cross-fades (see the header comment); fade <= 0 plays at once.
    AnimancerStatePtr Play(const AnimationClipPtr& clip, float fadeDuration, FadeMode mode = FadeMode::FixedSpeed);
    AnimancerStatePtr Play(const AnimancerStatePtr& state, float fadeDuration, FadeMode mode = FadeMode::FixedSpeed);
    // The state of the clip on this layer, made (stopped) when missing.
    AnimancerStatePtr GetOrCreateState(const AnimationClipPtr& clip);
    // A new linear mixer state on this layer from (clip, threshold) pairs.
    AnimancerStatePtr CreateLinearMixer(std::vector<std::pair<AnimationClipPtr, float>> children);
    const AnimancerStatePtr& CurrentState() const { return _current; }
    const std::vector<AnimancerStatePtr>& states() const { return _states; }
    void Stop();

private:
    friend class AnimancerComponent;
    int _index = 0;
    float _weight = 1.0f;
    float _targetWeight = 1.0f;
    float _fadeSpeed = 0.0f;
    std::vector<AnimancerStatePtr> _states;
    AnimancerStatePtr _current;
};

class AnimancerComponent final : public Component {
public:
    AnimancerComponent();
    ~AnimancerComponent() override;

    // Layer i, created on first use (0..31; others log an error and give layer 0).
    AnimancerLayer& Layers(int index);
    int layerCount() const { return static_cast<int>(_layers.size()); }

    // On layer 0. A null clip logs an error and returns null.
    AnimancerStatePtr Play(const AnimationClipPtr& clip);
    AnimancerStatePtr Play(const AnimationClipPtr& clip, float fadeDuration, FadeMode mode = FadeMode::FixedSpeed);
    // The first state of the clip on any layer, or null.
    AnimancerStatePtr GetState(const AnimationClipPtr& clip) const;
    bool IsPlaying(const AnimationClipPtr& clip) const;
    void Stop();
    void Stop(const AnimationClipPtr& clip);

    // Multiplies every state's speed; negative is refused.
    float speed() const { return _speed; }
    void SetSpeed(float value);

    // Every clip event that fires, with the state it fired on.
    Event<const AnimationEvent&, AnimancerState&>& clipEvent() { return _clipEvent; }

    // Advances by dt seconds (Update calls it with Time::deltaTime()).
    void Evaluate(float dt);
    void Update() override;

private:
    std::vector<std::unique_ptr<AnimancerLayer>> _layers;
    float _speed = 1.0f;
    Event<const AnimationEvent&, AnimancerState&> _clipEvent;
};

} // namespace engine
