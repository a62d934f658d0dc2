// Artifact talents: the effect an artifact puts on an item, read at the
// item's application count (ItemData::AmountApplyArtifact). One application
// gives a record's StartValue; each further one a point more. Three bases:
// a value for the item's level, a passive effect (the kinds are in
// ArtifactEffects.h) and a stat table, with the stat table per weapon.
// Screens set SourceItem and FromRecipe on a prototype to write its text
// and clear SourceItem afterwards; the kit loading clones the effect per
// equipped item with the item and the artifact set. Main thread only.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

class IArtifactTalentAction {
public:
    virtual ~IArtifactTalentAction() = default;
    virtual const std::shared_ptr<Artifact>& LinkedArtifact() const = 0;
    virtual void SetLinkedArtifact(std::shared_ptr<Artifact> value) = 0;
    virtual const std::shared_ptr<ItemData>& SourceItem() const = 0;
    virtual void SetSourceItem(std::shared_ptr<ItemData> value) = 0;
    // Shown in a recipe rather than for an owned item.
    virtual bool FromRecipe() const = 0;
    virtual void SetFromRecipe(bool value) = 0;
    virtual BoostType GetBoostType() const = 0;
    // The talent's runtime description (TalentAction::GetRuntimeDescription).
    virtual std::string GetRuntimeDescription(const std::string& text, std::int32_t levelOffset) = 0;
};
BOOST_DESCRIBE_STRUCT(IArtifactTalentAction, (), ())

// A talent whose copies of one class the kit loading merges into one.
class IMergeableTalentAction {
public:
    virtual ~IMergeableTalentAction() = default;
    virtual std::shared_ptr<TalentAction> Merge(const std::vector<std::shared_ptr<TalentAction>>& talents) = 0;
};
BOOST_DESCRIBE_STRUCT(IMergeableTalentAction, (), ())

// What the three artifact bases share: the links, the count and the
// artifact's presentation. Run-time state, not design data.
class ArtifactLink {
public:
    std::shared_ptr<Artifact> linkedArtifact;
    std::shared_ptr<ItemData> sourceItem;
    bool fromRecipe = false;

    // The source item's count; 0 without one.
    std::int32_t AmountApplyArtifact() const;
    std::string Name() const;
    std::string Description() const;
    VelkoLocalizationId DescriptionLocalization() const;
    AssetReference Icon() const;
    Color IconColor() const;
    // A record's value at count n: its value at max(0, n - 1) points, no boosts.
    static float ValueAt(const TalentValueData& record, std::int32_t count);
    // The description range: the value at count 1 and at count maxPoints + 1.
    static std::pair<float, float> Range(const TalentValueData& record, std::int32_t maxPoints);
};

// The members every artifact base declares the same way.
#define VALDRENN_ARTIFACT_MEMBERS                                                                            \
    const std::shared_ptr<Artifact>& LinkedArtifact() const override { return _link.linkedArtifact; }      \
    void SetLinkedArtifact(std::shared_ptr<Artifact> value) override { _link.linkedArtifact = std::move(value); } \
    const std::shared_ptr<ItemData>& SourceItem() const override { return _link.sourceItem; }             \
    void SetSourceItem(std::shared_ptr<ItemData> value) override { _link.sourceItem = std::move(value); }  \
    bool FromRecipe() const override { return _link.fromRecipe; }                                          \
    void SetFromRecipe(bool value) override { _link.fromRecipe = value; }                                  \
    std::string GetRuntimeDescription(const std::string& text, std::int32_t levelOffset = 0) override      \
    {                                                                                                      \
        return TalentAction::GetRuntimeDescription(text, levelOffset);                                     \
    }                                                                                                      \
    std::int32_t AmountApplyArtifact() const { return _link.AmountApplyArtifact(); }                       \
    std::int32_t TalentSpent() const override { return AmountApplyArtifact(); }                            \
    std::int32_t MaxPoints() const override { return MaxPointToApplyArtifact; }                            \
    std::string TalentName() const override { return _link.Name(); }                                       \
    std::string TalentDescription() const override { return _link.Description(); }                        \
    VelkoLocalizationId TalentDescriptionLocalization() const override { return _link.DescriptionLocalization(); } \
    AssetReference TalentIconAssetReference() const override { return _link.Icon(); }                      \
    Color TalentIconColor() const override { return _link.IconColor(); }

// The artifact's item-level bonus (ItemData::ArtifactItemLevel).
class ArtifactLevelTalentAction : public TalentAction, public IArtifactTalentAction {
public:
    TalentValueData Value;
    std::int32_t MaxPointToApplyArtifact = 0;

