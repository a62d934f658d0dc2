/*
 * Brings a loaded user record into the shape the game expects, in two passes. GetData parses the
 * stored text when the base class has nothing to give and runs ApplyLoadRules, which fills absent
 * members, caps levels and converts old formats. AllDataLoaded then works on the cached record for
 * what depends on quest data and hooks: active skills, pass season, bounty slots, skins and pets.
 * Both passes change the record in place and save it only when it differs from the original, so a
 * record that needs no change causes no save here.
 */
#include "playerdata/UserDataDB.h"

#include "framework/Logger.h"
#include "framework/Seam.h"
#include "framework/VelkoTime.h"
#include "playerdata/LiveGameGroup.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace Valdrenn {

namespace {

std::int64_t ServerNowTicks()
{
    return ::VelkoTime::CurrentServerTime().ToUniversalTime().Ticks();
}

template <class E>
void EnsureList(std::optional<std::vector<E>>& list)
{
    if (!list) {
        list.emplace();
    }
}

// JSON null counts as absent. The caller passes the empty form because most of these members are
// lists while ParagonAttributes is an object; a present value of another shape is kept.
void EnsureJson(std::optional<engine::serializer::Json>& value, engine::serializer::Json empty)
{
    if (!value || value->is_null()) {
        value = std::move(empty);
    }
}

// Present: padded with 0 to at least four entries; absent: four 0 entries.
void PadSlots(std::optional<std::vector<std::int32_t>>& slots)
{
    if (!slots) {
        slots.emplace(4, 0);
    } else if (slots->size() < 4) {
        // {7, 9} becomes {7, 9, 0, 0}; a list longer than four is not cut.
        slots->resize(4, 0);
    }
}

// Sum clamped to the 32-bit range: stored counts come from outside and may sit
// at either end of it.
void ResetPassOf(UserDataSaveData& record, std::int32_t season)
{
    PlayerSaveData::FillSlayerPassReset(record, season, false);
}

std::int32_t ClampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    // Both operands are widened before the addition, since a 32-bit sum could overflow, which is
    // undefined: 2147483000 + 1000 gives 2147483647.
    return ClampToInt32(std::int64_t{a} + std::int64_t{b});
}

}  // namespace

