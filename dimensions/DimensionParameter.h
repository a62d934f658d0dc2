// The dimension modifier base: a rule object of design data (a stat boost, a
// reward, the choice of map...) copied per dimension. It holds the value
// record of a rolled range, reads values at the dimension's roll, copies,
// compares and merges itself for display, acts through the three stage
// hooks and turns a design text with placeholders into coloured rich text.
// The kinds are in dimensions/parameters/. Main thread only.
#pragma once

#include "abilities/ItemEffectAction.h"
#include "combat/records/UnitData.h"
#include "combat/records/UnitStatsData.h"
#include "platform/serializer/Describe.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Valdrenn {

class Unit;
struct MapParameters;
struct VelkoLocalizationId;

// A rolled (or fixed) number of a modifier.
struct DimensionParameterValueData {
    float MinValue = 0;
    float MaxValue = 0;
    Valdrenn::ValueType ValueType = Valdrenn::ValueType::Fixed;
    // Flat values read as numbers, the two percentage types as percentages.
    BoostType Type = BoostType::Flat;

    // Bounds added or subtracted; the left operand's types kept.
    friend DimensionParameterValueData operator+(DimensionParameterValueData a, const DimensionParameterValueData& b) {
        a.MinValue += b.MinValue;
        a.MaxValue += b.MaxValue;
        return a;
    }
    friend DimensionParameterValueData operator-(DimensionParameterValueData a, const DimensionParameterValueData& b) {
        a.MinValue -= b.MinValue;
        a.MaxValue -= b.MaxValue;
        return a;
    }
    DimensionParameterValueData& operator+=(const DimensionParameterValueData& b) { return *this = *this + b; }
    // Only the two types count: two rolls of one modifier group together.
    bool Equals(const DimensionParameterValueData& other) const {
        return ValueType == other.ValueType && Type == other.Type;
    }
    friend bool operator==(const DimensionParameterValueData& a, const DimensionParameterValueData& b) {
        return a.Equals(b);
    }
    std::int32_t GetHashCode() const {
        return static_cast<std::int32_t>(ValueType) * 397 ^ static_cast<std::int32_t>(Type);
    }
    bool ShowIfMinMax() const { return ValueType == Valdrenn::ValueType::MinMax; }
};
BOOST_DESCRIBE_STRUCT(DimensionParameterValueData, (), (MinValue, MaxValue, ValueType, Type))

// (placeholder, value) pairs a description formats as numbers.
using DescriptionValueList = std::vector<std::pair<std::string, DimensionParameterValueData>>;

class DimensionParameter : public std::enable_shared_from_this<DimensionParameter> {
public:
    virtual ~DimensionParameter() = default;

    // The roll in [0, 1] of MinMax values; none on a design-data prototype.
    std::optional<float> RollValue;
    // The units the modifier applies to.
    UnitType Target = UnitType::AllUnits;
    // Decimals shown for a value that is not whole.
    std::int32_t RoundBy = 1;
    // Text after a flat value in descriptions.
    std::string CustomStringAffix;
    // The set that last listed this modifier (MapParameters::GetAllParameters);
    // not copied.
    std::weak_ptr<Valdrenn::MapParameters> MapParameter;

    // Fixed: MinValue. MinMax: MinValue + (MaxValue - MinValue) × clamp(r, 0, 1),
    // r the override, else RollValue, else 0 (a prototype reads its minimum).
    // A NaN roll reads as 0.
    float GetValue(const DimensionParameterValueData& value, std::optional<float> overrideRollFactor = std::nullopt) const;
    // The same at a given roll (none: the minimum).
    static float ValueAtRoll(const DimensionParameterValueData& value, std::optional<float> roll);

    // A new modifier of the same kind with every public field copied through
    // its description (lists and objects behind pointers shared). None,
    // logged, for a kind not registered under DimensionParameter.
    std::shared_ptr<DimensionParameter> Clone() const;
    // The name the kind is registered under; empty when it is not.
    std::string KindName() const;

