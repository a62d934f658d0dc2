// The headless battle's design data and the names its scene shares with
// it; internal to the battle (HeadlessBattle.cpp builds the scene).
#pragma once

#include "combat/testing/HeadlessBattle.h"

#include "platform/engine/Prefab.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class LogCapture;
}

namespace Valdrenn {
class GameDataManager;
}

namespace Valdrenn::testing::headless {

inline constexpr const char* kHeroGuid = "guid-battle-hero";
inline constexpr const char* kZombieGuid = "guid-battle-zombie";
inline constexpr const char* kBulletGuid = "guid-battle-bullet";
inline constexpr const char* kClawGuid = "guid-battle-claw";
inline constexpr std::int32_t kPistolId = 611;
inline constexpr std::int32_t kBlueprintId = 7101;
inline constexpr std::int32_t kPiercePerkId = 9101;

// Adds the hero's and the zombies' kinds, the pistol and its perk to the
// manager's configuration record (the running one when `hosted`, else a
// fresh one), and installs the battle's own level (the enemy drop table of
// `options`), talent and craft records.
void InstallDesign(GameDataManager& manager, bool hosted, const HeadlessBattle::Options& options);

// The player's records the battles load, marked loaded: level 10, the two
// passive talents, the pistol in the hand (carrying its piercing perk when
// `piercingPistol`).
void InstallPlayer(bool piercingPistol);

// The errors, exceptions and asserts `log` captured, in order.
std::vector<std::string> CapturedErrors(const engine::LogCapture& log);

// The melee zombie's template (registered under kZombieGuid by its users).
engine::Prefab ZombieTemplate();

}  // namespace Valdrenn::testing::headless
