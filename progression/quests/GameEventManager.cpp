// The rotations of the timed game events, the upkeep of the player's game
// event table and the application of quest messages to event goals.
#include "progression/quests/GameEventManager.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/Logger.h"
#include "framework/VelkoTime.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/quests/QuestEntries.h"
#include "progression/quests/QuestRecords.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <tuple>

namespace Valdrenn {

namespace {

std::shared_ptr<GameEventManagerData> EventDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->GameEventManager() : nullptr;
}

// Periods and daily counters are cut on UTC dates, so the server time is converted before any date
// is taken from it.
engine::DateTime EventServerNow() { return ::VelkoTime::CurrentServerTime().ToUniversalTime(); }

std::int32_t WeeklyDayOffset()
{
    const std::shared_ptr<GameEventManagerData> design = EventDesign();
    return design ? design->WeeklyEventDayOffset : 0;
}

// The period starts t0 = reference, t(n+1) = t(n) + step(t(n)) of one kind,
// extended on demand. The index of a time is the first n with t(n) >= time,
// which is what counting the steps one by one gives. A weekly step is 7
// days. A monthly step goes to the first of the next month: stepping by the
// length of the month after t(n) drifts the starts to the 26th..29th, so the
// id of the monthly event turned days before its calendar-month window
// ended, dropping the player's progress and unclaimed goals, and the entry
// begun then was carried into the next month's event.
struct PeriodStarts {
    // Strictly ascending, with the reference first. CountPeriods stops extending rather than
    // append a start that is not later than the last one, and its binary search depends on this
    // order.
    std::vector<std::int64_t> ticks;
};

// The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
// again: -3 becomes 4, and 9 becomes 2.
std::int32_t Mod7(std::int32_t value) { return ((value % 7) + 7) % 7; }

// Gives the next reset after the date, moved by offset periods. Monthly, 15 March gives 1 April
// for offset 0 and 1 March for offset -1. Date arithmetic that leaves the supported range, or a
// type other than weekly and monthly, gives no value, so callers have to test the result.
std::optional<engine::DateTime> DayOfReset(ProductResetTimeType type, engine::DateTime dateTime, std::int32_t offset,
    std::int32_t weeklyDayOffset)
{
    try {
        const engine::DateTime date = dateTime.Date();
        if (type == ProductResetTimeType::Weekly) {
            // (offset + 2) mod 7 with Sunday 0; a negative design offset is
            // taken modulo 7 into the week.
            const std::int32_t weekday = Mod7(weeklyDayOffset + 2);
            const std::int32_t today = static_cast<std::int32_t>(date.DayOfWeek());
            // With a design offset of 0 the reset weekday is 2, Tuesday. From a Friday (5) the
            // distance is Mod7(2 - 5) = 4 days.
            std::int32_t ahead = Mod7(weekday - today);
            // The reset day already belongs to the new period, so its next reset is a full week
            // away and not the same day.
            if (ahead == 0) {
                ahead = 7;
            }
            return date.AddDays(static_cast<double>(ahead) + 7.0 * offset);
        }
        if (type == ProductResetTimeType::Monthly) {
            // Starting from the first of the month keeps AddMonths away from days that the target
            // month lacks, such as the 31st.
            const engine::DateTime first(date.Year(), date.Month(), 1, date.Kind());
            return first.AddMonths(offset + 1);
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::nullopt;
}

// Returns how many period starts lie strictly before currentTime; a time at or before the
// reference gives 0. Weekly, a time 10 days after the reference sees starts at days 0, 7 and 14
// and gives 2. Monthly, a reference of 15 January has starts on 15 January, 1 February and 1
// March, so 10 February also gives 2.
std::int32_t CountPeriods(ProductResetTimeType type, engine::DateTime currentTime, engine::DateTime reference,
    std::int32_t weeklyDayOffset)
{
    // Kept between calls, so a later call only appends the starts that time has newly reached. The
    // weekly day offset is part of the key for weekly lists alone, as monthly starts do not depend
    // on it.
    static std::map<std::tuple<std::int32_t, std::int64_t, std::int32_t, std::int32_t>, PeriodStarts> cache;
    PeriodStarts& starts = cache[{static_cast<std::int32_t>(type), reference.Ticks(),
        static_cast<std::int32_t>(reference.Kind()), type == ProductResetTimeType::Weekly ? weeklyDayOffset : 0}];
    if (starts.ticks.empty()) {
        starts.ticks.push_back(reference.Ticks());
    }
    while (starts.ticks.back() < currentTime.Ticks()) {
        const engine::DateTime t(starts.ticks.back(), reference.Kind());
        if (type == ProductResetTimeType::Monthly) {
            const std::optional<engine::DateTime> first = DayOfReset(type, t, 0, weeklyDayOffset);
            // Without a later start the loop could not end, so it stops here. The search below
            // then returns the number of starts found so far.
            if (!first || first->Ticks() <= starts.ticks.back()) {
                break;
            }
            starts.ticks.push_back(first->Ticks());
            continue;
        }
        const std::optional<engine::DateTime> next = DayOfReset(type, t, 1, weeklyDayOffset);
        const std::optional<engine::DateTime> now = DayOfReset(type, t, 0, weeklyDayOffset);
        if (!next || !now) {
            break;
        }
        // Whole days, as the step is counted.
        const std::int64_t days = (next->Ticks() - now->Ticks()) / engine::TimeSpan::TicksPerDay;
        if (days <= 0) {
            break;
        }
        starts.ticks.push_back(starts.ticks.back() + days * engine::TimeSpan::TicksPerDay);
    }
    const auto found = std::lower_bound(starts.ticks.begin(), starts.ticks.end(), currentTime.Ticks());
    return static_cast<std::int32_t>(found - starts.ticks.begin());
}

// The event of a rotation at period index i, with its id and window set.
std::shared_ptr<GameEventData> PickEvent(const std::vector<std::shared_ptr<GameEventData>>& rotation, std::int32_t i,
    std::int32_t idBase, ProductResetTimeType type, engine::DateTime now)
{
    // The rotation must not be empty, or the remainder below divides by zero. GetActiveEvents
    // skips empty rotations before it calls this.
    const auto count = static_cast<std::int32_t>(rotation.size());
    const std::int32_t k = i % count;  // the sign of i, so a negative index gives no event
    if (k < 0 || k >= count || !rotation[static_cast<std::size_t>(k)]) {
        return nullptr;
    }
    const std::optional<engine::DateTime> end = GameEventManager::GetDayOfReset(type, now, 0);
    // The exception is caught in GetActiveEvents, which logs it and goes on to the next rotation.
    if (!end) {
        throw std::runtime_error("the reset date is out of range");
    }
    const std::shared_ptr<GameEventData>& event = rotation[static_cast<std::size_t>(k)];
    // Writes into the shared design record, so the id and window are those of the latest pick. The
    // id uses the running index and not the slot: with 3 events and base 10000, index 7 picks slot
    // 1 as id 10007, and the same event returns at index 10 as id 10010. Its old entry then no
    // longer matches and progress starts afresh.
    event->EventId = idBase + i;
    auto window = std::make_shared<DateTimeRange>();
    window->WithYear = false;
    // The window ends at the next reset and begins one period earlier. The monthly end is the
    // first of a month, so one month back is again a first.
    window->SetTimeStart(type == ProductResetTimeType::Weekly ? end->AddDays(-7) : end->AddMonths(-1));
    window->SetTimeEnd(*end);
    event->TimeRange = std::move(window);
    return event;
}

// Returns a raw pointer for reading and editing, while holder keeps the record alive and table is
// what saves it. Both must stay in the caller's scope for as long as the pointer is used.
UserGameEventSaveData* CurrentRecord(std::shared_ptr<UserGameEventDataDB>& table,
    std::shared_ptr<UserGameEventSaveData>& holder)
{
    table = PlayerSaveData::Instance().GameEvent().CurrentData();
    holder = table ? table->GetData(true) : nullptr;
    return holder.get();
}

}  // namespace

std::optional<engine::DateTime> GameEventManager::GetDayOfReset(ProductResetTimeType type, engine::DateTime dateTime,
    std::int32_t offset)
{
    // The weekday offset is read from the design data on each call, so the result follows the
    // currently loaded design.
    return DayOfReset(type, dateTime, offset, WeeklyDayOffset());
}

std::int32_t GameEventManager::GetResetDayIndex(ProductResetTimeType type, engine::DateTime currentTime,
    engine::DateTime reference)
{
    return CountPeriods(type, currentTime, reference, WeeklyDayOffset());
}

// Works in three steps: pick one event per rotation, bring the stored entries in line with those
// picks, then return the picks whose level is unlocked. Given a record, it edits that record and
// leaves saving to the caller. Without one, it loads the current record and saves it if an entry
// was dropped, added or restarted. Since the entry array is rebuilt, references into it from
// before the call must not be used afterwards.
std::vector<std::shared_ptr<GameEventData>> GameEventManager::GetActiveEvents(UserGameEventSaveData* saveData)
{
    std::vector<std::shared_ptr<GameEventData>> listed;
    const std::shared_ptr<GameEventManagerData> design = EventDesign();
    const engine::DateTime now = EventServerNow();
    if (design) {
        // The rows hold references into the design data, which the design pointer above keeps
        // alive for the whole loop.
        const struct {
            const std::vector<std::shared_ptr<GameEventData>>& rotation;
            std::int32_t offset;
            std::int32_t idBase;
            ProductResetTimeType type;
            const char* name;
        } rotations[] = {
            {design->WeeklyGameEvents, design->WeeklyEventOffset, 10000, ProductResetTimeType::Weekly, "weekly"},
            {design->MonthlyGameEvents, design->MonthlyEventOffset, 20000, ProductResetTimeType::Monthly, "monthly"},
        };
        for (const auto& rotation : rotations) {
            if (rotation.rotation.empty()) {
                continue;
            }
            // Each rotation has its own try block, so a failure in the weekly pick does not
            // prevent the monthly one.
            try {
                // Added in 64 bits, so that a large design offset cannot overflow before the range
                // test below.
                const std::int64_t index =
                    static_cast<std::int64_t>(GetResetDayIndex(rotation.type, now, ReferenceDate())) + rotation.offset;
                // Leaves room for the id base, at most 20000, so that adding it to the index in
                // PickEvent stays within 32 bits.
                if (index < INT32_MIN + 30000 || index > INT32_MAX - 30000) {
                    throw std::runtime_error("the period index is out of range");
                }
                if (auto event = PickEvent(rotation.rotation, static_cast<std::int32_t>(index), rotation.idBase,
                        rotation.type, now)) {
                    listed.push_back(std::move(event));
                }
            } catch (const std::exception& error) {
                VelkoCore::Logger::Core().LogError(
                    fmt::format("[GameEventManager] choosing the {} event failed: {}", rotation.name, error.what()));
            }
        }
    }

    std::shared_ptr<UserGameEventDataDB> table;
    std::shared_ptr<UserGameEventSaveData> holder;
    UserGameEventSaveData* record = saveData ? saveData : CurrentRecord(table, holder);
    if (record != nullptr) {
        if (!record->GameEventEntries || !record->GameEventEntries->is_array()) {
            // An absent or null value becomes an empty array. Any other JSON kind is left as
            // stored, and the array test below then skips the upkeep.
            if (!record->GameEventEntries || record->GameEventEntries->is_null()) {
                record->GameEventEntries = TableJson::array();
            }
        }
        bool changed = false;
        if (record->GameEventEntries->is_array()) {
            TableJson& entries = *record->GameEventEntries;
            std::set<std::int32_t> ids;
            // Collected from the picks before the level filter, so an event that is still locked
            // keeps its entry as well.
            for (const auto& event : listed) {
                ids.insert(event->EventId);
            }
            // Drop the entries of events no longer running (all of them when
            // none runs); entries this client cannot read stay as stored.
            TableJson kept = TableJson::array();
            std::set<std::int32_t> present;
            for (TableJson& stored : entries) {
                const std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, false);
                // Only an entry that decodes and names another event is dropped.
                if (entry && entry->EventEntry && !ids.contains(entry->EventEntry->QuestIndex)) {
                    changed = true;
                    continue;
                }
                if (entry && entry->EventEntry) {
                    present.insert(entry->EventEntry->QuestIndex);
                }
                // The move empties the stored element, so decoding it and noting its id have to
                // come first.
                kept.push_back(std::move(stored));
            }
            entries = std::move(kept);
            const engine::DateTime today = now.Date();
            for (const auto& event : listed) {
                if (!present.contains(event->EventId)) {
                    GameEventEntryData fresh;
                    fresh.EventEntry = QuestEntry{};
                    // The id set by PickEvent links the entry to this one period of the event; the
                    // later lookups compare against it.
                    fresh.EventEntry->QuestIndex = event->EventId;
                    // TimeRange was filled by PickEvent for each listed event, which is why it is
                    // used without a null test.
                    fresh.EventYearStart = event->TimeRange->GetStartTime().Year();
                    fresh.EventYearEnd = event->TimeRange->GetTimeEnd().Year();
                    TableJson json = engine::serializer::ToJson(fresh);
                    // The daily counters belong to no day yet; set below.
                    json.erase("gen");
                    entries.push_back(std::move(json));
                    present.insert(event->EventId);
                    changed = true;
                }
            }
            // Restart the daily counters of each running event's first
            // readable entry on a new server day.
            std::set<std::int32_t> reset;
            for (TableJson& stored : entries) {
                const std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, false);
                // The insert comes last in the condition, so only ids of running events enter the
                // set, and a second entry of the same event is skipped. FindStored and
                // GetUserEventData also take the first match, so the entry they read is the one
                // restarted here.
                if (!entry || !entry->EventEntry || !ids.contains(entry->EventEntry->QuestIndex)
                    || !reset.insert(entry->EventEntry->QuestIndex).second) {
                    continue;
                }
                // A new entry has no day yet and therefore passes this test too, which gives it
                // today's date. The stored day is converted to UTC first because today is a UTC
                // date.
                if (!entry->DailyLimitDay || entry->DailyLimitDay->ToUniversalTime().Date() != today) {
                    // Single keys are changed in the stored JSON instead of encoding the whole
                    // entry again, so its other content stays as it was. Progress and claimed
                    // goals are not touched: an entry with 50 points counted yesterday goes to 0
                    // for today but keeps its total.
                    stored["cdl"] = 0;
                    stored["dlrc"] = false;
                    stored["gen"] = engine::serializer::ToJson(today);
                    changed = true;
                }
            }
        }
        // A record passed in belongs to the caller, who decides about saving. UpdateGameEvent
        // depends on this, since it goes on editing the same record.
        if (changed && !saveData && table) {
            table->SaveData(holder);
        }
    }

