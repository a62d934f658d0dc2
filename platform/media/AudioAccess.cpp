/*
 * Forwards to AudioSource while callers hold only Component pointers. The dynamic_cast yields null
 * for a null pointer as well as for another component type, so the play helpers do nothing in both
 * cases.
 */
#include "platform/media/AudioAccess.h"

#include "platform/engine/GameObject.h"
#include "platform/media/Audio.h"

namespace engine {

Component* FindAudioSource(const GameObject& object) { return object.GetComponent<AudioSource>(); }

void PlayAudioSource(Component* source)
{
    if (auto* audio = dynamic_cast<AudioSource*>(source)) {
        audio->Play();
    }
}

void PlayOneShotOnSource(Component* source, const std::string& clipId, float length)
{
    if (auto* audio = dynamic_cast<AudioSource*>(source)) {
        audio->PlayOneShot(std::make_shared<AudioClip>(AudioClip{clipId, length}));
    }
}

// Counts main plays and one-shots of all sources since the last ClearLog.
std::size_t RecordedAudioPlays() { return AudioSource::log().size(); }

} // namespace engine

namespace engine {
Component* AddAudioSource(GameObject& object, const std::string& clipId, float length)
{
    auto* source = object.AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>(AudioClip{clipId, length});
    return source;
}
} // namespace engine
