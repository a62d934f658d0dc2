// The item's own upgrade rules: power-ups, reforges, reperks and artifacts.
#include "items/ItemData.h"

#include "abilities/ItemPerkAction.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/StrongRandom.h"
#include "items/Artifact.h"
#include "items/records/ItemPrefabData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerRulesHooks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

// The new level is the stored one plus the amount, held between 0 and the cap from the design
// data: at level 8 with a cap of 10, an amount of 5 gives 10, and an amount of -20 gives 0.
// Without design data the cap is 0. The item data is rebuilt even when the level did not move.
void ItemData::PowerUp(std::int32_t amount, bool updatePerks)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    const std::int32_t max = data && data->Game ? data->Game->MaxUpgradePowerLevel : 0;
    // Summed in 64 bits so a huge amount saturates instead of wrapping.
    const std::int64_t level = std::int64_t{PowerUpItemLevel} + amount;
    // The inner max keeps the upper bound from falling below 0, because std::clamp needs its low
    // bound not to exceed its high one.
    PowerUpItemLevel = static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, std::max(0, max)));
    UpdateItemData(updatePerks, std::nullopt, &VelkoCore::StrongRandom::Default());
}

// The seed depends only on the item's id and its reforge count, so the same item at the same count
// rolls the same result. Id 7 after two reforges gives 7 * 3 = 21. The added 1 keeps the first
// reforge of different items from sharing seed 0.
std::int32_t ItemData::ReforgeSeed() const
{
    // 32-bit multiplication with wrap-around, as the seed was defined.
    const auto product = static_cast<std::uint32_t>(UniqueInstanceId) * (static_cast<std::uint32_t>(AmountReforged) + 1u);
    return static_cast<std::int32_t>(product);
}

void ItemData::Reforge(bool doActualReforge)
{
    if (doActualReforge) {
        // The seed must be taken before AmountReforged goes up below; otherwise the roll would
        // belong to the next count.
        VelkoCore::MersenneTwisterRandom generator(ReforgeSeed());
        SubStats.clear();
        if (const std::shared_ptr<ItemPrefabData> prefab = GetPrefab()) {
            prefab->GenerateSubStats(*this, std::nullopt, nullptr, generator);
        }
        ItemPerks.clear();
        // Perks continue on the generator that the sub stats have already drawn from, so swapping
        // the two steps would change what a given seed produces.
        UpdateItemPerks(generator);
        // The reperk state described the perks just thrown away. -1 stands for no slot, since
        // Reperk stores only indices from 0 up.
        ReperkIndex = -1;
        AmountReperked = 0;
    }
    // A declined preview still uses the reforge up: the next offer differs.
    ++AmountReforged;
    UpdateItemData(true, std::nullopt, nullptr);
}

// Replaces one perk slot with the id and roll of the chosen action. A refused index leaves the
// item as it was, counters included, and returns false.
bool ItemData::Reperk(std::int32_t index, const ItemPerkAction& perkAction)
{
    // The negative test has to come first: cast to size_t, -1 would be a huge index.
    if (index < 0 || static_cast<std::size_t>(index) >= ItemPerks.size()) {
        engine::Debug::LogError(engine::StringFormat(
            "Reperk of item {0} refused: perk slot {1} does not exist (the item has {2}); pick a slot it has.",
            UniqueInstanceId, index, static_cast<std::int32_t>(ItemPerks.size())));
        return false;
    }
    ItemPerks[static_cast<std::size_t>(index)] = PerkSlot(perkAction.ItemPerkId, perkAction.RollValue);
    ++AmountReperked;
    ReperkIndex = index;
    UpdateItemData(true, std::nullopt, nullptr);
    return true;
}

void ItemData::ApplyArtifact(const Artifact& artifact)
{
    // Counts applications of the same artifact in a row, so it must compare with the old link
    // before the next line overwrites it. Applying one artifact twice gives 1, then 2; a different
    // one starts again at 1.
    AmountApplyArtifact = ArtifactLinkId == artifact.ArtifactId ? AmountApplyArtifact + 1 : 1;
    ArtifactLinkId = artifact.ArtifactId;
    UpdateItemData(false, std::nullopt, nullptr);
}

// ------------------------------------------------------------------ prices ---

