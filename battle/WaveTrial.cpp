// A trial level inside a Trial wave: the spawn prepares the level and waits
// for the player's choice in the trial popup; the run fights the level's
// timed horde and then its bosses, and raises the level. The stage driver
// runs the wave again while TrialCompleted is false; a stop in the popup
// ends the battle as a victory, a fallen team as a defeat.
#include "battle/Wave.h"

#include "app/AddressableGroupType.h"
#include "app/ObjectPoolManager.h"
#include "battle/HordeData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "dimensions/TrialData.h"
#include "dimensions/TrialRules.h"
#include "dimensions/TrialScreens.h"
#include "framework/DropTable.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/navigation/AstarPath.h"
#include "progression/stages/Stage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

ITrialScreens& TrialScreens() { return VelkoCore::Seam<ITrialScreens>::Get(); }

// Borrowed pointer into the current map, null while there is no level manager, map or stage.
// ExecuteTrialBoss uses it only before its first yield, so a map change during a wait can't leave
// it dangling there.
const Stage* TrialStage()
{
    const LevelManager* levels = LevelManager::Instance();
    const Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    return map != nullptr ? map->CurrentStage.get() : nullptr;
}

std::shared_ptr<Team> TrialTeam(bool players)
{
    TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr) return nullptr;
    return players ? teams->PlayerTeam() : teams->EnemyTeam();
}

// A missing team counts as having no target, and empty unit references are skipped. The boss fight
// ends on this test for either side.
bool AnyTargetable(const std::shared_ptr<Team>& team)
{
    return team && std::any_of(team->AliveUnits.begin(), team->AliveUnits.end(),
                               [](const engine::Ref<Unit>& unit) { return unit && unit->IsTargetable(); });
}

// A draw from [range.x, range.y); an inverted or non-finite range reads as 0.
float TrialDraw(glm::vec2 range)
{
    if (!std::isfinite(range.x) || !std::isfinite(range.y) || range.y < range.x) return 0.0f;
    // Equal bounds return without touching the seeded generator, so (3, 3) gives 3 and leaves the
    // later draws as they were.
    if (range.y == range.x) return range.x;
    return VelkoCore::SeedRandom::Default().Next(range.x, range.y);
}

// Leaves the unit's attribute as it is when there is no run, no trial data or an empty table. The
// run is a parameter because the boss callback works with the run it captured, not with the wave's
// current one.
void DrawAttribute(const UserTrialData* run, Unit& unit)
{
    const auto& table = run != nullptr && run->TrialData ? run->TrialData->TrialAttributeTypeDropTable : nullptr;
    if (!table || table->Items.empty()) return;
    unit.AttributeType = VelkoCore::RandomizerExtensions::RandomItem(VelkoCore::SeedRandom::Default(), table.get());
}

// Falls back to the given position when no graph is active or no node is found, so the caller
// always has a point to use.
glm::vec3 TrialNearestWalkable(const glm::vec3& pos)
{
    engine::AstarPath* astar = engine::AstarPath::active();
    if (astar == nullptr) return pos;
    const engine::NNInfo nearest = astar->GetNearest(pos);
    return nearest.node != nullptr ? nearest.position : pos;
}

}  // namespace

void Wave::DrawTrialAttribute(Unit& unit) const { DrawAttribute(CurrentTrialData.get(), unit); }