    VALDRENN_ARTIFACT_MEMBERS
    BoostType GetBoostType() const override { return Value.Type; }
    float GetValueLerp(std::int32_t count) const { return ArtifactLink::ValueAt(Value, count); }
    // Every placeholder: the range without a source item, else the value
    // at the item's count + levelOffset.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    void OnClonedFrom(const TalentAction& prototype) override;

private:
    ArtifactLink _link;
};
BOOST_DESCRIBE_STRUCT(ArtifactLevelTalentAction, (TalentAction, IArtifactTalentAction),
                      (Value, MaxPointToApplyArtifact))

// The base of the artifact effects: a passive whose strength is
// GetArtifactValue(AmountApplyArtifact).
class ArtifactPassiveTalentAction : public PassiveTalentAction,
                                    public IArtifactTalentAction,
                                    public IMergeableTalentAction {
public:
    TalentValueData Value;
    std::int32_t MaxPointToApplyArtifact = 0;

    VALDRENN_ARTIFACT_MEMBERS
    BoostType GetBoostType() const override { return Value.Type; }
    float GetArtifactValue(std::int32_t count) const { return ArtifactLink::ValueAt(Value, count); }
    // The strength at the source item's count.
    float ArtifactValue() const { return GetArtifactValue(AmountApplyArtifact()); }
    // "{Value}": the range without a source item, else the value at the
    // item's count + levelOffset. Kinds fill their own placeholders first.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
    // One talent for the equipped items that carry this class: a clone of
    // this one (same owner, build and artifact, this talent's item) whose
    // Value starts at the sum of the members' values at their own counts,
    // with their minimums summed and no growth per point.
    std::shared_ptr<TalentAction> Merge(const std::vector<std::shared_ptr<TalentAction>>& talents) override;

protected:
    // The clone keeps the prototype's artifact and item.
    void OnClonedFrom(const TalentAction& prototype) override;

private:
    ArtifactLink _link;
};
BOOST_DESCRIBE_STRUCT(ArtifactPassiveTalentAction,
                      (PassiveTalentAction, IArtifactTalentAction, IMergeableTalentAction),
                      (Value, MaxPointToApplyArtifact))

// A stat table applied at the item's count.
class ArtifactUnitStatsTalentAction : public StatsUnitTalentAction, public IArtifactTalentAction {
public:
    std::int32_t MaxPointToApplyArtifact = 0;

    VALDRENN_ARTIFACT_MEMBERS
    // The first table entry's kind; Flat for an empty table.
    BoostType GetBoostType() const override;
    // The kind's value at a count; 0 when the table lacks it.
    float GetValueLerp(StatsBoostTypes kind, std::int32_t count) const;
    // Nothing below one application; else each entry at the item's count.
    void UpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    bool GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const override;
    float SumUnitStatValue(StatsBoostTypes type) const override;
    // "{Value}" from the first entry, then "{Kind}" for every entry.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    void OnClonedFrom(const TalentAction& prototype) override;
    std::shared_ptr<TalentAction> CopyForClone() const override;
    // The artifact description of `table` (shared with the weapon kind).
    std::string DescribeTable(std::string text, std::int32_t levelOffset, const StatsBoostTable& table) const;

private:
    ArtifactLink _link;
};
BOOST_DESCRIBE_STRUCT(ArtifactUnitStatsTalentAction, (StatsUnitTalentAction, IArtifactTalentAction),
                      (MaxPointToApplyArtifact))

// A stat table per weapon template: the table of the first equipped item
// (slot order) whose template id has one; the inherited table otherwise.
class ArtifactIncreaseStatWeaponTypeTalentAction : public ArtifactUnitStatsTalentAction {
public:
    std::map<std::int32_t, StatsBoostTable> StatsBoostDictItemId;

    const StatsBoostTable* GetStatsBoostDict() const override;
    // The owner's build's equipped items, or the player's own without an owner.
    std::map<ItemTypes, std::shared_ptr<ItemData>> GetEquippedItems() const;
    // Sections of the template opened by "<Word:ItemId>" tags: without a
    // source item every section of a worn (or, from a recipe, any) weapon
    // with its range; with one the prefix and the worn weapon's section
    // with the item's value. Then the inherited stat description.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override;
};
BOOST_DESCRIBE_STRUCT(ArtifactIncreaseStatWeaponTypeTalentAction, (ArtifactUnitStatsTalentAction),
                      (StatsBoostDictItemId))

}  // namespace Valdrenn

// Type tables built once, in ArtifactTalents.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IArtifactTalentAction, Valdrenn::IMergeableTalentAction,
                        Valdrenn::ArtifactLevelTalentAction, Valdrenn::ArtifactPassiveTalentAction,
                        Valdrenn::ArtifactUnitStatsTalentAction,
                        Valdrenn::ArtifactIncreaseStatWeaponTypeTalentAction)
