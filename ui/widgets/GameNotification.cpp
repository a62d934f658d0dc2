// The badge rule of gated buttons, and the type tables of GameNotification.h.
#include "ui/widgets/GameNotification.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "framework/VelkoTime.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/ArgsRecords.h"
#include "social/MailboxRecords.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestKinds.h"
#include "webapi/Dto/Squad.h"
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

// The map is a function-local static, built on first use, so a subsystem may install its rule even
// during static initialisation without depending on the order in which source files are
// initialised.
std::map<GameNotificationType, GameNotification::KindRule>& KindRules()
{
    static std::map<GameNotificationType, GameNotification::KindRule> rules;
    return rules;
}

// An absent list counts as nothing visited, so each id is still new then. The match is exact,
// including case.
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
    // The selected index is skipped whether or not its id was visited. With owned 0, 2 and 5,
    // selected 2 and only "ski0" visited, index 5 formats to "ski5", which is not listed, so the
    // answer is true.
    return std::any_of(owned->begin(), owned->end(), [&](std::int32_t n) {
        return n != selected && !Visited(user, engine::StringFormat(pattern, n));
    });
}

// Paragon levels not yet spent on paragon stats (stat -> points).
bool UnspentParagon(const UserDataSaveData& user)
{
    // Summed in 64 bits so that many large entries cannot overflow. Values that are not integers
    // are skipped and count as unspent. Level 12 with stats of 5 and 4 leaves 3, so the badge
    // shows; spending as much as the level or more gives false.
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
    // Records whether either of the two product keys has an entry at all. An entry whose "Value"
    // is missing or not a number still sets it, so the closing fallback answers true only when
    // neither product has ever been listed.
    bool any = false;
    const std::int64_t now = VelkoTime::CurrentServerTime().Ticks();
    if (user.ShopPurchasesCooldowns && user.ShopPurchasesCooldowns->is_array()) {
        for (const auto& pair : *user.ShopPurchasesCooldowns) {
            if (!pair.is_object() || !pair.contains("Key") || !pair["Key"].is_string()) continue;
            const std::string key = pair["Key"].get<std::string>();
            if (key != "FreeChest" && key != "UtilityPoint") continue;
            any = true;
            const auto value = pair.find("Value");
            // Both sides are in ticks of server time, so the device clock plays no part. A
            // cooldown that ends exactly now already counts as ready.
            if (value != pair.end() && value->is_number() && value->get<std::int64_t>() <= now) return true;
        }
    }
    return !any;
}

// A null type accepts any new item; otherwise the item's type name must equal the text exactly.
// Items whose prefab cannot be found, or whose type has no described name, match only the null
// case. The backpack and the storage are both searched.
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
    // Held in locals so that begin and end below come from the same container.
    const auto items = inventory->GetInventory();
    const auto stored = inventory->GetStorage();
    return std::any_of(items.begin(), items.end(), matches) || std::any_of(stored.begin(), stored.end(), matches);
}

// Some mail of the mailbox record is unread; false before the table loaded.
bool UnreadMail()
{
    MailboxDB* table = PlayerSaveData::Instance().Mailbox().CurrentData().get();
    const std::shared_ptr<MailboxSaveData> mailbox = table ? table->GetData(true) : nullptr;
    if (!mailbox) return false;
    const std::vector<MailBoxEntry> entries = MailboxEntries::Read(*mailbox);
    return std::any_of(entries.begin(), entries.end(), [](const MailBoxEntry& e) { return !e.Read; });
}

// Some daily quest entry is completed and not claimed; false before the
// daily quest table loaded. Entries that do not decode count as not done.
bool ClaimableDailyQuest()
{
    UserDailyQuestDataDB* table = PlayerSaveData::Instance().DailyQuest().CurrentData().get();
    const std::shared_ptr<UserDailyQuestSaveData> record = table ? table->GetData(true) : nullptr;
    if (!record || !record->Entries || !record->Entries->is_array()) return false;
    for (const TableJson& stored : *record->Entries) {
        const std::optional<QuestEntry> entry = quest_entries::Decode(stored, "quest_dataV2", "ent", false);
        if (entry && !entry->Claimed && entry->DailyQuestCompleted()) return true;
    }
    return false;
}

// Unspent utility points while the total spent is below the tree's badge
// limit; false before the talent table or the tree loaded.
bool UnspentUtility()
{
    UserTalentDB* table = PlayerSaveData::Instance().Talent().CurrentData().get();
    const std::shared_ptr<UserTalentSaveData> talents = table ? table->GetData(true) : nullptr;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<UtilityTreeData> tree = data ? data->UtilityTree() : nullptr;
    if (!talents || !tree) return false;
    // The limit is compared with points already spent, not with those left. With a limit of 40, 3
    // unspent points raise the badge at 39 spent but no longer at 40.
    return talents->UnspentUtilityPoints() > 0 && talents->GetTotalSpendUtilityPoint() < tree->MaxSpendUtilityPoints;
}

