// Gold find, magic find, the squad bonuses, the highest average item level
// and the gear level.
#include "playerdata/PlayerSaveData.h"

#include "abilities/records/AbilityIds.h"
#include "framework/Seam.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "items/CraftManager.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/talents/UtilityTalents.h"
#include "app/GameManager.h"
#include "items/Artifact.h"
#include "items/records/ItemContentIds.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/UserDataDB.h"
#include "webapi/Dto/Squad.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace Valdrenn {

namespace {

// The talent's value of the stat kind at one point, when it is a stat talent.
float StatTalentValue(const TalentAction* talent, StatsBoostTypes kind)
{
    // A null talent is fine here, because dynamic_cast of a null pointer gives null and the result
    // is then 0. FindOf relies on this for passives that fail their cast and for a missing pet
    // passive.
    const auto* stats = dynamic_cast<const IUnitStatsTalent*>(talent);
    return stats != nullptr ? stats->SumUnitStatValue(kind) : 0.0f;
}

// The item's stat-boost perks of the kind, each at its own slot's roll.
float PerkStatsBoost(ItemData& item, StatsBoostTypes kind)
{
    float sum = 0.0f;
    for (const auto& action : item.GetItemPerkAs<StatsBoostItemPerkAction>()) {
        // A perk without an entry for the kind adds nothing. The stored roll is held to 0..1
        // first, so a roll of 1.3 is valued as 1.0 and one of -0.2 as 0.0.
        if (const auto entry = action->StatsBoostDict.find(kind); entry != action->StatsBoostDict.end()) {
            sum += action->GetValue(entry->second, std::clamp(action->RollValue, 0.0f, 1.0f));
        }
    }
    return sum;
}

// The values of the player's owned utility talents of kind T (points read
// afresh), each for its own value record.
template <class T>
float UtilityFind(TalentValueData T::*record)
{
    float sum = 0.0f;
    const TalentAction reader;  // no build: the player's own spent points
    for (const std::shared_ptr<T>& talent : reader.GetAllUserUtility<T>()) {
        talent->ClearCache();
        // The value record is reached through a pointer to member, and T is deduced from it, so
        // the same template serves GoldFind and Lucky. Clearing the cache has to come before this
        // read, or a value worked out for earlier points could be returned.
        sum += talent->GetValue((*talent).*record, 0);
    }
    return sum;
}

// The stat boost of the item's artifact effect for the kind (no unit).
float ArtifactFind(const ItemData& item, StatsBoostTypes kind)
{
    // A link id of 0 means the item carries no artifact.
    if (item.ArtifactLinkId == 0) return 0.0f;
    const std::shared_ptr<Artifact> artifact = VelkoArtifactId(item.ArtifactLinkId).GetData();
    if (!artifact || !artifact->ArtifactEffect) return 0.0f;
    // The effect is cloned because the item and the artifact are attached to it below; doing that
    // on the artifact's own effect would leave one item's link behind for the next reader. Both
    // are attached before the stat is summed, so an effect that consults them finds them set.
    const std::shared_ptr<TalentAction> copy = artifact->ArtifactEffect->Clone(engine::Ref<Unit>(), std::make_shared<CharacterData>(), std::nullopt);
    if (auto* linked = dynamic_cast<IArtifactTalentAction*>(copy.get())) {
        linked->SetSourceItem(std::make_shared<ItemData>(item));
        linked->SetLinkedArtifact(artifact);
    }
    const auto* stats = dynamic_cast<const IUnitStatsTalent*>(copy.get());
    return stats != nullptr ? stats->SumUnitStatValue(kind) : 0.0f;
}

bool Contains(const std::vector<std::string>& names, const std::optional<std::string>& name)
{
    // A missing name matches nobody, so a member without a name is rated as offline.
    return name && std::find(names.begin(), names.end(), *name) != names.end();
}

}  // namespace

