// Enumerations of the item model that design data keys its tables by.
#pragma once

#include <boost/describe/enum.hpp>

#include <cstdint>

namespace Valdrenn {

// Item rarity (flags).
enum class Rarities : std::int32_t { None = 0, Common = 1, Rare = 2, Epic = 4, Legendary = 8, Mythic = 16 };
BOOST_DESCRIBE_ENUM(Rarities, None, Common, Rare, Epic, Legendary, Mythic)

// Equipment slots; maps keyed by a slot are written with the names as keys.
enum class ItemTypes : std::int32_t { Helmet = 0, Body = 1, Stock = 2, Loader = 3, Barrel = 4, Handle = 5 };
BOOST_DESCRIBE_ENUM(ItemTypes, Helmet, Body, Stock, Loader, Barrel, Handle)

// Weapon type of a body item (flags).
enum class WeaponTypes : std::int32_t { None = 0, Pistol = 1, AssaultRifle = 2, Sniper = 4, Shotgun = 8 };
BOOST_DESCRIBE_ENUM(WeaponTypes, None, Pistol, AssaultRifle, Sniper, Shotgun)

// Condition of a generated item (flags).
enum class ConditionTypes : std::int32_t { None = 0, Unknown = 1, Broken = 2, Old = 4, Used = 8, New = 16, Perfect = 32 };
BOOST_DESCRIBE_ENUM(ConditionTypes, None, Unknown, Broken, Old, Used, New, Perfect)

// Kind of a dimension summon.
enum class SummonTypes : std::int32_t { Unknown = 0, Ancient = 1, Masterwork = 2, MasterworkPicker = 3, Unstable = 4 };
BOOST_DESCRIBE_ENUM(SummonTypes, Unknown, Ancient, Masterwork, MasterworkPicker, Unstable)

}  // namespace Valdrenn
