// HordeData: one horde of the stage design data: its goal, what it spawns
// per stage-level range and its per-unit caps. Wave::ExecuteHordeData runs
// it; the map load reads the spawn tables to size the unit pools.
#pragma once

#include "app/records/AnimationCurve.h"
#include "app/records/AssetReference.h"
#include "combat/records/UnitIds.h"
#include "framework/VelkoPair.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// What ends a horde.
enum class HordeType : std::int32_t {
    // The wave's collect target is filled.
    CollectComplete = 0,
    // TargetGoalTimer seconds have passed.
    Timer = 1,
    // TargetGoalKillCount enemies have died.
    KillGoal = 2,
};
BOOST_DESCRIBE_ENUM(HordeType, CollectComplete, Timer, KillGoal)

// How and what a horde spawns from given running times on.
struct HordeSpawnData {
    // One unit template and how many of it a group spawns.
    using Spawn = VelkoCore::VelkoPair<AssetReference, std::int32_t>;
    using Group = std::vector<Spawn>;
    using TimeEntry = VelkoCore::VelkoPair<float, std::vector<Group>>;

    // Distance of a group's centre from the wave's move target.
    glm::vec2 SpawnRangeMinMax{3.0f, 10.0f};
    // Distance of each unit from its group's centre.
    glm::vec2 GroupSpawnOffsetMinMax{0.5f, 3.0f};
    // Seconds of pause after each unit, and after each step.
    glm::vec2 DelayAfterSpawn{0.25f, 2.0f};
    glm::vec2 SpawnRateWaitTime{2.0f, 5.0f};
    // Enemies alive at most, by seconds of running time.
    std::shared_ptr<AnimationCurve> MaxEnemiesByTime;
    // (seconds of running time from which the entry applies, its groups).
    std::vector<TimeEntry> SpawnInfoByTime;

    // The same ranges, a copy of the curve's keys and a new list holding the
    // same time entries: the caller may change the clone's list without
    // touching the design record.
    std::shared_ptr<HordeSpawnData> Clone() const;
};
BOOST_DESCRIBE_STRUCT(HordeSpawnData, (),
                      (SpawnRangeMinMax, GroupSpawnOffsetMinMax, DelayAfterSpawn, SpawnRateWaitTime, MaxEnemiesByTime,
                       SpawnInfoByTime))

struct HordeData {
    // The key a horde reference matches.
    std::int32_t HordeId = 0;
    // The designer's label; not shown.
    std::string Name;
    HordeType HordeDataType = HordeType::CollectComplete;
    // The Timer goal in seconds; for every kind also the moment, counted
    // from the start of the loop, after which pauses no longer wait.
    float TargetGoalTimer = 0;
    // The KillGoal goal; also the spawns after which such a horde stops.
    std::int32_t TargetGoalKillCount = 0;
    // (first and last stage level, both included) -> the spawns; the first
    // entry holding the stage's level applies.
    std::vector<VelkoCore::VelkoPair<glm::ivec2, std::shared_ptr<HordeSpawnData>>> SpawnDatas;
    // Cap on alive enemies of one unit kind, counted at each step's start.
    std::map<VelkoUnitId, std::int32_t> MaxSpawnUnits;
    // Run-time hook given the horde's running time in seconds; not design data.
    std::function<void(float)> HordeUpdateAction;

    // The spawn data of the first entry whose range holds `level`; none
    // when no range does (an inverted range holds nothing).
    std::shared_ptr<HordeSpawnData> SpawnDataForLevel(std::int32_t level) const;
};
BOOST_DESCRIBE_STRUCT(HordeData, (),
                      (HordeId, Name, HordeDataType, TargetGoalTimer, TargetGoalKillCount, SpawnDatas, MaxSpawnUnits))

}  // namespace Valdrenn

// Type tables built once, in HordeData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::HordeSpawnData, Valdrenn::HordeData)
