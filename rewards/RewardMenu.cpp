/*
 * Takes grants in, decides whether their items fit the inventory, and either processes them at
 * once, queues them for the reward screen or moves items to the mailbox. The TryClaimReward
 * overloads settle space and logging, then hand over to QueueGenerateReward, which routes by claim
 * type. Queued grants are shown one at a time by a coroutine that waits for the screen to close
 * and for the claim callback. The queue, callback slot, running flag and routine handle are static
 * state shared by these steps, and Logout resets them together.
 */
#include "rewards/RewardMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "progression/stages/Stage.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/records/ItemPrefabData.h"
#include "abilities/TalentAction.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerDataHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "rewards/DropClaim.h"
#include "rewards/GameSession.h"
#include "rewards/RewardClaimRoad.h"
#include "rewards/RewardServices.h"
#include "screens/shop/ShopProductData.h"
#include "social/MailboxRecords.h"
#include "playerdata/LevelUnlock.h"
#include "app/PopupNotices.h"
#include "webapi/Websocket/WSRecords.h"

#include <algorithm>
#include <set>

namespace Valdrenn {

using namespace RewardClaimRoad;

PlayerSaveData& RewardClaimRoad::Save() { return PlayerSaveData::Instance(); }

// The pointer is borrowed from the live record, so fetch it anew for each use instead of storing
// it.
const GameManagerData::ItemGroup* RewardClaimRoad::LiveItemGroup()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager(); record && record->Item) {
            return record->Item.get();
        }
    }
    return nullptr;
}

// Whether the grant sells this item on receipt.
bool RewardClaimRoad::AutoSellEligible(const RewardClaimSettings& settings, const ItemData& item, bool grey, bool rare)
{
    // One of the three flags is enough to allow selling; without them the talents have no effect.
    if (!settings.GameOverReward && !settings.BonusReward && !settings.ApplyAutoSellTalent) {
        return false;
    }
    // The talents cover one rarity each: grey sells Common, rare sells Rare. Other rarities are
    // kept.
    return (item.Rarity == Rarities::Common && grey) || (item.Rarity == Rarities::Rare && rare);
}

namespace {

// ------------------------------------------------------------ queue state

RewardMenu::Action& ClaimCallback()
{
    // There is a single slot, so a second GenerateReward before the first is claimed would replace
    // its callback. The queue routine prevents this by waiting for each claim.
    static RewardMenu::Action callback;
    return callback;
}

bool& QueueActive()
{
    static bool active = false;
    return active;
}

engine::Coroutine& QueueCoroutine()
{
    // Kept so that Logout can stop a routine that is still waiting.
    static engine::Coroutine handle;
    return handle;
}

// Set while a queued grant is processed just before the reward screen shows
// it: experience gains and bonus drops of that processing belong to the
// screen about to open.
bool& PresentingGrant()
{
    static bool presenting = false;
    return presenting;
}

// Clears the running flag when the routine ends or is stopped.
struct QueueActiveGuard {
    // Runs also when a suspended routine is destroyed, since the guard lives in the coroutine
    // frame. Otherwise the flag would stay set and later grants would be queued with nothing to
    // show them.
    ~QueueActiveGuard() { QueueActive() = false; }
};

}  // namespace

// The second test covers the time in which a grant is being processed but the screen has not been
// opened yet.
bool RewardClaimRoad::ScreenTakesGrantDetails() { return Subsystem<IRewardScreen>().IsOpen() || PresentingGrant(); }

// ------------------------------------------------------------------ entry

std::deque<RewardMenu::QueueGenData>& RewardMenu::Queue()
{
    static std::deque<QueueGenData> queue;
    return queue;
}

const std::deque<RewardMenu::QueueGenData>& RewardMenu::QueueData() { return Queue(); }

bool RewardMenu::QueueRunning() { return QueueActive(); }

