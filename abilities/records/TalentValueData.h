// TalentValueData: a talent number that grows with the points spent on it,
// optionally raised by a boost a game mode grants under a shared identifier.
// A value record of design data. Percentage kinds hold fractions (0.15 is
// 15 %); the record's arithmetic ignores Type.
#pragma once

#include "combat/records/UnitStatsData.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <map>
#include <string>

namespace Valdrenn {

struct TalentValueData;
// Boosts by identifier (a unit's TalentValueBoosts).
using TalentValueBoosts = std::map<std::string, TalentValueData>;

struct TalentValueData {
    float StartValue = 0;
    // Added once per point; may be negative (a cooldown that shrinks).
    float ValuePerTalentPoint = 0;
    float MinValue = 0;
    BoostType Type = BoostType::Flat;
    // Empty: never boosted.
    std::string BoostUniqueIdentifier;

    friend bool operator==(const TalentValueData&, const TalentValueData&) = default;

    // max(MinValue, StartValue + ValuePerTalentPoint × points), each of the
    // three terms raised by the matching one of the boost found under
    // BoostUniqueIdentifier (none, an empty identifier or a missing entry:
    // no boost). No upper bound.
    float GetValue(std::int32_t pointSpent, const TalentValueBoosts* boosts = nullptr) const;
    // GetValue rounded towards minus infinity; a result that is not finite
    // or out of the int range gives the nearest bound (0 for NaN).
    std::int32_t GetValueInt(std::int32_t pointSpent, const TalentValueBoosts* boosts = nullptr) const;
    // The growth part only: ValuePerTalentPoint × points.
    float GetBoostValue(std::int32_t pointSpent) const { return ValuePerTalentPoint * static_cast<float>(pointSpent); }
};
BOOST_DESCRIBE_STRUCT(TalentValueData, (), (StartValue, ValuePerTalentPoint, MinValue, Type, BoostUniqueIdentifier))

}  // namespace Valdrenn

// Type tables built once, in TalentValueData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::TalentValueData)
