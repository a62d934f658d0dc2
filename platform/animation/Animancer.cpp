/*
 * Plays clips as weighted states on layers. Play fades one state of a layer towards weight 1 and
 * the layer's others towards 0; Evaluate then moves times and weights and collects the events
 * passed on the way. Callbacks run after that walk, so they may play or stop states freely. Layers
 * share ownership of their states, while a state points back to its layer with a bare pointer that
 * the component's destructor clears.
 */
#include "platform/animation/Animancer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
constexpr int kMaxLayers = 32;
// A clip shorter than this fires no loop events (it would loop without end).
constexpr float kMinLoopLength = 1e-4f;
// Bounds the work of one advance. After a huge time step the events of cycles beyond the bound are
// dropped, while the state's time still moves the whole way.
constexpr int kMaxLoopsPerAdvance = 1000;

// Fires the clip's events whose times lie in (from, to] of an unbounded
// clip timeline (with `includeFrom`, [from, to]); loops repeat the events.
template <class Emit>
void EventsBetween(const AnimationClip& clip, double from, double to, bool includeFrom, Emit&& emit)
{
    const auto& events = clip.events();
    const double length = clip.length();
    if (events.empty() || to < from) {
        return;
    }
    if (!clip.isLooping || length < kMinLoopLength) {
        for (const AnimationEvent& e : events) {
            // The open lower end keeps an event that lies exactly on a step's border from firing
            // twice: it fires as `to` of one step and is left out as `from` of the next.
            if ((includeFrom ? e.time >= from : e.time > from) && e.time <= to) {
                emit(e);
            }
        }
        return;
    }
    // Floor, not truncation, so negative times get the right cycle. With length 2, an event at 0.5
    // and the range (1.5, 4.6], cycles 0 to 2 offer 0.5, 2.5 and 4.5, and the last two fire.
    const auto first = static_cast<std::int64_t>(std::floor(from / length));
    const auto last = std::min(static_cast<std::int64_t>(std::floor(to / length)), first + kMaxLoopsPerAdvance);
    for (std::int64_t cycle = first; cycle <= last; ++cycle) {
        const double base = static_cast<double>(cycle) * length;
        for (const AnimationEvent& e : events) {
            const double at = base + e.time;
            if ((includeFrom ? at >= from : at > from) && at <= to) {
                emit(e);
            }
        }
    }
}
} // namespace

// ---- AnimancerState ----

void AnimancerState::SetTime(float seconds)
{
    if (!std::isfinite(seconds)) {
        Debug::LogError("[Animancer] a state time that is not finite was refused.");
        return;
    }
    _time = seconds;
    // A seek cancels the pending start, so an event exactly at the new time does not fire on the
    // next advance.
    _fireStart = false;
}

// A mixer's length is the weighted mean of its children's and changes with the parameter: clips of
// 1 s and 2 s at weights 0.25 and 0.75 give 1.75 s.
float AnimancerState::length() const
{
    if (!isMixer()) {
        return _clip ? _clip->length() : 0.0f;
    }
    float total = 0.0f;
    for (const MixerChild& child : _children) {
        total += child.weight * (child.clip ? child.clip->length() : 0.0f);
    }
    return total;
}

// Not wrapped into 0..1: time 5 in a clip of length 2 gives 2.5. A state without length gives 0.
float AnimancerState::normalizedTime() const
{
    const float l = length();
    return l > 0.0f ? _time / l : 0.0f;
}

void AnimancerState::SetNormalizedTime(float value) { SetTime(value * length()); }

bool AnimancerState::isLooping() const
{
    if (!isMixer()) {
        return _clip && _clip->isLooping;
    }
    // One looping child is enough to make the whole mixer loop.
    return std::any_of(_children.begin(), _children.end(), [](const MixerChild& c) { return c.clip && c.clip->isLooping; });
}

