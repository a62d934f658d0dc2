// The quest service, the timed game events and the season pass over the
// player's tables on the dev server: a new player's daily set, event
// entries, pass and contract slots, saved and read back; messages advancing
// daily quests, contracts and events within their limits; the day turn and
// the rotation turns, in far time zones too; and stored entries this client
// cannot read.
#include "playerdata/tests/PlayerDataFixture.h"
#include "progression/tests/ScopedTimeZone.h"

#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "devserver/routes/UserDataRoutes.h"
#include "framework/EngineLogger.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/PetSkinDrops.h"
#include "platform/engine/Debug.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassRules.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace Valdrenn::testing {
namespace {

using Json = engine::serializer::Json;
using engine::DateTime;
using engine::DateTimeKind;

// Tests daily quests, contracts, timed events and the season pass together, over a player's tables
// on the dev server. The fixture fixes the device and server time, replaces the design data with
// small known sets, and signs in last, because signing in is what draws the daily set and creates
// the event entries. Tests then send kill messages or move the time and read the stored JSON,
// where "qi" names the quest or event, "pr" holds its progress and "cdl" the event points counted
// today. Some tests also run in time zones far from UTC.
DateTime Utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTime(y, m, d, h, min, s, DateTimeKind::Utc);
}

// WeaponFlags keeps its default, under which one pistol kill is worth 2 points. That is why the
// expected progress in these tests moves in steps of 2 until a target or limit cuts it.
std::shared_ptr<KillQuest> KillTarget(std::int32_t value)
{
    auto target = std::make_shared<KillQuest>();
    target->TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
    target->TargetValue = value;
    return target;
}

KillQuest ZombieKill()
{
    KillQuest kill;
    kill.TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
    kill.WeaponFlags = WeaponTypes::Pistol;
    return kill;
}

// Holds the clock, the design data and the server folder for one test. The design data objects are
// shared with the game's managers, so a test can change a limit or an offset after signing in and
// the next call sees it.
class QuestService : public PlayerDataFixture {
protected:
    // Thursday 15 January 2026, 12:00 UTC: weekly period 263, monthly 61.
    static DateTime Start() { return Utc(2026, 1, 15, 12); }

