// GameManager: the logout sequence across the later subsystems, the
// play-time rule on focus and pause, the design-data handler, the shared
// state and the game-wide services.
#include "app/tests/GameManagerFixture.h"

#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "platform/engine/GameObject.h"
#include "progression/stages/Stage.h"
#include "battle/GameStatistics.h"
#include "devserver/DevServer.h"
#include "dimensions/DimensionData.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "framework/VelkoPair.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/UserDataSaveData.h"
#include "tutorials/ui/EquipTutorial.h"
#include "tutorials/TutorialManager.h"

#include <gmock/gmock.h>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;
using HalvaneWebAPIShared::Dto::UserRole;

// Puts a running GameManager on top of the booted engine. Tests call SignIn themselves, so
// whatever happens before that call shows how the manager behaves without loaded player data.
class GameManagerTest : public GameManagerFixture {
protected:
    void SetUp() override
    {
        // The base part goes first: CreateManager makes a GameObject and needs the engine booted
        // and the design data in place.
        GameManagerFixture::SetUp();
        CreateManager();
        // One frame lets Start run, so tests begin with a manager that is fully started.
        engine.Step();
    }

    // Stands in for a login without a server. It may be called repeatedly in one test: the
    // user-data table is made only when none is held, so the same record and its values stay,
    // while the stopwatch starts over.
    void SignIn(int userId = 42)
    {
        // The user is set before the data-loaded actions run, so those actions already see the new
        // identity.
        manager->SetUser(UserIdentity{userId, "Member"});
        LoadData();
        // emplace replaces a stopwatch left from an earlier SignIn, so elapsed time counts from
        // this call.
        manager->TimeSinceLogin().emplace();
        manager->TimeSinceLogin()->Restart();
    }
};

// Checks the order in two stages: the hook inside CloseAll looks at the state left by the earlier
// steps, and fake.calls shows the order of the screen calls themselves.
TEST_F(GameManagerTest, LogoutRunsEveryStepInOrderAndShowsTheTitleOneFrameLater)
{
    auto* level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    auto* tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    SignIn();
    // This line and the next three set up the opposite of what logout should leave: a map, saving
    // off, in game, and one collected item. Without that, the checks in the hook would hold even
    // if Logout did nothing. The null item is enough because only the list's emptiness is looked
    // at.
    level->CurrentMap = engine::Ref<Map>(engine::GameObject::Create("Map")->AddComponent<Map>());
    level->CanSaveGame = false;
    level->IsInGame = true;
    level->CollectedItems.push_back(nullptr);
    tutorials->StartTutorial(std::make_shared<EquipTutorial>());
    ASSERT_NE(tutorials->CurrentTutorial(), nullptr);
    // What the player data, the tutorials and the stage driver look like when
    // the screens are closed: every earlier step has run.
    std::vector<std::string> seenAtCloseAll;
    // Runs synchronously inside Logout, when the fake's CloseAll is called. The names are pushed
    // in the order of these ifs, so a name in the list means its step was done before CloseAll; it
    // does not rank the steps among themselves.
    fake.onCloseAll = [&] {
        if (!Save().DataLoaded() && Save().UserData_() == nullptr) seenAtCloseAll.push_back("SaveData.Reset");
        if (!tutorials->CurrentTutorial()) seenAtCloseAll.push_back("TutorialManager.StopActiveTutorial");
        if (level->CanSaveGame) seenAtCloseAll.push_back("CanSaveGame=true");
        if (!level->CurrentMap && !level->IsInGame) seenAtCloseAll.push_back("LevelManager.UnloadCurrentMap");
        if (level->CollectedItems.empty()) seenAtCloseAll.push_back("LevelManager.CollectedItems.Clear");
    };
    manager->Logout();
    EXPECT_THAT(seenAtCloseAll, ElementsAre("SaveData.Reset", "TutorialManager.StopActiveTutorial", "CanSaveGame=true",
                                    "LevelManager.UnloadCurrentMap", "LevelManager.CollectedItems.Clear"));
    // The exact match also proves that the title screen has not been requested yet; that call
    // appears only after the next Step.
    EXPECT_THAT(fake.calls, ElementsAre("UIManager.CloseAll", "UIManager.Logout"));
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_FALSE(manager->TimeSinceLogin().has_value());
    engine.Step();
    EXPECT_EQ(fake.calls.back(), "UIManager.ShowOnly(MainMenu)");
    EXPECT_TRUE(manager->User().has_value()) << "the next sign-in replaces the user";
}