void AnimancerState::SetWeight(float value)
{
    if (!std::isfinite(value)) {
        Debug::LogError("[Animancer] a weight that is not finite was refused.");
        return;
    }
    // Ends a running fade but leaves _playing alone, so a state set to weight 0 here keeps
    // advancing and firing events, unlike one that faded out.
    _weight = std::max(0.0f, value);
    _targetWeight = _weight;
    _fadeSpeed = 0.0f;
}

// The factor 1 covers a state that outlived its component and lost its layer.
float AnimancerState::effectiveWeight() const { return _weight * (_layer ? _layer->weight() : 1.0f); }

void AnimancerState::Stop()
{
    _playing = false;
    _weight = 0.0f;
    _targetWeight = 0.0f;
    _fadeSpeed = 0.0f;
    _time = 0.0f;
    _fireStart = false;
}

void AnimancerState::StartFade(float target, float duration, FadeMode mode)
{
    target = std::max(0.0f, std::isfinite(target) ? target : 0.0f);
    if (mode == FadeMode::FromStart) {
        _time = 0.0f;
        _fireStart = true;
    }
    _targetWeight = target;
    // Written as a negation so that NaN also takes the immediate path.
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        _weight = target;
        _fadeSpeed = 0.0f;
        return;
    }
    // FixedSpeed takes `duration` for a full unit of weight, so a partial fade ends sooner. From
    // 0.75 to 1 with duration 0.4, FixedSpeed moves 2.5 per second and needs 0.1 s; the other
    // modes move 0.625 per second and need 0.4 s.
    _fadeSpeed = mode == FadeMode::FixedSpeed ? 1.0f / duration : std::abs(target - _weight) / duration;
}

void AnimancerState::SetParameter(float value)
{
    if (!std::isfinite(value)) {
        Debug::LogError("[Animancer] a mixer parameter that is not finite was refused.");
        return;
    }
    _parameter = value;
    RefreshChildWeights();
}

// Gives weight to one child or to two neighbours, adding up to 1, and needs the children in
// ascending threshold order. Thresholds 0, 2, 6 with parameter 3 give t = 0.25 and weights 0,
// 0.75, 0.25. Outside the range the nearest end child takes everything.
void AnimancerState::RefreshChildWeights()
{
    if (_children.empty()) {
        return;
    }
    for (MixerChild& child : _children) {
        child.weight = 0.0f;
    }
    if (_parameter <= _children.front().threshold) {
        _children.front().weight = 1.0f;
        return;
    }
    if (_parameter >= _children.back().threshold) {
        _children.back().weight = 1.0f;
        return;
    }
    for (std::size_t i = 0; i + 1 < _children.size(); ++i) {
        const float a = _children[i].threshold, b = _children[i + 1].threshold;
        // The first matching pair wins: with thresholds 0, 1, 1, 2 and parameter 1, the earlier of
        // the two equal children gets the full weight.
        if (_parameter >= a && _parameter <= b) {
            const float t = b > a ? (_parameter - a) / (b - a) : 0.0f;
            _children[i].weight = 1.0f - t;
            _children[i + 1].weight = t;
            return;
        }
    }
}

void AnimancerState::Fade(float dt)
{
    if (_fadeSpeed <= 0.0f) {
        return;
    }
    const float step = _fadeSpeed * dt;
    // Lands exactly on the target when the step would reach or pass it; otherwise the weight would
    // swing around the target.
    if (std::abs(_targetWeight - _weight) <= step) {
        _weight = _targetWeight;
        _fadeSpeed = 0.0f;
        if (_weight <= 0.0f) {
            // Faded out: the state stops.
            _playing = false;
        }
    } else {
        _weight += _weight < _targetWeight ? step : -step;
    }
}