    // A data folder of the test's own, so that the server can be restarted
    // over it.
    devserver::DevServerOptions Options() const override
    {
        devserver::DevServerOptions options;
        // The folder name is fixed when the fixture is constructed, so a restarted server gets the
        // same folder and finds the saved records.
        options.DataDir = dataDir;
        return options;
    }

    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        clock = std::make_shared<engine::ManualDeviceClock>(Start());
        clockScope = std::make_unique<engine::DeviceClock::Scope>(clock);
        // Must come before Load, since the time decides which event periods and which season the
        // new player is given.
        SetServerTime(Start());
        manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
        ASSERT_NE(manager, nullptr);
        quests = manager->QuestManager();
        events = manager->GameEventManager();
        // Five kill quests of 10 in place of the built-in pool, three drawn a
        // day, and the complete-all quest.
        quests->DailyQuests.clear();
        // Five candidates for three places, so a draw has to choose and a repeated index would
        // show up.
        for (int i = 0; i < 5; ++i) {
            auto quest = std::make_shared<DailyQuest>();
            quest->Target = KillTarget(10);
            quest->Description = "Kill {CurrentValue}/{TargetValue}";
            quests->DailyQuests.push_back(quest);
        }
        // Its target kind is not a kill, so kill messages leave it alone. In the stored set it
        // takes the index -2 and stands after the drawn quests.
        quests->CompleteAllMissionQuest = std::make_shared<DailyQuest>();
        quests->CompleteAllMissionQuest->Target = std::make_shared<CompleteAllDailyQuest>();
        // The daily set therefore has four entries: three drawn and the complete-all one.
        quests->GenerateQuestCount = 3;
        quests->BountySlots = 3;
        auto intro = std::make_shared<BountyQuest>();
        // The target of 5 is odd while a kill gives 2, so progress must be clamped to end exactly
        // on it.
        intro->Targets[Rarities::Common] = KillTarget(5);
        intro->Description = "Hunt {CurrentValue}/{TargetValue}";
        quests->IntroBountyQuests = {intro};
        auto season = std::make_shared<PassSeason>();
        season->Season = 2;
        season->TimeRange = std::make_shared<DateTimeRange>();
        season->TimeRange->WithYear = true;
        // The season runs from 1 January to 1 March 2026 and so covers the fixture's start time,
        // which lets sign-in align the pass with season 2.
        season->TimeRange->SetTimeStart(Utc(2026, 1, 1));
        season->TimeRange->SetTimeEnd(Utc(2026, 3, 1));
        quests->PassSeasons = {season};
        // Four weekly events and one monthly event, all counting kills.
        for (int i = 0; i < 4; ++i) {
            // The weekly period picks one event by its remainder over the four. Period 263 = 4 *
            // 65 + 3 runs WeeklyGameEvents[3], and period 264 runs WeeklyGameEvents[0].
            auto event = std::make_shared<GameEventData>();
            event->Target = KillTarget(1000);
            event->DailyLimit = 100;
            events->WeeklyGameEvents.push_back(event);
        }
        auto monthly = std::make_shared<GameEventData>();
        monthly->Target = KillTarget(1000);
        monthly->DailyLimit = 100;
        events->MonthlyGameEvents = {monthly};
        // Stays last: the quests, slots and events set above are what sign-in writes into the new
        // player's records.
        ASSERT_TRUE(Load());
    }

    void TearDown() override
    {
        // The undoing order matters. The device clock is released first, and the folder is removed
        // after the base class has finished with the server that keeps its data there. The
        // error_code overload keeps a failed removal from throwing.
        clockScope.reset();
        PlayerDataFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    static std::filesystem::path FreshDataDir()
    {
        // The counter separates the tests of one process and the process id separates test
        // programs running side by side, so no two fixtures share a folder.
        static std::atomic<int> counter{0};
        return std::filesystem::temp_directory_path()
            / ("valdrenn-quests-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    }

    void SetServerTime(DateTime time)
    {
        // The device clock moves first, because the time difference is measured against it. Moved
        // together, the device and the server agree on the given time.
        clock->SetUtcNow(time);
        ::VelkoTime::CalculateTimeDifference(time);
    }

    // Returns a copy, so a test can hold the state from before a message or a restart and compare
    // it with the later one.
    Json DailyEntries() { return *Save().DailyQuest().CurrentData()->Cached->Entries; }
    Json EventEntries() { return *Save().GameEvent().CurrentData()->Cached->GameEventEntries; }
    // Gives a reference into the cached table, so a test can write progress straight into it. Look
    // the entry up again after a message or a change of period instead of keeping the reference,
    // because the array may have been rewritten.
    Json& EventEntry(std::int32_t id)
    {
        for (Json& entry : *Save().GameEvent().CurrentData()->Cached->GameEventEntries) {
            if (entry.at("ent").at("qi") == id) return entry;
        }
        // Throwing makes a missing entry fail the test with its id, as there is no entry to refer
        // to.
        throw std::runtime_error("no entry of event " + std::to_string(id));
    }

    std::shared_ptr<engine::ManualDeviceClock> clock;
    std::unique_ptr<engine::DeviceClock::Scope> clockScope;
    GameDataManager* manager = nullptr;
    std::shared_ptr<QuestManagerData> quests;
    std::shared_ptr<GameEventManagerData> events;
    const std::filesystem::path dataDir = FreshDataDir();
};

// The same service with the process time zone set far from UTC: the day
// turn, the rotation turns and the windows follow server time in UTC only.
class QuestServiceInZone : public QuestService, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The zone is set before the rest of the set-up, so the design data, the sign-in and the
        // first event periods are also worked out under it.
        zone = std::make_unique<ScopedTimeZone>(GetParam());
        QuestService::SetUp();
    }
    void TearDown() override
    {
        // Runs in the reverse order of SetUp, so the base tear-down still happens in the test's
        // zone.
        QuestService::TearDown();
        zone.reset();
    }

    std::unique_ptr<ScopedTimeZone> zone;
};

