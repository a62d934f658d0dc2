// What the reward claim reaches in subsystems that are not built yet: the
// auto-sell utility talents and the sale values, the
// scene's hero, and the screens a grant refreshes (inventory, stage select,
// hunter shop), plus the reward screen itself. Each is reached through
// Subsystem<I>(); its own virtual functions are the null default that
// answers while the subsystem is absent. The composition root installs the
// real ones; tests install fakes with VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "app/SubsystemSeams.h"
#include "items/IDropable.h"
#include "items/ItemEnums.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class Currency;
class ItemData;
struct RewardClaimSettings;

// The places an ObtainCurrencyQuest message names (flags; the values of
// ObtainCurrencyQuest::ObtainLocations).
enum class ObtainLocations : std::int32_t { Shop = 1, QuestDrop = 2, SellItem = 4 };

class IRewardServices {
public:
    virtual ~IRewardServices() = default;

    // Whether the player has spent the utility talents AutoSellGreyTalentAction
    // and AutoSellRareTalentAction; default no.
    virtual bool HasAutoSellGreyTalent() { return false; }
    virtual bool HasAutoSellRareTalent() { return false; }
    // ItemData.GetSellPrice and the crafting design's sale curves by rarity
    // (evaluated at the item level); default 0.
    virtual std::int32_t ItemSellPrice(const ItemData& item) { return (void)item, 0; }
    virtual float SellScrap(Rarities rarity, std::int32_t itemLevel) { return (void)rarity, (void)itemLevel, 0.0f; }
    virtual float SellPowerCore(Rarities rarity, std::int32_t itemLevel) { return (void)rarity, (void)itemLevel, 0.0f; }

    // The player's hero in the scene grows its floating "+{0} EXP" counter.
    virtual void AddHeroXpToGain(std::int32_t amount) { (void)amount; }
    // The inventory screen redraws a tab (0 inventory, 1 storage) when it
    // shows that tab.
    virtual void RedrawInventoryTab(std::int32_t tab) { (void)tab; }
    // The stage-select screen forgets its last node (a new chapter), or
    // steps back from a region to its top-level entry (a new region).
    virtual void ForgetStageSelection() {}
    virtual void AdvanceRegion() {}
    // HunterInteractionMenu.RefreshShop.
    virtual void RefreshHunterShop() {}

    // ---- what the reward screen reaches ----
    // The summon screen is open; default false.
    virtual bool SummonScreenOpen() { return false; }
    // The battle HUD is open, and fades out (false) or back in (true)
    // around the reward screen of a manual battle.
    virtual bool BattleHudOpen() { return false; }
    virtual void FadeBattleHud(bool fadeIn) { (void)fadeIn; }
    // The shop screen is open, and hides.
    virtual bool ShopScreenOpen() { return false; }
    virtual void HideShopScreen() {}
    // InventoryUI.ShowManageInventory.
    virtual void ShowManageInventory() {}
    // GameOverMenu.RetryStage with the loaded map's stage and mode.
    virtual void RetryStage() {}
    // GameStatsMenu.ShowGameStats.
    virtual void ShowGameStats() {}
    // LevelUpMenu.ShowLevelUpMenu: the level-up screen copies `rewards`.
    virtual void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
        const std::vector<std::shared_ptr<IDropable>>& rewards)
    {
        (void)isParagon, (void)fromLevel, (void)toLevel, (void)rewards;
    }
};

// The reward screen (shown one grant at a time by the claim's queue).
class IRewardScreen {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;
    virtual ~IRewardScreen() = default;

    virtual bool IsOpen() { return false; }
    // Shows the merged drops of one grant; `onClosed` runs once when the
    // screen hides. The default (no screen) closes at once.
    virtual void Present(const RewardClaimSettings& settings, const DropList& merged, std::function<void()> onClosed)
    {
        (void)settings, (void)merged;
        if (onClosed) {
            onClosed();
        }
    }
    // An experience gain while the screen is open: the bar animates from the
    // values before the grant.
    virtual void AnimateExperience(std::int32_t level, std::int32_t paragonLevel, std::int32_t xp, std::int32_t gain)
    {
        (void)level, (void)paragonLevel, (void)xp, (void)gain;
    }
    // Bonus drops granted while the screen is open, or while the grant it
    // is about to show is processed, get their entries.
    virtual void ShowBonusRewards(const DropList& bonus) { (void)bonus; }
};

}  // namespace Valdrenn
