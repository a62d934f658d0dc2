// The audio reference: an entry of MusicManager::Audios. A record of the
// application core that every subsystem's records carry; it resolves through
// the music manager (its body is in ui/audio/MusicManager.cpp).
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class VelkoAudio;

// An audio entry of MusicManager::Audios by its UniqueId. Unlike the other
// kinds it is an object compared by identity (no key equality, no hash),
// and its key is written as "Id".
class VelkoAudioId {
public:
    std::int32_t Id = 0;

    // False for 0; otherwise true, or with `expensiveCheck` true only when
    // MusicManager's Audios holds an entry with this UniqueId.
    bool IsValid(bool expensiveCheck) const;
    // That entry; none for 0, without a music manager or when absent.
    std::shared_ptr<VelkoAudio> GetAsset() const;
};
BOOST_DESCRIBE_STRUCT(VelkoAudioId, (), (Id))

}  // namespace Valdrenn

// Type tables built once, in app/records/VelkoAudioId.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoAudioId)
