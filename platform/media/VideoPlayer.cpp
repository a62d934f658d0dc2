/*
 * Preparation is a frame countdown run by Update, while playing is a separate flag that Play sets
 * without waiting for it.
 */
#include "platform/media/VideoPlayer.h"

namespace engine {

void VideoPlayer::Awake()
{
    if (playOnAwake) {
        Prepare();
        Play();
    }
}

void VideoPlayer::Prepare()
{
    if (_prepared || _preparing) {
        return;
    }
    _preparing = true;
    _framesLeft = prepareFrames;
}

void VideoPlayer::Update()
{
    // Decrements before testing, so a prepareFrames of 0 takes one Update, as 1 does.
    if (_preparing && !_prepared && --_framesLeft <= 0) {
        _prepared = true;
        _preparing = false;
    }
}

} // namespace engine
