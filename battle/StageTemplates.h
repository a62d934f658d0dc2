// The code-built templates a stage needs in the asset catalog: the battle
// hero, the enemy kinds (the melee zombie, the quick lurcher, the gravemaw
// boss), the survivor the hero talks to, the two projectiles, the item
// pickup, the supply cache of collect objectives, the scenery props, the
// airdrop chest and the campaign's maps. The composition root registers them
// (RegisterStageTemplates); test worlds build their own variants from the
// same builders. The built-in design data refers to them by the GUIDs below
// (StageTemplateGuids lists them all). Main thread only.
#pragma once

#include "battle/WaveTypes.h"
#include "platform/engine/assets/AssetReference.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Valdrenn {

class ItemDropHolder;

inline constexpr const char* kBattleHeroGuid = "units-HeroBattle";
inline constexpr const char* kMeleeZombieGuid = "units-Zombie";
inline constexpr const char* kBulletProjectileGuid = "projectiles-Bullet";
// The cast clip of the aimed-shot skills: its fire event lets the shot go.
inline constexpr const char* kSkillShotClipGuid = "animations-SkillShot";
inline constexpr const char* kClawProjectileGuid = "projectiles-Claw";
inline constexpr const char* kFirstStoryMapGuid = "maps-FirstStory";
inline constexpr const char* kItemPickupGuid = "items-ItemDropHolder";
inline constexpr const char* kLurcherGuid = "units-Lurcher";
inline constexpr const char* kGravemawGuid = "units-Gravemaw";
inline constexpr const char* kSurvivorGuid = "units-Survivor";
inline constexpr const char* kSupplyCacheGuid = "objectives-SupplyCache";
inline constexpr const char* kCratePropGuid = "props-Crate";
inline constexpr const char* kBrazierPropGuid = "props-Brazier";
inline constexpr const char* kRockfallPropGuid = "props-Rockfall";
inline constexpr const char* kSupplyChestGuid = "fx-SupplyChest";
inline constexpr const char* kChestSparkGuid = "fx-ChestSpark";
inline constexpr const char* kChapelRoadMapGuid = "maps-ChapelRoad";
inline constexpr const char* kCourierCampMapGuid = "maps-CourierCamp";
inline constexpr const char* kBoneyardMapGuid = "maps-Boneyard";
inline constexpr const char* kPumpworksMapGuid = "maps-Pumpworks";
inline constexpr const char* kDockStreetsMapGuid = "maps-DockStreets";
inline constexpr const char* kQuarryFloorMapGuid = "maps-QuarryFloor";
// The arena's ring: the player's start and the opponent's spot facing it.
inline constexpr const char* kArenaRingMapGuid = "maps-ArenaRing";
// The trial's map: an approach and the trial wave.
inline constexpr const char* kProvingGroundsMapGuid = "maps-ProvingGrounds";

// A small walled arena: a 48 x 48 ground on the "Walkable" layer, two walls
// on the "Obstacle" layer, a 20 x 20 path-finding grid the load scans, the
// player's spawn point, the player and overview cameras and `waves` waves in
// a row ahead of the spawn.
// One wave of a map laid out wave by wave.
struct StageWaveSpec {
    WaveTypes type = WaveTypes::Enemies;
    glm::vec3 position{0.0f};
    std::int32_t collectId = 0;
    std::int32_t hordeId = 0;
    std::string conversation;
};

struct StageMapLayout {
    int waves = 3;
    // The spawn disc radius of every wave.
    float waveRadius = 2.0f;
    // The kinds of the waves in order (missing ones: Enemies).
    std::vector<WaveTypes> waveTypes;
    // When not empty: the waves in order, each at its own place with its
    // objective, horde and conversation (`waves` and `waveTypes` are not read).
    std::vector<StageWaveSpec> waveSpecs;
};

// Builds the map on `root` (which receives the Map component).
void BuildStageMap(engine::GameObject& root, const StageMapLayout& layout);

// The battle hero: the hero's body with its path agent, weapon behaviour,
// aim clips and solvers, cameras, upper chest and pet spot. `guid` is the
// reference the hero answers as its own template.
void BuildBattleHero(engine::GameObject& root, const std::string& guid);

// A melee zombie: capsule, path agent, animation mixer, chest to aim at and
// the melee behaviour, on the "Unit" layer.
void BuildMeleeZombie(engine::GameObject& root);

// A projectile: the pooled projectile with its trigger sphere.
void BuildProjectile(engine::GameObject& root);

// The item pickup: the ItemDropHolder with its model and ray parents and the
// trigger sphere the hero collects it by.
void BuildItemPickup(engine::GameObject& root);

// The pickup template the game manager copies dropped items from
// (GameManager::ItemDropHolderPrefab): a pickup built under `parent` and
// kept inactive, so only its copies wake.
ItemDropHolder* CreateItemPickupTemplate(engine::Transform* parent);

// The survivor: a story ally on the "Unit" layer the hero walks up to and
// talks to; in an event wave the talk starts the event horde.
void BuildSurvivor(engine::GameObject& root);

// Registers (or replaces) every template above and answers the battle
// hero's reference.
engine::AssetReferenceGameObjectPtr RegisterStageTemplates();

// Builds the map template `guid` on `root` as its registered template does;
// false (nothing built) for a GUID that names no map.
bool BuildMapTemplate(const std::string& guid, engine::GameObject& root);

// The GUIDs RegisterStageTemplates registers, in registration order.
const std::vector<std::string>& StageTemplateGuids();

}  // namespace Valdrenn
