// engine::VideoPlayer: video playback as state. Prepare starts preparing;
// the clip is prepared after prepareFrames frames (tests may set it, or
// call FinishPreparing). Nothing decodes or draws. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace engine {

class VideoPlayer final : public CopyableComponent<VideoPlayer> {
public:
    std::string clip;
    int prepareFrames = 1;
    bool playOnAwake = true;

    bool isPrepared() const { return _prepared; }
    bool isPlaying() const { return _playing; }
    void Prepare();
    void FinishPreparing() { _prepared = true; }
    void Play() { _playing = true; }
    void Stop() { _playing = false; }

    void Awake() override;
    void Update() override;

private:
    bool _preparing = false;
    bool _prepared = false;
    bool _playing = false;
    int _framesLeft = 0;
};

} // namespace engine
