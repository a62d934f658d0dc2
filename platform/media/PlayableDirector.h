// PlayableDirector: the player of a cutscene timeline, as data. A timeline
// is its length in game seconds and its output tracks, each with the kind of
// object it drives and the object bound to it. Play starts it at time 0; it
// runs on game time and stops by itself at its end (a length of 0 or less,
// or not a number, ends in the next frame). Nothing is drawn: tests read the
// plays, the bindings and the time. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

class PlayableDirector final : public CopyableComponent<PlayableDirector> {
public:
    // What an output track drives.
    enum class BindingType : int { None = 0, CameraBrain = 1, Animator = 2, Audio = 3, Activation = 4 };
    struct Track {
        std::string name;
        BindingType bindingType = BindingType::None;
        Ref<Component> binding;
    };

    // The timeline's length in game seconds, and its output tracks.
    double duration = 0.0;
    std::vector<Track> outputs;

    void SetGenericBinding(std::size_t track, Component* binding);
    void Play();
    void Stop();
    bool playing() const { return _playing; }
    // Game seconds since the last Play, at most the duration.
    double time() const;
    int playCount() const { return _playCount; }
    void Update() override;

private:
    bool _playing = false;
    double _startTime = 0.0;
    int _playCount = 0;
};

} // namespace engine