// GoogleTest accepts only letters, digits and underscores in the names of parameterised tests, so
// other characters are replaced. The cast to unsigned char is needed because isalnum is undefined
// for negative char values.
std::string ZoneName(const ::testing::TestParamInfo<const char*>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Zones, QuestServiceInZone, ::testing::Values("UTC", kFarEastZone, kFarWestZone), ZoneName);

TEST_F(QuestService, NewPlayerIsSetUpSavedByDifferenceAndReadBack)
{
    const Json daily = DailyEntries();
    ASSERT_EQ(daily.size(), 4u) << daily.dump();
    std::set<std::int32_t> drawn;
    // Looks at the first three entries alone; a quest drawn twice would leave the set smaller than
    // three.
    for (std::size_t i = 0; i < 3; ++i) drawn.insert(daily[i].at("qi").get<std::int32_t>());
    EXPECT_EQ(drawn.size(), 3u) << "three different quests";
    EXPECT_EQ(daily[3].at("qi"), -2) << "the complete-all entry last";

    const Json entries = EventEntries();
    ASSERT_EQ(entries.size(), 2u) << entries.dump();
    // A weekly event id is 10000 plus its period and a monthly one 20000 plus its period, so the
    // two rotations cannot collide in the shared table.
    EXPECT_EQ(entries[0].at("ent").at("qi"), 10263) << "weekly period 263";
    EXPECT_EQ(entries[1].at("ent").at("qi"), 20061) << "monthly period 61";

    const std::shared_ptr<UserDataSaveData> user = Record();
    EXPECT_EQ(user->SlayerPassSeason, 2) << "the pass is aligned with the running season";
    ASSERT_TRUE(user->BountyDatas);
    ASSERT_EQ(user->BountyDatas->size(), 3u);
    // An index of -1 marks a slot that holds no contract yet.
    for (const Json& slot : *user->BountyDatas) EXPECT_EQ(slot.at("be").at("qi"), -1);

    // The save has to finish before the restart, since the restarted server knows just what
    // reached its data folder.
    SaveAndWait();
    // After a restart of the server over the same data, a second sign-in
    // reads the same records back: nothing is drawn anew.
    RestartServer();
    // Drops the client's copy, so the comparison below is made with what the server returns and
    // not with what was still in memory. Daily quests are drawn at random, so equality shows that
    // the set was read and not drawn again.
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    EXPECT_EQ(DailyEntries(), daily);
    EXPECT_EQ(EventEntries().size(), 2u);
    EXPECT_EQ(Record()->SlayerPassSeason, 2);
    EXPECT_EQ(Record()->BountyDatas->size(), 3u);
}

TEST_F(QuestService, AKillAdvancesDailyQuestsContractsAndEventsWithinTheirLimits)
{
    // Slot 0 holds the intro contract (Common, a target of 5).
    const std::shared_ptr<BountyQuest> drawn = QuestManager::GenerateRandomBountyQuest(nullptr);
    // Compares pointers: the draw returns the design object itself. The entry made from it is then
    // placed by hand into slot 0.
    ASSERT_EQ(drawn, quests->IntroBountyQuests[0]) << "the first contract of a new player is the first intro";
    (*Record()->BountyDatas)[0]["be"] = engine::serializer::ToJson(drawn->ToEntry(Rarities::Common));
    EXPECT_EQ((*Record()->BountyDatas)[0]["be"].at("qi"), 1000);

    KillQuest kill = ZombieKill();
    // Six kills of 2 points give 12. The daily quests stop at 10, the contract stops at 5, and the
    // event takes the full 12 because its daily limit is 100.
    for (int i = 0; i < 6; ++i) QuestManager::SendQuestMessage(kill, true);

    const Json daily = DailyEntries();
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(daily[i].at("pr"), 10) << "2 points a kill, clamped at the target of 10";
    }
    // Reads the progress with a default of 0, so the check holds whether or not the entry stores
    // that key.
    EXPECT_EQ(daily[3].value("pr", 0), 0) << "the complete-all quest counts no kills";
    EXPECT_EQ((*Record()->BountyDatas)[0]["be"].at("pr"), 5) << "the contract stops at its target";
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 12);
    // Total progress and today's counter are equal here because the event is new and nothing was
    // cut by the limit.
    EXPECT_EQ(EventEntry(10263).at("cdl"), 12);
    // The change must mark the table as dirty, or the progress would not be picked up by a save by
    // difference.
    EXPECT_TRUE(Save().DailyQuest().CurrentData()->GetDirty());

    // A kill of another unit changes nothing.
    KillQuest other;
    other.TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("brute")};
    QuestManager::SendQuestMessage(other, true);
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 12);
}