    // ---- comparison ----
    virtual bool RequireUniqueInstance() const { return false; }
    // Display order among equal targets; 0 but for stat boosts.
    virtual std::int32_t CompareTo(const DimensionParameter* other) const { (void)other; return 0; }
    // Same object, else same concrete kind and EqualMembers.
    bool Equals(const DimensionParameter* other) const;
    virtual std::int32_t GetHashCode() const { return static_cast<std::int32_t>(Target); }
    // Null-safe equality (two nulls are equal).
    static bool Same(const DimensionParameter* a, const DimensionParameter* b) {
        return a == b || (a != nullptr && a->Equals(b));
    }

    // ---- stage hooks ----
    virtual void StageEnterApply() {}
    // Appends this modifier to the unit's modifier list.
    virtual void ApplyParameterEffect(Unit& unit);
    virtual void StageCompleteApply(bool victory) { (void)victory; }
    // Adds another modifier of the same kind into this one for display.
    virtual void MergeWith(const DimensionParameter& parameter) = 0;

    // ---- descriptions ----
    // The kind's localized template evaluated and filled; without a template
    // DimensionManagerData::UnknownParameterDescription as it stands.
    std::string GetRuntimeDescription(VelkoLocalizationId& descriptionLocalized) const;
    // Fills the kind's own placeholders, then ProcessDescriptions.
    virtual std::string HandleRuntimeDescription(const std::string& description) const = 0;
    // Effect factors, the unit-type text, the plural choice and the value
    // placeholders, in this order.
    std::string ProcessDescriptions(std::string description, const DescriptionValueList* param) const;
    // Prepares a value placeholder for formatting (format code, percent sign, affix).
    std::string ProcessAttribute(const std::string& desc, const std::string& attribute,
                                 const DimensionParameterValueData& value) const;
    // Writes |replacement| in green (≥ 0) or red for every placeholder
    // `search`, ignoring case, with the format code the text gives it.
    static std::string ReplaceCaseInsensitive(const std::string& input, const std::string& search, float replacement);
    // The "{...}" around each `delimiter` (once per braces); trim drops the braces.
    static std::vector<std::string> FindAttributes(const std::string& str, char delimiter, bool trim);
    // Every "{...}" in order.
    static std::vector<std::string> FindAttributes(const std::string& str, bool trim);
    // "{a$b}" becomes b when plural, else a.
    static std::string DescriptionAttributeParser(std::string description, bool isPlural);
    // The unit-type text of Target and whether it reads as plural.
    std::pair<std::string, bool> UnitTypeText() const;

protected:
    DimensionParameter() = default;
    DimensionParameter(const DimensionParameter&) = default;
    DimensionParameter& operator=(const DimensionParameter&) = default;
    // The kind's own members compared; `other` is of the same concrete kind.
    virtual bool EqualMembers(const DimensionParameter& other) const { return Target == other.Target; }
};
BOOST_DESCRIBE_STRUCT(DimensionParameter, (), (RollValue, Target, RoundBy, CustomStringAffix))

// hash × 397 xor next.
inline std::int32_t HashCombine(std::int32_t hash, std::int32_t next) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 397u) ^ next;
}
std::int32_t TextHash(std::string_view text);
std::int32_t FloatHash(float value);
// "AllUnits" -> "All Units": a space before each inner capital.
std::string SpaceBeforeCapitals(std::string_view text);
// Every occurrence of `from` replaced by `to` (exact case; nothing for an empty `from`).
std::string ReplaceText(std::string text, std::string_view from, std::string_view to);
// The amount a rolled value counts for: rounded half to even, NaN as 0,
// clamped to the int range.
std::int32_t RoundedAmount(float value);

}  // namespace Valdrenn

// Type tables built once, in DimensionParameter.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DimensionParameterValueData, Valdrenn::DimensionParameter)
