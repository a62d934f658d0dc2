// The save object over the dev server: the registration, load, after-load
// and save orders of the nine tables, logout between two accounts on one
// device, the data-loaded callbacks across sign-ins and a table whose
// stored content is broken.

#include "playerdata/tests/PlayerDataFixture.h"

#include "playerdata/PlayerDataHooks.h"
#include "webapi/Dto/Squad.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace Valdrenn::testing {
namespace {

using Json = nlohmann::ordered_json;
using VelkoCore::Logger;

// Drives the whole save object through sign-in, saving and logout, and checks it from both ends:
// through its accessors and through the requests and rows the dev server kept. Load fetches the
// tables and runs the after-load hooks and queued callbacks, SaveAndWait posts what is dirty, and
// Reset drops the session's data. The tests depend on that sequence: changes are saved before
// Reset, and an account switch falls between Reset and the next Load. The helpers below turn
// request helpers and recorded requests into plain path lists, so orders can be compared as
// strings.
class SaveDataObject : public PlayerDataFixture {
protected:
    // Points the REST session and the journal at another signed-in user.
    void SwitchAccount(std::int64_t userId)
    {
        // Session, token and user id have to change together. If one stayed behind, later requests
        // or journal entries would mix two accounts.
        const devserver::SessionTicket ticket = SignIn(userId);
        VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
        settings.SetSession(ticket.Session);
        settings.SetToken(ticket.Token);
        // Captured by value, because the function is called long after SwitchAccount has returned.
        // The id is narrowed to int, so test ids must fit in one.
        restHost.fetchUserId = [userId] { return static_cast<int>(userId); };
    }

    std::vector<std::string> Paths(const std::vector<RequestHelperBase*>& helpers)
    {
        std::vector<std::string> paths;
        for (RequestHelperBase* helper : helpers) paths.push_back(helper->GetPath());
        return paths;
    }

