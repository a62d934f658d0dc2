// RewardMenu: the one road by which every grant reaches the player.
//
// TryClaimReward checks that the player's data is loaded, resolves
// conditional drops, opens a grant-log record, reports battle currencies to
// the quests, checks inventory space (items that do not fit go into one
// mail that expires after 7 days) and routes the grant by claim type:
// Default grants wait in one queue and are shown one after another on the
// reward screen (IRewardScreen), a frame apart; Silent grants are applied
// inside the call; MailboxSilent grants are expanded into a mail.
// ProcessRewards expands random generators and applies the result through
// ClaimReward, which grants one concrete drop by its kind (dispatching to
// the kind's player operation), then starts saving the changed tables.
//
// Results reach callers only through their two callbacks: the claimed
// action once the grant is delivered, or the inventory-full action instead
// when items went to the mailbox or the grant was refused (player data not
// loaded, or logout dropped the waiting grant).
//
// Main thread only. The queue routine runs on the game manager's object.
#pragma once

#include "framework/DropTable.h"
#include "items/IDropable.h"
#include "rewards/RewardClaimSettings.h"
#include "items/Fwd.h"
#include "playerdata/Fwd.h"
#include "screens/shop/Fwd.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Valdrenn {

class RewardMenu {
public:
    using Action = std::function<void()>;
    using DropList = std::vector<std::shared_ptr<IDropable>>;
    using ClaimType = RewardClaimSettings::RewardClaimType;

    // Days before every mail made by the claim expires.
    static constexpr double MailExpiryDays = 7.0;

    // One waiting grant; `refusedAction` runs when logout drops it.
    struct QueueGenData {
        RewardClaimSettings settings;
        DropList rewardDictionary;
        Action rewardClaimAction;
        Action refusedAction;
    };

    // The main entry (see the header note).
    static void TryClaimReward(const RewardClaimSettings& settings, const DropList& rewards,
        Action rewardClaimAction = {}, Action inventoryFullAction = {});
    // Every entry of the table once, in table order, without rolling it.
    static void TryClaimReward(const RewardClaimSettings& settings,
        const VelkoCore::DropTable<std::shared_ptr<IDropable>>& rewardDropTable, Action rewardClaimAction = {},
        Action inventoryFullAction = {});
    // A purchase: mailed whole when it does not fit (popup whatever the
    // claim type), else granted with the cryptographic source and the shop
    // rarity table.
    static void TryClaimReward(const ShopProductData& productData, ClaimType claimType, Action rewardClaimAction = {},
        Action inventoryFullAction = {});

    // Routing by claim type.
    static void QueueGenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
        Action rewardClaimAction, Action refusedAction = {});
    // Applies one queued grant and hands it to the reward screen;
    // `rewardClaimedCallback` runs when the screen closes (at once when the
    // granted list is empty).
    static void GenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
        Action rewardClaimedCallback);
    // Runs the callback of the grant on the screen once and clears it.
    static void InvokeClaimCallback();

    // Expands the drops (and, with allowClaimReward and without
    // SkipClaimReward, grants them, logs and starts a save); returns the
    // expanded list, or the list as granted.
    static DropList ProcessRewards(const RewardClaimSettings& settings, const DropList& inputRewards,
        bool allowClaimReward);
    // Appends one HeroXpDrop worth the skins' and pets' conversion values.
    static void ProcessHeroPetConvert(DropList& rewards);
    // The stage's player experience: S the player's stage level, H the
    // highest item level, P the played stage's level. From stage 100 on the
    // penalty divides by H; H of 0 (or a non-finite factor) gives no
    // penalty, so the gain is the base of 50.
    static std::int32_t StageExperienceGain(std::int32_t currentStageLevel, std::int32_t highestItemLevel,
        std::int32_t stageLevel, float penaltyFactor, std::int32_t* penaltyOut = nullptr);

    static bool CanAutoClaimBonusRewards();
    static void GenerateBonusRewards(UserDataSaveData* userData = nullptr);
    // Gold, scrap and power cores (those above 0, tagged "Auto Sell") for
    // selling the items; with addToSaveData also added to the balances.
    static DropList GetAutoSellRewards(const std::vector<std::shared_ptr<ItemData>>& sellItems, bool addToSaveData);
    // Player experience while the reward screen is open (the screen
    // animates the gain).
    static void AddExperience(std::int32_t xpGain, const RewardClaimSettings& settings);

    // Applies one concrete drop; what was granted in its place for display.
    static DropList ClaimReward(const RewardClaimSettings& settings, const std::shared_ptr<IDropable>& obj);

    // The waiting grants, and whether the queue routine runs.
    static const std::deque<QueueGenData>& QueueData();
    static bool QueueRunning();
    // Logout: the waiting grants are dropped (their refusal callbacks run),
    // the queue routine stops and the screen's callback is forgotten, so
    // nothing of one account is granted into the next.
    static void Logout();

private:
    static std::deque<QueueGenData>& Queue();
};

}  // namespace Valdrenn
