// engine::AnimationClip: what the headless mixer needs of a clip — its name,
// length in seconds, loop flag and timed events. A clip is an asset: the
// catalog makes and registers it with Asset::Create<AnimationClip>(name, ...),
// so engine::Ref<AnimationClip> reads as none once it is gone; clips made
// directly (std::make_shared in tests) are simply unregistered. Nothing here
// holds poses. Main thread only, as for every asset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/Asset.h"

namespace engine {

struct AnimationEvent {
    float time = 0.0f; // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

class AnimationClip : public Asset {
public:
    AnimationClip() = default;
    // The name is the asset's name (Object::name()).
    AnimationClip(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {});
    AnimationClip(const AnimationClip&) = default;

    // Not finite or below 0 reads as 0.
    float length() const { return _length; }
    bool isLooping = false;
    // Sorted by time; events outside [0, length] are dropped (with a warning).
    const std::vector<AnimationEvent>& events() const { return _events; }
    void AddEvent(AnimationEvent event);

private:
    float _length = 0.0f;
    std::vector<AnimationEvent> _events;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace engine