// Pairs each worn item with its blueprint's effect. Null means the player's own equipment, while
// an empty map means nothing is worn. Without loaded data the result is empty even for a passed
// map.
std::vector<std::pair<ItemData, std::shared_ptr<ItemEffectAction>>> PlayerSaveData::EquippedItemEffects(
    const EquippedMap* equippedItems) const
{
    std::vector<std::pair<ItemData, std::shared_ptr<ItemEffectAction>>> effects;
    if (!_dataLoaded) {
        return effects;
    }
    EquippedMap own;
    if (equippedItems == nullptr) {
        const std::shared_ptr<InventoryDB> db = _inventory.CurrentData();
        const std::shared_ptr<InventorySaveData> record = db ? db->GetData(true) : nullptr;
        if (!record || !record->EquippedItems) {
            return effects;
        }
        // The local copy only has to last until the return, since the result holds ItemData copies
        // and shared effects and never points into the map.
        own = *record->EquippedItems;
        equippedItems = &own;
    }
    for (const auto& [slot, item] : *equippedItems) {
        if (!item) {
            continue;
        }
        // An item whose blueprint has no effect is left out, so the result can be shorter than the
        // equipped set.
        if (std::shared_ptr<ItemEffectAction> effect = CraftManager::GetBlueprintItemEffect(item->BlueprintLinkId)) {
            effects.emplace_back(*item, std::move(effect));
        }
    }
    return effects;
}

// Sums every source of the kind by plain addition. Kinds other than gold and magic find still get
// perks, artifacts, the dimension boost and passives, but no utility talents or blueprint effects.
float PlayerSaveData::FindOf(StatsBoostTypes kind, const EquippedMap* equippedItems) const
{
    float total = 0.0f;
    // The equipped items' perks (a previewed set when given).
    EquippedMap own;
    if (equippedItems == nullptr) {
        if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
            if (const std::shared_ptr<InventorySaveData> record = db->GetData(true); record && record->EquippedItems) {
                own = *record->EquippedItems;
            }
        }
        // Set outside the two checks above, so that a missing inventory or record leaves an empty
        // map to loop over and not a null pointer.
        equippedItems = &own;
    }
    for (const auto& [slot, item] : *equippedItems) {
        if (item) {
            // The perk helper takes a mutable item and the map is const, so it works on a copy.
            ItemData copy = *item;
            total += PerkStatsBoost(copy, kind);
            total += ArtifactFind(*item, kind);
        }
    }
    // The owned utility talents of the kind, then the equipped items'
    // blueprint effects of the kind, each at its item's effect roll.
    if (kind == StatsBoostTypes::GoldFind) {
        total += UtilityFind(&GoldFindTalentAction::GoldFind);
        // The pointer is never null by now, so the blueprint effects are read from the same set as
        // the perks and artifacts above, previewed or own.
        for (const auto& [item, effect] : GetItemEffects<GoldFindBattleItemEffect>(equippedItems)) {
            total += effect->GetValue(effect->GoldFind, item.ItemEffectRollFactor);
        }
    } else if (kind == StatsBoostTypes::MagicFind) {
        total += UtilityFind(&LuckyTalentAction::Lucky);
        for (const auto& [item, effect] : GetItemEffects<MagicFindBattleItemEffect>(equippedItems)) {
            total += effect->GetValue(effect->MagicFind, item.ItemEffectRollFactor);
        }
    }
    // The battle hero's dimension boosts.
    if (const auto& dimension = PlayerRulesHooks::Current().HeroDimensionBoost) {
        total += dimension(kind);
    } else {
        VelkoCore::SeamNotBuilt("PlayerRulesHooks::HeroDimensionBoost", "the battle flow (the battle hero)");
    }
    // The player's own passives, skin and pet, also for a previewed set.
    if (const std::shared_ptr<UserDataSaveData> user = UserRecord()) {
        if (user->SelectedPassiveSkills) {
            for (const std::int32_t id : *user->SelectedPassiveSkills) {
                // An id that resolves to no passive is skipped. The interface is then cast across
                // to TalentAction, and a passive that is not one counts as 0.
                if (const std::shared_ptr<IPassiveTalentAction> passive = VelkoPassiveAbilityId(id).GetData()) {
                    total += StatTalentValue(dynamic_cast<const TalentAction*>(passive.get()), kind);
                }
            }
        }
        for (const std::shared_ptr<TalentAction>& passive : SelectedSkinPassives()) {
            total += StatTalentValue(passive.get(), kind);
        }
        total += StatTalentValue(SelectedPetsPassive().get(), kind);
    }
    return total;
}