// The first call creates the run and later calls keep it, so CurrentLevel carries on when the wave
// is repeated.
engine::Routine Wave::PrepareTrialLevel()
{
    // Tells after each wait whether the wave still exists; members may be used again only once it
    // has been tested.
    const engine::Ref<Wave> self(this);
    if (!CurrentTrialData) {
        // A weekday without a trial starts an empty run (no defaults, extra
        // rewards or bosses).
        CurrentTrialData = std::make_shared<UserTrialData>(TrialRules::TodayTrialData());
        if (!CurrentTrialData->TrialData) {
            static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
            // The cast turns a negative day into a huge index, so the single test day < 7 guards
            // both ends of the table.
            const auto day = static_cast<std::size_t>(TrialRules::ServerToday().DayOfWeek());
            engine::Debug::LogWarning(fmt::format("No trial is set for {}: the run has no modifiers, extra rewards or bosses",
                                                  day < 7 ? kDays[day] : "this day"));
        }
        CurrentTrialData->Initialize();
    }
    // Held by the routine itself, so the run outlives the wait for the player whatever happens to
    // the wave's member.
    const std::shared_ptr<UserTrialData> run = CurrentTrialData;
    TrialScreens().PrepareLevel(run, run->CurrentLevel == 0);
    // Three states: empty while the player has not chosen, false for a stop, true to fight. It is
    // declared outside the block because the wait's predicate writes to it by reference and it is
    // read after the wait.
    std::optional<bool> ready;
    {
        engine::WaitUntil chosen([self, &ready] {
            // A destroyed wave ends the wait too; otherwise the routine would go on polling a
            // popup for a battle that is gone.
            if (!self) return true;
            ready = TrialScreens().PlayerReady();
            return ready.has_value();
        });
        co_yield chosen;
    }
    if (!self || !ready) co_return;
    // Levels count from 0 but are shown from 1, so CurrentLevel 0 reads "Trial 1". Widening before
    // the addition keeps the highest 32-bit level from overflowing.
    const std::int64_t shown = static_cast<std::int64_t>(run->CurrentLevel) + 1;
    TrialScreens().LevelChosen(*ready, fmt::format("Trial {}", shown));
    if (!*ready) {
        if (LevelManager* levels = LevelManager::Instance()) levels->Victory();
    }
}

// Horde, bosses and level raise run in this order because the boss lookup reads CurrentLevel,
// which must still be that of the level being fought.
engine::Routine Wave::RunTrialLevel()
{
    const engine::Ref<Wave> self(this);
    const std::shared_ptr<HordeData> horde = GetGeneratedTrialHorde();
    {
        engine::Routine fight = ExecuteHordeData(horde);
        co_yield std::move(fight);
    }
    if (!self) co_return;
    TrialScreens().HordeEnded();
    const std::shared_ptr<Team> players = TrialTeam(true);
    // Any living unit will do here, targetable or not. With none left the bosses are skipped, but
    // the level is still closed and raised below.
    const bool anyPlayer = players && std::any_of(players->AliveUnits.begin(), players->AliveUnits.end(),
                                                  [](const engine::Ref<Unit>& unit) { return static_cast<bool>(unit); });
    if (anyPlayer) {
        engine::Routine bosses = ExecuteTrialBoss(CurrentTrialData, horde);
        co_yield std::move(bosses);
        if (!self) co_return;
    }
    // Cleared so that the wave does not count as spawned when it is run again for the next level.
    _hasAlreadySpawned = false;
    TrialScreens().LevelEnded();
    // Stops at the largest 32-bit value instead of overflowing.
    if (CurrentTrialData && CurrentTrialData->CurrentLevel < std::numeric_limits<std::int32_t>::max()) {
        ++CurrentTrialData->CurrentLevel;
    }
    // The modifiers chosen for the next level apply to the living team.
    if (const std::shared_ptr<Team> team = TrialTeam(true)) {
        // Iterates over a copy, so the loop stays valid even if a stat update changes the team's
        // list.
        const std::vector<engine::Ref<Unit>> alive = team->AliveUnits;
        for (const engine::Ref<Unit>& unit : alive) {
            if (unit) unit->UpdateUnitStats(true);
        }
    }
}

std::shared_ptr<HordeData> Wave::GetGeneratedTrialHorde()
{
    std::shared_ptr<HordeData> horde = TrialRules::GeneratedTrialHorde(TrialStage());
    const float timer = horde->TargetGoalTimer;
    // Captures the timer's value rather than the horde: the horde owns this callback, and a shared
    // pointer back to it would keep both alive for ever.
    horde->HordeUpdateAction = [timer](float elapsed) { TrialScreens().UpdateTimer(elapsed, timer); };
    return horde;
}