void AnimancerState::Advance(float dt, std::vector<Fired>& fired, const std::shared_ptr<AnimancerState>& self)
{
    if (!_playing) {
        return;
    }
    const double before = _time;
    const double len = length();
    // Past the end of a clip that does not loop, time keeps counting; its
    // events lie behind it, so none fire again.
    const double after = before + static_cast<double>(dt) * speed;
    _time = static_cast<float>(after);
    const bool includeFrom = _fireStart;
    _fireStart = false;
    // Ordered for a negative speed, so events passed while playing backwards fire too.
    const double lo = std::min(before, after), hi = std::max(before, after);
    // Keeps the event's address, not a copy: the clip's event list must stay unchanged until
    // Evaluate has dispatched the entry. The shared pointer keeps the state alive until then.
    auto emit = [&](const AnimationEvent& e) { fired.push_back({self, &e}); };
    if (!isMixer()) {
        if (_clip) {
            EventsBetween(*_clip, lo, hi, includeFrom, emit);
        }
    } else if (len > 0.0) {
        // Children share the mixer's normalized time.
        for (const MixerChild& child : _children) {
            if (child.weight > 0.0f && child.clip && child.clip->length() > 0.0f) {
                // Maps mixer time to child time. In a mixer of length 1.75, time 0.875 is halfway,
                // which is 1.0 in a child of length 2.
                const double scale = child.clip->length() / len;
                EventsBetween(*child.clip, lo * scale, hi * scale, includeFrom, emit);
            }
        }
    }
    // The end event: each crossing of endNormalizedTime (+ whole loops).
    if (len > 0.0 && speed > 0.0f) {
        const double endAt = static_cast<double>(endNormalizedTime) * len;
        if (isLooping()) {
            // Counts the ends passed in this step. With length 2, endNormalizedTime 1 and a step
            // from 1.9 to 4.1, k0 is -1 and k1 is 1, so two end events fire, for times 2 and 4.
            const auto k0 = static_cast<std::int64_t>(std::floor((before - endAt) / len));
            const auto k1 = std::min(static_cast<std::int64_t>(std::floor((after - endAt) / len)), k0 + kMaxLoopsPerAdvance);
            for (std::int64_t k = k0; k < k1; ++k) {
                // An entry with a null event stands for the end event; Evaluate tells the two
                // kinds apart by it.
                fired.push_back({self, nullptr});
            }
        } else if (before < endAt && after >= endAt) {
            // Fires once per run, since the time keeps counting past endAt and `before` is no
            // longer below it.
            fired.push_back({self, nullptr});
        }
    } else if (len <= 0.0 && includeFrom) {
        // Without length there is no end to cross, so the end event fires on the first advance
        // after a start.
        fired.push_back({self, nullptr});
    }
}

// ---- AnimancerLayer ----

void AnimancerLayer::SetWeight(float value)
{
    if (!std::isfinite(value)) {
        Debug::LogError("[Animancer] a layer weight that is not finite was refused.");
        return;
    }
    _weight = _targetWeight = std::max(0.0f, value);
    _fadeSpeed = 0.0f;
}

// A layer that fades to 0 does not stop its states; they go on advancing and firing events.
void AnimancerLayer::StartFade(float target, float duration)
{
    _targetWeight = std::max(0.0f, std::isfinite(target) ? target : 0.0f);
    if (!(duration > 0.0f) || !std::isfinite(duration)) {
        _weight = _targetWeight;
        _fadeSpeed = 0.0f;
        return;
    }
    _fadeSpeed = std::abs(_targetWeight - _weight) / duration;
}

// Keeps one plain state per clip on a layer, so playing a clip again picks up its existing state.
// Mixers are skipped because their _clip is just their first child's.
AnimancerStatePtr AnimancerLayer::GetOrCreateState(const AnimationClipPtr& clip)
{
    for (const AnimancerStatePtr& state : _states) {
        if (!state->isMixer() && state->_clip == clip) {
            return state;
        }
    }
    auto state = std::make_shared<AnimancerState>();
    state->_clip = clip;
    state->_layer = this;
    _states.push_back(state);
    return state;
}

