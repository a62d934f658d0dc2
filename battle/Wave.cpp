// The wave's placement steps, generation and spawning by kind; the run and
// the close are in WaveRun.cpp.
#include "battle/Wave.h"

#include "app/GameCamera.h"
#include "app/GameManager.h"
#include "battle/BattleScreens.h"
#include "battle/BossSpawnInfo.h"
#include "battle/GameMode.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/InteractableAlly.h"
#include "combat/units/SpawnInfo.h"
#include "dimensions/DimensionStage.h"
#include "combat/units/Unit.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/media/Cameras.h"
#include "platform/media/PlayableDirector.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Physics.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/stages/Stage.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// Looked up anew at each use, since the map can be unloaded while a wave routine is waiting. Null
// without a level manager or a map.
Map* SpawnLoadedMap()
{
    LevelManager* levels = LevelManager::Instance();
    return levels != nullptr ? levels->CurrentMap.get() : nullptr;
}

Hero* SpawnPlayerHero()
{
    GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

// A ray straight down from `from`, `length` long, on "Walkable", ignoring triggers.
bool SpawnGroundBelow(const glm::vec3& from, float length, glm::vec3& hitPoint)
{
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"Walkable"});
    if (!engine::Physics::Raycast(from, glm::vec3(0, -1, 0), hit, length, mask, engine::QueryTriggerInteraction::Ignore)) {
        return false;
    }
    hitPoint = hit.point;
    return true;
}

// The nearest walkable grid node's position; `pos` itself without a graph.
glm::vec3 SpawnNearestWalkable(const glm::vec3& pos)
{
    engine::AstarPath* astar = engine::AstarPath::active();
    if (astar == nullptr) {
        return pos;
    }
    const engine::NNInfo nearest = astar->GetNearest(pos);
    return nearest.node != nullptr ? nearest.position : pos;
}

}  // namespace

// Puts a unit on a team and, the first time only, runs its set-up. A unit that already has a team
// changes name and team but is not initialised again, which lets pooled units and the map's ally
// pass through here repeatedly.
void Wave::SetUnit(Wave* wave, Unit& unit, std::shared_ptr<Team> team)
{
    (void)wave;
    // Must be read before SetTeam, after which a newcomer can no longer be told from a known unit.
    const bool newcomer = unit.Team() == nullptr;
    unit.gameObject()->SetName(fmt::format("[Team{0}] Active: {1}", team ? team->TeamId : 0, unit.FriendlyName()));
    unit.SetTeam(std::move(team));
    // The stage's attribute only fills a gap: a unit with an attribute of its own keeps it. It is
    // set ahead of Init so that the set-up already finds it.
    if (const Map* map = SpawnLoadedMap(); map != nullptr && map->CurrentStage && map->CurrentStage->AttributeType &&
                                      unit.AttributeType == UnitAttributeType::None) {
        unit.AttributeType = *map->CurrentStage->AttributeType;
    }
    if (newcomer) {
        unit.Init();
        // A dimension's modifiers reach each unit before its late set-up.
        if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels->CurrentMap)
            if (auto* stage = dynamic_cast<DimensionStage*>(levels->CurrentMap->CurrentStage.get()))
                stage->ApplyParameterEffect(unit);
        unit.LateInit();
    }
}

// Writes a usable `position` in every case, and returns whether it lies on walkable ground far
// enough from the hero. Without ground the input comes back unchanged with false; a point too
// close to the hero is still the ground point, also with false.
bool Wave::GetSpawnPosition(glm::vec3 pos, bool calculateNext, glm::vec3& position)
{
    glm::vec3 hit;
    // The ray starts 50 above and is 100 long, so it finds ground up to 50 above or below `pos`.
    if (!SpawnGroundBelow(pos + glm::vec3(0, 50, 0), 100.0f, hit)) {
        position = pos;
        return false;
    }
    // The point itself must have ground even when the nearest grid node is wanted; the second ray
    // then replaces the hit with the ground under that node.
    if (calculateNext) {
        const glm::vec3 node = SpawnNearestWalkable(pos);
        if (!SpawnGroundBelow(node + glm::vec3(0, 50, 0), 100.0f, hit)) {
            position = pos;
            return false;
        }
    }
    // Lifted slightly so that the unit does not start exactly in the ground surface.
    position = hit + glm::vec3(0, 0.005f, 0);
    // Without a player hero there is nobody to keep the spawn away from.
    const Hero* hero = SpawnPlayerHero();
    if (hero == nullptr) {
        return true;
    }
    return glm::distance(position, hero->transform()->position()) >= LiveGameGroup().MinimumSpawnDistance;
}

