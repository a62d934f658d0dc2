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

// Kind of a summon chest.
enum class SummonChestType : std::int32_t { Common = 0, Spiked = 1, Ancient = 2, Masterwork = 3, MasterworkPicker = 4 };
BOOST_DESCRIBE_ENUM(SummonChestType, Common, Spiked, Ancient, Masterwork, MasterworkPicker)

// What one chest pull gives (flags; a chest table entry may name several).
enum class SummonChestDropType : std::int32_t { None = 0, Currency = 1, Item = 2, Blueprint = 4, Skin = 8, Pet = 16, Artifact = 32 };
BOOST_DESCRIBE_ENUM(SummonChestDropType, None, Currency, Item, Blueprint, Skin, Pet, Artifact)

}  // namespace Valdrenn
