/*
 * Runs the map's part of a battle: rolling item levels, starting waves, choosing the final one,
 * and switching placed objects off and on. Wave progress lives in LevelManager, which Map reads
 * and whose direction flag it may flip. Placed objects are found by id through VelkoMapExporter;
 * DisableObject lists what it turns off so that ResetMapForRetry can turn it on again.
 * MapGenerator's tile helpers work on a separate grid.
 */
#include "battle/Map.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/units/Unit.h"
#include "items/RandomItemDrop.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"
#include "playerdata/LiveGameGroup.h"
#include "progression/stages/Stage.h"

#include <glm/common.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

namespace Valdrenn {

namespace {

// An inclusive draw of x..y; the exclusive bound never wraps.
std::int32_t InclusiveDraw(VelkoCore::IRandomizer& randomizer, glm::ivec2 range)
{
    // A reversed range yields its first end: {7, 3} becomes Next(7, 8), which is 7.
    if (range.y < range.x) {
        return randomizer.Next(range.x, range.x + 1);
    }
    if (range.y == std::numeric_limits<std::int32_t>::max()) {
        return randomizer.Next(range.x, range.y);
    }
    return randomizer.Next(range.x, range.y + 1);
}

// A whole part of a comma-separated id list: a 32-bit decimal number with
// nothing else around it but white space; none otherwise.
std::optional<std::int32_t> ParseId(std::string_view part)
{
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The end check rejects trailing text: " +12 " gives 12, while "12a" stops at the letter and
    // gives none. Numbers beyond 32 bits fail through the error code.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::int32_t Map::RandomItemLevel(VelkoCore::IRandomizer& randomizer) const
{
    // Without a stage the level is 1, still taken through one draw from the randomizer.
    if (!CurrentStage) {
        return InclusiveDraw(randomizer, {1, 1});
    }
    std::optional<glm::ivec2> kept;
    // The middle in 64 bits, so two large ends never overflow.
    const auto middle = [](glm::ivec2 r) { return (static_cast<std::int64_t>(r.x) + r.y) / 2; };
    for (const auto& reward : CurrentStage->GetRewards()) {
        const std::optional<glm::ivec2> range = reward ? reward->RolledItemLevels() : std::nullopt;
        // The reward range with the highest middle wins, and the strict comparison keeps the
        // earlier one on a tie: {10, 20} stays ahead of {14, 16}, both with middle 15. If no
        // reward has a range, the stage's own is used below.
        if (range && (!kept || middle(*range) > middle(*kept))) {
            kept = range;
        }
    }
    return InclusiveDraw(randomizer, kept.value_or(CurrentStage->ItemLevelRange));
}

// Picks the neighbour of the current wave in the direction of travel, turning round at the end of
// the list or at an empty slot. With three waves, index 2 and IndexMoveTowards set, 3 is unusable,
// so the flag flips and wave 1 is chosen.
void Map::StartFinalWave()
{
    LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || Waves.empty()) {
        return;
    }
    const auto size = static_cast<std::int64_t>(Waves.size());
    const std::int64_t current = levels->CurrentWaveIndex;
    const auto usable = [&](std::int64_t i) { return i >= 0 && i < size && Waves[static_cast<std::size_t>(i)]; };
    std::int64_t pick = levels->IndexMoveTowards ? current + 1 : current - 1;
    if (!usable(pick)) {
        // The flip is stored in LevelManager, so it outlasts this call even if the current wave
        // ends up being picked.
        levels->IndexMoveTowards = !levels->IndexMoveTowards;
        pick = levels->IndexMoveTowards ? current + 1 : current - 1;
    }
    // With fewer than two waves (or no usable neighbour) both neighbours lie
    // outside the list: the current wave becomes the final one.
    if (!usable(pick)) {
        // The clamp also covers an index outside the list: 5 with two waves gives 1. The slot
        // there may be empty, which is why the log handles a missing wave.
        pick = std::clamp<std::int64_t>(current, 0, size - 1);
    }
    FinalWave = Waves[static_cast<std::size_t>(pick)];
    engine::Debug::Log("Final Wave -> " + (FinalWave ? FinalWave->ToString() : std::string("none")));
    // When the current wave is itself the final one, its enemies must stay alive.
    if (FinalWave != levels->CurrentWave) {
        if (TeamManager* teams = TeamManager::Instance(); teams && teams->EnemyTeam()) {
            std::vector<Unit*> alive;
            for (const engine::Ref<Unit>& unit : teams->EnemyTeam()->AliveUnits) {
                if (unit) alive.push_back(unit.get());
            }
            // The units were gathered beforehand, so a kill that changes AliveUnits cannot disturb
            // this loop.
            for (Unit* unit : alive) {
                unit->Kill(false, false, false);
            }
        }
    }
}

void Map::SpawnWave()
{
    LevelManager* levels = LevelManager::Instance();
    GameManager* game = GameManager::Instance();
    Wave* wave = levels != nullptr ? levels->CurrentWave.get() : nullptr;
    if (wave == nullptr || game == nullptr) {
        return;
    }
    // The routine is hosted by the GameManager, so both it and a current wave are needed to start
    // one.
    game->StartCoroutine(wave->Spawn(wave->WaveType));
}

void Map::DisableObject(const std::string& ids)
{
    engine::Bounds box;  // empty, at the origin
    bool any = false;
    // Grows the box through its corners, then converts back to centre and half size: on one axis,
    // -1..1 joined with 3..5 becomes -1..5, centre 2, extent 3.
    const auto encapsulate = [&](const engine::Bounds& b) {
        const glm::vec3 lo = glm::min(box.min(), b.min());
        const glm::vec3 hi = glm::max(box.max(), b.max());
        box.center = (lo + hi) * 0.5f;
        box.extents = (hi - lo) * 0.5f;
    };
    std::string_view rest(ids);
    while (true) {
        const std::size_t comma = rest.find(',');
        // For the last part find returns npos and substr takes all that remains, so it is handled
        // before the loop ends. A part that is no number or names no known object is skipped
        // without stopping the rest.
        const std::optional<std::int32_t> id = ParseId(rest.substr(0, comma));
        if (id && VelkoMapExporter) {
            const auto found = VelkoMapExporter->InstantiatedPrefabDict.find(*id);
            engine::GameObject* object =
                found != VelkoMapExporter->InstantiatedPrefabDict.end() ? found->second.get() : nullptr;
            if (object != nullptr) {
                // The object is inactive from here on, so the collider search below passes true to
                // include inactive ones.
                object->SetActive(false);
                // The colliders stand for the object's renderers; an object
                // without any adds nothing to the box.
                for (engine::Collider* collider : object->GetComponentsInChildren<engine::Collider>(true)) {
                    encapsulate(collider->bounds());
                }
                const engine::Ref<engine::GameObject> ref(object);
                // An id given twice, or again in a later call, is listed only once.
                if (std::find(DisabledMapObjects.begin(), DisabledMapObjects.end(), ref) == DisabledMapObjects.end()) {
                    DisabledMapObjects.push_back(ref);
                }
                any = true;
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    (void)any;
    // One graph update after the loop covers all the disabled objects, instead of one per id.
    if (engine::AstarPath* astar = engine::AstarPath::active()) {
        astar->UpdateGraphs(box);
    }
}

void Map::PlayParticle(std::int32_t id)
{
    if (!VelkoMapExporter) {
        return;
    }
    const auto found = VelkoMapExporter->InstantiatedPrefabDict.find(id);
    if (found == VelkoMapExporter->InstantiatedPrefabDict.end() || !found->second) {
        return;  // unknown, or its instance was released since
    }
    if (auto* particles = found->second->GetComponent<engine::ParticleSystem>()) {
        particles->Play(true);
    }
}

void Map::ResetMapForRetry()
{
    std::size_t listed = 0;
    for (const engine::Ref<engine::GameObject>& object : DisabledMapObjects) {
        if (object) {
            object->SetActive(true);
        }
        ++listed;
    }
    // Released objects still count as listed, so the scan is skipped only if nothing was ever
    // recorded as disabled.
    SkipScanAStar = listed == 0;
}

glm::vec3 Map::FollowOffset(CameraDirection direction, float distance, float height)
{
    switch (direction) {
    case CameraDirection::Up: return {0, height, -distance};
    case CameraDirection::Down: return {0, height, distance};
    case CameraDirection::Left: return {-distance, height, 0};
    case CameraDirection::Right: return {distance, height, 0};
    }
    // Reached only by a value outside the enum, which is treated as Up: distance 10 and height 8
    // give (0, 8, -10).
    return {0, height, -distance};
}

void Map::TestCameraRotation()
{
    GameManager* game = GameManager::Instance();
    Hero* hero = game != nullptr ? game->PlayerHero.get() : nullptr;
    engine::VirtualCamera* camera = hero != nullptr ? hero->UnitCameraThirdPerson.get() : nullptr;
    auto* follow = camera != nullptr ? camera->GetComponent<engine::CameraFollow>() : nullptr;
    if (follow == nullptr) {
        return;
    }
    // Distance and height are read afresh, so changed settings take effect on the next call.
    const auto& game_ = LiveGameGroup();
    follow->followOffset = FollowOffset(CameraRotation, game_.CameraDistance, game_.CameraHeight);
}

// ---- MapGenerator ----

std::string MapGenerator::Tile::ToString() const
{
    return "Tile[" + std::to_string(X) + "," + std::to_string(Y) + "]";
}

// Tiles are stored row by row: with tileX 5, tile (2, 3) is at index 17. Nothing is checked here,
// so callers must test the position first.
MapGenerator::Tile& MapGenerator::GetTile(std::int32_t x, std::int32_t y)
{
    return map[static_cast<std::size_t>(x + y * tileX)];
}

bool MapGenerator::IsValid(std::int32_t x, std::int32_t y) const { return x >= 0 && x < tileX && y >= 0 && y < tileY; }

std::vector<MapGenerator::Tile*> MapGenerator::GetAdjacentTiles(const Tile& tile)
{
    std::vector<Tile*> tiles;
    const std::int32_t around[4][2] = {{tile.X - 1, tile.Y}, {tile.X + 1, tile.Y}, {tile.X, tile.Y - 1}, {tile.X, tile.Y + 1}};
    for (const auto& p : around) {
        // IsValid stops a neighbour from wrapping into another row: with tileX 5, (-1, 1) would
        // otherwise index 4, the end of row 0. The size test covers a map holding fewer tiles than
        // its dimensions say.
        if (IsValid(p[0], p[1]) && static_cast<std::size_t>(p[0] + p[1] * tileX) < map.size()) {
            tiles.push_back(&GetTile(p[0], p[1]));
        }
    }
    return tiles;
}

// X is compared before Y, so a diagonal step counts as horizontal: from (2, 2) to (1, 5) is Left.
// A larger Y means Up.
MapGenerator::TileDirection MapGenerator::Direction(const Tile& from, const Tile& to)
{
    if (to.X < from.X) return TileDirection::Left;
    if (to.X > from.X) return TileDirection::Right;
    if (to.Y > from.Y) return TileDirection::Up;
    if (to.Y == from.Y) return TileDirection::None;
    return TileDirection::Down;
}

}  // namespace Valdrenn
