// GameSquadSettings, a base of the `Game` configuration group
// (GameManagerData::GameGroup). Main thread only.
#pragma once

#include "abilities/TalentAction.h"
#include "app/records/VelkoLocalizationId.h"
#include "framework/VelkoPair.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Valdrenn {

// Friends and squads.
struct GameSquadSettings {
    // seconds after which the friend list is fetched again
    std::int32_t FriendListDirtyInSeconds = 3600;
    // seconds after which the squad is fetched again
    std::int32_t SquadDirtyInSeconds = 3600;
    // seconds a squad mate's profile is cached
    std::int32_t SquadMemberCacheTimeInSeconds = 3600;
    float SquadSpawnPositionOffset = 1.0f;
    // squad size
    std::int32_t MaxSquadMembers = 0;
    // squad bonus per offline mate with the free pass
    float OfflineBonusPerFreePass = 0.0f;
    // squad bonus per online mate with the free pass
    float OnlineBonusPerFreePass = 5.0f;
    // squad bonus per offline mate with the golden pass
    float OfflineBonusPerGoldenPass = 5.0f;
    // squad bonus per online mate with the golden pass
    float OnlineBonusPerGoldenPass = 10.0f;
    // squad progression perks by stage reached
    std::vector<VelkoCore::VelkoPair<std::int32_t, std::shared_ptr<TalentAction>>> StageSquadPerkBonuses;
    // squad mission dimension rarity by stage reached
    std::vector<VelkoCore::VelkoPair<std::int32_t, Rarities>> StageSquadDimensionRarity;
};
BOOST_DESCRIBE_STRUCT(GameSquadSettings, (), (FriendListDirtyInSeconds, SquadDirtyInSeconds, SquadMemberCacheTimeInSeconds, SquadSpawnPositionOffset, MaxSquadMembers, OfflineBonusPerFreePass, OnlineBonusPerFreePass, OfflineBonusPerGoldenPass, OnlineBonusPerGoldenPass, StageSquadPerkBonuses, StageSquadDimensionRarity))

}  // namespace Valdrenn

// Type tables built once, in app/gamedata/settings/GameSettings.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::GameSquadSettings)
