// GameEventManager: the timed game events. Two run at a time, one of a
// weekly and one of a monthly rotation, chosen by counting reset periods
// from 1 January 2021 00:00 UTC. GetActiveEvents computes them, keeps the
// player's game event table in step (entries of ended events dropped, new
// ones added, daily counters restarted on a new server day) and returns the
// ones the player may see; SendGameEventMessage applies quest messages.
//
// The rules are static (all state lives in the table and the design data);
// the component exists so the first scene has the manager. Main thread only.
#pragma once

#include "framework/MonoSingleton.h"
#include "items/DropKinds.h"
#include "platform/system/DateTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Valdrenn {

class GameEventData;
class QuestObject;
struct GameEventEntryData;
struct UserGameEventSaveData;

class GameEventManager final : public VelkoCore::MonoSingleton<GameEventManager> {
public:
    static engine::DateTime ReferenceDate() { return engine::DateTime(2021, 1, 1, engine::DateTimeKind::Utc); }

    // The running events the player may see, weekly first. `saveData` none:
    // the game event table's current record, which is stored (dirty) when
    // it changed.
    static std::vector<std::shared_ptr<GameEventData>> GetActiveEvents(UserGameEventSaveData* saveData = nullptr);
    static void SendGameEventMessage(QuestObject& questObject, bool canSaveData);

    // Reset periods from `reference` to `currentTime`: 7-day steps for
    // Weekly, the first of each following month for Monthly, so a monthly
    // index turns when the monthly window does. Exact and cached: the period
    // starts of each kind are computed once and searched.
    static std::int32_t GetResetDayIndex(ProductResetTimeType type, engine::DateTime currentTime,
        engine::DateTime reference);
    // 00:00 (kind of `dateTime`) of the reset date of a period: Weekly, the
    // first reset weekday strictly after the date plus `offset` weeks;
    // Monthly, the first of the month plus `offset` + 1 months. None for
    // other kinds or a date out of range.
    static std::optional<engine::DateTime> GetDayOfReset(ProductResetTimeType type, engine::DateTime dateTime,
        std::int32_t offset);

    // The entry of `event` in `saveData` (or the current record); a copy.
    static std::optional<GameEventEntryData> GetUserEventData(const GameEventData& event,
        const UserGameEventSaveData* saveData = nullptr);
};

}  // namespace Valdrenn
