/*
 * Compares, hashes, subtracts and formats item stats, and stores sub-stat lists as JSON. MainStat
 * and SubStat build their hashes on Statistic's and turn values into text through one formatting
 * function each, which switches on the stat type. The list converter takes effect only after
 * RegisterItemStatConverters has added it to the global converter list at start-up.
 */
#include "items/records/Stats.h"

#include "platform/serializer/ConverterList.h"
#include "platform/serializer/Json.h"
#include "platform/system/NumberFormat.h"

#include <functional>
#include <string_view>

namespace Valdrenn {

namespace {

// std::hash gives equal floats equal hashes, 0.0 and -0.0 included, which agrees with the == used
// in Equals. Its values differ between standard libraries, so they must not be saved.
std::uint32_t FloatHash(float v)
{
    return static_cast<std::uint32_t>(std::hash<float>{}(v));
}

}  // namespace

bool Statistic::Equals(const Statistic& other) const
{
    // More than a shortcut: a stat holding a NaN equals itself only through this test, because NaN
    // == NaN is false. The comparisons below are exact, with no tolerance.
    if (this == &other) {
        return true;
    }
    return typeid(*this) == typeid(other) && MinMaxValue.x == other.MinMaxValue.x &&
           MinMaxValue.y == other.MinMaxValue.y && StatValue == other.StatValue && RollFactor == other.RollFactor;
}

std::int32_t Statistic::GetHashCode() const
{
    // Unsigned arithmetic lets the products wrap without undefined behaviour. The shift keeps
    // equal bounds from cancelling: a range of (5, 5) would otherwise always contribute 0.
    // Multiplication binds tighter than ^, so each step is (h * 397) ^ next.
    std::uint32_t h = FloatHash(MinMaxValue.x) ^ (FloatHash(MinMaxValue.y) << 2);
    h = h * 397u ^ FloatHash(StatValue);
    h = h * 397u ^ FloatHash(RollFactor);
    return static_cast<std::int32_t>(h);
}

bool StatisticEquals(const Statistic* a, const Statistic* b)
{
    // Two absent stats are equal; an absent and a present one are not.
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->Equals(*b);
}

// ------------------------------------------------------------ main stat ---

std::int32_t MainStat::GetRoundBy() const
{
    // The number of decimals. The types that give 1 are the ones FormatMain prints with F1, so a
    // change here belongs there too.
    switch (MainStatType) {
        case MainStatTypes::EnergyRegen:
        case MainStatTypes::HealthRegen:
        case MainStatTypes::FireRate:
        case MainStatTypes::MovementSpeed: return 1;
        default: return 0;
    }
}

namespace {
// Damage ignores `value` and prints the whole range: (12, 18) gives "12-18", whichever bound was
// asked for. Strength, Dexterity and Intelligence give an empty text as main stats. A FireRate of
// 2.54 prints "2.5".
std::string FormatMain(MainStat::MainStatTypes type, float value, const glm::vec2& range)
{
    using T = MainStat::MainStatTypes;
    switch (type) {
        case T::Strength:
        case T::Dexterity:
        case T::Intelligence: return {};
        case T::Damage: return engine::StringFormat("{0:F0}-{1:F0}", range.x, range.y);
        case T::EnergyRegen:
        case T::HealthRegen:
        case T::FireRate:
        case T::MovementSpeed: return engine::StringFormat("{0:F1}", value);
        default: return engine::StringFormat("{0:F0}", value);
    }
}

// Unlike main stats, Damage prints as a single number here and the three attributes are shown. No
// unit or percent sign is added: a CriticalChance of 12.34 gives "12.3".
std::string FormatSub(SubStat::SubStatTypes type, float value)
{
    using T = SubStat::SubStatTypes;
    switch (type) {
        case T::MovementSpeed:
        case T::FireRate:
        case T::EnergyRegen:
        case T::HealthRegen:
        case T::CriticalChance:
        case T::CriticalDamage: return engine::StringFormat("{0:F1}", value);
        case T::Damage:
        case T::Health:
        case T::Shield:
        case T::Armor:
        case T::Strength:
        case T::Dexterity:
        case T::Intelligence: return engine::StringFormat("{0:F0}", value);
        default: return {};  // REMOVED and values outside the enumeration
    }
}
}  // namespace

std::string MainStat::GetFormattedValue() const
{
    return FormatMain(MainStatType, StatValue, MinMaxValue);
}

std::string MainStat::GetFormattedMinMaxValue(bool min) const
{
    // Both bounds go through the same formatter, with the chosen bound in place of the rolled
    // value.
    return FormatMain(MainStatType, min ? MinMaxValue.x : MinMaxValue.y, MinMaxValue);
}

std::int32_t MainStat::GetHashCode() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Statistic::GetHashCode()) * 397u ^
                                     static_cast<std::uint32_t>(MainStatType));
}

// The change from `b` to `a`, negative where `a` is lower. The stat type comes from `b`, the curve
// and talent from `a`. The range is subtracted as well, so Damage of (12, 18) minus (10, 15)
// formats as "2-3".
MainStat operator-(const MainStat& a, const MainStat& b)
{
    MainStat d;
    d.ItemLevel = a.ItemLevel - b.ItemLevel;
    d.ScalePerItemLevelCurve = a.ScalePerItemLevelCurve;
    d.MainStatType = b.MainStatType;
    d.MinMaxValue = a.MinMaxValue - b.MinMaxValue;
    d.RollFactor = a.RollFactor - b.RollFactor;
    d.StatValue = a.StatValue - b.StatValue;
    d.TalentReference = a.TalentReference;
    return d;
}

