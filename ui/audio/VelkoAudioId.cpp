/*
 * Resolves an audio id to its sound entry by searching the music manager's list in order. The
 * first match wins; id 0, no manager or no match gives null.
 */
#include "ui/audio/VelkoAudioId.h"

#include "ui/audio/MusicManager.h"

namespace Valdrenn {

bool VelkoAudioId::IsValid(bool expensiveCheck) const {
    if (Id == 0) return false;
    return !expensiveCheck || GetAsset() != nullptr;
}

std::shared_ptr<VelkoAudio> VelkoAudioId::GetAsset() const {
    if (Id == 0) return nullptr;
    MusicManager* music = MusicManager::Instance();
    if (!music) return nullptr;
    for (const auto& audio : music->Audios)
        if (audio && audio->UniqueId == Id) return audio;
    return nullptr;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::VelkoAudioId)
