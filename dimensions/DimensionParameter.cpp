// The modifier base: values at the roll, copies, equality and the stage hooks.
// The description templating is in DimensionDescriptions.cpp.
#include "dimensions/DimensionParameter.h"

#include "app/ContentIdLookup.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/units/Unit.h"
#include "dimensions/DescribedClone.h"
#include "framework/DataLog.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

VALDRENN_RECORD_TABLES(Valdrenn::DimensionParameterValueData, Valdrenn::DimensionParameter)

namespace Valdrenn {

namespace ser = engine::serializer;

// An override counts as present even when it is 0, so it reads the minimum instead of falling back
// to RollValue.
float DimensionParameter::GetValue(const DimensionParameterValueData& value, std::optional<float> overrideRollFactor) const
{
    return ValueAtRoll(value, overrideRollFactor ? overrideRollFactor : RollValue);
}

float DimensionParameter::ValueAtRoll(const DimensionParameterValueData& value, std::optional<float> roll)
{
    if (value.ValueType != Valdrenn::ValueType::MinMax) return value.MinValue;
    const float r = roll.value_or(0.0f);
    const float clamped = r > 0 ? (r < 1 ? r : 1.0f) : 0.0f;  // NaN reads as 0
    // A range of 10 to 20 gives 12.5 at roll 0.25, and 20 at roll 1.7 because the roll is clamped
    // to 1. With the bounds reversed the value falls as the roll rises.
    return value.MinValue + (value.MaxValue - value.MinValue) * clamped;
}

std::string DimensionParameter::KindName() const
{
    // The class is polymorphic, so typeid gives the concrete kind and this one base method serves
    // the derived kinds.
    const ser::TypeEntry* entry = ser::RegistryOf<DimensionParameter>().FindByType(typeid(*this));
    return entry ? entry->name : std::string();
}

std::shared_ptr<DimensionParameter> DimensionParameter::Clone() const
{
    std::shared_ptr<DimensionParameter> copy = CloneThroughDescription<DimensionParameter>(*this);
    if (copy) copy->RollValue = RollValue;
    return copy;
}

bool DimensionParameter::Equals(const DimensionParameter* other) const
{
    if (other == this) return true;
    // Null is tested first because typeid on a dereferenced null pointer throws. The exact type
    // match lets an EqualMembers override cast `other` to its own kind.
    if (other == nullptr || typeid(*other) != typeid(*this)) return false;
    return EqualMembers(*other);
}

// The unit shares this object instead of receiving a copy. Each call appends again, so
// DimensionStage clears the list before it applies the modifiers.
void DimensionParameter::ApplyParameterEffect(Unit& unit)
{
    // Modifiers are always owned by shared pointers (design data, copies).
    if (std::shared_ptr<DimensionParameter> self = weak_from_this().lock()) unit.DimensionParams.push_back(std::move(self));
}

std::int32_t TextHash(std::string_view text)
{
    // Keeps the low 32 bits. std::hash is not fixed across library implementations, so the result
    // does not belong in stored data.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<std::string_view>{}(text)));
}

std::int32_t FloatHash(float value)
{
    if (value == 0.0f) value = 0.0f;  // -0 hashes as 0, as it compares equal
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string SpaceBeforeCapitals(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // isupper is undefined for negative char values, hence the cast. Each capital in a run is
        // split: "HPBoost" becomes "H P Boost".
        if (i > 0 && std::isupper(static_cast<unsigned char>(text[i]))) out.push_back(' ');
        out.push_back(text[i]);
    }
    return out;
}

std::string ReplaceText(std::string text, std::string_view from, std::string_view to)
{
    // An empty pattern matches at every position, so the loop below would keep inserting text
    // without end.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Resumes after the inserted text, so a `to` that contains `from` is not expanded again:
        // "a" to "aa" turns "aba" into "aabaa".
        pos += to.size();
    }
    return text;
}

std::int32_t RoundedAmount(float value)
{
    if (std::isnan(value)) return 0;
    // Half to even, in double so the int range bounds are exact.
    const double rounded = std::nearbyint(static_cast<double>(value));
    // The bounds are tested before the cast because converting an out-of-range double to int is
    // undefined. Infinities end here too.
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

}  // namespace Valdrenn