    // Keeps the server's order and any repeats, so a table requested twice appears twice. Requests
    // outside v2/user/ are left out and do not disturb the comparison.
    std::vector<std::string> RequestPaths(const std::string& method)
    {
        std::vector<std::string> paths;
        for (const devserver::Request& request : Server().Requests()) {
            if (request.Method == method && request.Path.starts_with("v2/user/")) paths.push_back(request.Path);
        }
        return paths;
    }
};

TEST_F(SaveDataObject, RegistrationLoadAndSaveOrdersDifferAsStated)
{
    EXPECT_EQ(Paths(Save().RequestHelpers()),
        (std::vector<std::string>{"v2/user/dataV2", "v2/user/talentV2", "v2/user/mailboxV2", "v2/user/quest_dataV2",
            "v2/user/game_eventV2", "v2/user/inventoryV2", "v2/user/arena/me", "v2/user/craftV2",
            "v2/user/dimensionV2"}));
    // Eight paths against nine registered: v2/user/arena/me is missing because that table is
    // loaded but not saved.
    const std::vector<std::string> saveOrder = {"v2/user/dataV2", "v2/user/mailboxV2", "v2/user/quest_dataV2",
        "v2/user/game_eventV2", "v2/user/craftV2", "v2/user/talentV2", "v2/user/dimensionV2", "v2/user/inventoryV2"};
    EXPECT_EQ(Paths(Save().SaveOrder()), saveOrder);

    // The after-load hooks run in registration order: user data first,
    // then daily quests, game events and the dimension table last.
    // The daily set is drawn (its date set) by the daily quests' after-load.
    std::vector<std::string> hooked;
    // Has no hook of its own to report from, so the neighbouring hooks call it to learn whether
    // the daily set exists yet. Table and record are checked first, since either may still be
    // absent.
    const auto dailyDrawn = [this] {
        const auto table = Save().DailyQuest().CurrentData();
        return table && table->Cached && table->Cached->GeneratedAt.has_value();
    };
    PlayerDataHooks hooks;
    // The daily set must not be drawn yet here. If it were, both hooks would add "daily quests"
    // and the list would have four entries instead of the expected three.
    hooks.CalculateAverageItemLevel = [&hooked, dailyDrawn](UserDataSaveData&) {
        hooked.push_back("user data");
        if (dailyDrawn()) hooked.push_back("daily quests");
    };
    // Running last, this hook finds the set drawn and adds "daily quests" before "dimension". The
    // 40 it returns is the value the energy check below expects.
    hooks.MaxUnstableEnergy = [&hooked, dailyDrawn](const UserDataSaveData&, const UserDimensionSaveData&) {
        if (dailyDrawn()) hooked.push_back("daily quests");
        hooked.push_back("dimension");
        return 40;
    };
    // Installed before Load, because the hooks run during it. They write to hooked by reference,
    // which is declared earlier and so outlives this scope.
    ScopedPlayerDataHooks scoped(std::move(hooks));

    ASSERT_TRUE(Load());
    EXPECT_EQ(RequestPaths("GET"), Paths(Save().LoadOrder())) << "tables load one after another in load order";
    EXPECT_EQ(hooked, (std::vector<std::string>{"user data", "daily quests", "dimension"}));
    const auto events = Save().GameEvent().CurrentData();
    ASSERT_TRUE(events && events->Cached);
    EXPECT_TRUE(events->Cached->GameEventEntries && events->Cached->GameEventEntries->is_array())
        << "the game events' after-load brought the entries in step";
    EXPECT_EQ(Save().UnstableEnergy().GetValue(), 40) << "the first sign-in fills the energy";

    // A new account: every table but the arena is dirty and is posted once.
    SaveAndWait();
    // Both lists are sorted before the comparison, so it checks which tables are posted and how
    // often, not their order. A missing or doubled post still fails.
    std::vector<std::string> posted = RequestPaths("POST");
    std::sort(posted.begin(), posted.end());
    std::vector<std::string> expected = saveOrder;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(posted, expected) << "the arena table is never saved";
}

TEST_F(SaveDataObject, LogoutLeavesNothingOfOneAccountToTheNext)
{
    ASSERT_TRUE(Load());
    Save().Gold().Add(500);
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Save().LastGetFriendsRequestTime = engine::DateTime(2030, 1, 1, engine::DateTimeKind::Utc);
    // The item goes into the record that GetData returns, and the same record is handed back
    // through SaveData before the save. Instance id 1234 is the marker searched for under both
    // accounts.
    std::shared_ptr<InventorySaveData> inventory = Save().Inventory().CurrentData()->GetData(true);
    InventorySaveData::ItemList items;
    ItemData item;
    item.UniqueInstanceId = 1234;
    item.ItemId = 1;
    inventory->AddItemToInventory(items, true, {item});
    Save().Inventory().CurrentData()->SaveData(inventory);
    // Must come before Reset, which drops the records held in memory. The last part of the test
    // reads the 500 gold and the item back from the server.
    SaveAndWait();
    int rewardListener = 0;
    const auto token = Save().RewardClaimEvent().AddListener([&rewardListener](IDropable&) { ++rewardListener; });

    // Logout must clear more than the tables: the squad and the friends request time are set
    // directly on the save object and need their own reset.
    Save().Reset();
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_FALSE(Save().AllowSaveData());
    for (RequestHelperBase* helper : Save().RequestHelpers()) {
        EXPECT_EQ(helper->GetRequestData(), nullptr) << helper->GetPath();
    }
    EXPECT_FALSE(Save().UserSquadData);
    EXPECT_EQ(Save().LastGetFriendsRequestTime, engine::DateTime::MinValue());
    EXPECT_EQ(Save().Gold().GetValue(), 0) << "no record: the accessor reads nothing";

    // Switched after Reset and before Load, so no request for the new account can carry data of
    // the old one.
    SwitchAccount(8);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Save().Gold().GetValue(), 0) << "the second account starts with its own balance";
    InventorySaveData& second = *Save().Inventory().CurrentData()->GetData(true);
    EXPECT_FALSE(second.FindItemByInstanceId(1234)) << "the first account's item is not in the second's inventory";
    SaveAndWait();
    // Reads the stored row on the server instead of asking the client. A row without a Gold entry
    // also counts as 0 here.
    const auto row = devserver::routes::GetPlayerTable(Server(), 8, "user_data");
    ASSERT_TRUE(row && row->Data);
    EXPECT_EQ(Json::parse(*row->Data).value("Gold", 0), 0);

