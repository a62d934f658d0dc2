#include "rewards/RewardMenu.h"

#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/GameManagerData.h"
#include "battle/LevelManager.h"
#include "progression/Stage.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/DropKindGrants.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/GameSession.h"
#include "rewards/RewardServices.h"
#include "screens/shop/PetData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/SkinData.h"
#include "social/MailboxRecords.h"
#include "ui/LevelUnlock.h"
#include "ui/menus/ModalPopupMenu.h"
#include "webapi/Websocket/WSRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Valdrenn {

namespace {

using DropList = RewardMenu::DropList;

PlayerSaveData& Save() { return PlayerSaveData::Instance(); }

template <class T>
T* As(const std::shared_ptr<IDropable>& drop)
{
    return dynamic_cast<T*>(drop.get());
}

const GameManagerData::ItemGroup* LiveItemGroup()
{
    if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
        if (const std::shared_ptr<GameManagerData> record = data->GameManager(); record && record->Item) {
            return record->Item.get();
        }
    }
    return nullptr;
}

engine::TimeSpan MailExpiry() { return engine::TimeSpan::FromDays(RewardMenu::MailExpiryDays); }

bool IsItemKind(const std::shared_ptr<IDropable>& drop)
{
    return As<ItemData>(drop) || As<RandomItemDrop>(drop) || As<MultiRandomItemDrop>(drop);
}

// Whether the grant sells this item on receipt.
bool AutoSellEligible(const RewardClaimSettings& settings, const ItemData& item, bool grey, bool rare)
{
    if (!settings.GameOverReward && !settings.BonusReward && !settings.ApplyAutoSellTalent) {
        return false;
    }
    return (item.Rarity == Rarities::Common && grey) || (item.Rarity == Rarities::Rare && rare);
}

// Adds a mail to the mailbox record and stores it (marked for the next
// save); false, logged, when the mailbox table has not loaded.
bool AddMail(const std::optional<std::string>& name, VelkoCore::IRandomizer& source, const DropList& drops)
{
    const std::shared_ptr<MailboxDB> table = Save().Mailbox().CurrentData();
    const std::shared_ptr<MailboxSaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        engine::Debug::LogError("The mailbox has not loaded, so rewards meant for it cannot be kept there.");
        return false;
    }
    MailboxEntries::CreateEntry(*record, name, &source, drops, MailExpiry());
    table->SaveData(record);
    return true;
}

// The "Inventory is full." notice of a short grant, or the caller's action.
RewardMenu::Action InventoryFullHandling(const RewardClaimSettings& settings, std::int32_t required,
    RewardMenu::Action inventoryFullAction)
{
    if (settings.ClaimType != RewardMenu::ClaimType::Default) {
        return [inventoryFullAction] {
            if (inventoryFullAction) {
                inventoryFullAction();
            }
        };
    }
    const std::string title = settings.Title.value_or("");
    return [title, required, inventoryFullAction] {
        ModalPopupMenu::ShowOkModal("Inventory is full.",
            engine::StringFormat("Not enough inventory space to claim '{0}'. The item(s) are moved to your mailbox.\n"
                                 "Required inventory: {1}",
                title, required),
            "Ok", inventoryFullAction);
    };
}

std::shared_ptr<VelkoCore::DropTable<Rarities>> TableOf(const std::map<Rarities, float>& weights)
{
    auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
    for (const auto& [rarity, weight] : weights) {
        table->Add(rarity, weight);
    }
    return table;
}

// The rarity table of one processing run.
std::shared_ptr<VelkoCore::DropTable<Rarities>> RarityTableFor(const RewardClaimSettings& settings)
{
    if (settings.RarityDropTable && !settings.RarityDropTable->empty()) {
        return TableOf(*settings.RarityDropTable);
    }
    const GameManagerData::ItemGroup* item = LiveItemGroup();
    std::shared_ptr<VelkoCore::DropTable<Rarities>> configured = item ? item->ItemRarityDropTable : nullptr;
    if (!configured) {
        configured = std::make_shared<VelkoCore::DropTable<Rarities>>();
    }
    if (!settings.GameOverReward) {
        return configured;
    }
    const float magicFind = Save().DataLoaded() ? Save().GetMagicFind() : 0.0f;
    auto table = std::make_shared<VelkoCore::DropTable<Rarities>>();
    for (const auto& entry : configured->Items) {
        double weight = entry->Weight;
        const Rarities rarity = entry->Object;
        if (rarity == Rarities::Epic || rarity == Rarities::Legendary || rarity == Rarities::Mythic) {
            const double bonus = weight * magicFind;
            if (magicFind > 0.0f) {
                engine::Debug::Log(engine::StringFormat("Magic find: {0} (Bonus Factor: {1} (increase: {2}))", weight,
                    magicFind, bonus));
            }
            weight += bonus;
        }
        table->Add(rarity, weight);
    }
    return table;
}