// Takes its shared pointers by value so that the run and the horde stay alive across the yields.
// Ends at once when there is no spawn data, trial data or boss entry for the level.
engine::Routine Wave::ExecuteTrialBoss(std::shared_ptr<UserTrialData> userTrialData, std::shared_ptr<HordeData> hordeData)
{
    const engine::Ref<Wave> self(this);
    const Stage* stage = TrialStage();
    // Chosen by the stage's level, not by the trial level; the trial level only picks the bosses
    // below.
    const std::shared_ptr<HordeSpawnData> spawns =
        hordeData && stage != nullptr ? hordeData->SpawnDataForLevel(stage->Level) : nullptr;
    if (!spawns || !userTrialData || !userTrialData->TrialData) co_return;
    // The key is the zero-based level: an entry under 4 is fought in the level shown as "Trial 5".
    const auto found = userTrialData->TrialData->TrailBossByWave.find(userTrialData->CurrentLevel);
    if (found == userTrialData->TrialData->TrailBossByWave.end()) co_return;
    const std::vector<VelkoUnitId> bosses = found->second;
    for (const VelkoUnitId& id : bosses) {
        const std::optional<AssetReference> asset = id.GetAssetReference();
        if (!asset || asset->AssetGUID.empty()) continue;  // no template to spawn
        ObjectPoolManager* pools = ObjectPoolManager::Instance();
        ObjectPoolManager::PoolPtr pool =
            pools != nullptr ? pools->GetAssetReferencePool(AddressableGroupType::Game,
                                                            std::make_shared<engine::AssetReferenceGameObject>(asset->AssetGUID))
                             : nullptr;
        // A boss without a pool is passed over and the rest still spawn.
        if (!pool) continue;
        const glm::vec3 target = MoveTarget ? MoveTarget->position() : transform()->position();
        const glm::vec2 r = engine::Random::insideUnitCircle();
        const float s = TrialDraw(spawns->SpawnRangeMinMax);
        // Scatters the boss around the target at the target's height: r (0.5, 0) with s 12 moves
        // the centre by 6 along x.
        const glm::vec3 centre = target + glm::vec3(r.x * s, 0.0f, r.y * s);
        const glm::vec2 offsets = spawns->GroupSpawnOffsetMinMax;
        // Runs when the pool delivers the unit, so it captures by value. If the wave has gone by
        // then, the unit goes back to the pool instead of being left without an owner.
        std::function<void(Unit*)> place = [self, pool, centre, offsets, userTrialData](Unit* unit) {
            if (unit == nullptr) return;
            if (!self) {
                pool->Release(unit);
                return;
            }
            const glm::vec2 d = engine::Random::insideUnitCircle();
            const float g = TrialDraw(offsets);
            const glm::vec3 point = centre + glm::vec3(d.x * g, 0.0f, d.y * g);
            const glm::vec3 placed = GetBestSpawnPosition(TrialNearestWalkable(point), std::nullopt);
            // Team and attribute are set before SpawnUnit, so the spawn already finds them on the
            // unit.
            SetUnit(self.get(), *unit, TrialTeam(false));
            DrawAttribute(userTrialData.get(), *unit);
            self->SpawnUnit(*unit, placed);
            unit->CanCastSkills = true;
        };
        engine::Routine delivery = pool->GetCoroutineAs<Unit>(std::move(place));
        // Waits for each delivery before asking for the next boss, so the fight below starts with
        // all the delivered bosses placed.
        co_yield std::move(delivery);
        if (!self) co_return;
    }
    if (LevelManager* levels = LevelManager::Instance()) levels->WaitForDeadUnits = true;
    {
        engine::WaitUntil fought([self] { return !self || !AnyTargetable(TrialTeam(false)) || !AnyTargetable(TrialTeam(true)); });
        co_yield fought;
    }
    // Reset before the wave is tested, so the flag does not stay raised when the wave was
    // destroyed during the fight.
    if (LevelManager* levels = LevelManager::Instance()) levels->WaitForDeadUnits = false;
    if (!self) co_return;
    engine::WaitUntil cleared([self] { return !self || BodiesCleared(); });
    co_yield cleared;
}

}  // namespace Valdrenn