// A pending friend request, else a squad that invites the player. Hosted
// by the game manager so that it answers after the asking screen closed;
// calls `answer` exactly once.
engine::Routine AskSquadInvite(GameNotification::Answer answer)
{
    // Answers on a later frame even when both lists are cached.
    co_yield nullptr;
    // The flag is shared because the callbacks below write it while this routine is suspended;
    // each holds its own reference, so the flag stays valid for as long as a callback exists.
    auto hasAny = std::make_shared<bool>(false);
    engine::Routine friends = PlayerSaveData::Instance().GetFriends(true,
        [hasAny](std::optional<std::vector<std::shared_ptr<FriendsDB>>> rows) {
            // No list leaves the flag false, so the squad is asked next, just as with a list that
            // has no request.
            if (!rows) return;
            *hasAny = std::any_of(rows->begin(), rows->end(),
                [](const std::shared_ptr<FriendsDB>& row) { return row && row->friend_request; });
        });
    // The flag is read right after this yield, so the list's callback has to run before the
    // routine resumes.
    co_yield std::move(friends);
    if (!*hasAny) {
        // The squad is requested only when no friend request was found, as one positive result
        // already settles the answer.
        engine::Routine squad = PlayerSaveData::Instance().GetSquad(true,
            [hasAny](std::shared_ptr<HalvaneWebAPIShared::Dto::UserSquad> record) {
                *hasAny = record && record->invite_list && !record->invite_list->empty();
            });
        co_yield std::move(squad);
    }
    answer(*hasAny);
}

}  // namespace

// The kind is not checked here. A rule stored for a kind that UpdateNotification answers itself,
// such as Shop, is kept and reported by HasKindRule but never run, because the switch looks up
// rules for five kinds only. Installing a second rule for a kind replaces the first.
void GameNotification::SetKindRule(GameNotificationType kind, KindRule rule)
{
    if (rule) {
        KindRules()[kind] = std::move(rule);
    } else {
        KindRules().erase(kind);
    }
}

bool GameNotification::HasKindRule(GameNotificationType kind)
{
    return KindRules().count(kind) != 0;
}

void GameNotification::UpdateNotification(const Answer& updateNotificationAction) const
{
    // A missing callback becomes one that does nothing, so the branches below, the routine and the
    // installed rules can call it without a test.
    const Answer answer = updateNotificationAction ? updateNotificationAction : Answer([](bool) {});
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Tested ahead of the switch, so even ForceShow answers false until the data has loaded.
    if (!save.DataLoaded()) {
        answer(false);
        return;
    }
    // The local pointer keeps the record alive while `user` refers to it. Without a record the
    // kinds read a default one, which spares each helper a null test.
    const std::shared_ptr<UserDataSaveData> live = save.UserRecord();
    const UserDataSaveData empty{};
    const UserDataSaveData& user = live ? *live : empty;
    switch (NotificationType) {
    case GameNotificationType::Paragon: answer(UnspentParagon(user)); return;
    case GameNotificationType::Skin:
        answer(UnseenOwned(user, user.PurchasedSkins, user.SelectedSkin, "ski{0}"));
        return;
    case GameNotificationType::Pet: answer(UnseenOwned(user, user.PurchasedPets, user.SelectedPet, "pet{0}")); return;
    // The address of Data is never null, so an empty Data matches no item type instead of matching
    // every new item.
    case GameNotificationType::EquipmentSlot: answer(AnyNewItem(&Data)); return;
    case GameNotificationType::Inventory: answer(AnyNewItem(nullptr)); return;
    case GameNotificationType::Shop: answer(ShopFreeProductReady(user)); return;
    // An empty id never raises the badge. Once the id is in the visited list, the answer turns
    // false.
    case GameNotificationType::Visit: answer(!Data.empty() && !Visited(user, Data)); return;
    case GameNotificationType::ForceShow: answer(true); return;
    case GameNotificationType::Mailbox: answer(UnreadMail()); return;
    case GameNotificationType::Utility: answer(UnspentUtility()); return;
    // The routine takes its own copy of the callback, which it needs because the local one is gone
    // by the time it answers.
    case GameNotificationType::SquadInvite: (void)StartOnGameManager(AskSquadInvite(answer)); return;
    case GameNotificationType::Quest: answer(ClaimableDailyQuest()); return;
    case GameNotificationType::BlueprintSummon:
    case GameNotificationType::Base:
    case GameNotificationType::GameEvent:
    case GameNotificationType::Bounty:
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
    // Reached by None, SkillSlot, Ability, Rune, Dungeon, SquadTab, Challenges and numbers outside
    // the enumeration. A rule installed for one of them is not consulted.
    default: answer(false); return;
    }
}

std::string GameNotification::ToString() const
{
    // The null argument is what the lookup returns for a value without an enumerator, so a kind of
    // 42 prints as "42".
    const char* name = boost::describe::enum_to_string(NotificationType, nullptr);
    return name != nullptr ? std::string(name) : std::to_string(static_cast<std::int32_t>(NotificationType));
}

}  // namespace Valdrenn