// With a LevelManager present but no CurrentMap, logout also leaves out UIManager.CloseAll, while
// the tutorial is still stopped and the player data still reset.
TEST_F(GameManagerTest, LogoutWithoutAMapSkipsTheMapSteps)
{
    auto* level = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    auto* tutorials = engine::GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    tutorials->StartTutorial(std::make_shared<EquipTutorial>());
    ASSERT_NE(tutorials->CurrentTutorial(), nullptr);
    // False is the value a logout with a map would change to true, so finding it still false
    // afterwards shows that the step was skipped.
    level->CanSaveGame = false;
    SignIn();
    manager->Logout();
    EXPECT_THAT(fake.calls, ElementsAre("UIManager.Logout"));
    EXPECT_FALSE(Save().DataLoaded());
    EXPECT_EQ(tutorials->CurrentTutorial(), nullptr);
    EXPECT_FALSE(level->CanSaveGame) << "the save switch is left alone without a map";
    engine.Step();
    EXPECT_THAT(fake.calls, ElementsAre("UIManager.Logout", "UIManager.ShowOnly(MainMenu)"));
}

// Neither a LevelManager nor a TutorialManager object exists here, so Logout has to cope with both
// being absent and still reset the data and reach the UI logout.
TEST_F(GameManagerTest, LogoutWithoutTheStageDriverOrTutorials)
{
    SignIn();
    manager->Logout();
    EXPECT_THAT(fake.calls, ElementsAre("UIManager.Logout"));
    EXPECT_FALSE(Save().DataLoaded());
}

// No sign-in comes first, so the failure counter is cleared even when no player data is loaded.
TEST_F(GameManagerTest, LogoutResetsTheRequestFailures)
{
    auto* engineManager = VelkoCore::VelkoEngineManager::Instance();
    ASSERT_NE(engineManager, nullptr);
    engineManager->SetFailCount(3);
    manager->Logout();
    EXPECT_EQ(engineManager->FailCount(), 0);
}

// The 60 s rule: focus loss or pause after `elapsed` seconds.
TEST_F(GameManagerTest, PlayTimeRuleOnFocusAndPause)
{
    // One row of the rule. pause selects a pause instead of a focus loss, elapsed is the seconds
    // since sign-in, added is the expected TimePlayed, and saves is the number of save requests
    // the event should cause.
    struct Case {
        const char* name;
        bool pause;
        double elapsed;
        bool inventoryOpen;
        float added;
        int saves;
    };
    // The limit is strict: 60.0 s adds nothing, 61.0 s adds the whole 61 and not just the second
    // above the limit. An open inventory causes a save even after 10 s but adds no time. Past the
    // limit, a pause requests two saves where a focus loss requests one.
    const Case cases[] = {
        {"focus at exactly 60 s adds nothing", false, 60.0, false, 0.0f, 0},
        {"focus after 61 s adds 61", false, 61.0, false, 61.0f, 1},
        {"focus with the inventory open saves", false, 10.0, true, 0.0f, 1},
        {"pause within 60 s does nothing", true, 30.0, false, 0.0f, 0},
        {"pause after 61 s saves twice", true, 61.0, false, 61.0f, 2},
        {"pause with the inventory open saves once", true, 10.0, true, 0.0f, 1},
    };
    // All rows share one manager and one user record, so each pass resets what the previous one
    // changed: stopwatch, TimePlayed, inventory flag, pause and focus.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignIn();
        // SignIn keeps the existing record, so the 61 s added by an earlier row would otherwise
        // still be in it.
        UserRecord().TimePlayed = 0.0f;
        // The request counter runs on across the rows, so only the difference belongs to this one.
        const int savesBefore = Save().SaveRequestCount();
        fake.inventoryOpen = c.inventoryOpen;
        engine.Step(c.elapsed);
        if (c.pause) {
            engine::Application::SetPaused(true);
        } else {
            engine::Application::SetFocused(false);
        }
        EXPECT_NEAR(UserRecord().TimePlayed, c.added, 0.05f);
        EXPECT_EQ(Save().SaveRequestCount() - savesBefore, c.saves);
        // Both states are restored whichever was changed, so the next row begins unpaused and
        // focused.
        engine::Application::SetPaused(false);
        engine::Application::SetFocused(true);
    }
}