// Keeps a spawn point that is farther from the hero than the distance, and otherwise tries places
// around the hero. The first keeps the original direction: with distance 10, the hero at the
// origin and a spawn at (3, 0, 0), it is (10, 0, 0). Next come +z, -x and +x.
glm::vec3 Wave::GetBestSpawnPosition(glm::vec3 originalSpawnPosition, std::optional<float> overrideSpawnDistance)
{
    const Hero* hero = SpawnPlayerHero();
    if (hero == nullptr) {
        return originalSpawnPosition;
    }
    const float d = overrideSpawnDistance.value_or(LiveGameGroup().MinimumSpawnDistance);
    // The direction is taken from the hero's last recorded position, while the candidates are laid
    // around the current one.
    const glm::vec3 last = hero->LastTransformPosition;
    const float away = glm::distance(originalSpawnPosition, last);
    if (away > d) {
        return originalSpawnPosition;
    }
    // A spawn right on the hero has no direction, and dividing by that length would give invalid
    // numbers. The zero vector makes the first candidate the hero's own place.
    const glm::vec3 dir = away <= 0.00001f ? glm::vec3(0.0f) : (originalSpawnPosition - last) / away;
    const glm::vec3 at = hero->transform()->position();
    const glm::vec3 candidates[] = {at + dir * d, at + glm::vec3(0, 0, d), at + glm::vec3(-d, 0, 0), at + glm::vec3(d, 0, 0)};
    glm::vec3 position;
    for (const glm::vec3& candidate : candidates) {
        if (GetSpawnPosition(candidate, true, position)) {
            return position;
        }
    }
    // The last resort on the -z side is taken whether or not it passes the test, so the caller
    // gets a position in any case.
    GetSpawnPosition(at + glm::vec3(0, 0, -d), true, position);
    return position;
}

// Places and wakes a unit that SetUnit has already put on a team. An override is used exactly as
// given, without a search for ground or a distance check; otherwise the unit lands at random
// inside the wave's disc, moved away from the hero where needed.
void Wave::SpawnUnit(Unit& unit, std::optional<glm::vec3> overrideSpawnPosition)
{
    const glm::vec2 r = engine::Random::insideUnitCircle();
    const glm::vec3 self = transform()->position();
    // With the wave at (5, 0, 5), Radius 2 and a draw of (0.5, -0.5), the point is (6, 0, 4). The
    // height is left at 0 for the ground ray to settle.
    const glm::vec3 disc(self.x + r.x * Radius, 0.0f, self.z + r.y * Radius);
    const glm::vec3 candidate = SpawnNearestWalkable(disc);
    if (UnitBehavior* behavior = unit.Behavior()) {
        behavior->SetAgentEnabled(true);
    }
    glm::vec3 point;
    if (overrideSpawnPosition) {
        point = *overrideSpawnPosition;
    } else {
        glm::vec3 ground;
        // The result is ignored on purpose: `ground` is filled either way, and the next call
        // decides about the distance.
        GetSpawnPosition(candidate, false, ground);
        point = GetBestSpawnPosition(ground, std::nullopt);
    }
    glm::quat rotation(1, 0, 0, 0);
    if (const Hero* hero = SpawnPlayerHero()) {
        glm::vec3 look = hero->transform()->position() - point;
        look.y = 0;
        // The look direction is flattened so that units stay upright. A unit directly above, below
        // or on the hero has none and keeps the identity rotation.
        if (glm::length(look) > 0.00001f) {
            look = glm::normalize(look);
            rotation = engine::Quaternion::LookRotation(look);
        }
    }
    unit.Respawn(point, rotation);
}

// Makes the wave ready to be spawned again; until this runs, a second plain Spawn call does
// nothing.
void Wave::Cleanup()
{
    if (EventCoroutine) {
        engine::Routines::Stop(EventCoroutine);
    }
    EventCoroutine = {};
    _hasAlreadySpawned = false;
    SpawnedEnemies = 0;
}