float PlayerSaveData::GetGoldFind(const EquippedMap* equippedItems) const
{
    return FindOf(StatsBoostTypes::GoldFind, equippedItems);
}

float PlayerSaveData::GetMagicFind(const EquippedMap* equippedItems) const
{
    // The squad bonus is counted in percent points and the rest in fractions, hence the division:
    // 0.20 from items and talents with a squad bonus of 15 gives 0.20 + 0.15 = 0.35.
    return FindOf(StatsBoostTypes::MagicFind, equippedItems) + GetTotalSquadBonus() / 100.0f;
}

std::vector<std::shared_ptr<TalentAction>> PlayerSaveData::GetSquadProgressionBonus() const
{
    std::vector<std::shared_ptr<TalentAction>> talents;
    if (!UserSquadData || !UserSquadData->squad_info || !UserSquadData->squad_info->squad_data) {
        return talents;
    }
    const std::int32_t progression = UserSquadData->squad_info->squad_data->Progression;
    for (const auto& [required, talent] : LiveGameGroup().StageSquadPerkBonuses) {
        // Every threshold reached counts, not just the highest: with thresholds 1, 5 and 10 and a
        // progression of 5, the talents of 1 and 5 are returned. Entries without a talent are
        // passed over.
        if (talent && required <= progression) {
            talents.push_back(talent);
        }
    }
    return talents;
}