// Two stretches of 40 s make 80 s together, above the 60 s limit. Nothing may be added, because
// each pause is judged by its own 40 s and resuming restarts the stopwatch.
TEST_F(GameManagerTest, ShortAbsencesAreNeverAdded)
{
    SignIn();
    const int savesBefore = Save().SaveRequestCount();
    for (int i = 0; i < 2; ++i) {
        engine.Step(40.0);
        engine::Application::SetPaused(true);
        engine::Application::SetPaused(false);  // the stopwatch starts again from zero
    }
    EXPECT_EQ(UserRecord().TimePlayed, 0.0f);
    EXPECT_EQ(Save().SaveRequestCount(), savesBefore);
}

// The stopwatch is started by hand and 120 s pass, well over the limit, but LoadData is never
// called. Missing player data alone must stop both the added time and the save.
TEST_F(GameManagerTest, PlayTimeNeedsLoadedData)
{
    manager->TimeSinceLogin().emplace();
    manager->TimeSinceLogin()->Restart();
    engine.Step(120.0);
    engine::Application::SetFocused(false);
    engine::Application::SetFocused(true);
    // Reads UserData_ directly; the UserRecord helper would create the very table whose absence is
    // being checked.
    EXPECT_EQ(Save().UserData_(), nullptr);
    EXPECT_EQ(Save().SaveRequestCount(), 0);
}

// The setting is stored per user id, with 0 standing in while nobody is signed in, so one player's
// choice does not carry over to another.
TEST_F(GameManagerTest, DetailedStatsKeyFollowsTheSignedInUser)
{
    std::vector<int> events;
    manager->DetailedStatsChangeEvent.AddListener([&](int v) { events.push_back(v); });
    EXPECT_EQ(manager->DetailedStatsPlayerPrefsKey(), "DetailedStats_0");
    manager->SetDetailedStats(1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DetailedStats_0"), 1);
    SignIn(42);
    EXPECT_EQ(manager->DetailedStatsPlayerPrefsKey(), "DetailedStats_42");
    // User 42 has a separate key with nothing stored yet, so the 1 saved under DetailedStats_0 is
    // not seen.
    EXPECT_EQ(manager->DetailedStats(), 0);
    manager->SetDetailedStats(0);  // equal to the stored value: no event
    manager->SetDetailedStats(1);
    // The first 1 comes from the call before sign-in and the second from user 42. Setting 0 over a
    // stored 0 adds no entry between them.
    EXPECT_THAT(events, ElementsAre(1, 1));
}

// Fills a design-data record by hand, publishes it, and checks what the manager derives from it:
// sorted arena tiers, an item lookup by id, and a stored web request timeout.
TEST_F(GameManagerTest, DesignDataHandlerSortsArenaTiersAndCachesItems)
{
    auto record = std::make_shared<GameManagerData>();
    auto game = record->GetGroup<GameManagerData::GameGroup>();
    auto item = record->GetGroup<GameManagerData::ItemGroup>();
    ASSERT_TRUE(game && item);
    // The times are deliberately out of order (60, 0, 30), so the ascending result can come only
    // from the handler.
    game->ArenaDamageMultiplierPairs = {{60.0f, 3.0f}, {0.0f, 1.0f}, {30.0f, 2.0f}};
    auto a = std::make_shared<ItemPrefabData>();
    a->Id = 7;
    auto b = std::make_shared<ItemPrefabData>();
    b->Id = 9;
    // The two items sit under different item types; the cache must merge them into one dictionary
    // keyed by Id, giving entries 7 and 9.
    item->Items[ItemTypes::Helmet] = {a};
    item->Items[ItemTypes::Body] = {b};
    data->InternalUpdate(record);
    data->InvokePatchLoaded();

    // game was fetched before the update, so reading the times through it shows that the list in
    // this very group was sorted, not a separate copy.
    std::vector<float> times;
    for (const auto& pair : game->ArenaDamageMultiplierPairs) times.push_back(pair.Key);
    EXPECT_THAT(times, ElementsAre(0.0f, 30.0f, 60.0f));
    EXPECT_EQ(item->CachedItemDict.size(), 2u);
    EXPECT_EQ(item->CachedItemDict.at(9), b);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("UnityWebRequestTimeout"), 30);
}