// A copy of `currency` fixed at the amount it grants: its kept roll when it
// has rolled, else its amount now (a range or roll table is rolled on the
// copy, so the caller's object, design data among them, is not changed).
std::shared_ptr<Currency> FixedAtItsAmount(const Currency& currency)
{
    std::shared_ptr<Currency> copy = currency.Clone();
    if (!copy) {
        return nullptr;
    }
    const std::int32_t amount = currency.Rolled() ? currency.Value : copy->GetValue();
    copy->Value = amount;
    copy->Type = Currency::DropType::Fixed;
    copy->RollDropTable = nullptr;
    copy->MinMaxValue = {0, 0};
    return copy;
}

void ProcessRewardInput(const RewardClaimSettings& settings, VelkoCore::IRandomizer& source,
    const std::shared_ptr<VelkoCore::DropTable<Rarities>>& rarities, const std::shared_ptr<IDropable>& input,
    DropList& output)
{
    if (!input) {
        output.push_back(nullptr);
        return;
    }
    if (As<NullDrop>(input)) {
        return;
    }
    if (auto* random = As<RandomItemDrop>(input)) {
        output.push_back(random->RandomItem(settings, rarities));
        return;
    }
    if (auto* multi = As<MultiRandomItemDrop>(input)) {
        for (std::shared_ptr<ItemData>& item : multi->RandomItems(settings, rarities)) {
            output.push_back(std::move(item));
        }
        return;
    }
    if (auto* blueprint = As<RandomBlueprintDrop>(input)) {
        output.push_back(blueprint->RandomBlueprint(source, &output));
        return;
    }
    if (auto* list = As<RandomListDrop>(input)) {
        ProcessRewardInput(settings, source, rarities, list->Random(source), output);
        return;
    }
    if (auto* pet = As<RandomPetDrop>(input)) {
        output.push_back(pet->RandomPet(source, &output));
        return;
    }
    if (auto* skin = As<RandomSkinDrop>(input)) {
        output.push_back(skin->RandomSkin(source, &output));
        return;
    }
    if (auto* artifact = As<RandomArtifactDrop>(input)) {
        if (std::shared_ptr<Artifact> drawn = artifact->RandomArtifact(source, std::nullopt, &output)) {
            auto drop = std::make_shared<ArtifactDrop>();
            drop->ArtifactId = VelkoArtifactId(drawn->ArtifactId);
            output.push_back(std::move(drop));
        }
        return;
    }
    if (As<ItemData>(input) || As<Blueprint>(input)) {
        output.push_back(input);
        return;
    }
    if (auto* randomCurrency = As<RandomCurrencyDrop>(input)) {
        if (std::shared_ptr<Currency> rolled = randomCurrency->RandomCurrency(source)) {
            output.push_back(rolled->Clone());
        }
        return;
    }
    if (auto* currency = As<Currency>(input)) {
        // An amount already rolled (shown at a kill, reported to the quests)
        // is the amount granted, not rolled again on the copy.
        std::shared_ptr<Currency> copy = currency->Rolled() ? FixedAtItsAmount(*currency) : currency->Clone();
        if (copy->Type == Currency::DropType::MinMax || copy->Type == Currency::DropType::MinMaxCurrentStageLevel) {
            copy->GetValue(&VelkoCore::SeedRandom::Default());
            copy->Type = Currency::DropType::Fixed;
        }
        copy->MinMaxValue = {0, 0};
        if (copy->Value != 0) {
            output.push_back(std::move(copy));
        }
        return;
    }
    if (auto* artifact = As<Artifact>(input)) {
        if (Save().CanObtainArtifact(artifact)) {
            auto drop = std::make_shared<ArtifactDrop>();
            drop->ArtifactId = VelkoArtifactId(artifact->ArtifactId);
            output.push_back(std::move(drop));
        }
        return;
    }
    if (auto* drop = As<ArtifactDrop>(input)) {
        const std::shared_ptr<Artifact> data = drop->GetData();
        if (data && Save().CanObtainArtifact(data.get())) {
            output.push_back(input);
        }
        return;
    }
    output.push_back(input);
}