// Refuses the grant if player data is not loaded. Otherwise it resolves conditional drops, counts
// the space, opens the log record, sends currency quests, and then queues the grant or splits it
// between mailbox and queue. The order matters: space must be counted on the resolved list, and
// the log record shares that list, so the currency amounts fixed afterwards appear in it too.
void RewardMenu::TryClaimReward(const RewardClaimSettings& settings, const DropList& rewards, Action rewardClaimAction,
    Action inventoryFullAction)
{
    PlayerSaveData& save = Save();
    if (!save.DataLoaded()) {
        engine::Debug::LogWarning("A reward was refused because the player's data is not loaded (signed out?).");
        if (inventoryFullAction) {
            inventoryFullAction();
        }
        return;
    }
    const std::shared_ptr<InventoryDB> inventoryTable = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    auto list = std::make_shared<DropList>(rewards);
    IRewardServices& services = Subsystem<IRewardServices>();
    const bool grey = services.HasAutoSellGreyTalent();
    const bool rare = services.HasAutoSellRareTalent();

    // Conditional drops resolve before space is counted, so the items they
    // bring are counted (and mailed) like any other.
    DropList resolved;
    // Resolved conditional drops go behind the ordinary ones, which keep their order.
    DropList appended;
    for (const std::shared_ptr<IDropable>& drop : *list) {
        if (auto* conditional = dynamic_cast<ConditionalDropable*>(drop.get())) {
            if (conditional->CheckCondition() && conditional->DropObjectReference) {
                appended.push_back(conditional->DropObjectReference);
            }
            continue;
        }
        resolved.push_back(drop);
    }
    resolved.insert(resolved.end(), appended.begin(), appended.end());
    *list = std::move(resolved);
    const std::int32_t requiredInventorySpace
        = GameHelper::GetRequiredInventorySpaceFromRewards(list.get(), std::nullopt, false);

    std::vector<std::shared_ptr<ItemData>> candidates;
    // The vector keeps repeated references and the set does not. An item listed twice gives two
    // candidates, matching the two slots it was counted for, while the set only answers whether a
    // drop is to be sold.
    std::set<const IDropable*> candidateSet;
    for (const std::shared_ptr<IDropable>& drop : *list) {
        if (auto item = std::dynamic_pointer_cast<ItemData>(drop); item && AutoSellEligible(settings, *item, grey, rare)) {
            candidates.push_back(item);
            candidateSet.insert(item.get());
        }
    }

    GameSession::Active().BeginRecord(
        std::make_shared<GameSession::RecordData>(GameSession::RecordType::Game, settings, list));

    if (settings.GameOverReward && settings.GameMode && *settings.GameMode != GameMode::Arena) {
        for (std::shared_ptr<IDropable>& drop : *list) {
            if (auto* currency = dynamic_cast<Currency*>(drop.get())) {
                // The grant carries the amount reported, so the quests count
                // what the player receives; the caller's currency keeps its range.
                if (std::shared_ptr<Currency> fixed = FixedAtItsAmount(*currency)) {
                    // Repointed before the move, because afterwards fixed is empty and the
                    // currency that drop held may be gone.
                    currency = fixed.get();
                    drop = std::move(fixed);
                }
                const std::int32_t amount = currency->GetValue();
                engine::Debug::Log(engine::StringFormat("ObtainCurrencyQuest: +{0}", amount));
                SendObtainCurrencyQuest(*currency, ObtainLocations::QuestDrop, amount);
            }
        }
    }

    // Items to be sold take no slot. With 95 slots used, 8 required, 3 for sale and 100 unlocked,
    // 95 + 8 - 3 = 100 still fits. The sum is done in 64 bits so it cannot overflow. A missing
    // inventory record or SkipClaimReward counts as fitting.
    const bool fits = !inventory || settings.SkipClaimReward
        || std::int64_t{inventory->InventorySize} + requiredInventorySpace - static_cast<std::int64_t>(candidates.size())
            <= inventory->InventorySlotsUnlocked;
    if (fits) {
        // The full-inventory action travels along as the refused action, which Logout runs if the
        // grant is still queued.
        QueueGenerateReward(settings, *list, std::move(rewardClaimAction), inventoryFullAction);
        return;
    }

    // Short inventory: every item that would not be sold goes to one mail
    // (repeated references to one item each count).
    DropList mailDrops;
    DropList remaining;
    for (const std::shared_ptr<IDropable>& drop : *list) {
        // Items for sale go into neither list, since their sale currencies stand in for them.
        // Everything that is not an item, null entries included, stays in the grant.
        if (drop && drop->IsItemKind()) {
            if (!candidateSet.contains(drop.get())) {
                mailDrops.push_back(drop);
            }
            continue;
        }
        remaining.push_back(drop);
    }
    const DropList saleCurrencies = GetAutoSellRewards(candidates, false);
    // The mail comes before anything is queued, so a failure here leaves no half-granted reward.
    if (!AddMail(settings.Title, settings.Source(), mailDrops)) {
        // Nothing was granted; the caller hears of the refusal.
        if (inventoryFullAction) {
            inventoryFullAction();
        }
        return;
    }
    remaining.insert(remaining.end(), saleCurrencies.begin(), saleCurrencies.end());
    Action handling = InventoryFullHandling(settings, requiredInventorySpace, inventoryFullAction);
    // With nothing left to process, no later step would save the new mail, so it is saved here and
    // the notice runs at once.
    if (remaining.empty()) {
        save.SaveDirtyData();
        handling();
        return;
    }
    // The notice takes the place of the claim action, which is not called when items were mailed.
    QueueGenerateReward(settings, remaining, handling, inventoryFullAction);
}