// Plays the wave's cutscene, if it has one, before anything spawns, so that the units do not
// appear during it. Arena maps stop after the cutscene and spawn nothing here.
engine::Routine Wave::GenerateWave(WaveTypes waveType)
{
    if (engine::PlayableDirector* director = Director.get()) {
        engine::Routine cutscene = PlayCutscene(*director);
        co_yield std::move(cutscene);
        const LevelManager* levels = LevelManager::Instance();
        if (levels == nullptr || !levels->CurrentMap) co_return;  // the map and this wave are gone
    }
    // Fetched only now, because a pointer taken before the cutscene could be out of date.
    const Map* map = SpawnLoadedMap();
    if (map != nullptr && map->GameMode == GameMode::Arena) {
        co_return;
    }
    co_yield nullptr;
    co_yield Spawn(waveType);
}

// Holds the hero and the input for the length of the timeline and gives both back afterwards. If
// the map is unloaded meanwhile, the hero is left alone and only the input is restored.
engine::Routine Wave::PlayCutscene(engine::PlayableDirector& director)
{
    GameManager* game = GameManager::Instance();
    // The camera tracks follow the brain in use.
    engine::Component* brain = nullptr;
    if (GameCamera* camera = game != nullptr ? game->GetActiveCameraBrain() : nullptr) {
        brain = camera->GetComponent<engine::CameraBrain>();
        if (brain == nullptr) brain = camera;
    }
    // The bindings must be in place before Play, or the camera tracks would start on whatever was
    // bound earlier.
    for (std::size_t i = 0; i < director.outputs.size(); ++i) {
        if (director.outputs[i].bindingType == engine::PlayableDirector::BindingType::CameraBrain) {
            director.SetGenericBinding(i, brain);
        }
    }
    // The hero stands still and the battle screen takes no input meanwhile.
    Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
    UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    // Read before anything is switched off, so that an agent that was already off is not turned on
    // at the end.
    const bool agentWasOn = behavior != nullptr && behavior->AgentEnabled();
    if (hero != nullptr) hero->SetEnabled(false);
    IBattleScreens& screens = VelkoCore::Seam<IBattleScreens>::Get();
    screens.SetInputDisabled(true);
    if (behavior != nullptr) behavior->SetPathAgentEnabled(false);
    director.Play();
    const double start = engine::Time::timeAsDouble();
    // A length that is not a number plays for no time.
    const double length = std::isfinite(director.duration) ? director.duration : 0.0;
    // Starting at 10 s with a length of 4 s, this ends at the first check at or after 14 s. The
    // loss of the map ends it at once.
    engine::WaitUntil played([start, length] {
        const LevelManager* levels = LevelManager::Instance();
        return levels == nullptr || !levels->CurrentMap || engine::Time::timeAsDouble() - start >= length;
    });
    co_yield played;
    const LevelManager* levels = LevelManager::Instance();
    if (levels != nullptr && levels->CurrentMap) {
        // The hero is looked up again, since the one held before the wait may have been destroyed
        // or replaced.
        GameManager* after = GameManager::Instance();
        if (Hero* still = after != nullptr ? after->PlayerHero.get() : nullptr) {
            if (UnitBehavior* agent = still->Behavior()) agent->SetPathAgentEnabled(agentWasOn);
            still->SetEnabled(true);
        }
    }
    // Cleared in every case (also without a hero), so that the input never
    // stays off.
    VelkoCore::Seam<IBattleScreens>::Get().SetInputDisabled(false);
}

engine::Routine Wave::Spawn(WaveTypes waveType)
{
    if (_hasAlreadySpawned) {
        co_return;
    }
    // Set before the wait rather than after it, so that a second call during the spawning is
    // turned away as well.
    _hasAlreadySpawned = true;
    co_yield Spawn(1, waveType, {});
}

