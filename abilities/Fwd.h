// Forward declarations of the types of abilities and talents (abilities/) that
// other headers only pass along: classes, ids and the enums of its records.
#pragma once

#include <cstdint>

namespace Valdrenn {

enum class FindTargetType : std::int32_t;
enum class SkillBoostTypes : std::int32_t;

class BaseAbilityTalentAction;
struct CharacterData;
class IUnitStatsTalent;
class ItemEffectAction;
struct ItemPerk;
class ItemPerkAction;
class PassiveTalentAction;
class PointTreeEntry;
class RuneAbilityTalentAction;
class TalentAction;
struct TalentNode;
struct UISpellInfo;
class UnitAbility;
class VelkoActiveAbilityId;
class VelkoPassiveAbilityId;
class VelkoReferenceRuneId;
class VelkoReferenceStatsId;
class VelkoRuneId;

}  // namespace Valdrenn