void RewardMenu::TryClaimReward(const RewardClaimSettings& settings,
    const VelkoCore::DropTable<std::shared_ptr<IDropable>>& rewardDropTable, Action rewardClaimAction,
    Action inventoryFullAction)
{
    // The table is flattened to a list first, so the same space and mailbox rules apply.
    TryClaimReward(settings, rewardDropTable.ToList(), std::move(rewardClaimAction), std::move(inventoryFullAction));
}

// Claims a purchase. Unlike the list overload it never splits the drops: if they do not fit, the
// whole product is put in the mailbox to be opened later. Otherwise they are queued with settings
// made here.
void RewardMenu::TryClaimReward(const ShopProductData& productData, ClaimType claimType, Action rewardClaimAction,
    Action inventoryFullAction)
{
    PlayerSaveData& save = Save();
    if (!save.DataLoaded()) {
        engine::Debug::LogWarning("A purchase reward was refused because the player's data is not loaded (signed out?).");
        if (inventoryFullAction) {
            inventoryFullAction();
        }
        return;
    }
    const std::shared_ptr<InventoryDB> inventoryTable = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = inventoryTable ? inventoryTable->GetData(true) : nullptr;
    const DropList drops = productData.GetPurchaseRewards();
    std::int64_t required = 0;
    for (const std::shared_ptr<IDropable>& drop : drops) {
        if (drop) {
            required += drop->InventorySlots();
        }
    }
    // The log record outlives this call, so it gets its own copy of the product.
    auto product = std::make_shared<ShopProductData>(productData);
    GameSession::Active().BeginRecord(
        std::make_shared<GameSession::RecordData>(GameSession::RecordType::ShopProduct, product));
    // Closed at once: the entry only notes the purchase, and no record stays active if one of the
    // paths below returns early.
    GameSession::Active().EndRecord();

    // Filling the last slot is allowed: 97 used plus 3 required fits 100 unlocked, 4 required does
    // not.
    if (inventory && std::int64_t{inventory->InventorySize} + required > inventory->InventorySlotsUnlocked) {
        const std::shared_ptr<MailboxDB> table = save.Mailbox().CurrentData();
        const std::shared_ptr<MailboxSaveData> record = table ? table->GetData(true) : nullptr;
        if (!record) {
            engine::Debug::LogError("The mailbox has not loaded, so a purchase that does not fit cannot be kept there.");
            if (inventoryFullAction) {
                inventoryFullAction();
            }
            return;
        }
        record->CreateEntry(productData, MailExpiry());
        table->SaveData(record);
        // This path queues nothing, so the mail is saved before the player is told about it.
        save.SaveDirtyData();
        PopupNotices().ShowOk("Inventory is full.",
            engine::StringFormat("Not enough inventory space to open {0}. The item is moved to your mailbox.\n"
                                 "Required inventory space: {1}",
                productData.ProductName, required),
            "Ok", inventoryFullAction);
        return;
    }
    RewardClaimSettings settings;
    settings.Title = productData.ProductName;
    settings.ClaimType = claimType;
    // Purchases draw from StrongRandom instead of the shared seeded source. The handle owns
    // nothing, so releasing the last copy does not delete the generator.
    settings.Randomizer
        = std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::StrongRandom::Default());
    // Without a shop table RarityDropTable stays null and item rolls use the item design's
    // weights. If a rarity is listed twice, its last weight counts.
    if (const GameManagerData::ItemGroup* item = LiveItemGroup(); item && item->ShopItemRarityDropTable) {
        auto weights = std::make_shared<std::map<Rarities, float>>();
        for (const auto& entry : item->ShopItemRarityDropTable->Items) {
            (*weights)[entry->Object] = static_cast<float>(entry->Weight);
        }
        settings.RarityDropTable = std::move(weights);
    }
    QueueGenerateReward(settings, drops, std::move(rewardClaimAction), inventoryFullAction);
}