// Whether the player may still gain levels (or paragon levels).
bool CanStillLevel(const UserDataSaveData& user)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    return user.Level < game.MaxLevel || (user.Level == game.MaxLevel && user.ParagonLevel < game.MaxParagonLevel);
}

void AddStageExperience(const RewardClaimSettings& settings, DropList& output)
{
    if (!settings.AddStageExperience) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    const Map* map = level ? level->CurrentMap.get() : nullptr;
    if (!map || !map->CurrentStage || map->GameMode == GameMode::Arena) {
        return;
    }
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        return;
    }
    std::int32_t penalty = 0;
    const std::int32_t gain = RewardMenu::StageExperienceGain(user->CurrentStageLevel, user->HighestItemLevel,
        map->CurrentStage->Level, LiveGameGroup().XpPenaltyFactor, &penalty);
    engine::Debug::Log(engine::StringFormat("XP Gain: {0} (current: {1}, stage: {2}, penalty: {3})", gain, user->Level,
        map->CurrentStage->Level, penalty));
    if (gain > 0 && CanStillLevel(*user)) {
        auto xp = std::make_shared<XpDrop>();
        xp->Amount = gain;
        xp->Type = XpDrop::XpDropType::Fixed;
        output.push_back(std::move(xp));
    }
}

void TryBonusRewards()
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    const std::int64_t now = ::VelkoTime::CurrentServerTime().Ticks();
    const bool unlocked = !game.BonusRewardsUnlockLevel || game.BonusRewardsUnlockLevel->IsUnlocked(nullptr, user.get());
    if (RewardMenu::CanAutoClaimBonusRewards() && unlocked && now >= user->BonusRewardLastClaimTicks) {
        RewardMenu::GenerateBonusRewards(user.get());
    }
}

void GrantPet(const PetDrop& drop)
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        engine::Debug::LogError("A pet was claimed before the user record loaded; nothing was granted.");
        return;
    }
    const bool owned = user->PurchasedPets
        && std::find(user->PurchasedPets->begin(), user->PurchasedPets->end(), drop.PetId) != user->PurchasedPets->end();
    if (owned) {
        const std::shared_ptr<PetData> data = drop.GetPetId().GetData();
        const DropList none;
        if (data && data->CanPull(&none) && user->UserPetDatas) {
            for (UserPetData& record : *user->UserPetDatas) {
                if (record.PetId == drop.PetId) {
                    ++record.PetAmountPulled;
                    ++record.PetAmountConverted;
                    break;
                }
            }
        }
    } else {
        if (!user->PurchasedPets) user->PurchasedPets.emplace();
        user->PurchasedPets->push_back(drop.PetId);
        if (!user->UserPetDatas) user->UserPetDatas.emplace();
        UserPetData record;
        record.PetId = drop.PetId;
        record.PetAmountPulled = 1;
        record.PetAmountConverted = 1;
        user->UserPetDatas->push_back(record);
    }
    Save().StoreUserRecord();
}

void GrantSkin(const SkinDrop& drop)
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        engine::Debug::LogError("A skin was claimed before the user record loaded; nothing was granted.");
        return;
    }
    const std::int32_t id = drop.GetSkinId().SkinId;
    const bool owned = user->PurchasedSkins
        && std::find(user->PurchasedSkins->begin(), user->PurchasedSkins->end(), id) != user->PurchasedSkins->end();
    if (owned) {
        const std::shared_ptr<SkinData> data = drop.GetSkinId().GetData();
        const DropList none;
        if (data && data->CanPull(&none) && user->UserSkinDatas) {
            for (UserSkinData& record : *user->UserSkinDatas) {
                if (record.SkinId == id) {
                    ++record.SkinAmountPulled;
                    ++record.SkinAmountConverted;
                    break;
                }
            }
        }
    } else {
        if (!user->PurchasedSkins) user->PurchasedSkins.emplace();
        user->PurchasedSkins->push_back(id);
        if (!user->UserSkinDatas) user->UserSkinDatas.emplace();
        UserSkinData record;
        record.SkinId = id;
        record.SkinAmountPulled = 1;
        record.SkinAmountConverted = 1;
        record.SelectedAttribute = UnitAttributeType::Neutral;
        user->UserSkinDatas->push_back(record);
    }
    Save().StoreUserRecord();
}

