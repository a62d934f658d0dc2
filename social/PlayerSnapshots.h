// Other players' records as the server answers them: a hero build and the
// public data around it, only ever read. One family of three classes over the
// same fields, JSON keys and getters:
//
//   UserArenaDB        an arena opponent, an arena ranking row, or the
//                      player's own arena record ("v2/user/arena/me");
//                      skin and pet data under "skindata" / "petdata"
//   UserProfileInfoDB  a player profile ("v2/user/profile/info"), with the
//                      pass, play-time and statistics fields
//   UserSquadInfoDB    a squad mate ("v2/user/squad/infoV2/{0}")
//
// The getters prefer the flat fields the server filled in; when those are
// empty they rebuild the value from the embedded saved build
// (DefenderLoadout) and store it in the record, so a later call reads the
// stored value. The record interface does nothing: a snapshot is never
// dirty, its version stays 0 and it is never saved.
//
//   auto opponent = JsonExtensions::DeserializeJson<UserArenaDB>(answer);
//   for (const auto& [slot, item] : opponent.GetEquippedItems()) { ... }
//
// Main thread: the getters write back unlocked, so a record is never read
// from two threads. The JSON reader may fill one on a worker before it is
// handed over.
#pragma once

#include "combat/records/ParagonStat.h"
#include "framework/VelkoPair.h"
#include "items/ItemData.h"
#include "items/records/ItemEnums.h"
#include "playerdata/IRESTRequestData.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "playerdata/records/UserSkinData.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"
#include "webapi/Dto/IDatabaseObject.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// The fields and getters the three snapshot classes share.
class PlayerSnapshot : public IRESTRequestData, public HalvaneWebAPIShared::Dto::IDatabaseObject {
public:
    using SpentList = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>;
    using ItemMap = std::map<ItemTypes, std::optional<ItemData>>;
    using PlainItemMap = std::map<ItemTypes, ItemData>;
    using ParagonMap = std::map<ParagonStatsTypes, std::int32_t>;
    using IdList = std::optional<std::vector<std::int32_t>>;

    std::int32_t Id = 0;                                  // "id", the record's key
    std::int32_t UserId = 0;                              // "user_id"
    std::int32_t Rating = 0;                              // "rating"
    std::int32_t Rank = 0;                                // "place"
    std::int32_t ItemLength = 0;                          // "item_len"
    std::int32_t LoadoutLength = 0;                       // "loadout_len"
    std::optional<std::string> Name;                      // "name"
    std::optional<ItemMap> EquippedItems;                 // "items"; keys by name or number
    std::optional<std::vector<ItemData>> AllItems;        // "all_items"
    std::optional<CharacterLoadoutData> DefenderLoadout;  // "defender_loadout"
    std::int32_t SelectedSkin = 0;                        // "skin"
    std::int32_t SelectedPet = 0;                         // "pet"
    std::optional<UserSkinData> SelectedSkinData;         // "skin_data" ("skindata" in the arena)
    std::optional<UserPetData> SelectedPetData;           // "pet_data" ("petdata" in the arena)
    std::int32_t SelectedSkinVariant = 0;                 // "skinvar"
    std::optional<std::vector<std::string>> SelectedSkills;  // "skills"
    IdList SelectedActiveSkills;                          // "ac"
    IdList SelectedPassiveSkills;                         // "pa"
    IdList SelectedActiveRunes;                           // "aru"
    IdList SelectedPassiveRunes;                          // "pru"
    std::optional<SpentList> OldTalents;                  // "talents"
    std::optional<SpentList> Utilities;                   // "utils"
    bool IsNewUser = false;                               // "newUser"
    engine::DateTime SeasonEndTime;                       // "seasonEndTime"
    engine::DateTime UpdatedAt;                           // "updated_at"
    engine::DateTime LastRequestTime;                     // not serialised; set by Cache
    std::int32_t Level = 0;                               // "lvl"
    std::int32_t ParagonLevel = 0;                        // "plvl"
    std::optional<ParagonMap> ParagonAttributes;          // "pattri"; keys by name or number

    // The stored map without its absent items when it has an entry (the
    // record unchanged); else, without a build, the stored map itself (may
    // be none); else the build's slots matched by instance id against
    // AllItems (first match; unmatched slots left out), stored and returned.
    std::optional<ItemMap> GetEquippedItems();
    // With a build: its paragon points, stored into the record (also when
    // they are none). Without one: the stored map.
    std::optional<ParagonMap> GetParagonAttributes();
    // The stored list when it has an entry; else, with a build, the build's
    // list stored and returned (also when none); else the stored list.
    IdList GetActiveSkills();
    IdList GetPassiveSkills();
    IdList GetActiveRunes();
    IdList GetPassiveRunes();
    std::optional<SpentList> GetUtils();
    // The build's choice when it has one, else the stored index.
    std::int32_t GetSelectedSkin() const;
    std::int32_t GetSelectedPet() const;
    // The stored records; never taken from the build.
    const std::optional<UserSkinData>& GetSelectedSkinData() const { return SelectedSkinData; }
    const std::optional<UserPetData>& GetSelectedPetData() const { return SelectedPetData; }

    // The equipped items with the absent ones left out, as plain values.
    PlainItemMap GetPresentEquippedItems();