// ---------------------------------------------------------------- routing

namespace {

// Shows queued grants in order, one per round, until the queue is empty. Grants added while it
// runs are picked up by the same loop, so no second routine is needed.
engine::Routine HandleQueue()
{
    QueueActiveGuard guard;
    auto& queue = const_cast<std::deque<RewardMenu::QueueGenData>&>(RewardMenu::QueueData());
    while (!queue.empty()) {
        // The grant stays queued while it waits, so a logout meanwhile drops
        // it with the rest.
        while (Subsystem<IRewardScreen>().IsOpen()) {
            co_yield nullptr;
        }
        // The queue may have been emptied during the wait, and front() on an empty deque is
        // undefined.
        if (queue.empty()) {
            break;
        }
        // Taken off the queue before processing, so callbacks may add to or clear the queue
        // without touching the entry in use.
        RewardMenu::QueueGenData entry = std::move(queue.front());
        queue.pop_front();
        // Shared with the callback, which can outlive this routine when it is stopped while the
        // screen is open.
        auto canAdvanceToNext = std::make_shared<bool>(false);
        RewardMenu::GenerateReward(entry.settings, entry.rewardDictionary,
            [action = entry.rewardClaimAction, canAdvanceToNext] {
                if (action) {
                    action();
                }
                *canAdvanceToNext = true;
            });
        // If there was nothing to show, the callback has already run inside GenerateReward and
        // this loop is skipped.
        while (!*canAdvanceToNext) {
            co_yield nullptr;
        }
        co_yield nullptr;
    }
}

}  // namespace

