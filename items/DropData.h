// DropData: one kind of random item a generator may produce (optional
// filters for template, slot, rarity mask, level range and condition mask),
// also shown on its own in reward slots. DropDataInt guarantees `Value`
// items, DropDataFloat gives one item with chance `Value`; the plain entry is
// the filler of a multiple item drop. Entries compare by their five filters
// (reward merging combines equal entries); a plain entry never equals a
// guaranteed or chance one.
//
// DescriptionInfoDrop: a display-only reward entry (title, description,
// icon); it grants nothing.
#pragma once

#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Valdrenn {

struct SerializedDropData;
struct SerializedDropDataInt;
struct SerializedDropDataFloat;

class DropData : public IDropable {
public:
    std::optional<std::int32_t> ItemId;
    std::optional<Valdrenn::ItemTypes> ItemTypes;
    std::optional<Rarities> Rarity;
    // Inclusive (min, max); absent: the player's range.
    std::optional<glm::ivec2> ItemLevelRange;
    std::optional<Valdrenn::ConditionTypes> ConditionTypes;
    // Level modifiers the item generator applies for this entry; not stored
    // and not copied by Clone.
    std::optional<glm::vec2> ModifiedItemLevel;
    // The drop count (min, max) of the reward slot that shows this entry, set
    // by that slot; an entry no slot shows reads as one drop.
    std::optional<glm::ivec2> ReferenceDropCount;

    // Entry equality: same class and equal filters (absent equals absent
    // only); Value and ModifiedItemLevel are not compared.
    bool Equals(const DropData& other) const;
    friend bool operator==(const DropData& a, const DropData& b) { return a.Equals(b); }
    // hash × 397 xor next over the five filters; absent hashes to 0.
    std::int32_t GetHashCode() const;
    // Same class, filters (and Value) copied; display members and the slot
    // reference reset.
    virtual std::shared_ptr<DropData> Clone() const;

    SerializedDropData ToSerializedDropData() const;

    std::string Name() override;
    std::string GetRuntimeTooltipLeft() override;
    std::string GetRuntimeTooltipRight() override { return {}; }

protected:
    void CopyFiltersTo(DropData& target) const;
    glm::ivec2 DropCount() const { return ReferenceDropCount.value_or(glm::ivec2(1, 1)); }
};
BOOST_DESCRIBE_STRUCT(DropData, (IDropable), (ItemId, ItemTypes, Rarity, ItemLevelRange, ConditionTypes))

inline void DescribeMarks(engine::serializer::Marks<DropData>& m) {
    m["ItemId"].JsonProperty("ii");
    m["ItemTypes"].JsonProperty("it");
    m["Rarity"].JsonProperty("ra");
    m["ItemLevelRange"].JsonProperty("ilr");
    m["ConditionTypes"].JsonProperty("ct");
}

class DropDataInt final : public DropData {
public:
    // How many items the entry guarantees.
    std::int32_t Value = 0;
    std::shared_ptr<DropData> Clone() const override;
    SerializedDropDataInt ToSerializedDropDataInt() const;
};
BOOST_DESCRIBE_STRUCT(DropDataInt, (DropData), (Value))
inline void DescribeMarks(engine::serializer::Marks<DropDataInt>& m) { m["Value"].JsonProperty("v"); }

class DropDataFloat final : public DropData {
public:
    // Chance of the entry's one item, 0 to 1.
    float Value = 0.0f;
    std::shared_ptr<DropData> Clone() const override;
    SerializedDropDataFloat ToSerializedDropDataFloat() const;
};
BOOST_DESCRIBE_STRUCT(DropDataFloat, (DropData), (Value))
inline void DescribeMarks(engine::serializer::Marks<DropDataFloat>& m) { m["Value"].JsonProperty("v"); }

// The stored forms (mail contents): {"ii","it","ra","ilr","ct"} and "v".
struct SerializedDropData {
    std::optional<std::int32_t> ItemId;
    std::optional<Valdrenn::ItemTypes> ItemTypes;
    std::optional<Rarities> Rarity;
    std::optional<glm::ivec2> ItemLevelRange;
    std::optional<Valdrenn::ConditionTypes> ConditionTypes;

    // A plain entry with the five filters (the filler of a multiple drop).
    std::shared_ptr<DropData> ToDropDataBase() const;
};
BOOST_DESCRIBE_STRUCT(SerializedDropData, (), (ItemId, ItemTypes, Rarity, ItemLevelRange, ConditionTypes))
inline void DescribeMarks(engine::serializer::Marks<SerializedDropData>& m) {
    m["ItemId"].JsonProperty("ii");
    m["ItemTypes"].JsonProperty("it");
    m["Rarity"].JsonProperty("ra");
    m["ItemLevelRange"].JsonProperty("ilr");
    m["ConditionTypes"].JsonProperty("ct");
}

struct SerializedDropDataInt : SerializedDropData {
    std::int32_t Value = 0;
    std::shared_ptr<DropDataInt> ToDropData() const;
};
BOOST_DESCRIBE_STRUCT(SerializedDropDataInt, (SerializedDropData), (Value))
inline void DescribeMarks(engine::serializer::Marks<SerializedDropDataInt>& m) { m["Value"].JsonProperty("v"); }

struct SerializedDropDataFloat : SerializedDropData {
    float Value = 0.0f;
    std::shared_ptr<DropDataFloat> ToDropData() const;
};
BOOST_DESCRIBE_STRUCT(SerializedDropDataFloat, (SerializedDropData), (Value))
inline void DescribeMarks(engine::serializer::Marks<SerializedDropDataFloat>& m) { m["Value"].JsonProperty("v"); }

class DescriptionInfoDrop final : public IDropable {
public:
    std::string Title;
    Color TitleColor = Color::white();
    std::string Description;
    Valdrenn::AssetReference SpriteAsset;
    Color SpriteColor = Color::white();
    std::int32_t SortOrderValue = 0;

    Valdrenn::AssetReference IconAssetReference() override { return SpriteAsset; }
    Color IconColor() override { return SpriteColor; }
    Color ObjectColor() override { return TitleColor; }
    std::string Name() override { return Title; }
    std::int32_t SortOrder() override { return SortOrderValue; }
    std::string GetRuntimeTooltipLeft() override;
    std::string GetRuntimeTooltipRight() override { return {}; }
};
BOOST_DESCRIBE_STRUCT(DescriptionInfoDrop, (IDropable),
                      (Title, TitleColor, Description, SpriteAsset, SpriteColor, SortOrderValue))
inline void DescribeMarks(engine::serializer::Marks<DescriptionInfoDrop>& m) {
    m["SortOrderValue"].JsonProperty("SortOrder");
}

}  // namespace Valdrenn

// Type tables built once, in DropData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::DropData, Valdrenn::DropDataInt, Valdrenn::DropDataFloat, Valdrenn::SerializedDropData,
                        Valdrenn::SerializedDropDataInt, Valdrenn::SerializedDropDataFloat, Valdrenn::DescriptionInfoDrop)