// ------------------------------------------------------------- sub stat ---

std::int32_t SubStat::GetRoundBy() const
{
    // The same six types that FormatSub prints with one decimal; keep the two in step.
    switch (SubStatType) {
        case SubStatTypes::MovementSpeed:
        case SubStatTypes::FireRate:
        case SubStatTypes::EnergyRegen:
        case SubStatTypes::HealthRegen:
        case SubStatTypes::CriticalChance:
        case SubStatTypes::CriticalDamage: return 1;
        default: return 0;
    }
}

std::string SubStat::GetFormattedValue() const
{
    return FormatSub(SubStatType, StatValue);
}

std::string SubStat::GetFormattedMinMaxValue(bool min) const
{
    return FormatSub(SubStatType, min ? MinMaxValue.x : MinMaxValue.y);
}

std::int32_t SubStat::GetHashCode() const
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Statistic::GetHashCode()) * 397u ^
                                     static_cast<std::uint32_t>(SubStatType));
}

// Works like the main-stat difference, again with the type of `b`: a CriticalChance of 3.5 minus
// one of 5 gives -1.5.
SubStat operator-(const SubStat& a, const SubStat& b)
{
    SubStat d;
    d.ItemLevel = a.ItemLevel - b.ItemLevel;
    d.ScalePerItemLevelCurve = a.ScalePerItemLevelCurve;
    d.MinMaxValue = a.MinMaxValue - b.MinMaxValue;
    d.RollFactor = a.RollFactor - b.RollFactor;
    d.StatValue = a.StatValue - b.StatValue;
    d.SubStatType = b.SubStatType;
    return d;
}

// ------------------------------------------------- stored sub-stat list ---

namespace {

namespace ser = engine::serializer;

// Stores just the roll factor, talent reference and type of each sub stat. Fields such as
// StatValue and MinMaxValue are not written, so after reading they hold the defaults of a new
// SubStat.
class ItemSubStatListConverter final : public ser::JsonConverter {
public:
    const char* Name() const override { return "ItemSubStatListConverter"; }
    bool CanConvert(const ser::TypeOps& type) const override { return *type.type == typeid(ItemSubStatList); }
    void WriteJson(ser::Json& out, const void* value, const ser::TypeOps&, ser::WriteContext& ctx) const override
    {
        const auto& list = *static_cast<const ItemSubStatList*>(value);
        // Made an array up front, so an empty list is written as [] and not as null.
        out = ser::Json::array();
        for (const SubStat& s : list) {
            ser::Json entry = ser::Json::object();
            // Defaults are left out as the record writer does when asked to.
            const auto put = [&](const char* key, const void* member, const ser::TypeOps& type) {
                // A skipped key is harmless because ReadJson leaves the member at its default when
                // the key is missing.
                if (ctx.options.includeDefaults || !ser::IsDefaultValue(member, type)) {
                    ser::WriteValue(member, type, entry[key], ctx);
                }
            };
            put("rf", &s.RollFactor, ser::TypeOf<float>());
            put("tr", &s.TalentReference, ser::TypeOf<std::string>());
            put("sst", &s.SubStatType, ser::TypeOf<SubStat::SubStatTypes>());
            // Added even when all three members were left out: an empty object keeps the count and
            // order of the list.
            out.push_back(std::move(entry));
        }
    }
    void ReadJson(const ser::Json& in, void* value, const ser::TypeOps&, ser::ReadContext& ctx) const override
    {
        auto& list = *static_cast<ItemSubStatList*>(value);
        // Cleared before the null test, so a JSON null yields an empty list and old entries never
        // mix with the ones read.
        list.clear();
        if (in.is_null()) {
            return;
        }
        if (!in.is_array()) {
            ctx.Fail(std::string("sub stats must be a JSON array, got a JSON ") + in.type_name());
        }
        for (const ser::Json& entry : in) {
            if (!entry.is_object()) {
                ctx.Fail(std::string("a sub stat must be a JSON object, got a JSON ") + entry.type_name());
            }
            SubStat s;
            if (auto it = entry.find("rf"); it != entry.end()) ser::ReadValue(*it, &s.RollFactor, ser::TypeOf<float>(), ctx);
            // A null talent reference is treated like a missing one and leaves the default text;
            // the other two keys are passed to ReadValue whatever they hold.
            if (auto it = entry.find("tr"); it != entry.end() && !it->is_null())
                ser::ReadValue(*it, &s.TalentReference, ser::TypeOf<std::string>(), ctx);
            if (auto it = entry.find("sst"); it != entry.end())
                ser::ReadValue(*it, &s.SubStatType, ser::TypeOf<SubStat::SubStatTypes>(), ctx);
            list.push_back(std::move(s));
        }
    }
};

}  // namespace

void RegisterItemStatConverters()
{
    // Start-up only (the list is not synchronised); a cleared list gets it again.
    ser::ConverterList& list = ser::ConverterList::Global();
    // Looks for the converter by name, so repeated calls add it once. The text must stay the same
    // as what the converter's Name() returns, or each call would add another.
    for (std::size_t i = 0; i < list.Count(); ++i) {
        if (std::string_view(list.At(i).Name()) == "ItemSubStatListConverter") {
            return;
        }
    }
    list.Add(std::make_shared<ItemSubStatListConverter>());
}

}  // namespace Valdrenn

// The type tables of the records in Stats.h.
VALDRENN_RECORD_TABLES(Valdrenn::Statistic, Valdrenn::MainStat, Valdrenn::SubStat)