// Routes a grant by claim type. The two silent types finish inside this call, ahead of grants
// already waiting, and never use refusedAction. All others join the queue.
void RewardMenu::QueueGenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
    Action rewardClaimAction, Action refusedAction)
{
    switch (settings.ClaimType) {
    case ClaimType::Silent:
        // Skipping leaves out the processing only; the claim action still runs, so the caller's
        // flow continues.
        if (!settings.SkipClaimReward) {
            ProcessRewards(settings, rewardDictionary, true);
        }
        if (rewardClaimAction) {
            rewardClaimAction();
        }
        return;
    case ClaimType::MailboxSilent:
        if (!settings.SkipClaimReward) {
            // The mail gets the processed list, not the drops as they came in.
            const DropList processed = ProcessRewards(settings, rewardDictionary, false);
            AddMail(settings.Title, settings.Source(), processed);
        }
        if (rewardClaimAction) {
            rewardClaimAction();
        }
        return;
    default:
        break;
    }
    // The entry holds copies, because the routine may read them after the caller's references have
    // ended.
    Queue().push_back(QueueGenData{settings, rewardDictionary, std::move(rewardClaimAction), std::move(refusedAction)});
    if (QueueActive()) {
        return;
    }
    // Set before the start: should the routine finish during it, its guard clears the flag, and
    // setting it afterwards would leave it on for good.
    QueueActive() = true;
    if (GameManager* manager = GameManager::Instance()) {
        QueueCoroutine() = manager->StartCoroutine(HandleQueue());
    } else {
        QueueCoroutine() = engine::Routines::StartFree(HandleQueue());
    }
}

// Processes one grant and shows the result. The callback is stored first because it runs from here
// when nothing is to be shown, or from the screen once the player has claimed.
void RewardMenu::GenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
    Action rewardClaimedCallback)
{
    ClaimCallback() = std::move(rewardClaimedCallback);
    // Set only around ProcessRewards, so experience and bonus drops of this grant are kept for its
    // screen, and later gains are not.
    PresentingGrant() = settings.ClaimType == ClaimType::Default;
    const DropList granted = ProcessRewards(settings, rewardDictionary, true);
    PresentingGrant() = false;
    const DropList merged = IDropableExtensions::MergeObjectsTogether(granted, true);
    // The callback runs before the save, so what it changes is saved too.
    if (merged.empty()) {
        InvokeClaimCallback();
        Save().SaveDirtyData();
        return;
    }
    if (settings.ClaimType != ClaimType::Default) {
        engine::Debug::LogError(engine::StringFormat("settings.ClaimType: {0} not implemented!",
            static_cast<std::int32_t>(settings.ClaimType)));
        InvokeClaimCallback();
        return;
    }
    // The lambda captures nothing and looks the callback up when called, so after a Logout it
    // finds the slot empty and does nothing.
    Subsystem<IRewardScreen>().Present(settings, merged, [] { InvokeClaimCallback(); });
}

void RewardMenu::InvokeClaimCallback()
{
    // The slot is emptied before the call. A second call then does nothing, and a callback that
    // starts another grant can store its own without losing it.
    Action callback = std::exchange(ClaimCallback(), nullptr);
    if (callback) {
        callback();
    }
}

// Ends the queue for the signed-out player. A grant already taken off the queue has been
// processed, so only its claim callback is discarded.
void RewardMenu::Logout()
{
    // Moved out first, so refused actions that claim again cannot change the list being walked.
    std::deque<QueueGenData> dropped = std::exchange(Queue(), {});
    if (QueueActive()) {
        engine::Routines::Stop(QueueCoroutine());
        QueueActive() = false;
    }
    QueueCoroutine() = {};
    ClaimCallback() = nullptr;
    // Run last, when the shared state is already reset and a refused action meets an idle queue.
    for (QueueGenData& entry : dropped) {
        if (entry.refusedAction) {
            entry.refusedAction();
        }
    }
}

// Claims one drop without the reward screen. If it does not fit, it goes to the mailbox and
// onInventoryFull runs instead of onClaimed, with no popup.
void ClaimSilently(std::shared_ptr<IDropable> drop, std::function<void()> onClaimed, std::function<void()> onInventoryFull)
{
    RewardMenu::TryClaimReward(RewardClaimSettings::Silent(), RewardMenu::DropList{std::move(drop)}, std::move(onClaimed),
        std::move(onInventoryFull));
}

}  // namespace Valdrenn
