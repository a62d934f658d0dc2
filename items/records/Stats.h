// The statistics of an item: the shared base Statistic and the main stat and
// sub stats. As design data they carry a value range and a scaling curve;
// inside an item a sub stat keeps only its type, roll factor and talent
// reference (ItemSubStatList's stored form) and its value is recomputed from
// the design data (ItemData::UpdateItemData).
#pragma once

#include "app/records/AnimationCurve.h"
#include "platform/serializer/Describe.h"

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
}

namespace Valdrenn {

class Statistic {
public:
    virtual ~Statistic() = default;

    // Value range (x = min, y = max).
    glm::vec2 MinMaxValue{0.0f, 0.0f};
    float StatValue = 0.0f;
    // Roll in 0..1 between the range's ends.
    float RollFactor = 0.0f;
    std::string TalentReference;
    // Carried by design data; no rule reads it.
    float ScalePerItemLevel = 0.0f;
    // Scaling over the item level.
    std::shared_ptr<AnimationCurve> ScalePerItemLevelCurve;

    // Equal range ends, value and roll factor; the talent reference and the
    // scaling fields do not take part. Same dynamic class required.
    bool Equals(const Statistic& other) const;
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(Statistic, (), (MinMaxValue, StatValue, RollFactor, TalentReference, ScalePerItemLevel,
                                      ScalePerItemLevelCurve))

inline void DescribeMarks(engine::serializer::Marks<Statistic>& m) {
    m["RollFactor"].JsonProperty("rf");
    m["TalentReference"].JsonProperty("tr");
}

// Two absent statistics are equal; one absent is not.
bool StatisticEquals(const Statistic* a, const Statistic* b);

class VelkoLocalizationId;

class MainStat : public Statistic {
public:
    enum class MainStatTypes : std::int32_t {
        Damage = 0, Health = 1, EnergyRegen = 2, HealthRegen = 3, SkillDamage = 4, FireRate = 5,
        MovementSpeed = 6, Shield = 7, Armor = 8, Strength = 9, Dexterity = 10, Intelligence = 11,
    };
    BOOST_DESCRIBE_NESTED_ENUM(MainStatTypes, Damage, Health, EnergyRegen, HealthRegen, SkillDamage, FireRate,
                               MovementSpeed, Shield, Armor, Strength, Dexterity, Intelligence)

    MainStatTypes MainStatType = MainStatTypes::Damage;
    // Not stored.
    std::shared_ptr<Statistic> Preview;
    // Not stored; 1 to 1000.
    std::int32_t ItemLevel = 1;

    MainStat Clone() const { return *this; }
    // Display decimals of the value.
    std::int32_t GetRoundBy() const;
    std::string GetFormattedValue() const;
    std::string GetFormattedMinMaxValue(bool min) const;
    // (StatTexts.cpp) The localized name of a main-stat type: the Item
    // group's MainStatTypesLocalized text (its id in `localizationId`) when
    // it names one, else the spaced enum name ("Energy Regen") and an empty id.
    static std::string GetLocalizedMainStatType(MainStatTypes stat, VelkoLocalizationId& localizationId);
    // Counts the text `lerpText` up to this stat over `duration` seconds on
    // the game manager's routine runner (so it outlives the screen): Damage
    // as "min-max", others the value, with GetRoundBy() decimals; with a
    // `diff` the text ends in " (<color=#00FF00FF>" + the diff's value +
    // "</color>)". Nothing without a game manager.
    void LerpValue(engine::Component* lerpText, float duration, const MainStat* diff = nullptr) const;

    friend bool operator==(const MainStat& a, const MainStat& b) { return a.Equals(b) && a.MainStatType == b.MainStatType; }
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(MainStat, (Statistic), (MainStatType, Preview, ItemLevel))

inline void DescribeMarks(engine::serializer::Marks<MainStat>& m) {
    m["MainStatType"].JsonProperty("mst");
    m["Preview"].JsonIgnore();
    m["ItemLevel"].JsonIgnore();
}

// Display difference: ItemLevel, range, roll factor and value a - b; curve
// and talent reference of a, type of b.
MainStat operator-(const MainStat& a, const MainStat& b);

class SubStat : public Statistic {
public:
    enum class SubStatTypes : std::int32_t {
        Damage = 0, MovementSpeed = 1, FireRate = 2, Health = 3, EnergyRegen = 4, HealthRegen = 5,
        CriticalChance = 6, CriticalDamage = 7, Shield = 8, REMOVED = 9, Armor = 10, Strength = 11,
        Dexterity = 12, Intelligence = 13,
    };
    BOOST_DESCRIBE_NESTED_ENUM(SubStatTypes, Damage, MovementSpeed, FireRate, Health, EnergyRegen, HealthRegen,
                               CriticalChance, CriticalDamage, Shield, REMOVED, Armor, Strength, Dexterity,
                               Intelligence)

    SubStatTypes SubStatType = SubStatTypes::Damage;
    std::shared_ptr<Statistic> Preview;
    std::int32_t ItemLevel = 1;

    SubStat Clone() const { return *this; }
    std::int32_t GetRoundBy() const;
    std::string GetFormattedValue() const;
    std::string GetFormattedMinMaxValue(bool min) const;
    // (StatTexts.cpp) As for the main stat, from SubStatTypesLocalized.
    static std::string GetLocalizedSubStatType(SubStatTypes stat, VelkoLocalizationId& localizationId);
    // Counts the text up to StatValue with GetRoundBy() decimals, with the
    // main stat's diff suffix.
    void TextLerpValue(engine::Component* lerpText, float duration, const SubStat* diff = nullptr) const;

    friend bool operator==(const SubStat& a, const SubStat& b) { return a.Equals(b) && a.SubStatType == b.SubStatType; }
    std::int32_t GetHashCode() const;
};
BOOST_DESCRIBE_STRUCT(SubStat, (Statistic), (SubStatType, Preview, ItemLevel))

inline void DescribeMarks(engine::serializer::Marks<SubStat>& m) {
    m["SubStatType"].JsonProperty("sst");
    m["Preview"].JsonIgnore();
    m["ItemLevel"].JsonIgnore();
}

SubStat operator-(const SubStat& a, const SubStat& b);

// The sub stats of an item. A distinct list type (its own allocator) so that
// the item's stored form writes each entry as {"rf","tr","sst"} only — the
// range, value and curve come from the design data — while design-data
// sub-stat lists keep every member. The converter is in Stats.cpp.
template <class T>
struct ItemStatAllocator : std::allocator<T> {
    using value_type = T;
    ItemStatAllocator() = default;
    template <class U>
    ItemStatAllocator(const ItemStatAllocator<U>&) {}
    template <class U>
    struct rebind {
        using other = ItemStatAllocator<U>;
    };
};
template <class T, class U>
bool operator==(const ItemStatAllocator<T>&, const ItemStatAllocator<U>&) { return true; }
using ItemSubStatList = std::vector<SubStat, ItemStatAllocator<SubStat>>;

// Adds the stored-form converter of ItemSubStatList to the global list (once;
// later calls do nothing). Called by ItemData's users before JSON work.
void RegisterItemStatConverters();

}  // namespace Valdrenn

// Type tables built once, in Stats.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::Statistic, Valdrenn::MainStat, Valdrenn::SubStat)
