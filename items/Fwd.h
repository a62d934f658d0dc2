// Forward declarations of the types of items and drops (items/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class ConditionTypes : std::int32_t;
enum class ItemTypes : std::int32_t;
enum class Rarities : std::int32_t;
enum class SummonChestDropType : std::int32_t;
enum class SummonChestType : std::int32_t;
enum class SummonTypes : std::int32_t;
enum class WeaponTypes : std::int32_t;
enum class XpBoostExtendType : std::int32_t;

class Artifact;
class Blueprint;
class Currency;
class IDropable;
class ItemData;
class ItemDropHolder;
class ItemPrefabData;
class VelkoArtifactId;
class VelkoBlueprintId;
class VelkoXpBoostId;
class WeaponBodyItemPrefabData;
struct XPBoostSaveData;

}  // namespace Valdrenn
