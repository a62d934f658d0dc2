// MusicManager: the music and sound entries of the client. The entry list
// that audio references search and PlayAudio exist so far: until playback
// joins with the audio code, PlayAudio records the ids it was asked to play
// (tests and the client's summary read them). Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// One sound or music entry; UniqueId is the key an audio reference matches.
class VelkoAudio {
public:
    std::int32_t UniqueId = 0;
    std::string Name;
};
BOOST_DESCRIBE_STRUCT(VelkoAudio, (), (UniqueId, Name))

class VelkoAudioId;

class MusicManager final : public VelkoCore::MonoSingleton<MusicManager> {
public:
    // Every entry, in stored order.
    std::vector<std::shared_ptr<VelkoAudio>> Audios;

    // Plays a sound entry by id (recorded; an id of 0 plays nothing).
    static void PlayAudio(const VelkoAudioId& id);
    // The ids played since the last clear, in order.
    static const std::vector<std::int32_t>& PlayedAudio();
    static void ClearPlayedAudio();
};

}  // namespace Valdrenn

// Type tables built once, in MusicManager.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoAudio)
