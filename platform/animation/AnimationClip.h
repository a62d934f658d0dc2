// engine::AnimationClip: what the headless mixer needs of a clip — its name,
// length in seconds, loop flag and timed events. Clips come from asset data
// (templates register them like any other asset); nothing here holds poses.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AnimationEvent {
    float time = 0.0f; // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop, std::vector<AnimationEvent> events = {});

    std::string name;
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