namespace {

const GameManagerData::ItemGroup* ItemGroupOf(const std::shared_ptr<GameManagerData>& data)
{
    return data ? data->Item.get() : nullptr;
}

// Truncation toward zero with non-finite and out-of-range values kept out
// of the integer conversion.
template <class F>
std::int32_t TruncateToInt(F value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    const F limited = std::clamp<F>(std::trunc(value), static_cast<F>(std::numeric_limits<std::int32_t>::min()),
                                    static_cast<F>(std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::int32_t>(limited);
}

float UtilityCostReduction(const char* talentClass)
{
    // The hook is optional; unset, it means no reduction. The result is a fraction of the price,
    // so 0.25 takes a quarter off.
    const auto& reduction = PlayerRulesHooks::Current().UtilityCostReduction;
    return reduction ? reduction(talentClass) : 0.0f;
}

}  // namespace

// Price of a power-up at the target level, or at the item's current total level when none is
// given. A target below the item's base level costs nothing.
std::int32_t ItemData::GetPowerUpPrice(std::optional<std::int32_t> targetItemLevel)
{
    const std::int32_t target = targetItemLevel ? *targetItemLevel : TotalItemLevel();
    if (target < ItemLevel) {
        return 0;
    }
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    const GameManagerData::ItemGroup* group = ItemGroupOf(data);
    // The curve is read once per price, in single precision as stored.
    const float a = group && group->PowerUpCostItemLevelCurve
                        ? group->PowerUpCostItemLevelCurve->Evaluate(static_cast<float>(target))
                        : 0.0f;
    // The curve value is rounded down to a multiple of 10, then multiplied by the levels from the
    // base to the target, both included. Base 10, target 14 and a curve value of 57 give 5 * 50 =
    // 250. A curve value from 0 to below 10, or a missing curve, makes the price 0.
    double price = (static_cast<double>(target) - ItemLevel + 1.0) * std::floor(static_cast<double>(a) / 10.0) * 10.0;
    if (const float v = UtilityCostReduction("PowerUpCostReductionTalentAction"); v != 0.0f) {
        price -= price * static_cast<double>(v);
    }
    if (group) {
        // A rarity without an entry keeps its price. Fractions survive until the final truncation:
        // 250 less a quarter is 187.5, and a multiplier of 2 makes that 375, where cutting earlier
        // would give 374.
        if (const auto it = group->PowerUpPriceByRarity.find(Rarity); it != group->PowerUpPriceByRarity.end()) {
            price *= static_cast<double>(it->second);
        }
    }
    return TruncateToInt(price);
}

// Prices each power-up step again with the present curve, reduction and rarity multiplier, so the
// sum follows those values and not a record of what was paid.
std::int32_t ItemData::GetTotalInvestedPowerUpPrice()
{
    // The first step is priced at the level the item has without power-ups. Base 10, perks 2,
    // artifact 1 and three power-ups price the levels 13, 14 and 15.
    const std::int64_t first = std::int64_t{ItemLevel} + PerkItemLevel() + ArtifactItemLevel();
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < PowerUpItemLevel; ++i) {
        const auto level = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(first + i, 0, std::numeric_limits<std::int32_t>::max()));
        sum += GetPowerUpPrice(level);
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ItemData::GetSellPrice()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<GameManagerData> data = manager ? manager->GameManager() : nullptr;
    const GameManagerData::ItemGroup* group = ItemGroupOf(data);

    // Power-up levels are taken out here because their cost is returned separately at the end.
    const double n = static_cast<double>(TotalItemLevel()) - PowerUpItemLevel;
    // A negative level sum has no real power; it sells for no base price.
    const double base = n > 0.0 ? std::ceil(std::pow(n, 1.1) - n + 5.0 * n) : 0.0;
    // From here on single precision, as the price was defined.
    float price = static_cast<float>(TruncateToInt(base));
    if (group) {
        if (const std::shared_ptr<ItemPrefabData> prefab = GetPrefab()) {
            if (const auto it = group->SellItemTypesMultiplier.find(prefab->ItemType);
                it != group->SellItemTypesMultiplier.end()) {
                price *= it->second;
            }
        }
        if (const auto it = group->SellItemRarityMultiplier.find(Rarity); it != group->SellItemRarityMultiplier.end()) {
            price *= it->second;
        }
        const float x = group->SellItemSubstatsMultipler.x;
        const float y = group->SellItemSubstatsMultipler.y;
        using Type = SubStat::SubStatTypes;
        for (const SubStat& stat : SubStats) {
            const auto type = static_cast<std::int32_t>(stat.SubStatType);
            // The range test relies on the enumerators from Damage to Shield staying next to each
            // other; one inserted between them would start to count towards the price.
            const bool counts = (type >= static_cast<std::int32_t>(Type::Damage) &&
                                 type <= static_cast<std::int32_t>(Type::Shield)) ||
                                stat.SubStatType == Type::Armor;
            if (counts) {
                // NaN would pass through std::clamp unchanged and spoil the whole price, so a
                // non-finite roll counts as the lowest.
                const float roll = std::isfinite(stat.RollFactor) ? std::clamp(stat.RollFactor, 0.0f, 1.0f) : 0.0f;
                // Moves from x at roll 0 to y at roll 1, and each counting stat multiplies the
                // price again. With x 1, y 1.5 and two rolls of 0.5, the factor is 1.25 * 1.25 =
                // 1.5625.
                price *= x + (y - x) * roll;
            }
        }
        // Added after the multipliers, so item type, rarity and sub stats do not scale the
        // returned share.
        price += group->SellItemPowerUpReturnOfInvestmentFactor * static_cast<float>(GetTotalInvestedPowerUpPrice());
    }
    return TruncateToInt(price);
}

}  // namespace Valdrenn