// ------------------------------------------------------------ queue state

RewardMenu::Action& ClaimCallback()
{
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

bool ScreenTakesGrantDetails() { return Subsystem<IRewardScreen>().IsOpen() || PresentingGrant(); }

// Clears the running flag when the routine ends or is stopped.
struct QueueActiveGuard {
    ~QueueActiveGuard() { QueueActive() = false; }
};

}  // namespace

// ------------------------------------------------------------------ entry

std::deque<RewardMenu::QueueGenData>& RewardMenu::Queue()
{
    static std::deque<QueueGenData> queue;
    return queue;
}

const std::deque<RewardMenu::QueueGenData>& RewardMenu::QueueData() { return Queue(); }

bool RewardMenu::QueueRunning() { return QueueActive(); }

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
    DropList appended;
    for (const std::shared_ptr<IDropable>& drop : *list) {
        if (auto* conditional = As<ConditionalDropable>(drop)) {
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
            if (auto* currency = As<Currency>(drop)) {
                // The grant carries the amount reported, so the quests count
                // what the player receives; the caller's currency keeps its range.
                if (std::shared_ptr<Currency> fixed = FixedAtItsAmount(*currency)) {
                    currency = fixed.get();
                    drop = std::move(fixed);
                }
                const std::int32_t amount = currency->GetValue();
                engine::Debug::Log(engine::StringFormat("ObtainCurrencyQuest: +{0}", amount));
                services.ObtainCurrencyQuest(*currency, ObtainLocations::QuestDrop, amount);
            }
        }
    }

    const bool fits = !inventory || settings.SkipClaimReward
        || std::int64_t{inventory->InventorySize} + requiredInventorySpace - static_cast<std::int64_t>(candidates.size())
            <= inventory->InventorySlotsUnlocked;
    if (fits) {
        QueueGenerateReward(settings, *list, std::move(rewardClaimAction), inventoryFullAction);
        return;
    }

    // Short inventory: every item that would not be sold goes to one mail
    // (repeated references to one item each count).
    DropList mailDrops;
    DropList remaining;
    for (const std::shared_ptr<IDropable>& drop : *list) {
        if (drop && IsItemKind(drop)) {
            if (!candidateSet.contains(drop.get())) {
                mailDrops.push_back(drop);
            }
            continue;
        }
        remaining.push_back(drop);
    }
    const DropList saleCurrencies = GetAutoSellRewards(candidates, false);
    if (!AddMail(settings.Title, settings.Source(), mailDrops)) {
        // Nothing was granted; the caller hears of the refusal.
        if (inventoryFullAction) {
            inventoryFullAction();
        }
        return;
    }
    remaining.insert(remaining.end(), saleCurrencies.begin(), saleCurrencies.end());
    Action handling = InventoryFullHandling(settings, requiredInventorySpace, inventoryFullAction);
    if (remaining.empty()) {
        save.SaveDirtyData();
        handling();
        return;
    }
    QueueGenerateReward(settings, remaining, handling, inventoryFullAction);
}