AnimancerStatePtr AnimancerLayer::CreateLinearMixer(std::vector<std::pair<AnimationClipPtr, float>> children)
{
    auto state = std::make_shared<AnimancerState>();
    state->_layer = this;
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (auto& [clip, threshold] : children) {
        if (!clip || !std::isfinite(threshold)) {
            Debug::LogError("[Animancer] a mixer child without a clip or with a threshold that is not finite was left out.");
            continue;
        }
        state->_children.push_back({clip, threshold, 0.0f});
    }
    // Checked before the state joins the layer, so a refused mixer leaves nothing behind.
    if (state->_children.empty()) {
        Debug::LogError("[Animancer] CreateLinearMixer needs at least one child with a clip.");
        return nullptr;
    }
    // Lets IsPlaying and Stop find a mixer by its lowest-threshold clip; they do not match it by
    // its other children's clips.
    state->_clip = state->_children.front().clip;
    state->RefreshChildWeights();
    _states.push_back(state);
    return state;
}

AnimancerStatePtr AnimancerLayer::Play(const AnimationClipPtr& clip) { return Play(clip, 0.0f); }

AnimancerStatePtr AnimancerLayer::Play(const AnimationClipPtr& clip, float fadeDuration, FadeMode mode)
{
    if (!clip) {
        Debug::LogError("[Animancer] Play needs a clip; nothing played.");
        return nullptr;
    }
    return Play(GetOrCreateState(clip), fadeDuration, mode);
}

AnimancerStatePtr AnimancerLayer::Play(const AnimancerStatePtr& state, float fadeDuration, FadeMode mode)
{
    // A state of another layer is refused because the loop below fades out this layer's states and
    // no others.
    if (!state || state->_layer != this) {
        Debug::LogError("[Animancer] Play needs a state of this layer; nothing played.");
        return nullptr;
    }
    const bool instant = !(fadeDuration > 0.0f) || !std::isfinite(fadeDuration);
    for (const AnimancerStatePtr& other : _states) {
        if (other == state) {
            continue;
        }
        if (instant) {
            other->Stop();
        } else if (other->_playing) {
            // FromStart would rewind the outgoing states and fire their start events again, so
            // they fade with FixedDuration instead.
            other->StartFade(0.0f, fadeDuration, mode == FadeMode::FromStart ? FadeMode::FixedDuration : mode);
        }
    }
    // A state that is still playing keeps its time unless FromStart asks for a rewind; a stopped
    // one begins at 0, with events at time 0 included.
    if (!state->_playing || mode == FadeMode::FromStart) {
        state->_time = 0.0f;
        state->_fireStart = true;
    }
    state->_playing = true;
    // Each Play drops the previous end callback, so a caller has to set onEnd on the returned
    // state after the call.
    state->onEnd = nullptr;
    state->StartFade(1.0f, instant ? 0.0f : fadeDuration, mode == FadeMode::FromStart ? FadeMode::FixedDuration : mode);
    _current = state;
    return state;
}

void AnimancerLayer::Stop()
{
    for (const AnimancerStatePtr& state : _states) {
        state->Stop();
    }
    _current.reset();
}

// ---- AnimancerComponent ----

AnimancerComponent::AnimancerComponent() = default;
AnimancerComponent::~AnimancerComponent()
{
    // States may outlive the mixer in a caller's hands: they lose their layer.
    for (const auto& layer : _layers) {
        for (const AnimancerStatePtr& state : layer->_states) {
            state->_layer = nullptr;
        }
    }
}

// Creates missing layers on demand: asking for index 3 on an empty component makes layers 0 to 3.
AnimancerLayer& AnimancerComponent::Layers(int index)
{
    if (index < 0 || index >= kMaxLayers) {
        Debug::LogError(fmt::format("[Animancer] layer {} does not exist (0..{}); layer 0 used.", index, kMaxLayers - 1));
        index = 0;
    }
    while (static_cast<int>(_layers.size()) <= index) {
        // Held by pointer, so references handed out and the states' _layer stay valid when the
        // vector grows.
        auto layer = std::make_unique<AnimancerLayer>();
        layer->_index = static_cast<int>(_layers.size());
        _layers.push_back(std::move(layer));
    }
    return *_layers[static_cast<std::size_t>(index)];
}

