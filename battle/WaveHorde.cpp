// The horde a Horde wave fights: groups spawned around the wave's move
// target, paced by pauses, up to a maximum alive that grows with the
// horde's running time, until its goal is met.
#include "battle/Wave.h"

#include "app/AddressableGroupType.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/CollectTarget.h"
#include "battle/HordeData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/records/UnitIds.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "framework/CollectionExtensions.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AstarPath.h"
#include "progression/stages/Stage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace Valdrenn {

namespace {

// Runs a horde as two cooperating routines. ExecuteHordeData starts HordeDataUpdateLoop as a
// separate coroutine, waits until the loop's callback sets a shared flag or the player team falls,
// and kills the survivors if the goal was met. The loop keeps its counters in a shared HordeRun
// that the enemy team's death event also writes, so they can change across a yield. A spawn passes
// from the drawn group through the unit pool to a callback that joins the unit to the enemy team
// and places it. The wave may be gone after a yield, so self is tested before members are used.
double HordeNow() { return engine::Time::timeAsDouble(); }

// A draw from [range.x, range.y); an inverted or non-finite range reads as
// empty (0), a single point as that point.
float HordeDraw(glm::vec2 range)
{
    // The finite tests are needed beside the order test: a NaN bound makes y < x false and would
    // slip through to the draw. (2, 1) gives 0.
    if (!std::isfinite(range.x) || !std::isfinite(range.y) || range.y < range.x) {
        return 0.0f;
    }
    // Handled before the draw so that Next is not asked for a number from an empty half-open
    // interval; (1.5, 1.5) gives 1.5.
    if (range.y == range.x) {
        return range.x;
    }
    return VelkoCore::SeedRandom::Default().Next(range.x, range.y);
}

// The running state of one horde loop, shared with its death listener.
struct HordeRun {
    // Spawn requests minus enemy deaths, not a count of the team. If three leftovers die before
    // the first spawn it stands at -3, and a maximum of 5 then leaves room for 8 requests.
    int alive = 0;
    int killed = 0;
    // Requests made to the pools; deaths do not lower it. A KillGoal horde stops asking for units
    // by this number.
    int spawned = 0;
    double start = 0;
    // Fixed once when the loop starts. It also cuts pauses short, so a 60 second Timer horde that
    // begins a 5 second pause at 58 completes at 60.
    double end = 0;
    bool collected = false;
    bool invalidLogged = false;
    // Ids without design data already logged.
    std::set<std::string> unknownLogged;
};

// Picks the spawn data in HordeDataUpdateLoop; without a level manager, map or stage the level
// reads as 0.
int HordeStageLevel()
{
    const LevelManager* levels = LevelManager::Instance();
    const Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    return map != nullptr && map->CurrentStage ? map->CurrentStage->Level : 0;
}

std::shared_ptr<Team> HordeEnemyTeam()
{
    TeamManager* teams = TeamManager::Instance();
    return teams != nullptr ? teams->EnemyTeam() : nullptr;
}

// A missing team manager or player team reads as fallen, so the wait in ExecuteHordeData ends
// instead of hanging.
bool HordePlayersStand()
{
    TeamManager* teams = TeamManager::Instance();
    const std::shared_ptr<Team> players = teams != nullptr ? teams->PlayerTeam() : nullptr;
    return players && std::any_of(players->AliveUnits.begin(), players->AliveUnits.end(),
                                  [](const engine::Ref<Unit>& unit) { return unit && unit->IsTargetable(); });
}

// The maximum alive at running time `t`: the curve truncated towards zero;
// no curve, a non-finite value or a negative one reads as 0.
int HordeMaxAlive(const HordeSpawnData& spawns, float t)
{
    if (!spawns.MaxEnemiesByTime) {
        return 0;
    }
    const float value = spawns.MaxEnemiesByTime->Evaluate(t);
    // Tested before the cast, because converting NaN or infinity to int is undefined. A curve
    // value of 0.8 passes here but truncates to 0, so nothing spawns at that time.
    if (!std::isfinite(value) || value <= 0) {
        return 0;
    }
    // The cap keeps the cast inside the range of int; 4.9 becomes 4.
    return value >= 1e9f ? 1000000000 : static_cast<int>(value);
}

// The groups of the entry with the greatest time key not above `t` (the
// first of equal keys); none when every key is above `t`.
const std::vector<HordeSpawnData::Group>* HordeGroupsAt(const HordeSpawnData& spawns, float t)
{
    const std::vector<HordeSpawnData::Group>* found = nullptr;
    float foundKey = 0;
    for (const auto& entry : spawns.SpawnInfoByTime) {
        // Written as a negated test so that a NaN key is skipped as well. With keys 0, 30 and 60
        // at t = 45, the entry of 30 is chosen, whatever order the entries are listed in.
        if (!(entry.Key <= t)) continue;
        if (found == nullptr || entry.Key > foundKey) {
            found = &entry.Value;
            foundKey = entry.Key;
        }
    }
    return found;
}

// The enemy team's alive units per template GUID (units without a
// template are not counted).
std::map<std::string, int> HordeAlivePerAsset()
{
    std::map<std::string, int> counts;
    const std::shared_ptr<Team> enemies = HordeEnemyTeam();
    if (!enemies) return counts;
    for (const engine::Ref<Unit>& unit : enemies->AliveUnits) {
        if (!unit) continue;
        const engine::AssetReferenceGameObjectPtr& asset = unit->AssetReferenceGameObject();
        if (VelkoCore::AddressablesExtensions::IsValidReference(asset)) {
            ++counts[asset->AssetGUID()];
        }
    }
    return counts;
}

glm::vec3 HordeNearestWalkable(const glm::vec3& pos)
{
    engine::AstarPath* astar = engine::AstarPath::active();
    if (astar == nullptr) return pos;
    const engine::NNInfo nearest = astar->GetNearest(pos);
    // Without a grid or a nearest node the point is used as it is, so a spawn still gets a
    // position.
    return nearest.node != nullptr ? nearest.position : pos;
}

// Stops the loop routine when the horde's run ends, however it ends.
struct HordeLoopStop {
    engine::Ref<engine::Component> host;
    engine::Coroutine loop;
    // Stopping in the destructor also covers a waiting routine that is destroyed halfway. The host
    // is tested because it may be gone by then.
    ~HordeLoopStop()
    {
        if (host) host->StopCoroutine(loop);
    }
};

}  // namespace