// Bonuses are added to a base of 1: the open event gives 1 + 0.25 = 1.25 and the player's own
// boost gives 1 + 1.0 = 2.0. The past event and the expired boost carry large values (1.0 and
// 3.0), so counting either by mistake would be obvious.
TEST_F(GameManagerTest, ExperienceBoostsFromEventWindowsAndThePlayersOwnBoosts)
{
    // Every window and expiry is set relative to the server time, so the test does not depend on
    // the date it runs.
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    auto record = std::make_shared<GameManagerData>();
    auto game = record->GetGroup<GameManagerData::GameGroup>();
    DateTimeRange open;
    open.WithYear = true;
    open.SetTimeStart(now.AddDays(-1));
    open.SetTimeEnd(now.AddHours(2));
    DateTimeRange past;
    past.WithYear = true;
    past.SetTimeStart(now.AddDays(-3));
    past.SetTimeEnd(now.AddDays(-2));
    game->ExperienceBoostDates = {{open, 0.25f}, {past, 1.0f}};
    game->ExperienceBoostDatas = {XPBoostSaveData{5, "Double", 600, 1.0f}, XPBoostSaveData{6, "Old", 600, 3.0f}};
    data->InternalUpdate(record);
    const std::int64_t second = engine::TimeSpan::TicksPerSecond;
    // A player's boost holds an id and its end in ticks; the id finds the strength in
    // ExperienceBoostDatas. Boost 5 ends in 600 s, boost 6 ended 5 s ago.
    UserRecord().PlayerExperienceBoosts = std::vector<XPBoostPlayerData>{
        XPBoostPlayerData{5, now.Ticks() + 600 * second}, XPBoostPlayerData{6, now.Ticks() - 5 * second}};

    // The user record already exists because UserRecord made it, but the data-loaded actions have
    // not run. The manager must still answer with no boost: a factor of 1 and MinValue as the
    // remaining time.
    EXPECT_FLOAT_EQ(manager->GetExperienceBoostMultiplier(true, true, false), 1.0f) << "no save data yet";
    EXPECT_EQ(manager->GetExperienceBoostRemainingTime(true), engine::TimeSpan::MinValue());
    SignIn();
    EXPECT_FLOAT_EQ(manager->GetExperienceBoostFromEvent(), 0.25f) << "only the open window counts";
    EXPECT_FLOAT_EQ(manager->GetExperienceBoostMultiplier(true, false, false), 1.25f);
    EXPECT_FLOAT_EQ(manager->GetExperienceBoostMultiplier(false, true, false), 2.0f) << "the expired boost adds nothing";
    const double eventLeft = manager->GetExperienceBoostRemainingTime(true).TotalSeconds();
    // The event ends two hours after now, that is 7200 s. Some time passes before the call, so the
    // check allows up to 100 s less but never more than the full span.
    EXPECT_GT(eventLeft, 7100.0);
    EXPECT_LE(eventLeft, 7200.0);
    const double ownLeft = manager->GetExperienceBoostRemainingTime(false).TotalSeconds();
    EXPECT_GT(ownLeft, 590.0);
    EXPECT_LE(ownLeft, 600.0);
}

