// What the reward claim reaches in subsystems that are not built yet: the
// auto-sell utility talents and the sale values, and the screens a grant
// refreshes (inventory, stage select,
// hunter shop), plus the reward screen itself. Each is reached through
// Subsystem<I>(). IRewardServices' defaults (RewardServices.cpp) are the
// game's own answers where it has them (the auto-sell talents, the sale
// values); the other slots wait for their subsystem: nothing reported or
// shown, and the first call logs that the subsystem is not built. The
// reward screen's presenter is installed by client/; tests install fakes
// with VelkoCore::ScopedSeam. Main thread only.
#pragma once

#include "app/SubsystemSeams.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "items/Fwd.h"
#include "rewards/Fwd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// The places an ObtainCurrencyQuest message names (flags).
enum class ObtainLocations : std::int32_t { Shop = 1, QuestDrop = 2, SellItem = 4 };

class IRewardServices {
public:
    // What the slots without an answer in the game library wait for.
    static constexpr const char* WaitsFor = "the battle flow; the world map; the inventory screens; "
                                            "dimensions (hunters); the summon and shop screens; the hero screens";

    virtual ~IRewardServices() = default;

    // Whether the player has spent the utility talents AutoSellGreyTalentAction
    // and AutoSellRareTalentAction (points read afresh).
    virtual bool HasAutoSellGreyTalent();
    virtual bool HasAutoSellRareTalent();
    // ItemData.GetSellPrice and the crafting design's sale curves by rarity
    // (evaluated at the item level); 0 without the design data.
    virtual std::int32_t ItemSellPrice(const ItemData& item);
    virtual float SellScrap(Rarities rarity, std::int32_t itemLevel);
    virtual float SellPowerCore(Rarities rarity, std::int32_t itemLevel);

    // The inventory screen redraws a tab (0 inventory, 1 storage) when it
    // shows that tab.
    virtual void RedrawInventoryTab(std::int32_t tab);
    // The stage-select screen forgets its last node (a new chapter), or
    // steps back from a region to its top-level entry (a new region).
    virtual void ForgetStageSelection();
    virtual void AdvanceRegion();
    // HunterInteractionMenu.RefreshShop.
    virtual void RefreshHunterShop();

    // ---- what the reward screen reaches ----
    // The battle HUD is open, and fades out (false) or back in (true)
    // around the reward screen of a manual battle.
    virtual bool BattleHudOpen();
    virtual void FadeBattleHud(bool fadeIn);
    // GameOverMenu.RetryStage with the loaded map's stage and mode.
    virtual void RetryStage();
    // GameStatsMenu.ShowGameStats.
    virtual void ShowGameStats();
    // LevelUpMenu.ShowLevelUpMenu: the level-up screen copies `rewards`.
    virtual void ShowLevelUpMenu(bool isParagon, std::int32_t fromLevel, std::int32_t toLevel,
        const std::vector<std::shared_ptr<IDropable>>& rewards);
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