engine::Routine Wave::ExecuteHordeData(std::shared_ptr<HordeData> data)
{
    if (!data) {
        engine::Debug::Log(ToString() + ": no horde to run");
        co_return;
    }
    const engine::Ref<Wave> self(this);
    // On the heap and shared, because the loop's callback and the wait below both hold it and
    // neither depends on this routine's frame.
    auto completed = std::make_shared<bool>(false);
    {
        engine::Component* host = GameManager::Instance();
        if (host == nullptr) host = this;
        // Lives in the inner block so that the loop is stopped before the code below runs. After a
        // loss this is what keeps further groups from being spawned.
        HordeLoopStop stop;
        stop.host = engine::Ref<engine::Component>(host);
        std::function<void()> onComplete = [completed] { *completed = true; };
        engine::Routine loop = HordeDataUpdateLoop(data, std::move(onComplete));
        stop.loop = host->StartCoroutine(std::move(loop));
        engine::WaitUntil ended([completed] { return *completed || !HordePlayersStand(); });
        co_yield ended;
    }
    // The flag decides, not the state of the player team: if the goal is met in the same frame in
    // which the last player unit falls, the survivors still die.
    if (!self || !*completed) {
        co_return;
    }
    if (const std::shared_ptr<Team> enemies = HordeEnemyTeam()) {
        // A copy, since a death that takes its unit out of AliveUnits would invalidate an
        // iteration over the list itself.
        const std::vector<engine::Ref<Unit>> survivors = enemies->AliveUnits;
        for (const engine::Ref<Unit>& unit : survivors) {
            if (unit) unit->Kill(true, true, false);
        }
    }
}