// Spawns one entry's units and adds them to the caller's list. `keep` holds the stage for as long
// as the routine lives, because `entry` may point into it; `spawned` belongs to the calling
// routine, which waits for this one.
engine::Routine Wave::SpawnEntry(std::shared_ptr<Stage> keep, SpawnInfo* entry, std::vector<Unit*>* spawned)
{
    (void)keep;
    // A reversed range such as (5, 2) has no valid count; it is logged and skipped, and the
    // remaining entries still spawn.
    if (entry->Amount.x > entry->Amount.y) {
        engine::Debug::LogError(fmt::format("Spawn entry {} has the amount ({}, {}): nothing spawned",
                                            entry->UnitAssetReference.AssetGUID, entry->Amount.x, entry->Amount.y));
        co_return;
    }
    const int count = VelkoCore::SeedRandom::Default().Next(entry->Amount.x, entry->Amount.y);
    TeamManager* teams = TeamManager::Instance();
    const engine::Ref<Wave> self(this);
    std::function<void(std::vector<Unit*>)> place = [self, teams, spawned](std::vector<Unit*> units) {
        for (Unit* unit : units) {
            // The units arrive through a callback, by which time the wave may be gone; they are
            // then neither placed nor listed.
            if (unit == nullptr || !self) continue;
            SetUnit(self.get(), *unit, teams != nullptr ? teams->EnemyTeam() : nullptr);
            self->SpawnUnit(*unit, std::nullopt);
            spawned->push_back(unit);
        }
    };
    co_yield entry->GetUnitsFromPool(count, std::move(place));
}

// Uses the map's single ally instead of a pooled unit. Without one the error is logged and the
// list stays empty, and the wave goes on.
void Wave::SpawnAlly(bool onGround, std::vector<Unit*>& spawned)
{
    Map* map = SpawnLoadedMap();
    InteractableAlly* ally = map != nullptr ? map->CurrentInteractableAlly.get() : nullptr;
    if (ally == nullptr) {
        engine::Debug::LogError(ToString() + " needs the map's interactable ally: none is loaded");
        return;
    }
    // An empty conversation on the wave leaves the ally's own in place.
    if (!Conversation.empty()) {
        ally->Conversation = Conversation;
    }
    spawned.push_back(ally);
    TeamManager* teams = TeamManager::Instance();
    SetUnit(this, *ally, teams != nullptr ? teams->PlayerTeam() : nullptr);
    std::optional<glm::vec3> at;
    if (onGround) {
        glm::vec3 hit;
        // Looks for ground within 3 units above or below the wave and falls back to the wave's own
        // position. With `onGround` false, `at` stays empty and SpawnUnit picks a place in the
        // disc.
        at = SpawnGroundBelow(transform()->position() + glm::vec3(0, 3, 0), 6.0f, hit) ? hit : transform()->position();
    }
    SpawnUnit(*ally, at);
}

// Does the spawning for each kind and then reports the units through the callback. `amount` counts
// passes for Enemies only: 2 passes over 3 entries run 6 spawn steps, one after another. The kinds
// that spawn nothing still call back, with an empty list; an unknown kind does not.
engine::Routine Wave::Spawn(std::int32_t amount, WaveTypes waveType,
                            std::function<void(std::vector<Unit*>)> spawnedUnitsAction)
{
    WaveType = waveType;
    std::vector<Unit*> spawned;
    const Map* map = SpawnLoadedMap();
    // A shared pointer of its own keeps the stage, and with it the entries, alive across the waits
    // even if the map changes stage.
    const std::shared_ptr<Stage> stage = map != nullptr ? map->CurrentStage : nullptr;
    switch (waveType) {
    case WaveTypes::Start:
    case WaveTypes::Empty:
    case WaveTypes::Arena:
    case WaveTypes::Finish:
    case WaveTypes::Octopus:
    case WaveTypes::Horde: break;
    // A trial level spawns nothing here; its horde comes with the run.
    case WaveTypes::Trial: co_yield PrepareTrialLevel(); break;
    case WaveTypes::Enemies:
        for (int pass = 0; stage && pass < amount; ++pass) {
            for (std::size_t i = 0; i < stage->SpawnInfos.size(); ++i) {
                co_yield SpawnEntry(stage, &stage->SpawnInfos[i], &spawned);
            }
        }
        break;
    case WaveTypes::Event: SpawnAlly(false, spawned); break;
    case WaveTypes::Conversation: SpawnAlly(true, spawned); break;
    case WaveTypes::Boss: {
        // Held here for the same reason: the entries passed on point into the boss data, which the
        // stage pointer does not cover.
        const std::shared_ptr<BossSpawnInfo> boss = map != nullptr ? map->CurrentBossSpawnInfo : nullptr;
        if (map != nullptr && map->GameMode != GameMode::Arena && boss && boss->Spawns) {
            for (std::size_t i = 0; i < boss->Spawns->size(); ++i) {
                co_yield SpawnEntry(stage, &(*boss->Spawns)[i], &spawned);
            }
        }
        break;
    }
    default:
        engine::Debug::LogError(fmt::format("Argument out of range: waveType ({})", static_cast<std::int32_t>(waveType)));
        co_return;
    }
    if (spawnedUnitsAction) {
        spawnedUnitsAction(std::move(spawned));
    }
}

