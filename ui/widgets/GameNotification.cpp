// The badge rule of gated buttons, and the type tables of GameNotification.h.
#include "ui/widgets/GameNotification.h"

#include "framework/VelkoTime.h"
#include "items/records/ItemPrefabData.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <map>

VALDRENN_RECORD_TABLES(Valdrenn::GameNotification)

namespace Valdrenn {

namespace {

std::map<GameNotificationType, GameNotification::KindRule>& KindRules()
{
    static std::map<GameNotificationType, GameNotification::KindRule> rules;
    return rules;
}

bool Visited(const UserDataSaveData& user, const std::string& id)
{
    return user.GameNotifications
        && std::find(user.GameNotifications->begin(), user.GameNotifications->end(), id) != user.GameNotifications->end();
}

// Some owned index other than the selected one whose "<prefix>{n}" id is
// not yet visited.
bool UnseenOwned(const UserDataSaveData& user, const UserDataIntList& owned, std::int32_t selected, const char* pattern)
{
    if (!owned) return false;
    return std::any_of(owned->begin(), owned->end(), [&](std::int32_t n) {
        return n != selected && !Visited(user, engine::StringFormat(pattern, n));
    });
}

// Paragon levels not yet spent on paragon stats (stat -> points).
bool UnspentParagon(const UserDataSaveData& user)
{
    std::int64_t spent = 0;
    if (user.ParagonAttributes && user.ParagonAttributes->is_object()) {
        for (const auto& [stat, points] : user.ParagonAttributes->items()) {
            if (points.is_number_integer()) spent += points.get<std::int64_t>();
        }
    }
    return static_cast<std::int64_t>(user.ParagonLevel) - spent > 0;
}

// Cooldowns are pairs {"Key": product, "Value": ticks}.
bool ShopFreeProductReady(const UserDataSaveData& user)
{
    bool any = false;
    const std::int64_t now = VelkoTime::CurrentServerTime().Ticks();
    if (user.ShopPurchasesCooldowns && user.ShopPurchasesCooldowns->is_array()) {
        for (const auto& pair : *user.ShopPurchasesCooldowns) {
            if (!pair.is_object() || !pair.contains("Key") || !pair["Key"].is_string()) continue;
            const std::string key = pair["Key"].get<std::string>();
            if (key != "FreeChest" && key != "UtilityPoint") continue;
            any = true;
            const auto value = pair.find("Value");
            if (value != pair.end() && value->is_number() && value->get<std::int64_t>() <= now) return true;
        }
    }
    return !any;
}

bool AnyNewItem(const std::string* itemType)
{
    InventoryDB* table = PlayerSaveData::Instance().Inventory().CurrentData().get();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (!inventory) return false;
    auto matches = [itemType](const ItemData& item) {
        if (!item.IsNew) return false;
        if (itemType == nullptr) return true;
        const std::shared_ptr<ItemPrefabData> prefab = item.GetPrefab();
        if (!prefab) return false;
        const char* name = boost::describe::enum_to_string(prefab->ItemType, nullptr);
        return name != nullptr && *itemType == name;
    };
    const auto items = inventory->GetInventory();
    const auto stored = inventory->GetStorage();
    return std::any_of(items.begin(), items.end(), matches) || std::any_of(stored.begin(), stored.end(), matches);
}

}  // namespace

void GameNotification::SetKindRule(GameNotificationType kind, KindRule rule)
{
    if (rule) {
        KindRules()[kind] = std::move(rule);
    } else {
        KindRules().erase(kind);
    }
}

void GameNotification::UpdateNotification(const Answer& updateNotificationAction) const
{
    const Answer answer = updateNotificationAction ? updateNotificationAction : Answer([](bool) {});
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) {
        answer(false);
        return;
    }
    const std::shared_ptr<UserDataSaveData> live = save.UserRecord();
    const UserDataSaveData empty{};
    const UserDataSaveData& user = live ? *live : empty;
    switch (NotificationType) {
    case GameNotificationType::Paragon: answer(UnspentParagon(user)); return;
    case GameNotificationType::Skin:
        answer(UnseenOwned(user, user.PurchasedSkins, user.SelectedSkin, "ski{0}"));
        return;
    case GameNotificationType::Pet: answer(UnseenOwned(user, user.PurchasedPets, user.SelectedPet, "pet{0}")); return;
    case GameNotificationType::EquipmentSlot: answer(AnyNewItem(&Data)); return;
    case GameNotificationType::Inventory: answer(AnyNewItem(nullptr)); return;
    case GameNotificationType::Shop: answer(ShopFreeProductReady(user)); return;
    case GameNotificationType::Visit: answer(!Data.empty() && !Visited(user, Data)); return;
    case GameNotificationType::ForceShow: answer(true); return;
    case GameNotificationType::Mailbox:
    case GameNotificationType::Utility:
    case GameNotificationType::Quest:
    case GameNotificationType::BlueprintSummon:
    case GameNotificationType::Base:
    case GameNotificationType::GameEvent:
    case GameNotificationType::Bounty:
    case GameNotificationType::SquadInvite:
    case GameNotificationType::Chat: {
        const auto rule = KindRules().find(NotificationType);
        if (rule == KindRules().end()) {
            answer(false);
            return;
        }
        // A copy: the rule may be replaced while it runs.
        const KindRule run = rule->second;
        run(*this, answer);
        return;
    }
    default: answer(false); return;
    }
}

std::string GameNotification::ToString() const
{
    const char* name = boost::describe::enum_to_string(NotificationType, nullptr);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<std::int32_t>(NotificationType));
}

}  // namespace Valdrenn