engine::Routine Wave::HordeDataUpdateLoop(std::shared_ptr<HordeData> data, std::function<void()> hordeCompleteEvent)
{
    const engine::Ref<Wave> self(this);
    // No spawn data for the level leaves running false: the loop is skipped and the completion
    // callback is still called.
    const std::shared_ptr<HordeSpawnData> spawns = data ? data->SpawnDataForLevel(HordeStageLevel()) : nullptr;
    auto run = std::make_shared<HordeRun>();
    run->start = HordeNow();
    run->end = run->start + (data && std::isfinite(data->TargetGoalTimer) ? data->TargetGoalTimer : 0.0f);

    // Every enemy death counts, also of enemies this horde did not spawn
    // (leftovers, summoned or thrown units): alive may go below 0.
    engine::EventSubscription deaths;
    if (const std::shared_ptr<Team> enemies = HordeEnemyTeam()) {
        deaths = enemies->UnitDiedEvent.Subscribe([run](Unit*) {
            --run->alive;
            ++run->killed;
        });
    }
    engine::EventSubscription collectedEvent;

    const HordeType kind = data ? data->HordeDataType : HordeType::Timer;
    // A negative goal reads as 0, which is met before the first step.
    const int killGoal = data ? std::max(0, data->TargetGoalKillCount) : 0;
    const auto tick = [data, run] {
        if (data && data->HordeUpdateAction) data->HordeUpdateAction(static_cast<float>(HordeNow() - run->start));
    };
    bool running = spawns != nullptr;
    if (running && kind == HordeType::CollectComplete) {
        if (!CollectTarget) {
            engine::Debug::LogError(ToString() + ": a collect horde without a collect target ends at once");
            running = false;
        } else {
            // Subscribed before the wait for the first touch, so a completion raised during that
            // wait is not missed.
            collectedEvent = CollectTarget->CollectCompletedEvent.Subscribe([run](Valdrenn::CollectTarget&) { run->collected = true; });
            engine::WaitUntil touched([self] { return !self || !self->CollectTarget || self->CollectTarget->HasInteracted; });
            co_yield touched;
            if (!self) co_return;
            // The clock restarts at the touch, so the maximum alive and the groups are read from
            // time 0 however long the hero took to get there.
            run->start = HordeNow();
        }
    }
    const auto goOn = [kind, killGoal, run] {
        switch (kind) {
            case HordeType::CollectComplete: return !run->collected;
            case HordeType::Timer: return HordeNow() < run->end;
            case HordeType::KillGoal: return run->killed < killGoal;
        }
        return false;
    };

    while (running && goOn()) {
        // ---- one step ----
        const float t = static_cast<float>(HordeNow() - run->start);
        tick();
        // With the kills still to come but enough units requested, the loop just ticks until the
        // deaths add up. The test sits between groups: one of 5 begun at 18 of 20 can bring
        // spawned to 23.
        if (kind == HordeType::KillGoal && run->spawned >= killGoal) {
            co_yield nullptr;
            if (!self) co_return;
            continue;
        }
        // Read once per step and kept for the whole group, even though the delays between its
        // units let time pass.
        const int maxAlive = HordeMaxAlive(*spawns, t);
        bool pause = true;
        if (run->alive < maxAlive) {
            const std::vector<HordeSpawnData::Group>* groups = HordeGroupsAt(*spawns, t);
            const std::map<std::string, int> perAsset = HordeAlivePerAsset();
            const HordeSpawnData::Group group =
                groups != nullptr ? VelkoCore::ListExtensions::Random(*groups, VelkoCore::SeedRandom::Default())
                                  : HordeSpawnData::Group{};
            // Summed in 64 bits so that large counts cannot overflow; negative counts add nothing.
            long long total = 0;
            for (const HordeSpawnData::Spawn& spawn : group) total += std::max(0, spawn.Value);
            // The whole group is measured against the maximum, not against the free places. At a
            // maximum of 6 with 4 alive, a group of 7 is refused and redrawn next frame, while a
            // group of 5 is begun and breaks off after 2 units if none dies meanwhile.
            if (!group.empty() && total > maxAlive) {
                pause = false;
            } else if (!group.empty()) {
                const glm::vec3 target = MoveTarget ? MoveTarget->position() : transform()->position();
                const glm::vec2 r = engine::Random::insideUnitCircle();
                const float s = HordeDraw(spawns->SpawnRangeMinMax);
                // The unit circle's y becomes world z, so the centre moves on the ground plane. r
                // = (0.5, 0) with s = 10 shifts it by 5 along x.
                const glm::vec3 centre = target + glm::vec3(r.x * s, 0.0f, r.y * s);
                for (const HordeSpawnData::Spawn& spawn : group) {
                    const std::string& guid = spawn.Key.AssetGUID;
                    for (int i = 0; i < std::max(0, spawn.Value); ++i) {
                        if (run->alive >= maxAlive) break;
                        if (guid.empty()) {
                            if (!run->invalidLogged) {
                                run->invalidLogged = true;
                                engine::Debug::LogWarning(
                                    fmt::format("Horde {} lists a unit without template: skipped", data->HordeId));
                            }
                            continue;
                        }
                        // A unit without design data never comes alive: it
                        // would hold a place under the maximum for ever.
                        if (!VelkoUnitId(guid).GetData()) {
                            if (run->unknownLogged.insert(guid).second) {
                                engine::Debug::LogWarning(
                                    fmt::format("Horde {} lists the unknown unit {}: skipped", data->HordeId, guid));
                            }
                            continue;
                        }
                        const auto cap = data->MaxSpawnUnits.find(VelkoUnitId(guid));
                        const auto have = perAsset.find(guid);
                        // A kind without an entry in MaxSpawnUnits has no limit of its own.
                        if (cap != data->MaxSpawnUnits.end() && have != perAsset.end() &&
                            have->second >= std::max(0, cap->second)) {
                            continue;
                        }
                        ObjectPoolManager* pools = ObjectPoolManager::Instance();
                        ObjectPoolManager::PoolPtr pool =
                            pools != nullptr ? pools->GetAssetReferencePool(
                                                   AddressableGroupType::Game,
                                                   std::make_shared<engine::AssetReferenceGameObject>(guid))
                                             : nullptr;
                        if (!pool) continue;
                        // Counted at the request, after the skips above, so a skipped unit takes
                        // no place under the maximum and does not count towards the kill goal's
                        // requests.
                        ++run->spawned;
                        ++run->alive;
                        const glm::vec2 offsets = spawns->GroupSpawnOffsetMinMax;
                        std::function<void(Unit*)> place = [self, pool, centre, offsets](Unit* unit) {
                            if (unit == nullptr) return;
                            // The wave can be destroyed while the pool is still loading; the
                            // captured pool then takes the unit back.
                            if (!self) {
                                pool->Release(unit);
                                return;
                            }
                            const glm::vec2 d = engine::Random::insideUnitCircle();
                            const float g = HordeDraw(offsets);
                            const glm::vec3 point = centre + glm::vec3(d.x * g, 0.0f, d.y * g);
                            const glm::vec3 placed = GetBestSpawnPosition(HordeNearestWalkable(point), std::nullopt);
                            // SetUnit joins the team and initialises a new unit first; the trial
                            // draw follows, and then the unit is placed.
                            SetUnit(self.get(), *unit, HordeEnemyTeam());
                            self->DrawTrialAttribute(*unit);
                            self->SpawnUnit(*unit, placed);
                            // StartWave gave this permission to the units alive when the wave
                            // began; horde units arrive later and need it here.
                            unit->CanCastSkills = true;
                        };
                        engine::Routine delivery = pool->GetCoroutineAs<Unit>(std::move(place));
                        co_yield std::move(delivery);
                        if (!self) co_return;
                        const double until = HordeNow() + HordeDraw(spawns->DelayAfterSpawn);
                        // The body runs before the test, so even a delay of 0 yields one frame
                        // between two units.
                        do {
                            co_yield nullptr;
                            if (!self) co_return;
                            tick();
                        } while (HordeNow() < until && HordeNow() < run->end);
                    }
                }
            }
        }
        if (!pause) {
            // An oversized group costs one frame and no pause. Without this yield the loop could
            // spin within a single frame.
            co_yield nullptr;
            if (!self) co_return;
            continue;
        }
        // Also taken when the maximum is reached or no group applies yet, so an idle horde looks
        // again at the same pace.
        const double until = HordeNow() + HordeDraw(spawns->SpawnRateWaitTime);
        do {
            co_yield nullptr;
            if (!self) co_return;
            tick();
        } while (HordeNow() < until && HordeNow() < run->end &&
                 !(kind == HordeType::CollectComplete && run->collected));
    }
    // Unsubscribed before completion is reported, so the survivors killed by ExecuteHordeData no
    // longer change the counters.
    deaths.reset();
    collectedEvent.reset();
    if (hordeCompleteEvent) hordeCompleteEvent();
}

}  // namespace Valdrenn
