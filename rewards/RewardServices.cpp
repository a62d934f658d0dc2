// The defaults of IRewardServices: the auto-sell talents and the sale
// values the game library answers, and the slots that wait for a subsystem
// not built yet.
#include "rewards/RewardServices.h"

#include "items/Currency.h"
#include "abilities/talents/UtilityTalents.h"
#include "app/records/AnimationCurve.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Seam.h"
#include "items/ItemData.h"

#include <cmath>

namespace Valdrenn {

namespace {

template <class T>
bool OwnsUtility()
{
    const TalentAction reader;  // no build: the player's own spent points
    return reader.HasUserUtility<T>();
}

// The crafting design's sale curve of the rarity at the item level; 0
// without the design data or a curve.
float SaleCurve(std::map<Rarities, std::shared_ptr<AnimationCurve>> CraftManagerData::*curves, Rarities rarity,
    std::int32_t itemLevel)
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    const std::shared_ptr<CraftManagerData> craft = manager ? manager->CraftManager() : nullptr;
    if (!craft) {
        return 0.0f;
    }
    const auto it = ((*craft).*curves).find(rarity);
    return it != ((*craft).*curves).end() && it->second ? it->second->Evaluate(static_cast<float>(itemLevel)) : 0.0f;
}

}  // namespace

bool IRewardServices::HasAutoSellGreyTalent() { return OwnsUtility<AutoSellGreyTalentAction>(); }
bool IRewardServices::HasAutoSellRareTalent() { return OwnsUtility<AutoSellRareTalentAction>(); }

std::int32_t IRewardServices::ItemSellPrice(const ItemData& item)
{
    ItemData copy = item;  // the price rule reads the item's caches
    return copy.GetSellPrice();
}

float IRewardServices::SellScrap(Rarities rarity, std::int32_t itemLevel)
{
    return SaleCurve(&CraftManagerData::SellRarityScrapByItemLevelCurve, rarity, itemLevel);
}

float IRewardServices::SellPowerCore(Rarities rarity, std::int32_t itemLevel)
{
    return SaleCurve(&CraftManagerData::SellRarityPowerCoreByItemLevelCurve, rarity, itemLevel);
}

void IRewardServices::RedrawInventoryTab(std::int32_t tab)
{
    (void)tab;
    VelkoCore::SeamNotBuilt("IRewardServices::RedrawInventoryTab", "the inventory screens");
}

void IRewardServices::ForgetStageSelection() { VelkoCore::SeamNotBuilt("IRewardServices::ForgetStageSelection", "the world map"); }
void IRewardServices::AdvanceRegion() { VelkoCore::SeamNotBuilt("IRewardServices::AdvanceRegion", "the world map"); }
void IRewardServices::RefreshHunterShop() { VelkoCore::SeamNotBuilt("IRewardServices::RefreshHunterShop", "dimensions (hunters)"); }

bool IRewardServices::BattleHudOpen()
{
    VelkoCore::SeamNotBuilt("IRewardServices::BattleHudOpen", "the battle flow");
    return false;
}

void IRewardServices::FadeBattleHud(bool fadeIn)
{
    (void)fadeIn;
    VelkoCore::SeamNotBuilt("IRewardServices::FadeBattleHud", "the battle flow");
}

void IRewardServices::RetryStage() { VelkoCore::SeamNotBuilt("IRewardServices::RetryStage", "the battle flow"); }
void IRewardServices::ShowGameStats() { VelkoCore::SeamNotBuilt("IRewardServices::ShowGameStats", "the battle flow"); }

void IRewardServices::ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
    const std::vector<std::shared_ptr<IDropable>>& rewards)
{
    (void)isParagon, (void)fromLevel, (void)toLevel, (void)rewards;
    VelkoCore::SeamNotBuilt("IRewardServices::ShowLevelUpMenu", "the hero screens (level-up)");
}

}  // namespace Valdrenn