    std::vector<std::shared_ptr<GameEventData>> visible;
    // Filtering after the upkeep means that a locked event has an entry but is not returned, so it
    // gains no progress in UpdateGameEvent.
    for (const auto& event : listed) {
        if (event->LevelUnlock.IsUnlocked()) {
            visible.push_back(event);
        }
    }
    return visible;
}

// Returns a decoded copy, so changes to it do not reach the table. The event must carry the id set
// by GetActiveEvents, because the design record is matched through it. No upkeep runs here, so the
// daily counters are as last stored.
std::optional<GameEventEntryData> GameEventManager::GetUserEventData(const GameEventData& event,
    const UserGameEventSaveData* saveData)
{
    std::shared_ptr<UserGameEventDataDB> table;
    std::shared_ptr<UserGameEventSaveData> holder;
    const UserGameEventSaveData* record = saveData ? saveData : CurrentRecord(table, holder);
    if (!record || !record->GameEventEntries || !record->GameEventEntries->is_array()) {
        return std::nullopt;
    }
    for (const TableJson& stored : *record->GameEventEntries) {
        std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, false);
        if (entry && entry->EventEntry && entry->EventEntry->QuestIndex == event.EventId) {
            return entry;
        }
    }
    return std::nullopt;
}

// Applies the message to the current record and saves the table only if the update reports a
// change and saving is allowed. With canSaveData false, the change stays in the record without a
// table save from here.
void GameEventManager::SendGameEventMessage(QuestObject& questObject, bool canSaveData)
{
    std::shared_ptr<UserGameEventDataDB> table;
    std::shared_ptr<UserGameEventSaveData> holder;
    UserGameEventSaveData* record = CurrentRecord(table, holder);
    if (record && record->UpdateGameEvent(questObject) && canSaveData && table) {
        table->SaveData(holder);
    }
}