// Returns percent points, not a fraction; GetMagicFind does the scaling. No squad data at all
// gives 0, which differs from squad data without a squad, where the player is rated alone.
float PlayerSaveData::GetTotalSquadBonus() const
{
    if (!UserSquadData) {
        return 0.0f;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Stays empty when no pass season is active, and then nobody gets the golden rate.
    std::optional<std::int32_t> season;
    if (const std::shared_ptr<PassSeason> active = QuestManager::GetActivePassSeason()) {
        season = active->Season;
    }
    std::vector<std::string> online;
    if (const auto& players = PlayerRulesHooks::Current().PlayersOnline) {
        online = players();
    } else {
        VelkoCore::SeamNotBuilt("PlayerRulesHooks::PlayersOnline", "online services (the hub)");
    }
    auto bonus = [&](bool unlocked, std::int32_t memberSeason, const std::optional<std::string>& name) {
        // An unlocked pass counts only for the season now active: a member who unlocked season 3
        // gets the free rate while season 4 runs.
        const bool golden = unlocked && season && memberSeason == *season;
        const bool isOnline = Contains(online, name);
        if (golden) {
            return isOnline ? game.OnlineBonusPerGoldenPass : game.OfflineBonusPerGoldenPass;
        }
        return isOnline ? game.OnlineBonusPerFreePass : game.OfflineBonusPerFreePass;
    };
    if (const auto& squad = UserSquadData->squad_info) {
        // The squad's progression talents (100 x their squad bonus), then
        // every listed member's bonus.
        float total = 0.0f;
        for (const std::shared_ptr<TalentAction>& talent : GetSquadProgressionBonus()) {
            if (const auto* bonusTalent = dynamic_cast<const SquadBonusTalentAction*>(talent.get())) {
                // A talent value of 0.05 becomes 5 here, the same unit as the member rates it is
                // added to.
                total += 100.0f * bonusTalent->GetValue(bonusTalent->SquadBonus, 0);
            }
        }
        if (squad->squad_member) {
            for (const auto& member : *squad->squad_member) {
                // The two flags are optional in the squad's answer and an absent one counts as not
                // unlocked. Either flag is enough, as long as the season matches.
                total += bonus(member.SlayerPassUnlocked.value_or(false) || member.SlayerPassUnlockedAnyTime.value_or(false),
                    member.SlayerPassSeason, member.PlayerName);
            }
        }
        return total;
    }
    // Without a squad the player alone counts as its only member.
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    if (!user || game.MaxSquadMembers < 1) {
        return 0.0f;
    }
    std::optional<std::string> name;
    if (const auto& own = PlayerRulesHooks::Current().PlayerName) {
        name = own();
    } else {
        VelkoCore::SeamNotBuilt("PlayerRulesHooks::PlayerName", "online services (sign-in)");
    }
    return bonus(user->SlayerPassUnlocked || user->SlayerPassUnlockedAnyTime, user->SlayerPassSeason, name);
}

// Raises the record's highest average item level and never lowers it, so selling or swapping gear
// does not take it back. A passed record receives the result in place of the live one.
void PlayerSaveData::CalculateAverageItemLevel(UserDataSaveData* userDataSaveData, const std::vector<ItemData>* allItems)
{
    if (!_dataLoaded || GameManager::Instance() == nullptr) {
        return;
    }
    const std::shared_ptr<UserDataSaveData> live = UserRecord();
    UserDataSaveData* user = userDataSaveData != nullptr ? userDataSaveData : live.get();
    if (user == nullptr) {
        return;
    }
    std::vector<std::int32_t> levels;
    // An empty list is treated like none: the levels then come from the cached inventory.
    if (allItems != nullptr && !allItems->empty()) {
        for (const ItemData& item : *allItems) {
            levels.push_back(item.ItemLevel);
        }
    } else if (const std::shared_ptr<InventoryDB> db = _inventory.CurrentData()) {
        if (const std::shared_ptr<InventorySaveData> record = db->GetData(true)) {
            for (const ItemData& item : record->GetAllItems()) {
                levels.push_back(item.ItemLevel);
            }
        }
    }
    // With no items at all the average stays 1, so a record below 1 is still raised to 1.
    double average = 1.0;
    if (!levels.empty()) {
        std::stable_sort(levels.begin(), levels.end(), std::greater<>());
        // Sorted from high to low, the first six are the best ones. Levels 50, 48, 47, 46, 45, 44
        // and 10 give 280 / 6 = 46.67, stored as 47. With fewer items the divisor shrinks too: 10
        // and 13 give 11.5, stored as 12.
        const std::size_t count = std::min<std::size_t>(6, levels.size());
        double sum = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            sum += levels[i];
        }
        average = sum / static_cast<double>(count);
    }
    // Nearest integer, an exact half to the even neighbour.
    const auto rounded = static_cast<std::int32_t>(std::nearbyint(average));
    if (user->HighestItemLevel < rounded) {
        user->HighestItemLevel = rounded;
        // Reached only when the value rose, so an unchanged level does not mark the table.
        if (UserDataDB* table = UserData_()) {
            // A passed record other than the table's own is not swapped in;
            // the table is marked dirty for the caller's save.
            if (user == live.get()) {
                table->SaveData(live);
            } else {
                table->SetDirty(true);
            }
        }
    }
}

// The average of item level plus power-up level over the filled slots. Empty slots do not pull it
// down, and with nothing worn the level is 1.
std::int32_t PlayerSaveData::GetGearLevel(const EquippedMap* current)
{
    if (current == nullptr) {
        return 1;
    }
    std::int64_t sum = 0;
    std::int64_t count = 0;
    for (const auto& [slot, item] : *current) {
        if (item) {
            // Added in 64 bits so the sum cannot overflow. Items of 20 + 2 and 23 + 0 give 45 / 2
            // = 22.
            sum += std::int64_t{item->ItemLevel} + item->PowerUpItemLevel;
            ++count;
        }
    }
    // Truncated toward zero.
    return count == 0 ? 1 : static_cast<std::int32_t>(sum / count);
}

}  // namespace Valdrenn

namespace Valdrenn {

// No item list is passed, so the levels come from the cached inventory while the result goes into
// the given record.
void CalculateAverageItemLevelOf(UserDataSaveData& record) { PlayerSaveData::Instance().CalculateAverageItemLevel(&record); }

}  // namespace Valdrenn
