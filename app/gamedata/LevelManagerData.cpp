// The LevelManagerData kind's members, type tables and record bodies (a unit of
// their own: the kind is one of the largest).
#include "app/GameDataGenericImpl.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/GameOverAirdrop.h"

namespace Valdrenn {

VALDRENN_DEFAULT_SPECIAL_MEMBERS(LevelManagerData, LevelManagerData);

void LevelManagerData::OnAllDataLoaded()
{
    GameDataGeneric<LevelManagerData>::OnAllDataLoaded();
    for (auto& [key, region] : RegionData) {
        if (region) {
            region->RegionId = key;
        }
    }
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::LevelManagerData)
VALDRENN_GAME_DATA_KINDS(Valdrenn::LevelManagerData)