AnimancerStatePtr AnimancerComponent::Play(const AnimationClipPtr& clip) { return Layers(0).Play(clip); }

AnimancerStatePtr AnimancerComponent::Play(const AnimationClipPtr& clip, float fadeDuration, FadeMode mode)
{
    return Layers(0).Play(clip, fadeDuration, mode);
}

// Searches from layer 0 upwards and returns the first match; the same clip can have a state on
// several layers.
AnimancerStatePtr AnimancerComponent::GetState(const AnimationClipPtr& clip) const
{
    for (const auto& layer : _layers) {
        for (const AnimancerStatePtr& state : layer->_states) {
            if (!state->isMixer() && state->_clip == clip) {
                return state;
            }
        }
    }
    return nullptr;
}

bool AnimancerComponent::IsPlaying(const AnimationClipPtr& clip) const
{
    for (const auto& layer : _layers) {
        for (const AnimancerStatePtr& state : layer->_states) {
            if (state->_playing && state->_clip == clip) {
                return true;
            }
        }
    }
    return false;
}

void AnimancerComponent::Stop()
{
    for (const auto& layer : _layers) {
        layer->Stop();
    }
}

void AnimancerComponent::Stop(const AnimationClipPtr& clip)
{
    for (const auto& layer : _layers) {
        for (const AnimancerStatePtr& state : layer->_states) {
            if (state->_clip == clip) {
                state->Stop();
            }
        }
    }
}

void AnimancerComponent::SetSpeed(float value)
{
    if (!std::isfinite(value) || value < 0.0f) {
        Debug::LogError(fmt::format("[Animancer] speed {} refused: it must be finite and at least 0.", value));
        return;
    }
    _speed = value;
}

void AnimancerComponent::Evaluate(float dt)
{
    if (!std::isfinite(dt) || dt < 0.0f) {
        Debug::LogError(fmt::format("[Animancer] Evaluate({}) refused: the time step must be finite and at least 0.", dt));
        return;
    }
    // The speed scales fades as well as clip times: at speed 2 a fade of 0.4 s is over in 0.2 s,
    // and at 0 both stand still.
    dt *= _speed;
    std::vector<AnimancerState::Fired> fired;
    for (const auto& layer : _layers) {
        if (layer->_fadeSpeed > 0.0f) {
            const float step = layer->_fadeSpeed * dt;
            if (std::abs(layer->_targetWeight - layer->_weight) <= step) {
                layer->_weight = layer->_targetWeight;
                layer->_fadeSpeed = 0.0f;
            } else {
                layer->_weight += layer->_weight < layer->_targetWeight ? step : -step;
            }
        }
        // Advance and Fade run no callbacks (events are only collected in
        // `fired`), so the state list cannot change while it is walked here.
        for (const AnimancerStatePtr& state : layer->_states) {
            // Advance runs before Fade, so a state whose fade-out ends in this step still fires
            // the events it passed.
            state->Advance(dt, fired, state);
            state->Fade(dt);
        }
    }
    // Callbacks after every time moved: they may change anything.
    Ref<Component> self(this);
    for (const AnimancerState::Fired& entry : fired) {
        // A callback may destroy this component; the remaining entries are then dropped before any
        // member is touched.
        if (self.get() == nullptr) {
            return;
        }
        // An exception is logged per entry, so one failing callback does not keep the rest from
        // running.
        try {
            if (entry.event != nullptr) {
                _clipEvent.Invoke(*entry.event, *entry.state);
            } else if (entry.state->onEnd) {
                // Called through a copy, because the callback may play this same state again, and
                // Play clears onEnd while it is still running.
                auto callback = entry.state->onEnd;
                callback();
            }
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

void AnimancerComponent::Update() { Evaluate(Time::deltaTime()); }

} // namespace engine
