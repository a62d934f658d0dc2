// MusicManager: the music and sound entries of the client. Only the entry
// list that audio references search exists so far; playback joins with the
// audio code. Main thread only.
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

class MusicManager final : public VelkoCore::MonoSingleton<MusicManager> {
public:
    // Every entry, in stored order.
    std::vector<std::shared_ptr<VelkoAudio>> Audios;
};

}  // namespace Valdrenn

// Type tables built once, in MusicManager.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoAudio)
