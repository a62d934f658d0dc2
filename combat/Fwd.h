// Forward declarations of the types of the combat core (combat/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class BoostType : std::int32_t;
enum class ParagonStatsTypes : std::int32_t;
enum class StatsBoostTypes : std::int32_t;
enum class UnitAttributeType : std::int32_t;
enum class UnitType : std::int32_t;

class AbilityEffect;
class AreaEffect;
class BehaviorState;
class CastEffectParticle;
class DefaultVelkoParticle;
class Hero;
class HeroProjectile;
struct HitInfo;
class InteractableAlly;
class Pet;
struct ProjectileData;
class Unit;
class VelkoUnitId;
class WeaponUnit;
class WeaponVisual;

}  // namespace Valdrenn
