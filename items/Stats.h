// The main stat and sub stats of an item, as design data defines them.
// Only the stat kinds so far; values, rolls and texts join with the item code.
#pragma once

#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

struct MainStat {
    enum class MainStatTypes : std::int32_t {
        Damage = 0, Health = 1, EnergyRegen = 2, HealthRegen = 3, SkillDamage = 4, FireRate = 5,
        MovementSpeed = 6, Shield = 7, Armor = 8, Strength = 9, Dexterity = 10, Intelligence = 11,
    };
    BOOST_DESCRIBE_NESTED_ENUM(MainStatTypes, Damage, Health, EnergyRegen, HealthRegen, SkillDamage, FireRate,
                               MovementSpeed, Shield, Armor, Strength, Dexterity, Intelligence)

    MainStatTypes MainStatType = MainStatTypes::Damage;
};
BOOST_DESCRIBE_STRUCT(MainStat, (), (MainStatType))

struct SubStat {
    enum class SubStatTypes : std::int32_t {
        Damage = 0, MovementSpeed = 1, FireRate = 2, Health = 3, EnergyRegen = 4, HealthRegen = 5,
        CriticalChance = 6, CriticalDamage = 7, Shield = 8, REMOVED = 9, Armor = 10, Strength = 11,
        Dexterity = 12, Intelligence = 13,
    };
    BOOST_DESCRIBE_NESTED_ENUM(SubStatTypes, Damage, MovementSpeed, FireRate, Health, EnergyRegen, HealthRegen,
                               CriticalChance, CriticalDamage, Shield, REMOVED, Armor, Strength, Dexterity,
                               Intelligence)

    SubStatTypes SubStatType = SubStatTypes::Damage;
};
BOOST_DESCRIBE_STRUCT(SubStat, (), (SubStatType))

}  // namespace Valdrenn

// Type tables built once, in Stats.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MainStat, Valdrenn::SubStat)