TEST_P(QuestServiceInZone, EventDailyLimitCutsTodaysPointsAndNeverLowersProgress)
{
    Json& entry = EventEntry(10263);
    // Progress and today's counter are set apart on purpose, 40 against 95, so the checks can tell
    // which of the two a rule has changed.
    entry["ent"]["pr"] = 40;
    entry["cdl"] = 95;
    KillQuest kill = ZombieKill();
    const auto send = [&](int times) {
        for (int i = 0; i < times; ++i) QuestManager::SendQuestMessage(kill, true);
    };
    send(5);  // 10 points, 5 left of the limit
    // The five kills add 2, 2, 1, 0 and 0: the third is cut to the single point left, and the last
    // two bring nothing. Progress goes from 40 to 45 and the counter from 95 to 100.
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 45);
    EXPECT_EQ(EventEntry(10263).at("cdl"), 100);
    send(1);
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 45) << "the limit is full for today";

    // A design patch lowers the limit below today's counter: the next kill
    // must not take points back.
    events->WeeklyGameEvents[3]->DailyLimit = 50;
    send(1);
    // With the counter at 100 and the limit at 50, the room left would be -50. It has to count as
    // nothing, or progress would fall from 45 to -5. The counter itself is brought down to the new
    // limit.
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 45);
    EXPECT_EQ(EventEntry(10263).at("cdl"), 50);

    // 00:00 UTC of the next day restarts the counter (the weekly period
    // turns only just after it); messages never redraw the daily set.
    const auto questIndices = [this] {
        std::vector<std::int32_t> indices;
        for (const Json& e : DailyEntries()) indices.push_back(e.at("qi").get<std::int32_t>());
        return indices;
    };
    const std::vector<std::int32_t> before = questIndices();
    // Restores the limit before the day turns, so the next kill is held back by neither the old
    // counter nor the lowered limit.
    events->WeeklyGameEvents[3]->DailyLimit = 100;
    SetServerTime(Utc(2026, 1, 16));
    send(1);
    // The counter starts again from 0 and takes 2, while progress carries on from 45 to 47.
    // Exactly at midnight the period is still 263, so the entry keeps its id.
    EXPECT_EQ(EventEntry(10263).at("cdl"), 2);
    EXPECT_EQ(EventEntry(10263).at("ent").at("pr"), 47);
    EXPECT_EQ(questIndices(), before);
}