void RewardMenu::TryClaimReward(const RewardClaimSettings& settings,
    const VelkoCore::DropTable<std::shared_ptr<IDropable>>& rewardDropTable, Action rewardClaimAction,
    Action inventoryFullAction)
{
    TryClaimReward(settings, rewardDropTable.ToList(), std::move(rewardClaimAction), std::move(inventoryFullAction));
}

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
    const DropList& drops = productData.Rewards;
    std::int64_t required = 0;
    for (const std::shared_ptr<IDropable>& drop : drops) {
        if (As<ItemData>(drop) || As<RandomItemDrop>(drop)) {
            required += 1;
        } else if (auto* multi = As<MultiRandomItemDrop>(drop)) {
            // The largest roll: max(count range upper value, guaranteed counts + chance entries).
            required += multi->DropCount();
        }
    }
    auto product = std::make_shared<ShopProductData>(productData);
    GameSession::Active().BeginRecord(
        std::make_shared<GameSession::RecordData>(GameSession::RecordType::ShopProduct, product));
    GameSession::Active().EndRecord();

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
        MailboxEntries::CreateEntry(*record, productData, MailExpiry());
        table->SaveData(record);
        save.SaveDirtyData();
        ModalPopupMenu::ShowOkModal("Inventory is full.",
            engine::StringFormat("Not enough inventory space to open {0}. The item is moved to your mailbox.\n"
                                 "Required inventory space: {1}",
                productData.ProductName, required),
            "Ok", inventoryFullAction);
        return;
    }
    RewardClaimSettings settings;
    settings.Title = productData.ProductName;
    settings.ClaimType = claimType;
    settings.Randomizer
        = std::shared_ptr<VelkoCore::IRandomizer>(std::shared_ptr<void>(), &VelkoCore::StrongRandom::Default());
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
        if (queue.empty()) {
            break;
        }
        RewardMenu::QueueGenData entry = std::move(queue.front());
        queue.pop_front();
        auto canAdvanceToNext = std::make_shared<bool>(false);
        RewardMenu::GenerateReward(entry.settings, entry.rewardDictionary,
            [action = entry.rewardClaimAction, canAdvanceToNext] {
                if (action) {
                    action();
                }
                *canAdvanceToNext = true;
            });
        while (!*canAdvanceToNext) {
            co_yield nullptr;
        }
        co_yield nullptr;
    }
}

}  // namespace