// The window covers Friday 00:00 to Monday 00:00 with both ends included, so Monday at midnight is
// inside and Monday at 10:00 is outside.
TEST(GameManagerServices, WeekendWindowRunsFromFridayToMonday)
{
    struct Case {
        engine::DateTime at;
        bool inside;
    };
    using engine::DateTime;
    using engine::DateTimeKind;
    const Case cases[] = {
        {DateTime(2026, 12, 26, 12, 0, 0, DateTimeKind::Utc), true},   // Saturday
        {DateTime(2026, 12, 25, 0, 0, 0, DateTimeKind::Utc), true},    // Friday 00:00
        {DateTime(2026, 12, 24, 23, 59, 0, DateTimeKind::Utc), false}, // Thursday
        {DateTime(2026, 12, 27, 23, 59, 0, DateTimeKind::Utc), true},  // Sunday
        {DateTime(2026, 12, 28, 0, 0, 0, DateTimeKind::Utc), true},    // Monday 00:00, end included
        {DateTime(2026, 12, 28, 10, 0, 0, DateTimeKind::Utc), false},  // Monday later
        {DateTime(2026, 12, 30, 10, 0, 0, DateTimeKind::Utc), false},  // Wednesday
    };
    for (const Case& c : cases) {
        // The Monday is found on the device clock, which here shows the same time.
        engine::DeviceClock::Scope clock(std::make_shared<engine::ManualDeviceClock>(c.at));
        const DateTimeRange window = GameManager::WeekendWindow(c.at);
        EXPECT_TRUE(window.WithYear);
        EXPECT_EQ(window.InBetween(c.at), c.inside) << c.at.ToIsoString();
    }
}

// With the year, a window applies once; without it, only the position within the year counts and
// the window returns annually, even across New Year.
TEST(DateTimeRangeTest, WindowsWithAndWithoutTheYear)
{
    using engine::DateTime;
    using engine::DateTimeKind;
    auto range = [](bool withYear, DateTime start, DateTime end) {
        DateTimeRange r;
        r.WithYear = withYear;
        r.SetTimeStart(start);
        r.SetTimeEnd(end);
        return r;
    };
    const DateTimeRange fixed = range(true, DateTime(2026, 3, 1, DateTimeKind::Utc), DateTime(2026, 3, 10, DateTimeKind::Utc));
    const DateTimeRange yearly = range(false, DateTime(2020, 3, 1, DateTimeKind::Utc), DateTime(2020, 3, 10, DateTimeKind::Utc));
    // Starts on 20 December and ends on 5 January, so by month and day the end lies before the
    // start. Both 31 December and 3 January must be inside, and 1 February outside.
    const DateTimeRange newYear =
        range(false, DateTime(2020, 12, 20, DateTimeKind::Utc), DateTime(2021, 1, 5, DateTimeKind::Utc));
    struct Case {
        const DateTimeRange* window;
        DateTime at;
        bool inside;
    };
    // The end itself is inside (10 March 00:00:00), one second later is outside. 5 March 2027
    // separates the two kinds: outside the fixed 2026 window, inside the yearly one that was set
    // with 2020 dates.
    const Case cases[] = {
        {&fixed, DateTime(2026, 3, 10, DateTimeKind::Utc), true},
        {&fixed, DateTime(2027, 3, 5, DateTimeKind::Utc), false},
        {&yearly, DateTime(2027, 3, 5, DateTimeKind::Utc), true},
        {&yearly, DateTime(2027, 3, 10, 0, 0, 1, DateTimeKind::Utc), false},
        {&newYear, DateTime(2026, 12, 31, DateTimeKind::Utc), true},
        {&newYear, DateTime(2027, 1, 3, DateTimeKind::Utc), true},
        {&newYear, DateTime(2027, 2, 1, DateTimeKind::Utc), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.window->InBetween(c.at), c.inside) << c.at.ToIsoString();
    }
    EXPECT_EQ(fixed.GetTimeEnd(), DateTime(2026, 3, 10, DateTimeKind::Utc));
    EXPECT_EQ(yearly.GetTimeEnd().Year(), ::VelkoTime::CurrentServerTime().Year()) << "moved into the server's year";
}