    // After each read: another player's items keep their levels within the
    // game's (ItemData::ClampForeignLevels), so no rule overflows on them.
    void OnDeserializedMethod();

    // ---- the record interface: a snapshot is read, never saved ----
    // The device's current local time, not UpdatedAt.
    engine::DateTime GetUpdatedAt() const override;
    std::int32_t GetVersion() const override { return 0; }
    void SetVersion(std::int32_t) override {}
    void Commit(CommitState, DeepCloneType) override {}
    // The whole record as compact JSON, absent members left out; both
    // arguments are ignored.
    std::string GetJson(bool differenceOnly, DeepCloneType deepCloneType) override;
    bool PostsWholeContent() const override { return true; }
    std::function<SaveJson()> JsonJob(bool differenceOnly, DeepCloneType deepCloneType) override;
    bool HasCachedContent() const override { return true; }
    // LastRequestTime = the device's current UTC time.
    void Cache() override;
    bool Validate() const override { return true; }
    std::optional<std::string> ContentText() const override;
    void SetDirty(bool) override {}
    bool GetDirty() const override { return false; }
    void Reset() override {}
    void AllDataLoaded() override {}

protected:
    // The concrete class's JSON (its own key spellings).
    virtual std::string WriteJson() const;
};
BOOST_DESCRIBE_STRUCT(PlayerSnapshot, (), (Id, UserId, Rating, Rank, ItemLength, LoadoutLength, Name, EquippedItems,
    AllItems, DefenderLoadout, SelectedSkin, SelectedPet, SelectedSkinData, SelectedPetData, SelectedSkinVariant,
    SelectedSkills, SelectedActiveSkills, SelectedPassiveSkills, SelectedActiveRunes, SelectedPassiveRunes, OldTalents,
    Utilities, IsNewUser, SeasonEndTime, UpdatedAt, LastRequestTime, Level, ParagonLevel, ParagonAttributes))
void DescribeMarks(engine::serializer::Marks<PlayerSnapshot>& m);

// An arena opponent, ranking row or the player's own arena record. Server
// table "user_arena", keyed by Id. Starts with an empty item map and list.
class UserArenaDB final : public PlayerSnapshot {
public:
    static constexpr const char* TableName = "user_arena";

    UserArenaDB();

protected:
    std::string WriteJson() const override;
};
BOOST_DESCRIBE_STRUCT(UserArenaDB, (PlayerSnapshot), ())
void DescribeMarks(engine::serializer::Marks<UserArenaDB>& m);

// A player profile.
class UserProfileInfoDB final : public PlayerSnapshot {
public:
    std::int32_t SlayerPassSeason = 0;                    // "sps"
    bool SlayerPassUnlocked = false;                      // "spu"
    std::optional<bool> SlayerPassUnlockedAnyTime;        // "spu_a"
    std::int32_t SlayerPassProgression = 0;               // "spp"
    float TimePlayed = 0.0f;                              // "time", seconds
    std::int32_t StatsTotalBountyResigned = 0;            // "st_br"
    std::int32_t StatsTotalIIntroBountyCompleted = 0;     // "st_ibc"
    std::int32_t StatsTotalBountyCompleted = 0;           // "st_bc"
    std::int32_t StatsTotalZombieKilled = 0;              // "st_zk"
    float StatsTotalDamageDealt = 0.0f;                   // "st_dd"
    float StatsTotalDamageTaken = 0.0f;                   // "st_dt"
    float StatsTotalCombatTime = 0.0f;                    // "st_ct", seconds
    std::int32_t StatsTotalShotsFired = 0;                // "st_sf"
    std::int32_t CurrentStageLevel = 0;                   // "csl"; -1 for none
    std::int32_t HighestDimensionLevel = 0;               // "hdl"; -1 for none
    std::int32_t LastArenaRank = 0;                       // "lar"; -1 for none
    std::int32_t SquadRank = 0;                           // "sr"; -1 for none

protected:
    std::string WriteJson() const override;
};
BOOST_DESCRIBE_STRUCT(UserProfileInfoDB, (PlayerSnapshot), (SlayerPassSeason, SlayerPassUnlocked,
    SlayerPassUnlockedAnyTime, SlayerPassProgression, TimePlayed, StatsTotalBountyResigned,
    StatsTotalIIntroBountyCompleted, StatsTotalBountyCompleted, StatsTotalZombieKilled, StatsTotalDamageDealt,
    StatsTotalDamageTaken, StatsTotalCombatTime, StatsTotalShotsFired, CurrentStageLevel, HighestDimensionLevel,
    LastArenaRank, SquadRank))
void DescribeMarks(engine::serializer::Marks<UserProfileInfoDB>& m);

// A squad mate.
class UserSquadInfoDB final : public PlayerSnapshot {
protected:
    std::string WriteJson() const override;
};
BOOST_DESCRIBE_STRUCT(UserSquadInfoDB, (PlayerSnapshot), ())

}  // namespace Valdrenn

// Type tables built once, in PlayerSnapshots.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::PlayerSnapshot, Valdrenn::UserArenaDB, Valdrenn::UserProfileInfoDB,
    Valdrenn::UserSquadInfoDB)
