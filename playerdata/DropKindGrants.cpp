#include "playerdata/DropKindGrants.h"

#include "items/AbilityDrops.h"
#include "items/Blueprint.h"
#include "items/Currency.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/UnstableEnergyRefresh.h"
#include "items/UtilityPointDrop.h"
#include "items/XPBoostSaveData.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerTables.h"
#include "rewards/RewardClaimSettings.h"

#include <stdexcept>

namespace Valdrenn {

namespace {

template <class T>
T* As(IDropable& drop)
{
    return dynamic_cast<T*>(&drop);
}

DropGrantResult Refuse(const std::string& message)
{
    engine::Debug::LogError(message);
    return DropGrantResult::Refused;
}

// Adds slots to the inventory record's unlocked count, within 0..maximum.
template <class Drop>
DropGrantResult GrantSlots(PlayerSaveData& save, const Drop& drop, bool storage)
{
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> record = table ? table->GetData(true) : nullptr;
    if (!record) {
        return Refuse("A slot reward was claimed before the inventory loaded; nothing was granted. Claim it after sign-in.");
    }
    const GameManagerData::GameGroup& game = LiveGameGroup();
    std::int32_t& slots = storage ? record->StorageSlotsUnlocked : record->InventorySlotsUnlocked;
    slots = drop.SlotsAfterGrant(slots, storage ? game.MaxStorageSlots : game.MaxInventorySlots);
    table->SaveData(record);
    return DropGrantResult::Granted;
}

}  // namespace

DropGrantResult GrantDropKind(PlayerSaveData& save, IDropable& drop, const RewardClaimSettings& settings)
{
    if (auto* blueprint = As<BlueprintDrop>(drop)) {
        const std::shared_ptr<Blueprint> data = blueprint->GetData();
        if (!data) {
            return Refuse(engine::StringFormat(
                "Blueprint reward {0} names no blueprint of the craft design data; nothing was granted.",
                blueprint->BlueprintId.GetHashCode()));
        }
        save.CraftAddBlueprint(data.get());
        return DropGrantResult::Granted;
    }
    if (auto* xp = As<XpDrop>(drop)) {
        std::int32_t gain = xp->GetXpValue();
        save.AddExperience(gain, settings);
        return DropGrantResult::Granted;
    }
    if (auto* rested = As<RestedXpDrop>(drop)) {
        save.AddRestedExperience(rested->GetXpValue());
        return DropGrantResult::Granted;
    }
    if (auto* hero = As<HeroXpDrop>(drop)) {
        save.AddHeroXp(*hero);
        return DropGrantResult::Granted;
    }
    if (auto* pet = As<PetXpDrop>(drop)) {
        save.AddPetXp(*pet);
        return DropGrantResult::Granted;
    }
    if (auto* boost = As<XpBoostDrop>(drop)) {
        // A claim that may not grant boosts sends them to the mailbox.
        if (!settings.CanClaimExperienceBoost) {
            return DropGrantResult::NotHandled;
        }
        const XPBoostSaveData data = boost->XpBoostId.GetData();
        if (data.XpBoostId == 0) {
            return Refuse(engine::StringFormat(
                "Experience boost reward {0} names no boost of the design data; nothing was granted.",
                boost->XpBoostId.GetHashCode()));
        }
        save.AddExperienceBoost(data);
        return DropGrantResult::Granted;
    }
    if (auto* slots = As<InventorySlotDrop>(drop)) {
        return GrantSlots(save, *slots, false);
    }
    if (auto* slots = As<StorageSlotDrop>(drop)) {
        return GrantSlots(save, *slots, true);
    }
    if (auto* points = As<UtilityPointDrop>(drop)) {
        return points->Grant(save);
    }
    if (auto* reset = As<UtilityResetDrop>(drop)) {
        return reset->Grant(save);
    }
    if (auto* refill = As<UnstableEnergyRefresh>(drop)) {
        return refill->Grant(save);
    }
    if (auto* card = As<SubscriptionCardDrop>(drop)) {
        save.ActivateSubscriptionCard(*card);
        return DropGrantResult::Granted;
    }
    if (auto* upgrade = As<HunterUpgradeDrop>(drop)) {
        const std::shared_ptr<UserDimensionDB> table = save.Dimension().CurrentData();
        const std::shared_ptr<UserDimensionSaveData> record = table ? table->GetData(true) : nullptr;
        if (!record) {
            return Refuse("A hunter upgrade was claimed before the dimension record loaded; nothing was granted.");
        }
        if (!upgrade->ApplyUpgrade(*record)) {
            return Refuse(engine::StringFormat(
                "Hunter upgrade reward refused: upgrade type {0} is out of range; nothing was granted.",
                static_cast<std::int32_t>(upgrade->UpgradeType)));
        }
        table->SaveData(record);
        return DropGrantResult::Granted;
    }
    if (auto* currency = As<Currency>(drop)) {
        ICurrencySaveDataHelper* accessor = save.GetCurrency(*currency);
        if (accessor == nullptr) {
            return DropGrantResult::NotHandled;  // pet and skin tokens, real money
        }
        accessor->Add(currency->GetValue(&settings.Source()));
        return DropGrantResult::Granted;
    }
    if (As<ChatColorDrop>(drop) || As<MysteryReward>(drop) || As<AbilityRuneDrop>(drop) || As<ActiveAbilityDrop>(drop)
        || As<PassiveAbilityDrop>(drop) || As<NullDrop>(drop)) {
        return DropGrantResult::Granted;  // display entries: nothing to grant
    }
    return DropGrantResult::NotHandled;
}

}  // namespace Valdrenn