TEST_P(QuestServiceInZone, RotationTurnsAndWindows)
{
    // Kept as stored in players' records: the weekly index turns just after
    // Friday 00:00 UTC whatever the reset weekday, the monthly one near the
    // 29th of the month.
    struct Case {
        ProductResetTimeType type;
        DateTime at;
        std::int32_t index;
    };
    // The index counts started periods, rounding up from 1 January 2021. 8 January is exactly 7
    // days on and gives 1; one tick later a new week has started and gives 2. 15 January 2026 at
    // 12:00 is 1840.5 days on, or 262.9 weeks, which gives 263. The monthly rows step in the same
    // way just after the turn, which falls on the 28th in November 2021 and on the 29th in
    // December.
    const Case cases[] = {
        {ProductResetTimeType::Weekly, Utc(2021, 1, 1), 0},
        {ProductResetTimeType::Weekly, Utc(2021, 1, 8), 1},
        {ProductResetTimeType::Weekly, Utc(2021, 1, 8).AddTicks(1), 2},
        {ProductResetTimeType::Weekly, Utc(2026, 1, 15, 12), 263},
        {ProductResetTimeType::Weekly, Utc(2026, 1, 16, 0, 0, 1), 264},
        {ProductResetTimeType::Monthly, Utc(2021, 1, 29), 1},
        {ProductResetTimeType::Monthly, Utc(2021, 1, 29, 0, 0, 1), 2},
        {ProductResetTimeType::Monthly, Utc(2021, 11, 28, 0, 0, 1), 12},
        {ProductResetTimeType::Monthly, Utc(2021, 12, 29), 12},
        {ProductResetTimeType::Monthly, Utc(2021, 12, 29, 0, 0, 1), 13},
        {ProductResetTimeType::Monthly, Utc(2026, 1, 15), 61},
        {ProductResetTimeType::Monthly, Utc(2026, 1, 29), 61},
        {ProductResetTimeType::Monthly, Utc(2026, 1, 29, 0, 0, 1), 62},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameEventManager::GetResetDayIndex(c.type, c.at, GameEventManager::ReferenceDate()), c.index)
            << c.at.ToIsoString();
    }
    // The same answers from a cold count: the cache changes nothing.
    EXPECT_EQ(GameEventManager::GetResetDayIndex(ProductResetTimeType::Weekly, Utc(2021, 1, 8).AddTicks(1),
                  GameEventManager::ReferenceDate()),
        2);

    // Tuesday 13 January 2026: the weekly window runs to the next Tuesday.
    SetServerTime(Utc(2026, 1, 13, 8));
    std::vector<std::shared_ptr<GameEventData>> running = GameEventManager::GetActiveEvents();
    ASSERT_EQ(running.size(), 2u);
    // The window and the index follow different turns. The window starts at midnight of the
    // Tuesday and lasts seven days, while the index that picks the event changes on Friday. The
    // monthly window likewise spans the calendar month although its index turns near the 29th.
    EXPECT_EQ(running[0]->TimeRange->TimeStart(), Utc(2026, 1, 13));
    EXPECT_EQ(running[0]->TimeRange->TimeEnd(), Utc(2026, 1, 20));
    EXPECT_EQ(running[1]->TimeRange->TimeStart(), Utc(2026, 1, 1));
    EXPECT_EQ(running[1]->TimeRange->TimeEnd(), Utc(2026, 2, 1));

    // Friday just after 00:00: period 264, event 0; the old entry is dropped.
    SetServerTime(Utc(2026, 1, 16, 0, 0, 1));
    running = GameEventManager::GetActiveEvents();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_EQ(running[0]->EventId, 10264);
    // The running event is the design object itself with its id and window filled in, so a later
    // call with another time can change what an earlier result shows.
    EXPECT_EQ(running[0], events->WeeklyGameEvents[0]);
    const Json entries = EventEntries();
    ASSERT_EQ(entries.size(), 2u) << entries.dump();
    // The monthly entry comes first now: the entry of period 263 was taken out and the new one was
    // added at the end. Reading the active events is thus enough to update the player's table.
    EXPECT_EQ(entries[0].at("ent").at("qi"), 20061);
    EXPECT_EQ(entries[1].at("ent").at("qi"), 10264);

    // A window over new year: the December monthly event.
    SetServerTime(Utc(2026, 12, 15));
    running = GameEventManager::GetActiveEvents();
    ASSERT_EQ(running.size(), 2u);
    EXPECT_TRUE(running[1]->TimeRange->InBetweenServerTime());
    // The end has to carry the next year. With the year of the start it would lie before the
    // start, and no time would fall within the window.
    EXPECT_EQ(running[1]->TimeRange->GetTimeEnd(), Utc(2027, 1, 1));

    // A negative offset sum gives no weekly event.
    events->WeeklyEventOffset = -1000;
    running = GameEventManager::GetActiveEvents();
    // On 15 December 2026 the weekly period is 311, so an offset of -1000 takes the sum far below
    // zero. The weekly event is left out instead of being looked up with a negative index, and the
    // monthly one moves to the front of the list.
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0], events->MonthlyGameEvents[0]);
}

TEST_F(QuestService, DailySetWithoutCandidatesHoldsOnlyTheCompleteAllEntry)
{
    // Closes the pool without emptying it: the quests remain in the design data but none may be
    // drawn.
    for (const auto& quest : quests->DailyQuests) quest->CanBePicked = false;
    const Json entries = QuestManager::GenerateDailyQuests();
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_EQ(entries[0].at("qi"), -2);
    // Without the complete-all quest there is nothing left to add, and the result is an empty set
    // rather than an entry without a quest.
    quests->CompleteAllMissionQuest.reset();
    EXPECT_TRUE(QuestManager::GenerateDailyQuests().empty());
}