// Runs on parsed and on brand-new records alike, so each rule must cope with absent members. The
// order matters: levels are converted before the paragon cap, and the lists of owned skins and
// pets are filled in before their records are matched.
void UserDataDB::ApplyLoadRules(UserDataSaveData& r)
{
    using Json = engine::serializer::Json;
    const GameManagerData::GameGroup& game = LiveGameGroup();
    if (r.CurrentStageLevel == 0) {
        r.CurrentStageLevel = 1;
    }
    if (r.HighestItemLevel == 0) {
        r.HighestItemLevel = 1;
    }
    if (r.Level == 0) {
        r.Level = 1;
    }
    // Levels above the cap turn into paragon levels once: with a MaxLevel of 100, level 130
    // becomes level 100 and paragon level 30. Once the flag is set, a later excess is cut without
    // overwriting ParagonLevel.
    if (r.Level > game.MaxLevel) {
        const std::int32_t oldLevel = r.Level;
        r.Level = game.MaxLevel;
        if (!r.ParagonLevelConverted) {
            r.ParagonLevelConverted = true;
            r.ParagonLevel = ClampToInt32(std::int64_t{oldLevel} - std::int64_t{game.MaxLevel});
        }
        r.Xp = 0;
    }
    // The flag and the zeroed counts keep a second load from adding the same blueprints again. The
    // counts are copied first because the log line needs them after the members are cleared.
    if (!r.BlueprintConverted) {
        const std::int32_t common = r.UnknownBlueprint;
        const std::int32_t ancient = r.AncientBlueprint;
        const std::int32_t masterwork = r.MasterworkBlueprint;
        const std::int32_t picker = r.MasterworkPickerBlueprint;
        r.CommonKey = SaturatingAdd(r.CommonKey, common);
        r.AncientKey = SaturatingAdd(r.AncientKey, ancient);
        r.MasterworkKey = SaturatingAdd(r.MasterworkKey, masterwork);
        r.MasterworkPickerKey = SaturatingAdd(r.MasterworkPickerKey, picker);
        r.UnknownBlueprint = r.AncientBlueprint = r.MasterworkBlueprint = r.MasterworkPickerBlueprint = 0;
        r.BlueprintConverted = true;
        VelkoCore::Logger::Core().Log(fmt::format(
            "Converted blueprints to keys: (Common: {}, Ancient: {}, Masterwork: {}, MasterworkPicker: {})", common,
            ancient, masterwork, picker));
    }
    // Comes after the conversion above, which can itself give more than the maximum: 30 converted
    // levels under a MaxParagonLevel of 20 end as 20.
    if (r.ParagonLevel > game.MaxParagonLevel) {
        r.Xp = 0;
        r.ParagonLevel = game.MaxParagonLevel;
    }
    EnsureJson(r.ParagonAttributes, Json::object());
    // With both levels at their caps there is no next level to earn, so Xp is held at 0.
    if (r.Level == game.MaxLevel && r.ParagonLevel == game.MaxParagonLevel) {
        r.Xp = 0;
    }
    EnsureList(r.LimitedShopPurchases);
    if (!r.AnalyticsSession) {
        r.AnalyticsSession.emplace();
    }
    EnsureList(r.CompletedQuests);
    EnsureJson(r.ShopPurchasesCooldowns, Json::array());
    PadSlots(r.SelectedPassiveSkills);
    PadSlots(r.SelectedActiveRunes);
    PadSlots(r.SelectedPassiveRunes);
    EnsureList(r.UnlockedActiveSkills);
    EnsureList(r.UnlockedPassiveSkills);
    EnsureList(r.UnlockedRunes);
    if (!r.PurchasedSkins) {
        r.PurchasedSkins = std::vector<std::int32_t>{0};
    }
    if (!r.UserSkinDatas) {
        r.UserSkinDatas = std::vector<UserSkinData>{{0, 0, 0, UnitAttributeType::Neutral, 0}};
    }
    {
        // Ids that already have a record, so each owned skin costs one look-up.
        auto& skins = *r.UserSkinDatas;
        std::unordered_set<std::int32_t> known;
        known.reserve(skins.size() + r.PurchasedSkins->size());
        for (const UserSkinData& s : skins) {
            known.insert(s.SkinId);
        }
        for (const std::int32_t skinId : *r.PurchasedSkins) {
            // insert reports false for a known id, which covers both stored records and repeats in
            // the purchase list: owned 0, 5, 5 with a record for 0 adds one record for 5.
            if (known.insert(skinId).second) {
                skins.push_back({skinId, 1, 0, UnitAttributeType::Neutral, 0});
            }
        }
    }
    // This mends stored records; the ones added above already carry Neutral. Pets get no such
    // pass, and their added records start with None.
    for (UserSkinData& skin : *r.UserSkinDatas) {
        if (skin.SelectedAttribute == UnitAttributeType::None) {
            skin.SelectedAttribute = UnitAttributeType::Neutral;
        }
    }
    if (!r.PurchasedPets) {
        r.PurchasedPets = std::vector<std::int32_t>{0};
    }
    if (!r.UserPetDatas) {
        r.UserPetDatas = std::vector<UserPetData>{UserPetData{}};
    }
    {
        auto& pets = *r.UserPetDatas;
        std::unordered_set<std::int32_t> known;
        known.reserve(pets.size() + r.PurchasedPets->size());
        for (const UserPetData& p : pets) {
            known.insert(p.PetId);
        }
        for (const std::int32_t petId : *r.PurchasedPets) {
            if (known.insert(petId).second) {
                pets.push_back({petId, 1, 0, UnitAttributeType::None, 0});
            }
        }
    }
    EnsureList(r.CompletedTutorials);
    EnsureList(r.ArenaClaimedEntries);
    if (!r.RegionUnlockIds) {
        r.RegionUnlockIds = std::vector<std::int32_t>{1};
    }
    EnsureList(r.Artifacts);
    if (r.GameNotifications) {
        // Keeps the first of each id in stored order: a, b, a becomes a, b. The set takes its own
        // copy, so the string can be moved into the new list afterwards.
        std::set<std::string> seen;
        std::vector<std::string> unique;
        for (std::string& id : *r.GameNotifications) {
            if (seen.insert(id).second) {
                unique.push_back(std::move(id));
            }
        }
        r.GameNotifications = std::move(unique);
    } else {
        r.GameNotifications = std::vector<std::string>{"ss1", "ps1"};
    }
    EnsureList(r.CompletedIntroBountyIds);
    // Both at 0 marks an account that has not had its starting tickets. A player who has merely
    // used them up still has a claim time, so the starting amount is not granted again; the arena
    // tickets follow the same rule.
    if (r.EventTicket == 0 && r.EventTimeLastClaimTicks == 0) {
        r.EventTimeLastClaimTicks = ServerNowTicks();
        r.EventTicket = game.NewAccountStartEventTicket;
    }
    if (r.ArenaTicket == 0 && r.ArenaTimeLastClaimTicks == 0) {
        r.ArenaTimeLastClaimTicks = ServerNowTicks();
        r.ArenaTicket = game.NewAccountStartArenaTicket;
    }
    // 0 stands for no claim yet; counting then starts from this load.
    if (r.AfkRewardsLastClaimTicks == 0) {
        r.AfkRewardsLastClaimTicks = ServerNowTicks();
    }
    if (r.BonusRewardLastClaimTicks == 0) {
        r.BonusRewardLastClaimTicks = ServerNowTicks();
    }
    EnsureJson(r.StageCleared, Json::array());
    EnsureJson(r.SubscriptionCards, Json::array());
    EnsureList(r.MTTests);
    EnsureJson(r.ShopProductIndexStorage, Json::array());
    // Tested for absence, not for 0, because 0 receipts is a valid count. It is taken once and
    // then kept; without the hook it stays absent and a later load can still fill it.
    if (!r.BonusRewardsReceiptCountBeforeSlayerPass) {
        if (const auto& receipts = PlayerDataHooks::Current().ReceiptCount) {
            r.BonusRewardsReceiptCountBeforeSlayerPass = receipts();
        } else {
            VelkoCore::SeamNotBuilt("PlayerDataHooks::ReceiptCount", "online services (sign-in's user record)");
        }
    }
    EnsureJson(r.Adlimits, Json::array());
    if (r.PlayerExperienceBoosts) {
        // One time for the whole list, so every boost is measured against the same moment; a boost
        // ending exactly now is removed.
        const std::int64_t now = ServerNowTicks();
        auto& boosts = *r.PlayerExperienceBoosts;
        const auto before = boosts.size();
        std::erase_if(boosts, [now](const XPBoostPlayerData& boost) { return boost.XpBoostEndTicks <= now; });
        if (const auto removed = before - boosts.size(); removed > 0) {
            VelkoCore::Logger::Core().Log(fmt::format("Removed {} expired boosts!", removed));
        }
    } else {
        r.PlayerExperienceBoosts.emplace();
    }
}

