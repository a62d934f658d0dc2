// The code-built templates a stage needs in the asset catalog: the battle
// hero, the melee zombie, the two projectiles, the item pickup and the first
// story map. The
// composition root registers them (RegisterStageTemplates); test worlds build
// their own variants from the same builders. The built-in design data refers
// to them by the GUIDs below. Main thread only.
#pragma once

#include "platform/engine/assets/AssetReference.h"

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
inline constexpr const char* kClawProjectileGuid = "projectiles-Claw";
inline constexpr const char* kFirstStoryMapGuid = "maps-FirstStory";
inline constexpr const char* kItemPickupGuid = "items-ItemDropHolder";

// A small walled arena: a 48 x 48 ground on the "Walkable" layer, two walls
// on the "Obstacle" layer, a 20 x 20 path-finding grid the load scans, the
// player's spawn point, the player and overview cameras and `waves` waves in
// a row ahead of the spawn.
struct StageMapLayout {
    int waves = 3;
    // The spawn disc radius of every wave.
    float waveRadius = 2.0f;
    // The kinds of the waves in order (missing ones: Enemies).
    std::vector<std::int32_t> waveTypes;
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

// Registers (or replaces) the battle hero, zombie, projectile, item pickup
// and first story map templates and answers the battle hero's reference.
engine::AssetReferenceGameObjectPtr RegisterStageTemplates();

}  // namespace Valdrenn
