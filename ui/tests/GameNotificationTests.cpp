/*
 * Sets up player save data, design data or a kind rule, asks a GameNotification for its answer,
 * and checks whether the badge shows. Cases whose answer arrives before UpdateNotification returns
 * go through Ask; the squad invitation and the bounty rule answer later, so their tests count the
 * callbacks themselves. Several tests ask a kind once before its table exists and again after
 * installing it. The table-driven tests then change the same record or design data between cases,
 * so values have to be rewritten or cleared for each case.
 */
#include "ui/tests/WidgetFixture.h"

#include "app/gamedata/GameDataAccessors.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/VelkoTime.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/widgets/GameNotification.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestRecords.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/SubsystemSeams.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/PlayerRuleServices.h"
#include "platform/serializer/Describe.h"
#include "social/MailboxRecords.h"
#include "webapi/Dto/Squad.h"

namespace Valdrenn {
namespace {

using testing::WidgetFixture;
using K = GameNotificationType;

class GameNotificationTest : public WidgetFixture {
protected:
    // The answer of a rule, or none when it did not answer before returning.
    std::optional<bool> Ask(K kind, std::string data = {})
    {
        // Stays empty when the callback does not run. An empty optional equals neither true nor
        // false, so EXPECT_EQ against false also fails when no answer came.
        std::optional<bool> answer;
        // The callback writes to a local by reference, so Ask fits only kinds that answer during
        // the call or not at all. A later answer would write to a variable that no longer exists.
        GameNotification{kind, std::move(data)}.UpdateNotification([&](bool value) { answer = value; });
        return answer;
    }
    // An item of a template of `type` added to the design data.
    ItemData ItemOf(ItemTypes type, bool isNew)
    {
        const auto group = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>();
        // Each item type gets one fixed id above 90000, so a second request for the same type
        // finds the template of the first. A type with the value 3 would get 90003.
        const std::int32_t id = 90000 + static_cast<std::int32_t>(type);
        // The lookup by id tells whether an earlier call already added the template; without this
        // check, repeated calls would append duplicates to the list of the type. With no config
        // group the item is still returned, but no template stands behind its id.
        if (group && !group->CachedItemDict.count(id)) {
            auto prefab = std::make_shared<ItemPrefabData>();
            prefab->Id = id;
            prefab->ItemType = type;
            // The list by type and the lookup by id share one template object, so both views
            // agree.
            group->Items[type].push_back(prefab);
            group->CachedItemDict[id] = prefab;
        }
        ItemData item;
        item.ItemId = id;
        // Newness belongs to the item and not to the template, which is why one template can serve
        // both old and new items.
        item.IsNew = isNew;
        return item;
    }
};

TEST_F(GameNotificationTest, EveryKindIsFalseBeforeTheDataHasLoaded)
{
    User().GameNotifications.reset();
    // Kinds are built from raw numbers, so none needs naming here. The data is not empty, because
    // Visit answers false for an empty string even with a loaded record and would then prove
    // nothing.
    for (int kind = 0; kind <= 23; ++kind) {
        EXPECT_EQ(Ask(static_cast<K>(kind), "x"), false) << "kind " << kind;
    }
}

TEST_F(GameNotificationTest, UserRecordKindsAsATable)
{
    const std::int64_t now = VelkoTime::CurrentServerTime().Ticks();
    // One hour in server ticks: 3600 seconds of 10,000,000 ticks each.
    const std::int64_t hour = 36000000000LL;
    struct Case {
        const char* name;
        std::function<void(UserDataSaveData&)> state;
        K kind;
        std::string data;
        bool shows;
    };
    // A seen skin or pet is recorded as a short prefix plus its id, such as ski5 or pet1. Paragon
    // compares the level with the sum of the attributes: 2 + 2 leaves one of 5 points and shows,
    // while 5 and the overspent 6 do not. In the first shop case the only entry has another key,
    // which counts as never bought.
    const Case cases[] = {
        {"visit with empty data", [](UserDataSaveData&) {}, K::Visit, "", false},
        {"visit unvisited", [](UserDataSaveData&) {}, K::Visit, "shop", true},
        {"visit visited", [](UserDataSaveData& u) { u.GameNotifications = {{"shop"}}; }, K::Visit, "shop", false},
        {"selected skin is never new", [](UserDataSaveData& u) { u.PurchasedSkins = {{2}}; u.SelectedSkin = 2; }, K::Skin, "", false},
        {"second owned skin unseen", [](UserDataSaveData& u) { u.PurchasedSkins = {{2, 5}}; u.SelectedSkin = 2; }, K::Skin, "", true},
        {"second owned skin seen", [](UserDataSaveData& u) { u.PurchasedSkins = {{2, 5}}; u.SelectedSkin = 2; u.GameNotifications = {{"ski5"}}; }, K::Skin, "", false},
        {"second owned pet unseen", [](UserDataSaveData& u) { u.PurchasedPets = {{0, 1}}; }, K::Pet, "", true},
        {"pet seen", [](UserDataSaveData& u) { u.PurchasedPets = {{0, 1}}; u.GameNotifications = {{"pet1"}}; }, K::Pet, "", false},
        {"paragon points left", [](UserDataSaveData& u) { u.ParagonLevel = 5; u.ParagonAttributes = nlohmann::ordered_json{{"0", 2}, {"3", 2}}; }, K::Paragon, "", true},
        {"paragon all spent", [](UserDataSaveData& u) { u.ParagonLevel = 5; u.ParagonAttributes = nlohmann::ordered_json{{"0", 5}}; }, K::Paragon, "", false},
        {"paragon overspent", [](UserDataSaveData& u) { u.ParagonLevel = 5; u.ParagonAttributes = nlohmann::ordered_json{{"0", 6}}; }, K::Paragon, "", false},
        {"shop never bought", [](UserDataSaveData& u) { u.ShopPurchasesCooldowns = nlohmann::ordered_json::array({{{"Key", "Other"}, {"Value", 0}}}); }, K::Shop, "", true},
        {"shop all cooling down", [=](UserDataSaveData& u) {
             // Both cooldowns end an hour ahead, a margin wide enough that the time the test
             // itself takes cannot change the answer.
             u.ShopPurchasesCooldowns = nlohmann::ordered_json::array({{{"Key", "FreeChest"}, {"Value", now + hour}}, {{"Key", "UtilityPoint"}, {"Value", now + hour}}});
         }, K::Shop, "", false},
        {"shop one passed", [=](UserDataSaveData& u) {
             // UtilityPoint ended an hour ago, and one finished cooldown is enough even though
             // FreeChest still has an hour to go.
             u.ShopPurchasesCooldowns = nlohmann::ordered_json::array({{{"Key", "FreeChest"}, {"Value", now + hour}}, {{"Key", "UtilityPoint"}, {"Value", now - hour}}});
         }, K::Shop, "", true},
        {"force show", [](UserDataSaveData&) {}, K::ForceShow, "", true},
        {"never kinds", [](UserDataSaveData&) {}, K::SkillSlot, "", false},
        {"outside the enumeration", [](UserDataSaveData&) {}, static_cast<K>(77), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the record of the previous case before User() is filled again; otherwise its
        // skins, seen marks or cooldowns would carry over into this one.
        Save().UserData().SetCurrentData(nullptr);
        c.state(User());
        // Set after the state is in place, so the question is asked of a loaded player with the
        // complete record of this case.
        Save().SetDataLoaded(true);
        EXPECT_EQ(Ask(c.kind, c.data), c.shows);
    }
}

TEST_F(GameNotificationTest, NewItemsByKindAndItemType)
{
    LoadData();
    EXPECT_EQ(Ask(K::Inventory), false) << "no inventory record";
    EXPECT_EQ(Ask(K::EquipmentSlot, "Helmet"), false);
    InventorySaveData& inventory = Inventory();
    // Owning an item is not enough; with IsNew false the badge stays off.
    inventory.SetInventory({ItemOf(ItemTypes::Body, false)});
    EXPECT_EQ(Ask(K::Inventory), false);
    // The inventory still holds only the old item, so a true answer can come from nowhere but the
    // storage.
    inventory.SetStorage({ItemOf(ItemTypes::Body, true)});
    EXPECT_EQ(Ask(K::Inventory), true) << "a new item in the storage counts";
    // Makes sure the item id leads back to a template. The slot checks below depend on the item
    // type, and without a template the false for Helmet would say nothing about matching.
    ASSERT_NE(ItemOf(ItemTypes::Body, true).GetPrefab(), nullptr);
    // The data string names the item type, so the same new item answers true for Body and false
    // for Helmet.
    EXPECT_EQ(Ask(K::EquipmentSlot, "Body"), true);
    EXPECT_EQ(Ask(K::EquipmentSlot, "Helmet"), false);
}

TEST_F(GameNotificationTest, KindsOfOtherSubsystemsAnswerThroughTheirRule)
{
    LoadData();
    EXPECT_EQ(Ask(K::Quest), false) << "no rule installed";
    GameNotification::Answer later;
    // Keeps the callback instead of calling it, which imitates a subsystem that needs time. The
    // stored copy is still callable after the notification that asked is gone.
    GameNotification::SetKindRule(K::Bounty, [&](const GameNotification&, const GameNotification::Answer& answer) { later = answer; });
    // The rule receives the notification itself, so one rule can answer differently for each Data
    // value.
    GameNotification::SetKindRule(K::Chat, [](const GameNotification& rule, const GameNotification::Answer& answer) { answer(rule.Data == "global"); });
    EXPECT_EQ(Ask(K::Chat, "global"), true);
    EXPECT_EQ(Ask(K::Chat, "guild"), false);
    int calls = 0;
    bool value = false;
    // Ask cannot be used here: the answer comes after the call has returned, so the variables it
    // writes must live in the test body.
    GameNotification{K::Bounty}.UpdateNotification([&](bool v) { ++calls; value = v; });
    EXPECT_EQ(calls, 0) << "answers after UpdateNotification returned";
    ASSERT_TRUE(later);
    later(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(value);
    // Rules are installed by a static call and outlast the notification. The Bounty rule also
    // refers to the local `later`, so it must be removed before this test ends.
    GameNotification::SetKindRule(K::Bounty, nullptr);
    GameNotification::SetKindRule(K::Chat, nullptr);
    // With its rule removed, Chat falls back to false even for the data that was true before.
    EXPECT_EQ(Ask(K::Chat, "global"), false);
    GameNotification{K::Chat}.UpdateNotification(nullptr);  // no callback: nothing to call
}

TEST_F(GameNotificationTest, UnreadMailShowsTheMailboxBadge)
{
    LoadData();
    EXPECT_EQ(Ask(K::Mailbox), false) << "no mailbox table yet";
    auto table = std::make_shared<MailboxDB>();
    auto mailbox = std::make_shared<MailboxSaveData>();
    // The record is kept in `mailbox` as well, so the loop below can change its entries without
    // installing the table again.
    table->SaveData(mailbox);
    Save().Mailbox().SetCurrentData(table);
    EXPECT_EQ(Ask(K::Mailbox), false) << "no mail";
    struct Case {
        std::vector<bool> read;
        bool shows;
    };
    // One unread mail is enough wherever it stands: {true, false} shows the badge, {true, true}
    // does not.
    for (const Case& c : {Case{{true}, false}, Case{{true, false}, true}, Case{{false}, true}, Case{{true, true}, false}}) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const bool read : c.read) {
            MailBoxEntry entry;
            entry.EntryName = "mail";
            entry.Read = read;
            // Going through the serializer gives the entries the field names of the record type,
            // so the test does not have to spell them out.
            entries.push_back(engine::serializer::ToJson(entry));
        }
        mailbox->Entries = entries;
        EXPECT_EQ(Ask(K::Mailbox), c.shows) << entries.dump();
    }
}

TEST_F(GameNotificationTest, ACompletedUnclaimedDailyQuestShowsTheQuestBadge)
{
    LoadData();
    EXPECT_EQ(Ask(K::Quest), false) << "no daily quest table yet";
    auto quest = std::make_shared<DailyQuest>();
    auto target = std::make_shared<KillQuest>();
    // With a target of 3, a progress of 2 is still running and 3 completes the quest.
    target->TargetValue = 3;
    quest->Target = target;
    // The only quest, which the entries below refer to with "qi" 0; 7 matches none.
    GameDataManager::RuntimeInstance()->QuestManager()->DailyQuests = {quest};
    auto table = std::make_shared<UserDailyQuestDataDB>();
    auto record = std::make_shared<UserDailyQuestSaveData>();
    table->SaveData(record);
    Save().DailyQuest().SetCurrentData(table);
    struct Case {
        const char* name;
        nlohmann::ordered_json entries;
        bool shows;
    };
    // The claimed case has a progress of 5, past the target, so only the claimed flag can hide it.
    // The last case puts the undecodable entry first, which shows that it is skipped and does not
    // end the search.
    const Case cases[] = {
        {"no entries", nlohmann::ordered_json::array(), false},
        {"in progress", nlohmann::ordered_json::parse(R"([{"qi":0,"pr":2,"cl":false}])"), false},
        {"completed", nlohmann::ordered_json::parse(R"([{"qi":0,"pr":3,"cl":false}])"), true},
        {"completed and claimed", nlohmann::ordered_json::parse(R"([{"qi":0,"pr":5,"cl":true}])"), false},
        {"an unknown quest", nlohmann::ordered_json::parse(R"([{"qi":7,"pr":9,"cl":false}])"), false},
        {"an entry that does not decode beside a completed one",
            nlohmann::ordered_json::parse(R"([{"qi":"x"},{"qi":0,"pr":3,"cl":false}])"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->Entries = c.entries;
        EXPECT_EQ(Ask(K::Quest), c.shows);
    }
}

TEST_F(GameNotificationTest, UnspentUtilityPointsShowUpToTheTreesLimit)
{
    LoadData();
    EXPECT_EQ(Ask(K::Utility), false) << "no talent table yet";
    auto table = std::make_shared<UserTalentDB>();
    auto talents = std::make_shared<UserTalentSaveData>();
    table->SaveData(talents);
    Save().Talent().SetCurrentData(table);
    GameDataManager* data = GameDataManager::RuntimeInstance();
    ASSERT_NE(data, nullptr);
    // The loop writes the limit through this pointer, so the test has to stop here if there is no
    // tree.
    ASSERT_NE(data->UtilityTree(), nullptr);
    struct Case {
        std::int32_t max, spent, limit;
        bool shows;
    };
    const Case cases[] = {
        {5, 2, 10, true},   // 3 unspent, below the limit
        {5, 5, 10, false},  // nothing unspent
        {12, 10, 10, false}, // unspent, but the limit is reached
        {12, 9, 10, true},
        {5, 2, 0, false},   // a tree without a limit never shows it
    };
    for (const Case& c : cases) {
        talents->MaxUtilityPoints = c.max;
        // The spent points are given per node; a single node holding all of them makes the total
        // equal to c.spent.
        talents->SpentUtils = std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>>{{"node", c.spent}};
        data->UtilityTree()->MaxSpendUtilityPoints = c.limit;
        EXPECT_EQ(Ask(K::Utility), c.shows) << c.max << " points, " << c.spent << " spent, limit " << c.limit;
    }
    data->UtilityTree()->MaxSpendUtilityPoints = 0;
}

TEST_F(GameNotificationTest, ASquadInvitationAnswersOnceAfterTheCallReturned)
{
    using HalvaneWebAPIShared::Dto::UserSquad;
    LoadData();
    struct Case {
        const char* name;
        bool friendRequest;
        // None means that no invitation list is set, while 0 means a list that is there but empty.
        std::optional<std::size_t> invites;
        bool shows;
    };
    const Case cases[] = {
        {"a friend request", true, std::nullopt, true},
        {"a squad invitation", false, 1, true},
        {"an empty invitation list", false, 0, false},
        {"no squad record", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = std::make_shared<FriendsDB>();
        row->friend_request = c.friendRequest;
        Subsystem<IPlayerRuleServices>().SetFriendList(std::vector<std::shared_ptr<FriendsDB>>{row});
        Save().UserSquadData.reset();
        // A friend request without invitations leaves the squad data unset, so the request alone
        // must bring up the badge.
        if (c.invites) {
            auto squad = std::make_shared<UserSquad>();
            squad->invite_list = std::vector<HalvaneWebAPIShared::Dto::Squad>(*c.invites);
            Save().UserSquadData = squad;
        } else if (!c.friendRequest) {
            Save().UserSquadData = std::make_shared<UserSquad>();  // cached, without a list
        }
        int calls = 0;
        // Starts as the opposite of the expected answer, so a callback that delivers the wrong
        // value cannot pass by luck.
        bool value = !c.shows;
        GameNotification{K::SquadInvite}.UpdateNotification([&](bool v) { ++calls, value = v; });
        EXPECT_EQ(calls, 0) << "answers after UpdateNotification returned";
        ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
        // A few more frames give a second, unwanted answer the chance to arrive before the count
        // is checked.
        for (int frame = 0; frame < 5; ++frame) engine.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(value, c.shows);
    }
    // The friend list was handed to a subsystem and the squad data to the save, so both are
    // cleared once the cases are done.
    Subsystem<IPlayerRuleServices>().SetFriendList(std::nullopt);
    Save().UserSquadData.reset();
}

TEST(GameNotificationRecord, EqualityAndHashTakeTheKindOnly)
{
    const GameNotification a{K::Visit, "shop"};
    const GameNotification b{K::Visit, "forge"};
    // Data plays no part in equality, so two visits to different places count as equal and must
    // also share a hash.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.GetHashCode(), 16);
    EXPECT_FALSE(a == (GameNotification{K::Mailbox, "shop"}));
    EXPECT_EQ((GameNotification{K::Mailbox}).ToString(), "Mailbox");
    // A value without a name in the enumeration is printed as its number.
    EXPECT_EQ((GameNotification{static_cast<K>(99)}).ToString(), "99");
}

}  // namespace
}  // namespace Valdrenn