// Gives a non-null record unless something throws: the base class's own, one parsed from Data, or
// a new one if there is no data or parsing gives null. The last two get the load rules before the
// caller sees them.
std::shared_ptr<UserDataSaveData> UserDataDB::GetData(bool fromCache)
{
    if (std::shared_ptr<UserDataSaveData> cached = VelkoDatabaseObject::GetData(fromCache)) {
        return cached;
    }
    std::shared_ptr<UserDataSaveData> record = Data ? Parse(*Data) : nullptr;
    if (!record) {
        record = std::make_shared<UserDataSaveData>();
    }
    ApplyLoadRules(*record);
    if (DiffersFromOriginal(*record)) {
        SaveData(record);
    }
    return record;
}

void UserDataDB::AllDataLoaded()
{
    // A table whose load failed holds no record: nothing is parsed again.
    if (!Cached) {
        return;
    }
    const PlayerDataHooks& hooks = PlayerDataHooks::Current();
    // Keeps the record alive for the whole method, even if Cached were replaced during one of the
    // calls below.
    const std::shared_ptr<UserDataSaveData> record = Cached;
    if (record->SelectedActiveSkills) {
        PadSlots(record->SelectedActiveSkills);
    } else if (record->SelectedOldSkills) {
        // The old format stored talent names: their abilities, locked ones as
        // empty slots.
        std::vector<std::int32_t> ids;
        if (hooks.OldSkillAbilities) {
            ids = hooks.OldSkillAbilities(*record->SelectedOldSkills, *record, true);
        } else {
            VelkoCore::SeamNotBuilt("PlayerDataHooks::OldSkillAbilities", "the hero screens (the skill tree)");
        }
        record->SelectedActiveSkills = std::move(ids);
        // The hook may give fewer than four ids, and without it there are none, so the missing
        // slots are filled with 0.
        PadSlots(record->SelectedActiveSkills);
        // emplace discards the rune slots that ApplyLoadRules has kept or padded: after a skill
        // conversion each rune slot starts empty.
        record->SelectedActiveRunes.emplace(4, 0);
        record->SelectedPassiveRunes.emplace(4, 0);
    } else {
        // No selection at all: empty slots, and the class picker shows.
        record->SelectedActiveSkills.emplace(4, 0);
        record->SelectedActiveRunes.emplace(4, 0);
        record->SelectedPassiveRunes.emplace(4, 0);
        record->RequireAutoSetTalent = true;
    }
    EnsureList(record->SlayerPassCollectedFreeRewards);
    EnsureList(record->SlayerPassCollectedGoldRewards);
    // The pass follows the calendar: a new active season restarts it
    // (locked), no active season ends a stored one.
    {
        // With season 3 stored, an active season 4 resets the pass to 4, and no active season
        // resets it to 0. A matching season, or 0 stored with none active, resets nothing, so
        // progress survives ordinary loads.
        const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
        if (season && season->Season != record->SlayerPassSeason) {
            ResetPassOf(*record, season->Season);
        } else if (!season && record->SlayerPassSeason != 0) {
            ResetPassOf(*record, 0);
        }
    }
    // The number of slots comes from the quest data; without it the stored bounties are left
    // alone.
    if (GameDataManager* design = GameDataManager::RuntimeInstance(); design && design->QuestManager()) {
        using Json = engine::serializer::Json;
        if (!record->BountyDatas || record->BountyDatas->is_null()) {
            record->BountyDatas = Json::array();
        }
        if (record->BountyDatas->is_array()) {
            Json& list = *record->BountyDatas;
            // Raised to 0 before the cast: -1 as std::size_t would be a huge number, and the loop
            // below would keep adding slots.
            const auto wanted = static_cast<std::size_t>(std::max(0, design->QuestManager()->BountySlots));
            // At most one of the two loops does anything. With 3 wanted, a list of 1 gains two
            // empty slots, while a list of 5 loses its last two.
            while (list.size() < wanted) {
                list.push_back(engine::serializer::ToJson(BountyData::None()));
            }
            while (list.size() > wanted) {
                list.erase(list.size() - 1);
            }
            for (const Json& slot : list) {
                quest_entries::DecodeSlot(slot, true);
            }
        } else {
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[Bounty] user \"bdata\": {} is not a list; left as stored", record->BountyDatas->dump()));
        }
    }
    // Runs after the season check, so it sees the pass as it stands now. The flag is raised here
    // but not lowered when the pass is locked.
    if (record->SlayerPassUnlocked) {
        record->SlayerPassUnlockedAnyTime = true;
    }
    if (hooks.ConvertSkin && record->UserSkinDatas) {
        for (UserSkinData& skin : *record->UserSkinDatas) {
            hooks.ConvertSkin(*record, skin);
        }
    }
    if (hooks.ConvertPet && record->UserPetDatas) {
        for (UserPetData& pet : *record->UserPetDatas) {
            hooks.ConvertPet(*record, pet);
        }
    }
    // Comes after the skin and pet conversions, so the hook gets the converted record.
    if (hooks.CalculateAverageItemLevel) {
        hooks.CalculateAverageItemLevel(*record);
    }
    // Comes last, so one save covers the changes above; without an original there is nothing to
    // compare with and no save is made.
    if (OriginalSaveDataObject && DiffersFromOriginal(*record)) {
        SaveData(record);
    }
}

}  // namespace Valdrenn
