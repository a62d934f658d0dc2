// Ability references: talent-tree abilities, passives, reference stats and
// runes, resolved in the current TalentTreeData.
// The rules every reference kind follows are in app/gamedata/ContentIds.h.
#pragma once

#include "app/records/ContentIdBase.h"
#include "combat/Fwd.h"
#include "platform/engine/Ref.h"
#include "abilities/Fwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

class IPassiveTalentAction;

class VelkoActiveAbilityId {
public:
    std::int32_t AbilityId = 0;

    VelkoActiveAbilityId() = default;
    explicit VelkoActiveAbilityId(std::int32_t id) : AbilityId(id) {}

    // The first ability with this AbilityId over every list of
    // TalentTreeData::ActiveAbilities in order; none for 0.
    std::shared_ptr<BaseAbilityTalentAction> GetData() const;
    // A per-owner copy of the ability (TalentAction::Clone): owned by `unit`
    // (or none), reading `characterData` (or none), with `rune` attached.
    // None when the ability does not resolve; the design-data ability is
    // unchanged.
    std::shared_ptr<BaseAbilityTalentAction> GetDataClone(engine::Ref<Unit> unit,
                                                          std::shared_ptr<CharacterData> characterData,
                                                          std::optional<VelkoRuneId> rune) const;

    std::int32_t GetHashCode() const { return AbilityId; }
    VALDRENN_CONTENT_ID(VelkoActiveAbilityId, AbilityId)
};
BOOST_DESCRIBE_STRUCT(VelkoActiveAbilityId, (), (AbilityId))
inline void DescribeMarks(engine::serializer::Marks<VelkoActiveAbilityId>& m) { m["AbilityId"].JsonProperty("id"); }

class VelkoPassiveAbilityId {
public:
    std::int32_t PassiveId = 0;

    VelkoPassiveAbilityId() = default;
    explicit VelkoPassiveAbilityId(std::int32_t id) : PassiveId(id) {}

    // The first passive with this TalentId over every list of
    // TalentTreeData::PassiveAbilities in order; none for 0.
    std::shared_ptr<IPassiveTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return PassiveId; }
    VALDRENN_CONTENT_ID(VelkoPassiveAbilityId, PassiveId)
};
BOOST_DESCRIBE_STRUCT(VelkoPassiveAbilityId, (), (PassiveId))
inline void DescribeMarks(engine::serializer::Marks<VelkoPassiveAbilityId>& m) { m["PassiveId"].JsonProperty("id"); }

// A rune named by id without a resolution of its own (its cache is kept for
// the code that fills it).
class VelkoReferenceRuneId {
public:
    std::int32_t RuneId = 0;

    VelkoReferenceRuneId() = default;
    explicit VelkoReferenceRuneId(std::int32_t id) : RuneId(id) {}

    std::int32_t GetHashCode() const { return RuneId; }
    VALDRENN_CONTENT_ID(VelkoReferenceRuneId, RuneId)

private:
    mutable std::shared_ptr<RuneAbilityTalentAction> _cachedRune;
};
BOOST_DESCRIBE_STRUCT(VelkoReferenceRuneId, (), (RuneId))
inline void DescribeMarks(engine::serializer::Marks<VelkoReferenceRuneId>& m) { m["RuneId"].JsonProperty("id"); }

class VelkoReferenceStatsId {
public:
    std::int32_t StatsId = 0;

    VelkoReferenceStatsId() = default;
    explicit VelkoReferenceStatsId(std::int32_t id) : StatsId(id) {}

    // The passive of TalentTreeData::ReferenceStatsPassives with this
    // TalentId (0 is searched too). Cached while the cached passive's
    // TalentId still equals StatsId: a changed key is searched anew.
    std::shared_ptr<IPassiveTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return StatsId; }
    VALDRENN_CONTENT_ID(VelkoReferenceStatsId, StatsId)

private:
    mutable std::shared_ptr<IPassiveTalentAction> _cachedData;
};
BOOST_DESCRIBE_STRUCT(VelkoReferenceStatsId, (), (StatsId))
inline void DescribeMarks(engine::serializer::Marks<VelkoReferenceStatsId>& m) { m["StatsId"].JsonProperty("id"); }

class VelkoRuneId {
public:
    std::int32_t RuneId = 0;

    VelkoRuneId() = default;
    // A reference with an empty cache.
    explicit VelkoRuneId(std::int32_t id) : RuneId(id) {}

    // The rune with this Id; none for 0. A cached rune whose Id still equals
    // RuneId is returned; otherwise TalentTreeData::RuneActiveAbilities is
    // searched (entries in key order; the first entry whose list holds the
    // rune, then the first pair there holding it): the rune takes the pair's
    // unlock rule as UnlockLevel and the entry's active ability as
    // LinkedAbility. Failing that RunePassiveAbilities is searched the same
    // way: the rune takes the entry's passive as LinkedAbility (none when the
    // passive is no TalentAction) and keeps its UnlockLevel. The rune objects
    // are the design-data records themselves: resolving writes into them. A
    // cached rune is replaced only when a search finds one.
    std::shared_ptr<RuneAbilityTalentAction> GetData() const;

    std::int32_t GetHashCode() const { return RuneId; }
    VALDRENN_CONTENT_ID(VelkoRuneId, RuneId)

private:
    mutable std::shared_ptr<RuneAbilityTalentAction> _cachedRune;
};
BOOST_DESCRIBE_STRUCT(VelkoRuneId, (), (RuneId))
inline void DescribeMarks(engine::serializer::Marks<VelkoRuneId>& m) { m["RuneId"].JsonProperty("id"); }

}  // namespace Valdrenn

// Type tables built once, in AbilityIds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::VelkoActiveAbilityId, Valdrenn::VelkoPassiveAbilityId, Valdrenn::VelkoReferenceRuneId, Valdrenn::VelkoReferenceStatsId, Valdrenn::VelkoRuneId)
