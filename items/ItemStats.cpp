// An item's computed figures: perk counts, the main stat, damage and power level.
#include "items/ItemData.h"

#include "abilities/records/AbilityData.h"
#include "abilities/records/AbilityIds.h"
#include "abilities/records/CharacterData.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/talents/StatTalentKinds.h"
#include "abilities/records/TalentNode.h"
#include "combat/units/Unit.h"
#include "combat/records/UnitStatsData.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/StrongRandom.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/StringExtensions.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/IDropableExtensions.h"
#include "items/records/ItemContentIds.h"
#include "items/records/ItemCurve.h"
#include "items/records/ItemPrefabData.h"
#include "items/LiveGameData.h"
#include "items/RaritiesExtensions.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include "playerdata/PlayerSaveData.h"
#include "rewards/DropClaim.h"
#include "rewards/RewardMenu.h"

namespace Valdrenn {

namespace {

// Without live design data the limit is 0, so GetPotentialPowerLevel then works from the item
// level alone.
std::int32_t MaxUpgradePowerLevel()
{
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    return data && data->Game ? data->Game->MaxUpgradePowerLevel : 0;
}

// A rarity missing from the table, or a missing group, gives the neutral factor 1, so the values
// stay unscaled instead of dropping to zero.
float RarityMultiplier(const GameManagerData::ItemGroup* group, Rarities rarity)
{
    if (group) {
        if (auto it = group->RarityStatsMultiplier.find(rarity); it != group->RarityStatsMultiplier.end()) {
            return it->second;
        }
    }
    return 1.0f;
}

// The fallback 0..1 leaves a roll within that span as it is. Item generation differs here: its own
// range lookup falls back to (0, 0).
glm::vec2 RollRange(const GameManagerData::ItemGroup* group, Rarities rarity)
{
    if (group) {
        if (auto it = group->RollFactorByRarity.find(rarity); it != group->RollFactorByRarity.end()) {
            return it->second;
        }
    }
    return {0.0f, 1.0f};
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The roll factor limited to the rarity's range, then to 0..1.
float LimitedRoll(float roll, const glm::vec2& range)
{
    // The two ends are put in order first because std::clamp needs its lower bound not to exceed
    // the upper one. With the range (0.4, 0.6) a roll of 0.75 becomes 0.6; with (0.5, 1.2) a roll
    // of 1.3 becomes 1.2 and then 1.
    return Clamp01(std::clamp(roll, std::min(range.x, range.y), std::max(range.x, range.y)));
}

// Single precision as the item rules state: min + min·c·(L − 1) per end.
glm::vec2 ScaledRange(const glm::vec2& base, float m, float c, float level)
{
    // Level 1 gives just base·m, as the growth term is then zero. For base (10, 20), m 1.5, c 0.1
    // and level 11, the low end is 15 + 15·0.1·10 = 30 and the high end is 30 + 30 = 60.
    return {base.x * m + base.x * m * c * (level - 1.0f), base.y * m + base.y * m * c * (level - 1.0f)};
}

float RoundTo1(float v)
{
    // NumberExtensions::RoundValue(v, 1) with its scale 10^1 written out
    // (the same double arithmetic, without a pow per stat): halves to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(v) * 10.0) / 10.0);
}

// A zero divisor means no perk slots, not an error. Other results truncate, so power-up level 7
// with 5 levels per perk gives 1.
std::int32_t Quotient(std::int32_t a, std::int32_t b)
{
    return b == 0 ? 0 : a / b;
}

}  // namespace

// Counts the slots earned by the power-up level, not the perks stored; UpdateItemPerks trims or
// fills ItemPerks towards this number.
std::int32_t ItemData::PerkAmount() const
{
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    return Quotient(PowerUpItemLevel, group ? group->ItemUpgradePerPerk : 0);
}

std::int32_t ItemData::MissingPerks() const
{
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    const std::int32_t per = group ? group->ItemUpgradePerPerk : 0;
    // Each quotient is truncated by itself, which is not the same as dividing the difference: with
    // a maximum of 20, level 11 and 6 per perk this is 3 - 1 = 2, while (20 - 11) / 6 would give
    // 1.
    return Quotient(MaxUpgradePowerLevel(), per) - Quotient(PowerUpItemLevel, per);
}

float ItemData::DamagePerSecond()
{
    const auto body = std::dynamic_pointer_cast<WeaponBodyItemPrefabData>(GetPrefab());
    if (!body) {
        return 0.0f;
    }
    const glm::vec2 damage = MinMaxDamage();
    // The midpoint of the damage range times the fire rate: 30 to 60 at a rate of 2 gives 90.
    return (damage.x + damage.y) * 0.5f * body->FireRate;
}

void ItemData::UpdateItemData(bool updatePerks, std::optional<SpentUtilities> spentUtils,
                              VelkoCore::IRandomizer* randomizer)
{
    // Set before any work, so a GetMainStat call made during the recomputation does not start
    // another one. It also stays set when the template is missing, so later reads do not repeat
    // the whole update.
    _hasUpdatedItemData = true;

    // The design data is looked up once for the whole recomputation.
    const std::shared_ptr<GameManagerData> data = LiveGameManagerData();
    GameManagerData::ItemGroup* group = data ? data->Item.get() : nullptr;
    std::shared_ptr<ItemPrefabData> prefab = GetPrefab();
    if (!prefab && _fallbackItemType && group) {
        if (auto it = group->FallbackItem.find(*_fallbackItemType); it != group->FallbackItem.end()) {
            // The item takes on the fallback's id for good. The held template is dropped as well,
            // so that the next GetPrefab call works from the new id.
            ItemId = it->second.Id;
            _prefab.reset();
            prefab = GetPrefab();
        }
    }
    if (!prefab) {
        engine::Debug::LogError(engine::StringFormat("Prefab not found for item id {0} (obj={1})", ItemId, ToString()));
        return;
    }

    _overrideSpentUtils = std::move(spentUtils);
    if (data && data->Game) {
        // The limit has to come before the perk step, which derives the slot count from this
        // level. With a maximum of 20 and 5 levels per perk, a stored 35 becomes 20 and gives 4
        // slots, not 7.
        PowerUpItemLevel = std::min(data->Game->MaxUpgradePowerLevel, PowerUpItemLevel);
    }
    if (!ReperkIndex) {
        ReperkIndex = -1;
    }
    // An item without perk pairs and without perk slots (every new item) has
    // nothing to fill or validate.
    if (updatePerks && (!ItemPerks.empty() || Quotient(PowerUpItemLevel, group ? group->ItemUpgradePerPerk : 0) > 0)) {
        // Each slot filled takes draws from this source, one to pick the perk and one for its roll
        // value. A caller that needs repeatable perks has to pass its own randomizer.
        UpdateItemPerks(randomizer ? *randomizer : VelkoCore::StrongRandom::Default());
    }
    GetItemPerks(true);
    // An existing link is kept, including the one GenerateItemData sets for a recipe with a
    // special effect. The lookup has to precede the sub-stat loop, where the linked blueprint may
    // replace the ranges.
    if (BlueprintLinkId == 0) {
        GameDataManager* manager = GameDataManager::RuntimeInstance();
        if (const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr) {
            if (const std::shared_ptr<Blueprint> blueprint = craft->GetBlueprintFromItemId(ItemId, Rarity)) {
                BlueprintLinkId = blueprint->InternalBlueprintId;
            }
        }
    }

    const float m = RarityMultiplier(group, Rarity);
    const glm::vec2 range = RollRange(group, Rarity);
    if (group) {
        // Levels 0 to 9 are tier 1, 10 to 19 tier 2, and 25 falls in tier 3. Power-up levels raise
        // the values but do not move the item to another tier.
        const std::int32_t tier = ItemLevel / 10 + 1;  // base item level only
        auto tierIt = group->SubStats.find(tier);
        if (tierIt == group->SubStats.end()) {
            tierIt = group->SubStats.find(0);
        }
        // The blueprint linked to the item overrides the template's ranges.
        const std::shared_ptr<Blueprint> blueprint =
            BlueprintLinkId != 0 ? VelkoBlueprintId(BlueprintLinkId).GetData() : nullptr;
        const auto base0 = group->SubStats.find(0);
        // Read once: the talent and perk levels walk the player's talents.
        const std::int32_t subStatLevel = SubStats.empty() ? 0 : SubStatItemLevelWithTalent();
        // Only StatValue is rewritten. Type and RollFactor stay as stored, so repeating the update
        // with the same levels and design data gives the same values.
        for (SubStat& s : SubStats) {
            // A guaranteed entry of the type: its statistic for the tier, else
            // for tier 0; an empty entry stands for the first tier-0 template
            // of the type.
            const auto guaranteed = [&](const ItemPrefabData::GuaranteedSubStatMap& map) -> const Statistic* {
                const auto entry = map.find(s.SubStatType);
                if (entry == map.end()) return nullptr;
                if (entry->second.empty()) {
                    if (base0 == group->SubStats.end()) return nullptr;
                    for (const SubStat& candidate : base0->second) {
                        if (candidate.SubStatType == s.SubStatType) return &candidate;
                    }
                    return nullptr;
                }
                if (auto it = entry->second.find(tier); it != entry->second.end()) return &it->second;
                if (auto it = entry->second.find(0); it != entry->second.end()) return &it->second;
                // A filled entry with neither the tier nor tier 0 counts as no source, so the
                // search goes on to the next place.
                return nullptr;
            };
            // Searched in order: blueprint override, template guarantee, the group's tier list.
            // The pointer refers into those records, which the local shared pointers keep alive
            // through the loop.
            const Statistic* source = nullptr;
            if (blueprint && blueprint->OverrideGuaranteedSubStats) {
                source = guaranteed(*blueprint->OverrideGuaranteedSubStats);
            }
            if (!source) {
                source = guaranteed(prefab->GuaranteedSubStats);
            }
            if (!source && tierIt != group->SubStats.end()) {
                for (const SubStat& candidate : tierIt->second) {
                    if (candidate.SubStatType == s.SubStatType) {
                        source = &candidate;
                        break;
                    }
                }
            }
            if (!source) {
                engine::Debug::LogError(engine::StringFormat("Substat type {0} not found",
                                                             static_cast<std::int32_t>(s.SubStatType)));
                // The stat stays on the item with the StatValue it had before.
                continue;
            }
            // A type without an entry is uncapped. The cap limits the level itself, so it holds
            // back both the curve lookup and the linear growth: level 42 with a cap of 30 is
            // computed as level 30.
            std::int32_t cap = std::numeric_limits<std::int32_t>::max();
            if (auto capIt = group->SubStatTypeMaxLevelCap.find(s.SubStatType);
                capIt != group->SubStatTypeMaxLevelCap.end()) {
                cap = capIt->second;
            }
            using T = SubStat::SubStatTypes;
            // These types are not scaled; their stored StatValue is left alone.
            if (s.SubStatType == T::REMOVED || s.SubStatType == T::Strength || s.SubStatType == T::Dexterity ||
                s.SubStatType == T::Intelligence) {
                continue;
            }
            const auto level = static_cast<float>(std::min(subStatLevel, cap));
            const float c = EvaluateItemCurve(source->ScalePerItemLevelCurve.get(), level);
            const glm::vec2 scaled = ScaledRange(source->MinMaxValue, m, c, level);
            // The limit applies to the computed value and not to the stored roll. For a scaled
            // range of 30 to 60, a rarity range of 0.2 to 0.8 and a roll of 0.9, t is 0.8 and the
            // value 54.
            const float t = LimitedRoll(s.RollFactor, range);
            s.StatValue = RoundTo1(scaled.x + (scaled.y - scaled.x) * t);
        }
    }
    // Comes last because the main stat's level includes the perk and power-up levels settled
    // above.
    ComputeMainStat(data.get());
}

// Returns a reference to the cached stat, which the next recomputation overwrites, or to a shared
// default. Copy it to keep it. The first read of an item runs the full update, so it can also add
// or drop perks and draw random numbers.
const MainStat& ItemData::GetMainStat(bool forced)
{
    if (!_hasUpdatedItemData) {
        UpdateItemData(true, std::nullopt, nullptr);
    }
    if (!forced && _cachedMainStat) {
        return *_cachedMainStat;
    }
    // The temporary shared pointer lives until the call has returned, and the result refers to the
    // item's cache, not to the design data.
    return ComputeMainStat(LiveGameManagerData().get());
}

const MainStat& ItemData::ComputeMainStat(const GameManagerData* data)
{
    static const MainStat defaultStat;
    const std::shared_ptr<ItemPrefabData> prefab = GetPrefab();
    if (!prefab) {
        return defaultStat;
    }
    const GameManagerData::ItemGroup* group = data ? data->Item.get() : nullptr;
    // Works on a copy because the scaling below overwrites MinMaxValue; done on the shared
    // template, it would compound with every recomputation.
    MainStat copy;
    if (prefab->MainStat) {
        copy = *prefab->MainStat;
    } else if (group) {
        if (auto it = group->MainStats.find(prefab->ItemType); it != group->MainStats.end()) {
            copy = it->second;
        }
    }
    using T = MainStat::MainStatTypes;
    if (copy.MainStatType == T::Strength || copy.MainStatType == T::Dexterity || copy.MainStatType == T::Intelligence) {
        engine::Debug::LogError(engine::StringFormat(
            "[ItemData] main stat type {0} of item {1} is out of range (Damage to Armor)",
            static_cast<std::int32_t>(copy.MainStatType), ToString()));
        // With the cache empty, the next GetMainStat computes again instead of handing out an
        // earlier stat.
        _cachedMainStat.reset();
        return defaultStat;
    }
    const float m = RarityMultiplier(group, Rarity);
    const glm::vec2 range = RollRange(group, Rarity);
    // Stored unlimited; only the t used for StatValue is held to the rarity's range.
    copy.RollFactor = EffectiveMainStatRollFactor();
    // TotalItemLevelWithTalent() on the design data at hand.
    const float level = PowerUpItemLevelIn(data) + static_cast<float>(ItemLevel) +
                        static_cast<float>(TalentItemLevel()) + static_cast<float>(PerkItemLevel()) +
                        static_cast<float>(ArtifactItemLevel());
    const float c = EvaluateItemCurve(copy.ScalePerItemLevelCurve.get(), level);
    // From here on the copy holds the scaled range, which MinMaxDamage reads as final damage
    // figures.
    copy.MinMaxValue = ScaledRange(copy.MinMaxValue, m, c, level);
    const float t = LimitedRoll(copy.RollFactor, range);
    copy.StatValue = RoundTo1(copy.MinMaxValue.x + (copy.MinMaxValue.y - copy.MinMaxValue.x) * t);
    _cachedMainStat = std::move(copy);
    return *_cachedMainStat;
}

// Scores the item at a given level from its main stat, sub stats and perks. The extra perks stand
// for slots still to be filled, each counted with the same assumed roll.
std::int32_t ItemData::PowerLevelFor(std::int32_t level, float roll, std::int32_t extraPerks, float extraPerkRoll)
{
    const GameManagerData::ItemGroup* group = LiveItemGroup();
    const auto t = static_cast<float>(level);
    const MainStat& main = GetMainStat(false);
    // A main stat without a curve counts with factor 1, so its roll still adds to the score.
    const float c = main.ScalePerItemLevelCurve ? EvaluateItemCurve(main.ScalePerItemLevelCurve.get(), t) : 1.0f;

    float subSum = 0.0f;
    float perkSum = 0.0f;
    float perkFactor = 0.5f;
    float subFactor = 0.5f;
    if (group) {
        perkFactor = group->PowerLevelPerkFactor;
        subFactor = group->PowerLevelSubStatFactor;
        // Only the curve is taken from the tier-0 templates, whatever the item's own tier; a sub
        // stat without such a template adds nothing.
        const auto tier0 = group->SubStats.find(0);
        for (const SubStat& s : SubStats) {
            if (tier0 == group->SubStats.end()) {
                break;
            }
            const SubStat* tmpl = nullptr;
            for (const SubStat& candidate : tier0->second) {
                if (candidate.SubStatType == s.SubStatType) {
                    tmpl = &candidate;
                    break;
                }
            }
            if (!tmpl) {
                continue;
            }
            const float w = group->PowerLevelSubStatWeight;
            const float d = tmpl->ScalePerItemLevelCurve ? EvaluateItemCurve(tmpl->ScalePerItemLevelCurve.get(), t) : 1.0f;
            // The weight is the share of the level granted regardless of the roll. At level 20
            // with weight 0.4, roll 0.5 and d 1 this adds 8 + 12·0.5 = 14.
            subSum += w * t + (t - w * t) * s.RollFactor * d;
        }
        const float p = group->PowerLevelPerkWeight * t;
        for (const auto& perk : GetItemPerks(false)) {
            perkSum += p + (t - p) * perk->RollValue;
        }
        for (std::int32_t i = 0; i < extraPerks; ++i) {
            perkSum += p + (t - p) * extraPerkRoll;
        }
    }
    const float m = RarityMultiplier(group, Rarity);
    // The rarity multiplier scales the main-stat part alone. At level 20 with c and m at 1 and a
    // roll of 0.5 that part is 30; a sub-stat sum of 14 and a perk sum of 16, both with factor
    // 0.5, add 7 and 8 for a total of 45.
    const float value = perkSum * perkFactor + (subSum * subFactor + (roll * t * c + t) * m);
    if (!std::isfinite(value)) {
        return 0;  // non-finite values never reach the integer conversion
    }
    // Fractions round up, so 45.1 shows as 46.
    return static_cast<std::int32_t>(std::ceil(value));
}

std::int32_t ItemData::GetPowerLevel()
{
    // Uses base plus power-up level only; the talent, perk and artifact levels that raise the main
    // stat are left out.
    return PowerLevelFor(ItemLevel + PowerUpItemLevel, EffectiveMainStatRollFactor(), 0, 0.0f);
}

std::int32_t ItemData::GetPotentialPowerLevel(float predictedPerkRollValue)
{
    // Assumes the full power-up level. Perks already held keep their own rolls, and the slots
    // still to be earned use the predicted one.
    return PowerLevelFor(ItemLevel + MaxUpgradePowerLevel(), EffectiveMainStatRollFactor(), MissingPerks(),
                         predictedPerkRollValue);
}

glm::vec2 ItemData::MinMaxDamage()
{
    const MainStat& main = GetMainStat(false);
    const float r = EffectiveMainStatRollFactor();  // not limited
    // The roll lifts only the low end, so a better roll narrows the spread: 30 to 60 with a roll
    // of 0.5 becomes 45 to 60.
    return {main.MinMaxValue.x + (main.MinMaxValue.y - main.MinMaxValue.x) * r, main.MinMaxValue.y};
}

}  // namespace Valdrenn