TEST_F(QuestService, StoredEntriesThatDoNotDecodeAreSkippedAndKeptAsStored)
{
    Json& stored = *Save().DailyQuest().CurrentData()->Cached->Entries;
    // The two entries fail in different fields: this one has text for its index, the next a usable
    // index but text for its progress. Both must come through a message unchanged, so that data
    // this client cannot read is not lost on the next save.
    const Json bad = Json{{"qi", "zero"}, {"pr", 1}};
    const Json odd = Json{{"qi", 0}, {"pr", "many"}};
    stored.push_back(bad);
    stored.push_back(odd);
    KillQuest kill = ZombieKill();
    QuestManager::SendQuestMessage(kill, true);
    const Json after = DailyEntries();
    EXPECT_EQ(after[after.size() - 2], bad);
    EXPECT_EQ(after[after.size() - 1], odd);
    EXPECT_EQ(after[0].at("pr"), 2) << "readable entries still count";
}

TEST_F(QuestService, ASecondEntryOfAnEventIsLoggedSkippedAndKeptAsStored)
{
    const Json first = {{"ent", {{"qi", 10263}, {"pr", 3}}}, {"cdl", 0}};
    const Json second = {{"ent", {{"qi", 10263}, {"pr", 7}}}, {"cdl", 0}};
    const Json monthly = {{"ent", {{"qi", 20061}, {"pr", 0}}}, {"cdl", 0}};
    const Json stored = {{"gee", Json::array({first, second, monthly})}};
    // Writes the table straight into the server, because the client would not produce two entries
    // for one event itself. The client's state is then dropped so that Load has to read it.
    devserver::routes::SetPlayerTable(Server(), kUserId, "user_game_event", stored.dump(), 5);
    PlayerSaveData::DestroyInstance();
    {
        // The game's log target, as the running client has it.
        const auto previous = VelkoCore::Logger::LogTarget();
        VelkoCore::Logger::SetLogTarget(std::make_shared<VelkoCore::EngineLogger>());
        engine::LogCapture log;
        const bool loaded = Load();
        // The result of Load is held and the old log target put back before the ASSERT, because a
        // failed ASSERT leaves the test at once and would keep the replaced target for later
        // tests.
        VelkoCore::Logger::SetLogTarget(previous);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(log.Count(engine::LogType::Error, "game_eventV2 \"gee\": event 10263 has a second entry"), 1);
    }

    KillQuest kill = ZombieKill();
    QuestManager::SendQuestMessage(kill, true);
    const Json entries = EventEntries();
    ASSERT_EQ(entries.size(), 3u) << entries.dump();
    // The first entry goes from 3 to 5 with one kill, and the second stays at 7. Neither adding
    // them together nor counting the kill twice would pass.
    EXPECT_EQ(entries[0].at("ent").at("pr"), 5) << "the first entry counts";
    EXPECT_EQ(entries[1], second) << "the second is kept as stored";
    EXPECT_EQ(entries[2].at("ent").at("pr"), 2);

    SaveAndWait();
    PlayerSaveData::DestroyInstance();
    ASSERT_TRUE(Load());
    ASSERT_EQ(EventEntries().size(), 3u);
    // The repeated entry also survives a save and a new sign-in, so the client does not tidy it
    // out of the player's record.
    EXPECT_EQ(EventEntries()[1], second);
}

