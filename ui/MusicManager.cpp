// The type tables of the records in MusicManager.h.
#include "ui/MusicManager.h"

VALDRENN_RECORD_TABLES(Valdrenn::VelkoAudio)

#include "ui/VelkoAudioId.h"

namespace Valdrenn {

namespace {
std::vector<std::int32_t>& Played()
{
    static std::vector<std::int32_t> played;
    return played;
}
} // namespace

void MusicManager::PlayAudio(const VelkoAudioId& id)
{
    if (id.Id != 0) {
        Played().push_back(id.Id);
    }
}

const std::vector<std::int32_t>& MusicManager::PlayedAudio() { return Played(); }

void MusicManager::ClearPlayedAudio() { Played().clear(); }

} // namespace Valdrenn
