// Sound playback for code that also sees the asset catalog's AudioClip
// asset: platform/media/Audio.h declares another engine::AudioClip (the
// recorder's clip description), so the two headers cannot meet in one
// translation unit. These helpers reach an AudioSource through its base
// Component without Audio.h. Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "platform/engine/Fwd.h"

namespace engine {

// The object's AudioSource as a component, or null.
Component* FindAudioSource(const GameObject& object);
// AudioSource::Play on `source` (nothing when it is not an AudioSource).
void PlayAudioSource(Component* source);
// A one-shot of a clip described by id and length.
void PlayOneShotOnSource(Component* source, const std::string& clipId, float length);
// How many plays the recorder's log holds (AudioSource::log()).
std::size_t RecordedAudioPlays();

} // namespace engine

namespace engine {
// Adds an AudioSource to `object` whose clip is described by id and length.
Component* AddAudioSource(GameObject& object, const std::string& clipId, float length);
} // namespace engine