TEST_F(QuestService, PassClaimRuleUnclaimedCountAndPersonalisedGoldenTrack)
{
    const std::shared_ptr<PassSeason> season = QuestManager::GetActivePassSeason();
    ASSERT_NE(season, nullptr);
    // Edits the running season in place. The four tiers hold two rewards, an empty slot and a
    // reward above the player's tier, one for each reason a claim is allowed or refused.
    season->FreePassRewards = {std::make_shared<Gold>(1), std::make_shared<Gold>(2), nullptr, std::make_shared<Gold>(4)};
    auto skin = [](std::int32_t id) {
        auto drop = std::make_shared<SkinDrop>();
        drop->SkinId = id;
        return drop;
    };
    // The second reward is not a skin, so the skin drops stand at 0, 2 and 3, and their order
    // among the skins differs from their tier.
    season->GoldenPassRewards = {skin(1), std::make_shared<Gold>(5), skin(2), skin(3)};
    quests->RequiredPassPointsPerReward = 100;
    UserDataSaveData& user = *Record();
    // At 100 points a tier, 250 points are two full tiers and half of the next, which gives the
    // 0.5 checked below.
    user.SlayerPassProgression = 250;  // tier 2
    user.SlayerPassCollectedFreeRewards = std::vector<std::int32_t>{1};
    user.SlayerPassUnlocked = false;

    EXPECT_TRUE(PassRules::IsClaimable(user, PassTrack::Free, 0)) << "index 0 is claimable from the start";
    EXPECT_FALSE(PassRules::IsClaimable(user, PassTrack::Free, 1)) << "collected";
    EXPECT_FALSE(PassRules::IsClaimable(user, PassTrack::Free, 2)) << "an empty slot";
    EXPECT_FALSE(PassRules::IsClaimable(user, PassTrack::Free, 3)) << "above the tier";
    EXPECT_FALSE(PassRules::IsClaimable(user, PassTrack::Golden, 1)) << "golden pass locked";
    // On the free track, 1 is collected, 2 is empty and 3 is above the tier. Index 0 can be
    // claimed but is left out of the count, so a badge fed by this number would not show it.
    EXPECT_EQ(PassRules::UnclaimedCount(user), 0) << "index 0 is not counted";
    user.SlayerPassUnlocked = true;
    EXPECT_TRUE(PassRules::IsClaimable(user, PassTrack::Golden, 2));
    // Unlocking the golden pass makes its lower tiers claimable at once. Tiers 0, 1 and 2 are
    // reached, and without index 0 two remain.
    EXPECT_EQ(PassRules::UnclaimedCount(user), 2) << "golden 1 and 2";
    EXPECT_FLOAT_EQ(PassRules::ProgressInTier(user), 0.5f);

    // Zero points a tier: no division by zero, the fraction of a divisor 1.
    quests->RequiredPassPointsPerReward = 0;
    user.SlayerPassProgression = 2;
    // With a divisor of 1, 2 points make exactly tier 2 and leave a fraction of 0.
    EXPECT_EQ(Save().GetCurrentPassLevel(&user), 2);
    EXPECT_FLOAT_EQ(PassRules::ProgressInTier(user), 0.0f);

    // Two drawn skins replace the first two skin drops; the third stays.
    auto shop = manager->ShopUI();
    // Adds the two skins to the shop data before the draws refer to them by index.
    for (std::int32_t index : {40, 41}) {
        auto data = std::make_shared<SkinData>();
        data->SkinIndex = index;
        shop->SkinObjects.push_back(data);
    }
    SlayerPassRandomData draws;
    // The draws belong to season 2, the season being asked, and apply for that reason.
    draws.SlayerPassSeasonTarget = 2;
    draws.RandomSkins = {VelkoSkinId(40), VelkoSkinId(41)};
    const auto golden = season->GetGoldenPassRewards(&draws);
    ASSERT_EQ(golden.size(), 4u);
    // Draws are handed out in the order of the skin drops and not by tier: the second draw, 41,
    // lands on tier 2 because tier 1 holds gold. Rewards that are not replaced remain the same
    // objects as in the design data.
    EXPECT_EQ(static_cast<SkinDrop&>(*golden[0]).GetSkinId().SkinId, 40);
    EXPECT_EQ(golden[1], season->GoldenPassRewards[1]);
    EXPECT_EQ(static_cast<SkinDrop&>(*golden[2]).GetSkinId().SkinId, 41);
    EXPECT_EQ(golden[3], season->GoldenPassRewards[3]) << "no third skin drawn";
    draws.SlayerPassSeasonTarget = 1;
    // Draws made for season 1 are ignored as a whole, so the player sees the design rewards
    // instead of skins drawn for another season.
    EXPECT_EQ(season->GetGoldenPassRewards(&draws), season->GoldenPassRewards) << "an older season's draws";
}

}  // namespace
}  // namespace Valdrenn::testing