void RewardMenu::QueueGenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
    Action rewardClaimAction, Action refusedAction)
{
    switch (settings.ClaimType) {
    case ClaimType::Silent:
        if (!settings.SkipClaimReward) {
            ProcessRewards(settings, rewardDictionary, true);
        }
        if (rewardClaimAction) {
            rewardClaimAction();
        }
        return;
    case ClaimType::MailboxSilent:
        if (!settings.SkipClaimReward) {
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
    Queue().push_back(QueueGenData{settings, rewardDictionary, std::move(rewardClaimAction), std::move(refusedAction)});
    if (QueueActive()) {
        return;
    }
    QueueActive() = true;
    if (GameManager* manager = GameManager::Instance()) {
        QueueCoroutine() = manager->StartCoroutine(HandleQueue());
    } else {
        QueueCoroutine() = engine::Routines::StartFree(HandleQueue());
    }
}

void RewardMenu::GenerateReward(const RewardClaimSettings& settings, const DropList& rewardDictionary,
    Action rewardClaimedCallback)
{
    ClaimCallback() = std::move(rewardClaimedCallback);
    PresentingGrant() = settings.ClaimType == ClaimType::Default;
    const DropList granted = ProcessRewards(settings, rewardDictionary, true);
    PresentingGrant() = false;
    const DropList merged = IDropableExtensions::MergeObjectsTogether(granted, true);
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
    Subsystem<IRewardScreen>().Present(settings, merged, [] { InvokeClaimCallback(); });
}

void RewardMenu::InvokeClaimCallback()
{
    Action callback = std::exchange(ClaimCallback(), nullptr);
    if (callback) {
        callback();
    }
}

void RewardMenu::Logout()
{
    std::deque<QueueGenData> dropped = std::exchange(Queue(), {});
    if (QueueActive()) {
        engine::Routines::Stop(QueueCoroutine());
        QueueActive() = false;
    }
    QueueCoroutine() = {};
    ClaimCallback() = nullptr;
    for (QueueGenData& entry : dropped) {
        if (entry.refusedAction) {
            entry.refusedAction();
        }
    }
}

// ------------------------------------------------------------- processing

DropList RewardMenu::ProcessRewards(const RewardClaimSettings& settings, const DropList& inputRewards,
    bool allowClaimReward)
{
    VelkoCore::IRandomizer& source = settings.Source();
    const std::shared_ptr<VelkoCore::DropTable<Rarities>> rarities = RarityTableFor(settings);
    DropList output;
    for (const std::shared_ptr<IDropable>& input : inputRewards) {
        ProcessRewardInput(settings, source, rarities, input, output);
    }
    ProcessHeroPetConvert(output);
    std::erase(output, nullptr);

    if (settings.BroadcastToChat) {
        if (GameManager* manager = GameManager::Instance()) {
            for (const std::shared_ptr<IDropable>& drop : output) {
                if (auto* item = As<ItemData>(drop); item && item->Rarity == Rarities::Mythic) {
                    manager->SendItemDataPull(item, static_cast<int>(HalvaneWebAPIShared::Websocket::ItemPullType::Receive));
                }
            }
            for (const std::shared_ptr<IDropable>& drop : output) {
                if (auto* blueprint = As<Blueprint>(drop); blueprint && blueprint->Rarity == Rarities::Mythic) {
                    manager->SendBlueprintPull(blueprint);
                }
            }
        }
    }
    IRewardServices& services = Subsystem<IRewardServices>();
    std::vector<Rarities> itemRarities;
    for (const std::shared_ptr<IDropable>& drop : output) {
        if (auto* item = As<ItemData>(drop)) {
            itemRarities.push_back(item->Rarity);
        }
    }
    if (!itemRarities.empty()) {
        services.StageObtainItemRarityDropQuest(itemRarities, settings.GameOverReward);
    }
    for (const std::shared_ptr<IDropable>& drop : output) {
        if (As<Blueprint>(drop)) {
            services.SummonBlueprintQuest();
        }
    }
    AddStageExperience(settings, output);

    if (!allowClaimReward) {
        return output;
    }
    if (settings.BonusReward) {
        TryBonusRewards();
    }
    if (settings.SkipClaimReward) {
        return output;
    }
    auto granted = std::make_shared<DropList>();
    for (const std::shared_ptr<IDropable>& drop : output) {
        DropList part = ClaimReward(settings, drop);
        granted->insert(granted->end(), part.begin(), part.end());
    }
    GameSession::Active().Record(
        std::make_shared<GameSession::RecordData>(GameSession::RecordType::Game, settings, granted));
    GameSession::Active().EndRecord();
    Save().SaveDirtyData();
    return *granted;
}

void RewardMenu::ProcessHeroPetConvert(DropList& rewards)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ShopUIData> shop = data ? data->ShopUI() : nullptr;
    if (!shop) {
        return;
    }
    std::int64_t sum = 0;
    auto valueOf = [&](Rarities rarity) -> std::int64_t {
        const auto it = shop->SkinExperienceConvertByRarity.find(rarity);
        return it == shop->SkinExperienceConvertByRarity.end() ? 0 : it->second;
    };
    for (const std::shared_ptr<IDropable>& drop : rewards) {
        if (auto* skin = As<SkinDrop>(drop)) {
            sum += valueOf(skin->Rarity());
        } else if (auto* pet = As<PetDrop>(drop)) {
            sum += valueOf(pet->Rarity());
        }
    }
    if (sum >= 1) {
        auto hero = std::make_shared<HeroXpDrop>();
        hero->Amount = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
        hero->Type = HeroXpDrop::XpDropType::Fixed;
        hero->TargetSkin = VelkoSkinId(-1);
        rewards.push_back(std::move(hero));
    }
}

std::int32_t RewardMenu::StageExperienceGain(std::int32_t currentStageLevel, std::int32_t highestItemLevel,
    std::int32_t stageLevel, float penaltyFactor, std::int32_t* penaltyOut)
{
    const std::int64_t s = currentStageLevel;
    const std::int64_t h = highestItemLevel;
    const std::int64_t p = stageLevel;
    const std::int64_t l = s < 100 ? s : h;
    const std::int64_t base = (l * 10) / 5 + 50;
    std::int64_t penalty = 0;
    if (s < 100) {
        penalty = (base / 100) * 5 * (s - p);
    } else if (h != 0) {
        // f = base / H × factor as a real number, rounded up; a non-finite
        // result (an unbounded factor) gives no penalty.
        const double f = std::ceil(static_cast<double>(base) / static_cast<double>(h) * penaltyFactor);
        if (std::isfinite(f)) {
            const double raw = f * static_cast<double>(h - p);
            const double rounded = std::ceil(raw / 5.0) * 5.0;  // the smallest multiple of 5 not below it
            constexpr double limit = 1e15;
            penalty = static_cast<std::int64_t>(std::clamp(rounded, -limit, limit));
        }
    }
    const std::int64_t gain = std::clamp<std::int64_t>(base - penalty, 0, std::numeric_limits<std::int32_t>::max());
    if (penaltyOut) {
        *penaltyOut = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(penalty, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(gain);
}

bool RewardMenu::CanAutoClaimBonusRewards()
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (user && user->BonusRewardsReceiptCountBeforeSlayerPass.value_or(0) >= 1) {
        return true;
    }
    return user && Save().HasPassUnlocked(true, user.get());
}

void RewardMenu::GenerateBonusRewards(UserDataSaveData* userData)
{
    std::shared_ptr<UserDataSaveData> live = Save().UserRecord();
    UserDataSaveData* user = userData ? userData : live.get();
    if (!user) {
        return;
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    VelkoCore::DropTable<std::shared_ptr<IDropable>> table;
    for (const auto& [drop, weight] : game.BonusRewards) {
        table.Add(drop, weight);
    }
    DropList drawn;
    if (!table.Items.empty()) {
        drawn = VelkoCore::RandomizerExtensions::RandomItems(VelkoCore::StrongRandom::Default(), &table,
            game.BonusRewardAmount, game.BonusRewardAllowDuplicate);
    }
    DropList bonus;
    const GameManagerData::ItemGroup* itemGroup = LiveItemGroup();
    for (const std::shared_ptr<IDropable>& drop : drawn) {
        if (auto* currency = As<Currency>(drop)) {
            bonus.push_back(currency->Clone());
        } else if (auto* random = As<RandomItemDrop>(drop)) {
            std::shared_ptr<ItemData> item
                = random->RandomItem(RewardClaimSettings::Game(), itemGroup ? itemGroup->BonusRewardItemRarityDropTable : nullptr);
            if (item) {
                item->UpdateItemData(true);
                bonus.push_back(std::move(item));
            }
        } else if (drop) {
            bonus.push_back(drop);
        }
    }
    if (ScreenTakesGrantDetails()) {
        Subsystem<IRewardScreen>().ShowBonusRewards(bonus);
    }
    RewardClaimSettings bonusSettings;
    bonusSettings.BonusReward = true;
    for (const std::shared_ptr<IDropable>& drop : bonus) {
        ClaimReward(bonusSettings, drop);
    }
    const double cooldown = std::isfinite(game.BonusRewardCooldownInSeconds) ? game.BonusRewardCooldownInSeconds : 0.0;
    user->BonusRewardLastClaimTicks
        = (::VelkoTime::CurrentServerTime() + engine::TimeSpan::FromSeconds(cooldown)).Ticks();
    Save().StoreUserRecord();
}

DropList RewardMenu::GetAutoSellRewards(const std::vector<std::shared_ptr<ItemData>>& sellItems, bool addToSaveData)
{
    IRewardServices& services = Subsystem<IRewardServices>();
    std::int64_t gold = 0;
    std::int64_t scrap = 0;
    std::int64_t powerCore = 0;
    auto whole = [](float value) -> std::int64_t {
        // Truncated; a non-finite curve value adds nothing.
        return std::isfinite(value) ? static_cast<std::int64_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
    };
    for (const std::shared_ptr<ItemData>& item : sellItems) {
        if (!item) continue;
        gold += services.ItemSellPrice(*item);
        scrap += whole(services.SellScrap(item->Rarity, item->ItemLevel));
        powerCore += whole(services.SellPowerCore(item->Rarity, item->ItemLevel));
    }
    auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
    };
    if (addToSaveData && Save().UserRecord()) {
        Save().Gold().Add(clamp32(gold));
        Save().Scrap().Add(clamp32(scrap));
        Save().PowerCore().Add(clamp32(powerCore));
    }
    DropList result;
    auto make = [&](std::shared_ptr<Currency> currency, std::int64_t amount) {
        if (amount <= 0) return;
        currency->Type = Currency::DropType::Fixed;
        currency->Value = clamp32(amount);
        currency->CustomTag = "Auto Sell";
        if (addToSaveData) {
            services.ObtainCurrencyQuest(*currency, ObtainLocations::SellItem, currency->Value);
        }
        result.push_back(std::move(currency));
    };
    make(std::make_shared<Gold>(), gold);
    make(std::make_shared<Scrap>(), scrap);
    make(std::make_shared<PowerCore>(), powerCore);
    return result;
}

void RewardMenu::AddExperience(std::int32_t xpGain, const RewardClaimSettings& settings)
{
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        return;
    }
    const std::int32_t level = user->Level;
    const std::int32_t paragon = user->ParagonLevel;
    const std::int32_t xp = user->Xp;
    std::int32_t gain = xpGain;
    Save().AddExperience(gain, settings);
    Subsystem<IRewardScreen>().AnimateExperience(level, paragon, xp, gain);
}

// --------------------------------------------------------------- granting

DropList RewardMenu::ClaimReward(const RewardClaimSettings& settings, const std::shared_ptr<IDropable>& obj)
{
    DropList result;
    if (!obj) {
        return result;
    }
    PlayerSaveData& save = Save();
    IRewardServices& services = Subsystem<IRewardServices>();
    bool sold = false;
    bool experience = false;

    if (auto item = std::dynamic_pointer_cast<ItemData>(obj)) {
        if (AutoSellEligible(settings, *item, services.HasAutoSellGreyTalent(), services.HasAutoSellRareTalent())) {
            sold = true;
            result = GetAutoSellRewards({item}, !settings.SkipClaimReward);
            if (settings.GameOverReward || settings.BonusReward) {
                if (const auto& visualize = PlayerRulesHooks::Current().VisualizeReward) {
                    for (const std::shared_ptr<IDropable>& currency : result) visualize(currency);
                }
            }
        } else {
            result.push_back(obj);
            if (!save.InventoryAddItem(*item)) {
                // The bag refused it (full): it goes to the mailbox instead of
                // being lost.
                AddMail(settings.Title, settings.Source(), {obj});
            }
        }
    } else if (auto* conditional = As<ConditionalDropable>(obj)) {
        result.push_back(obj);
        if (conditional->CheckCondition() && conditional->DropObjectReference) {
            DropList granted = ClaimReward(settings, conditional->DropObjectReference);
            result.insert(result.end(), granted.begin(), granted.end());
        }
    } else if (auto* xp = As<XpDrop>(obj)) {
        experience = true;
        result.push_back(obj);
        const std::int32_t amount = xp->GetXpValue();
        if (ScreenTakesGrantDetails()) {
            AddExperience(amount, settings);
        } else {
            std::int32_t gain = amount;
            save.AddExperience(gain, settings);
            services.AddHeroXpToGain(gain);
        }
    } else if (auto* boost = As<XpBoostDrop>(obj); boost && !settings.CanClaimExperienceBoost) {
        result.push_back(obj);
        const std::string name = boost->Name();
        if (AddMail(name, settings.Source(), {obj})) {
            Subsystem<IGameScreens>().ShowNotification(
                "<color=yellow>" + name + "</color>\nWas moved to your <color=#46cbe3>Mailbox</color>!", 4.0f);
        }
    } else {
        result.push_back(obj);
        if (auto* blueprint = As<Blueprint>(obj)) {
            save.CraftAddBlueprint(blueprint);
        } else if (auto* artifact = As<Artifact>(obj)) {
            save.AddArtifact(artifact);
        } else if (auto* artifactDrop = As<ArtifactDrop>(obj)) {
            if (const std::shared_ptr<Artifact> data = artifactDrop->GetData()) {
                save.AddArtifact(data.get());
            }
        } else if (auto* pass = As<PassXpDrop>(obj)) {
            save.AddPassExperience(pass->GetPassXpValue());
        } else if (As<AdvanceChapterDrop>(obj)) {
            save.AdvanceChapter();
            services.ForgetStageSelection();
        } else if (As<AdvanceRegionDrop>(obj)) {
            services.AdvanceRegion();
        } else if (auto* pet = As<PetDrop>(obj)) {
            GrantPet(*pet);
        } else if (auto* skin = As<SkinDrop>(obj)) {
            GrantSkin(*skin);
        } else if (GrantDropKind(save, *obj, settings) == DropGrantResult::Granted) {
            // Every other kind has its one player operation there; a few
            // screens show what changed.
            if (As<InventorySlotDrop>(obj)) {
                services.RedrawInventoryTab(0);
            } else if (As<StorageSlotDrop>(obj)) {
                services.RedrawInventoryTab(1);
            } else if (As<HunterUpgradeDrop>(obj)) {
                services.RefreshHunterShop();
            }
        }
    }

    if (!experience && !sold && (settings.GameOverReward || settings.BonusReward)) {
        if (const auto& visualize = PlayerRulesHooks::Current().VisualizeReward) {
            visualize(obj);
        }
    }
    save.RewardClaimEvent().Invoke(*obj);
    return result;
}

}  // namespace Valdrenn