    // The first account's data is still its own.
    Save().Reset();
    SwitchAccount(kUserId);
    ASSERT_TRUE(Load());
    EXPECT_EQ(Save().Gold().GetValue(), 500);
    EXPECT_TRUE(Save().Inventory().CurrentData()->GetData(true)->FindItemByInstanceId(1234));
    // The listener was added once, before two logouts and two further sign-ins. A count of 1 shows
    // it was neither dropped nor added again.
    EXPECT_EQ(Save().RewardClaimEvent().listenerCount(), 1u) << "listeners survive logout";
    // The listener refers to a local of this test, so it is removed before that local goes away.
    Save().RewardClaimEvent().RemoveListener(token);
}

TEST_F(SaveDataObject, DataLoadedCallbacksOnceAlwaysAndAfterALaterSignIn)
{
    std::vector<std::string> runs;
    // The name is copied into the returned function, which runs long after this builder has
    // returned. Only the runs list is shared by reference.
    auto action = [&runs](std::string name) { return [&runs, name] { runs.push_back(name); }; };
    Save().InvokeOnDataLoaded(action("always"));
    Save().InvokeOnDataLoadedOnce(action("once"));
    Save().InvokeOnDataLoadedOnce(action("once keyed"), true, "k");
    // Uses the key "k" a second time. The first action under a key stays queued and this one is
    // dropped, so "once keyed again" never shows up.
    Save().InvokeOnDataLoadedOnce(action("once keyed again"), true, "k");
    ASSERT_TRUE(Load());
    EXPECT_EQ(runs, (std::vector<std::string>{"always", "once", "once keyed"}));

    for (int signIn = 2; signIn <= 3; ++signIn) {
        SCOPED_TRACE(signIn);
        runs.clear();
        Save().Reset();
        ASSERT_TRUE(Load());
        EXPECT_EQ(runs, std::vector<std::string>{"always"}) << "once actions never run again";
    }

    // Queued while logged out: runs at the next sign-in, then never again.
    Save().Reset();
    runs.clear();
    // The list was just cleared and then covers two sign-ins. The first adds "always" and "queued
    // at logout", the second only "always".
    Save().InvokeOnDataLoadedOnce(action("queued at logout"));
    ASSERT_TRUE(Load());
    Save().Reset();
    ASSERT_TRUE(Load());
    EXPECT_EQ(runs, (std::vector<std::string>{"always", "queued at logout", "always"}));
}

TEST_F(SaveDataObject, BrokenStoredTableFailsSignInOnceNamingTheTable)
{
    struct Case {
        const char* table;
        const char* path;
    };
    const Case cases[] = {{"user_data", "v2/user/dataV2"}, {"user_inventory", "v2/user/inventoryV2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Each case starts logged out and with an empty request list, so nothing from the case
        // before counts towards it.
        Save().Reset();
        Server().ClearRequests();
        // The row exists but its text is not valid JSON, so the load fails on parsing and not on a
        // missing table.
        devserver::routes::SetPlayerTable(Server(), kUserId, c.table, std::string("{broken"), 3);
        int ran = 0;
        Save().InvokeOnDataLoadedOnce([&ran] { ++ran; });
        VelkoCore::testing::ScopedRecording log;
        EXPECT_FALSE(Load());
        EXPECT_FALSE(Save().DataLoaded());
        EXPECT_EQ(ran, 0) << "no data-loaded callback runs";
        // Exactly one error: none would hide the failure, and a second would mean the same content
        // was reported again.
        EXPECT_EQ(log->Count(Logger::VerboseTypes::Error, c.path), 1) << "the error names the table";
        // Reading the balances or running the after-load hooks and callbacks on
        // what was loaded parses nothing again.
        int balance = -1;
        EXPECT_NO_THROW(balance = Save().Gold().GetValue());
        EXPECT_EQ(balance, 0);
        // Load failed before the callbacks could run, so they are started by hand on the next
        // line. The callback reads the balance to show that reading from inside one does not throw
        // either.
        Save().InvokeOnDataLoadedOnce([this, &balance] { balance = Save().Gold().GetValue(); });
        EXPECT_NO_THROW(Save().InvokeDataLoaded());
        EXPECT_EQ(balance, 0);
        Save().Reset();
        // Puts valid content back, so the next case has only its own table broken.
        devserver::routes::SetPlayerTable(Server(), kUserId, c.table, std::string("{}"), 4);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
