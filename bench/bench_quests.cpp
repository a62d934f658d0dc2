// One kill message through the quest service: a full daily set (three kill
// quests and the complete-all quest), three contract slots and two running
// game events, all matching, on in-memory tables. The budget is 50 us per
// message on the build machine; the event rotation's period starts are
// cached, so a message costs no walk over the reset periods.
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "platform/engine/TestKit.h"
#include "platform/serializer/Json.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "progression/quests/GameEventManager.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Valdrenn;
using Json = engine::serializer::Json;

// Times a kill message against quest data and player tables built by hand in memory, and
// separately the weekly period lookup. BM_KillMessage fixes the clock first, then fills the game
// data, then the player's tables, because the daily set and the contract entries are produced from
// those quests. The data is marked loaded once the tables are in place. Target supplies the shared
// kill goal: its unit list puts the matching "zombie" second, so a front-to-back search passes one
// miss first.
std::shared_ptr<KillQuest> Target(std::int32_t value)
{
    auto target = std::make_shared<KillQuest>();
    target->TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("other"), VelkoUnitId("zombie")};
    target->TargetValue = value;
    return target;
}

void BM_KillMessage(benchmark::State& state)
{
    engine::ScopedEngine engine;
    const engine::DateTime now(2026, 1, 15, 12, 0, 0, engine::DateTimeKind::Utc);
    auto clock = std::make_shared<engine::ManualDeviceClock>(now);
    // The manual clock holds one instant, so no daily or weekly reset falls inside the run.
    engine::DeviceClock::Scope scope{clock};
    ::VelkoTime::CalculateTimeDifference(now);

    GameDataManager* manager = GameDataManager::Create(CreateBuiltInHolderTemplates());
    const std::shared_ptr<QuestManagerData> quests = manager->QuestManager();
    // Five kill quests are on offer for a set that takes three. They share one goal, so whichever
    // are drawn match the message.
    for (int i = 0; i < 5; ++i) {
        auto quest = std::make_shared<DailyQuest>();
        // 1 << 30 is 1,073,741,824, about half the int32 maximum. Progress adds up over the
        // iterations, and a small goal would complete the quest and change the work being timed.
        quest->Target = Target(1 << 30);
        quests->DailyQuests.push_back(quest);
    }
    quests->CompleteAllMissionQuest = std::make_shared<DailyQuest>();
    quests->CompleteAllMissionQuest->Target = std::make_shared<CompleteAllDailyQuest>();
    for (int i = 0; i < 3; ++i) {
        auto bounty = std::make_shared<BountyQuest>();
        bounty->Targets[Rarities::Common] = Target(1 << 30);
        quests->BountyQuests.push_back(bounty);
    }
    const std::shared_ptr<GameEventManagerData> events = manager->GameEventManager();
    // One event in each rotation leaves no choice of which one runs, so both the weekly and the
    // monthly event take the message.
    for (auto* rotation : {&events->WeeklyGameEvents, &events->MonthlyGameEvents}) {
        auto event = std::make_shared<GameEventData>();
        event->Target = Target(1 << 30);
        // As high as the goal, so the daily limit does not cut progress off during the run.
        event->DailyLimit = 1 << 30;
        rotation->push_back(event);
    }

    PlayerSaveData& save = PlayerSaveData::Instance();
    auto userTable = std::make_shared<UserDataDB>();
    auto user = std::make_shared<UserDataSaveData>();
    user->BountyDatas = Json::array();
    for (int i = 0; i < 3; ++i) {
        // Common is the one rarity given a target above, so the entries have to be made for it.
        QuestEntry entry = quests->BountyQuests[static_cast<std::size_t>(i)]->ToEntry(Rarities::Common);
        user->BountyDatas->push_back(Json{{"be", engine::serializer::ToJson(entry)}, {"et", 0}});
    }
    userTable->SaveData(user);
    save.UserData().SetCurrentData(userTable);
    auto dailyTable = std::make_shared<UserDailyQuestDataDB>();
    auto daily = std::make_shared<UserDailyQuestSaveData>();
    daily->Entries = QuestManager::GenerateDailyQuests();
    // Stamped with the clock's own instant, so the set has no age when messages arrive.
    daily->GeneratedAt = now;
    dailyTable->SaveData(daily);
    save.DailyQuest().SetCurrentData(dailyTable);
    auto eventTable = std::make_shared<UserGameEventDataDB>();
    auto eventRecord = std::make_shared<UserGameEventSaveData>();
    eventRecord->GameEventEntries = Json::array();
    eventTable->SaveData(eventRecord);
    save.GameEvent().SetCurrentData(eventTable);
    save.SetDataLoaded(true);
    // The result is dropped; the call is there to do first-use work before timing starts.
    GameEventManager::GetActiveEvents();

    KillQuest kill;
    kill.TargetUnits = std::vector<VelkoUnitId>{VelkoUnitId("zombie")};
    kill.WeaponFlags = WeaponTypes::Pistol;
    for (auto _ : state) {
        QuestManager::SendQuestMessage(kill, false);
    }
    // Printed beside the result for comparison; nothing here fails when the time exceeds it.
    state.counters["budget_us"] = 50;
    benchmark::DoNotOptimize(daily->Entries->size());
    // The save is a singleton that outlives this function, and the library may call the function
    // several times while it settles on an iteration count. Destroying it lets the next call start
    // from new tables.
    save.SetDataLoaded(false);
    PlayerSaveData::DestroyInstance();
}
BENCHMARK(BM_KillMessage)->Unit(benchmark::kMicrosecond);

// The weekly period index alone, warm (cached period starts).
void BM_WeeklyPeriodIndex(benchmark::State& state)
{
    const engine::DateTime now(2026, 1, 15, 12, 0, 0, engine::DateTimeKind::Utc);
    // Needs no engine, clock or tables, since the instant and the reference date are passed in. If
    // no earlier call filled the cache, the first iteration pays for that and the rest dilute it.
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            GameEventManager::GetResetDayIndex(ProductResetTimeType::Weekly, now, GameEventManager::ReferenceDate()));
    }
}
// With no unit set, this reports in nanoseconds, unlike the microseconds above.
BENCHMARK(BM_WeeklyPeriodIndex);

}  // namespace