// The tier is the pair with the greatest key not above the given time: 45 gives the pair at 30,
// and 60 gives the pair at 60. A time before the first key, or an empty list, gives no tier.
TEST(GameManagerServices, ArenaDamageTier)
{
    // Ascending by key, the order in which the design-data handler leaves the list.
    const std::vector<VelkoCore::VelkoPair<float, float>> pairs = {{0.0f, 1.0f}, {30.0f, 2.0f}, {60.0f, 3.0f}};
    struct Case {
        float time;
        std::optional<float> tier;
    };
    for (const Case& c : {Case{45.0f, 30.0f}, Case{60.0f, 60.0f}, Case{-1.0f, std::nullopt}, Case{0.0f, 0.0f}}) {
        auto tier = GameManager::ArenaDamageMultiplierTier(pairs, c.time);
        // Must be an ASSERT: the expected value is dereferenced below whenever a tier is returned,
        // which needs both to be present or absent together.
        ASSERT_EQ(tier.has_value(), c.tier.has_value()) << c.time;
        if (tier) {
            EXPECT_EQ(tier->first, *c.tier) << c.time;
        }
    }
    EXPECT_FALSE(GameManager::ArenaDamageMultiplierTier({}, 10.0f));
}

// Exactly two numeric parts around one dot are accepted: 1.23 becomes 123, 2.05 becomes 205 and
// 0.9 becomes 9. One part, three parts, a letter, an empty text or a lone dot all give 0.
TEST(GameManagerServices, ToAndroidVersion)
{
    struct Case {
        const char* text;
        int expected;
    };
    for (const Case& c : {Case{"1.23", 123}, Case{"0.9", 9}, Case{"1.2.3", 0}, Case{"1.x", 0}, Case{"12", 0},
             Case{"", 0}, Case{".", 0}, Case{"2.05", 205}}) {
        EXPECT_EQ(GameManager::ToAndroidVersion(c.text), c.expected) << c.text;
    }
}

// The chat role does not simply repeat the account role. Developer passes through, but GoldFounder
// as an account role yields Member; that chat role comes from owning skin 4, while skin 2 changes
// nothing. Supporter comes from an entry in the limited shop purchases.
TEST_F(GameManagerTest, ChatRole)
{
    struct Case {
        const char* role;
        std::vector<int> skins;
        bool supporter;
        UserRole expected;
    };
    const Case cases[] = {
        {"Developer", {}, false, UserRole::Developer},
        {"GoldFounder", {}, false, UserRole::Member},
        {"Member", {4}, false, UserRole::GoldFounder},
        {"Member", {}, true, UserRole::Supporter},
        {"Member", {2}, false, UserRole::Member},
    };
    for (const Case& c : cases) {
        manager->SetUser(UserIdentity{1, c.role});
        // Both purchase lists are overwritten for each row because the rows share one record; skin
        // 4 would otherwise leak into the supporter row.
        UserRecord().PurchasedSkins = c.skins;
        UserRecord().LimitedShopPurchases = c.supporter ? std::vector<std::string>{"1af9da64"} : std::vector<std::string>{};
        EXPECT_EQ(manager->GetChatRole(), c.expected) << c.role;
    }
}

// No channel sends under client-chat, and a channel name is appended with a dash, so squad becomes
// client-chat-squad. The message before sign-in is dropped, not queued, so it does not turn up
// later.
TEST_F(GameManagerTest, ChatMessagesNameTheirChannelAndNeedLoadedData)
{
    std::vector<std::string> sent;
    fake.sendChatMessage = [&](const std::string& name, const HalvaneWebAPIShared::Websocket::WSChatData& data) {
        ASSERT_TRUE(data.ChatData.has_value());
        sent.push_back(name + ":" + data.ChatData->Message.value_or(""));
    };
    manager->SendChatMessage(std::nullopt, "dropped");
    SignIn();
    manager->SendChatMessage(std::nullopt, "hi");
    manager->SendChatMessage(std::string("squad"), "yo");
    EXPECT_THAT(sent, ElementsAre("client-chat:hi", "client-chat-squad:yo"));
}

