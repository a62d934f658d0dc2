// UnitData: the design record of one unit kind, kept in the game
// configuration's unit list. Only the members the configuration and its
// loaders need so far; the stat tables, abilities and behaviour script join
// with the combat code that reads them.
#pragma once

#include "abilities/TalentAction.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

// Category of a unit kind (flags).
enum class UnitType : std::int32_t { None = 0, Player = 1, Enemy = 2, Boss = 4, Elite = 8, AllUnits = 15 };
BOOST_DESCRIBE_ENUM(UnitType, None, Player, Enemy, Boss, Elite, AllUnits)

struct UnitData {
    std::string FriendlyName;
    // Prototype of the default attack (copied per unit).
    std::shared_ptr<WeaponAbilityTalentAction> DefaultAbility;
    // Registered type names of the status effects the kind never receives.
    std::vector<std::string> ImmunityTypes;
    float UnitScore = 0;
    bool IsZombie = false;
    Valdrenn::UnitType UnitType = Valdrenn::UnitType::None;
    std::int32_t AttackDistance = 0;
    std::int32_t InteractionDistance = 3;
    std::int32_t AggroDistance = 0;  // 0: no aggro scan
    bool CanEnrage = false;
    float EnrageTimer = 0;
    float EnrageInterval = 0;
    float EnrageMultiplier = 0;

    friend bool operator==(const UnitData&, const UnitData&) = default;
};
BOOST_DESCRIBE_STRUCT(UnitData, (),
                      (FriendlyName, DefaultAbility, ImmunityTypes, UnitScore, IsZombie, UnitType, AttackDistance,
                       InteractionDistance, AggroDistance, CanEnrage, EnrageTimer, EnrageInterval, EnrageMultiplier))

}  // namespace Valdrenn

// Type tables built once, in UnitData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::UnitData)