bool UserGameEventSaveData::UpdateGameEvent(QuestObject& questObject)
{
    // One look at the running events brings the entries up to date (the
    // same as looking once per entry: nothing changes between the looks).
    const std::vector<std::shared_ptr<GameEventData>> events = GameEventManager::GetActiveEvents(this);
    // Tested after the upkeep, which turns an absent or null value into an array but leaves other
    // JSON kinds alone.
    if (!GameEventEntries || !GameEventEntries->is_array()) {
        return false;
    }
    bool changed = false;
    std::set<std::int32_t> seen;
    for (std::size_t i = 0; i < GameEventEntries->size(); ++i) {
        // The reference stays valid through the iteration because the loop writes keys inside
        // existing entries and does not add or remove any.
        TableJson& stored = (*GameEventEntries)[i];
        const std::optional<GameEventEntryData> entry = quest_entries::DecodeEvent(stored, false);
        if (!entry || !entry->EventEntry || !seen.insert(entry->EventEntry->QuestIndex).second) {
            continue;  // unreadable, or a second entry of the same event
        }
        const auto found = std::find_if(events.begin(), events.end(),
            [&](const auto& event) { return event->EventId == entry->EventEntry->QuestIndex; });
        // The list contains unlocked running events only, so entries of locked events are passed
        // over here.
        if (found == events.end()) {
            continue;
        }
        GameEventData& event = **found;
        if (!event.Target || !event.TimeRange || !event.TimeRange->InBetweenServerTime()
            || !event.Target->Matches(questObject)) {
            continue;
        }
        const std::int32_t old = entry->EventEntry->Progress;
        const std::int32_t points = questObject.IncreasePoints(*event.Target);
        const std::int32_t goal = event.Target->GetTargetValue();
        // Summed in 64 bits and kept between 0 and the goal: 95 plus 10 points with a goal of 100
        // gives 100. Negative points can lower the progress, but not below 0.
        std::int64_t progress = std::max<std::int64_t>(0, std::min<std::int64_t>(static_cast<std::int64_t>(old) + points, goal));
        if (progress != old) {
            VelkoCore::Logger::Core().Log(
                fmt::format("[UpdateGameEvent] {} -> {}/{}", questObject.KindName(), progress, goal));
        }
        const std::int64_t gain = progress - old;
        const std::int64_t counter = entry->CurrentDailyLimit;
        // Negative when this gain would exceed the day's limit, and its size is then the excess.
        // With limit 50, counter 45, progress 100 and 10 new points below the goal, rest is -5, so
        // the counter becomes 50 and the progress 105. Once the counter is full, a further gain is
        // cut to nothing until the daily restart.
        const std::int64_t rest = static_cast<std::int64_t>(event.DailyLimit) - (gain + counter);
        std::int64_t newCounter = counter;
        if (rest < 0) {
            newCounter = event.DailyLimit;
            // Today's points are cut to what was left of the limit; a limit
            // lowered below today's counter must not take points back.
            progress = std::max<std::int64_t>(old, progress + rest);
        } else {
            // Points beyond the goal still count towards the daily limit: at 495 of 500, 10 points
            // give a gain of 5 but raise the counter by 10. When a loss is cut off at zero
            // progress, the larger value is the gain, so 3 progress and -10 points lower the
            // counter by 3, and not below 0.
            newCounter = std::clamp<std::int64_t>(counter + std::max<std::int64_t>(points, gain), 0,
                std::max<std::int32_t>(event.DailyLimit, 0));
        }
        // Keys are written only when their value differs, so a message without effect reports no
        // change and causes no save.
        if (newCounter != counter) {
            stored["cdl"] = static_cast<std::int32_t>(newCounter);
            changed = true;
        }
        if (progress != old) {
            stored["ent"]["pr"] = static_cast<std::int32_t>(progress);
            changed = true;
        }
    }
    return changed;
}

}  // namespace Valdrenn