// Each hub function writes a short text into one list, so a single comparison covers what was
// sent, in which order, and which calls sent nothing.
TEST_F(GameManagerTest, HubSendsOfPullsSyncsAndDimensionResults)
{
    using namespace HalvaneWebAPIShared::Websocket;
    std::vector<std::string> sent;
    FakeSubsystems& hub = fake;
    hub.sendBlueprintPull = [&](int id) { sent.push_back("bp " + std::to_string(id)); };
    hub.sendItemDataPull = [&](const std::string&, int type) { sent.push_back("item " + std::to_string(type)); };
    hub.sendGameSync = [&](const WSGameSync& sync, std::function<void(const WSGameSync&)> callback) {
        sent.push_back("sync " + sync.SyncType.value_or("") + " " + sync.Data.value_or("none") + (callback ? " cb" : ""));
    };
    hub.sendDimensionLeaderboardUpdate = [&](const WSDimensionLeaderboardSubmitEntry& e) {
        sent.push_back("dim " + std::to_string(e.Level) + " " + std::to_string(e.Rarity) + (e.Victory ? " won" : ""));
    };
    Blueprint mythic;
    mythic.InternalBlueprintId = 7;
    mythic.Rarity = Rarities::Mythic;
    // Keeps id 7 and differs only in rarity, so if it were sent, a second "bp 7" would show up in
    // the list.
    Blueprint rare = mythic;
    rare.Rarity = Rarities::Rare;
    ItemData item;
    item.Rarity = Rarities::Rare;
    DimensionData dimension;
    dimension.Level = 12;
    dimension.Rarity = Rarities::Epic;
    DimensionData empty;
    GameStatistics stats;
    stats.CombatTime = 42.5f;

    manager->SendBlueprintPull(&mythic);  // no save data yet
    // Neither of these two early sends may appear in the list; game syncs need loaded data just as
    // blueprint pulls do.
    manager->SendGameSync(WSGameSync("x", std::optional<std::vector<std::int32_t>>()));
    SignIn();
    manager->SendBlueprintPull(&mythic);
    manager->SendBlueprintPull(&rare);
    manager->SendBlueprintPull(nullptr);
    manager->SendItemDataPull(&item, 0);  // not Mythic, pull type 0: nothing
    manager->SendItemDataPull(&item, 1);
    manager->SendGameSync(WSGameSync("squad-kick", std::optional<std::vector<std::int32_t>>()));
    // Without an id the request carries no data, and a null callback is passed on as empty, hence
    // "none" and no "cb" in the expected text.
    manager->SubmitDimensionLeaderboardGet(std::nullopt, nullptr);
    manager->SubmitDimensionLeaderboardGet(5, [](const WSGameSync&) {});
    // Only this first call is sent. The second is a defeat and the third uses a dimension left at
    // its defaults; both must be held back.
    manager->SubmitDimensionUpdate(&dimension, stats, true);
    manager->SubmitDimensionUpdate(&dimension, stats, false);
    manager->SubmitDimensionUpdate(&empty, stats, true);
    // The leaderboard request is compared as raw text, so field order, the 0.0 format and the null
    // matter too. Only id is filled in; the other fields stay at their defaults.
    EXPECT_THAT(sent, ElementsAre("bp 7", "item 1", "sync squad-kick none",
                          "sync client-command-dimension-leaderboard-get none",
                          R"(sync client-command-dimension-leaderboard-get {"id":5,"lvl":0,"rar":0,"victory":false,"time":0.0,"dd":null} cb)",
                          "dim 12 4 won"));
}

// A routine that ends at once, for a scripted GetSquad that has already called its callback and
// has nothing to wait for.
engine::Routine NoWait() { co_return; }