// Returns the wave `offset` places along the map's list, held within its ends: from index 1 of 3
// waves, an offset of 5 gives index 2 and -4 gives index 0. A step past the last wave thus returns
// the last wave itself, not null; null means no waves or an unlisted `fromWave`.
Wave* Wave::GetWaveByOffset(const Wave* fromWave, int offset)
{
    const Map* map = SpawnLoadedMap();
    if (map == nullptr || map->Waves.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(map->Waves.begin(), map->Waves.end(),
                                    [fromWave](const engine::Ref<Wave>& wave) { return wave.get() == fromWave; });
    // The null test matters because an emptied reference in the list would match a null
    // `fromWave`.
    if (found == map->Waves.end() || fromWave == nullptr) {
        return nullptr;
    }
    const auto last = static_cast<std::int64_t>(map->Waves.size()) - 1;
    // Computed in 64 bits so that a very large offset cannot overflow before the clamp.
    const std::int64_t index = std::clamp<std::int64_t>((found - map->Waves.begin()) + static_cast<std::int64_t>(offset), 0, last);
    return map->Waves[static_cast<std::size_t>(index)].get();
}

namespace {

// Searches depth first and adds every complete path to `found`. `path` is passed by value, so each
// branch extends its own copy. If A leads to B and C, and both lead to D, the result is A-B-D and
// A-C-D.
void WalkPaths(MapGenerator& generator, MapGenerator::Tile* current, MapGenerator::Tile* target,
               std::vector<MapGenerator::Tile*> path, std::vector<std::vector<MapGenerator::Tile*>>& found)
{
    path.push_back(current);
    for (MapGenerator::Tile* next : generator.GetAdjacentTiles(*current)) {
        // A tile already on the path is skipped, which ends the recursion on loops. For the same
        // reason a search whose start is also its target finds nothing.
        if (next == current || std::find(path.begin(), path.end(), next) != path.end()) {
            continue;
        }
        const MapGenerator::TileDirection direction = MapGenerator::Direction(*current, *next);
        // Being neighbours is not enough: the current tile must list the direction to the next
        // one, so a link can be passable one way only.
        if (std::find(current->PathDirection.begin(), current->PathDirection.end(), direction) ==
            current->PathDirection.end()) {
            continue;
        }
        // The path ends at the target and is not continued through it.
        if (next == target) {
            std::vector<MapGenerator::Tile*> complete = path;
            complete.push_back(target);
            found.push_back(std::move(complete));
            continue;
        }
        WalkPaths(generator, next, target, path, found);
    }
}

}  // namespace

// Empty when there is no map, generator or tile to start from or reach, as well as when no path
// exists. The tiles in the result still belong to the generator.
std::vector<std::vector<MapGenerator::Tile*>> Wave::GetAllPossiblePaths(MapGenerator::Tile* fromTile,
                                                                        MapGenerator::Tile* targetTile)
{
    std::vector<std::vector<MapGenerator::Tile*>> found;
    const Map* map = SpawnLoadedMap();
    if (map == nullptr || !map->MapGen || fromTile == nullptr || targetTile == nullptr) {
        return found;
    }
    WalkPaths(*map->MapGen, fromTile, targetTile, {}, found);
    return found;
}

std::string Wave::ToString() const
{
    // Shows the kind as its number; Spawn stores the requested kind first, so messages logged
    // while spawning name the current one.
    return "Wave " + gameObject()->name() + " (" + std::to_string(static_cast<std::int32_t>(WaveType)) + ")";
}

}  // namespace Valdrenn