// Sends a real request to a local server whose answer is 0. That counts as a failure although the
// request itself succeeds, so the player is told and the squad is not loaded again.
TEST_F(GameManagerTest, ASquadProgressionAnswerOfZeroShowsTheFailureAndFetchesNoMore)
{
    auto server = std::make_unique<devserver::DevServer>();
    server->Route("POST", "v2/user/squad/update_progression",
        [](const devserver::Request&) { return devserver::Response::Json(0); });
    VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    settings.Protocol = "http://";
    // Copied into the lambda by value, because the REST settings are shared and keep the lambda
    // after the server is gone, until TearDown restores the default.
    const std::string host = server->Host();
    settings.BaseUrl = [host] { return host; };
    // Issued for user 42, the same id SignIn uses by default.
    const devserver::SessionTicket ticket = server->IssueSession(42);
    settings.SetSession(ticket.Session);
    settings.SetToken(ticket.Token);
    int squadFetches = 0;
    std::vector<std::string>& toasts = fake.notifications;
    // Replaces the default answer of no squad, without which the update would stop before any
    // request. The counter shows how often the squad is asked for.
    fake.getSquad = [&](bool, ISquadService::SquadCallback cb) {
        ++squadFetches;
        cb(ISquadService::SquadInfo{true, 3});
        return NoWait();
    };
    SignIn();
    DimensionData dimension;
    dimension.Level = 4;
    manager->SubmitSquadDimensionUpdate(&dimension, GameStatistics{.CombatTime = 12.0f}, true);
    // The answer arrives over the loopback connection in real time, so a fixed number of frames
    // would not do; frames are stepped until the message appears.
    ASSERT_TRUE(StepUntil([&] { return !toasts.empty(); }));
    EXPECT_THAT(toasts, ElementsAre("Failed to upgrade squad progression."));
    // The one fetch is the lookup made before the request.
    EXPECT_EQ(squadFetches, 1) << "the squad is not fetched again";
    EXPECT_EQ(server->RequestCount("v2/user/squad/update_progression"), 1);
    settings.SetSession({});
    settings.SetToken({});
}

// getSquad stays unset, so the fake falls back to the default GetSquad of ISquadService, which
// reports no squad. TotalSquadBonus is not overridden either and gives the default of 0.
TEST_F(GameManagerTest, WithoutASquadServiceTheSquadUpdateSaysSo)
{
    SignIn();
    DimensionData dimension;
    dimension.Level = 4;
    manager->SubmitSquadDimensionUpdate(&dimension, GameStatistics{.CombatTime = 12.0f}, true);
    ASSERT_TRUE(StepUntil([&] { return !fake.notifications.empty(); }));
    EXPECT_THAT(fake.notifications, ElementsAre("You are not in a squad..."));
    EXPECT_EQ(Subsystem<ISquadService>().TotalSquadBonus(), 0.0f);
}

// While an automatic battle runs with its screen closed, the manager selects the VoidCamera type.
// The type it reports and the camera it returns can differ: with no such camera present it returns
// the main one.
TEST_F(GameManagerTest, ActiveCameraDuringAnAutomaticBattle)
{
    engine::GameObject::Create("Main Camera")->AddComponent<GameCamera>()->IsMain = true;
    fake.autoBattleActive = true;
    fake.autoBattleScreenOpen = false;
    // The camera was created after the manager had started, so the search has to run again to find
    // it.
    manager->Initialize();  // finds the cameras again
    std::vector<GameCameraType> changes;
    manager->CameraTypeChanged.AddListener([&](GameCameraType t) { changes.push_back(t); });
    EXPECT_EQ(manager->GetActiveCamera(), GameCamera::Main()) << "no VoidCamera: the main camera stands in";
    EXPECT_EQ(manager->LastCameraType(), GameCameraType::VoidCamera);
    // Asks again with nothing changed; the type is still VoidCamera, so the count of events must
    // stay at 1.
    manager->GetActiveCamera();
    EXPECT_EQ(changes.size(), 1u) << "an equal camera type raises nothing";
}

}  // namespace
}  // namespace Valdrenn::testing
