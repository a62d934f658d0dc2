// Item perks as the stat computation and the talents read them: the number
// record, the base with its stat stages and its value at the perk's roll,
// and the kinds other code looks up (stat boosts, talent boosts, the
// half-clip perk). The kit loader binds a unit's copies to their item; the
// kinds' event hooks and texts join with the item-perk code. Main thread
// only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/ItemEffectAction.h"
#include "combat/Fwd.h"
#include "combat/records/UnitStatsData.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "abilities/Fwd.h"
#include "items/Fwd.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Valdrenn {

// Same layout and meaning as ItemEffectValueData.
struct ItemPerkValueData {
    float MinValue = 0;
    float MaxValue = 0;
    Valdrenn::ValueType ValueType = Valdrenn::ValueType::Fixed;
    BoostType Type = BoostType::Flat;

    friend bool operator==(const ItemPerkValueData&, const ItemPerkValueData&) = default;
    // MinValue for Fixed; else MinValue + (MaxValue - MinValue) × clamp(roll, 0, 1).
    float At(float roll) const;
};
BOOST_DESCRIBE_STRUCT(ItemPerkValueData, (), (MinValue, MaxValue, ValueType, Type))

enum class ModifierType : std::int32_t { Increase = 0, Decrease = 1 };
BOOST_DESCRIBE_ENUM(ModifierType, Increase, Decrease)

class ItemPerkAction {
public:
    using DescriptionValues = std::vector<std::pair<std::string, ItemPerkValueData>>;

    virtual ~ItemPerkAction() = default;

    // ---- design data ----
    std::int32_t RoundBy = 1;
    std::string CustomStringAffix;

    // ---- per object ----
    std::int32_t ItemPerkId = 0;
    // The item that carries the perk.
    std::shared_ptr<Valdrenn::ItemData> ItemData;
    // The perk's roll on that item; clamped to [0, 1] where used.
    float RollValue = 0;
    // The perk definition; resolved on demand by GetPrefab.
    std::shared_ptr<ItemPerk> Prefab;
    // The unit the perk is active on (set by the kit loader).
    engine::Ref<Valdrenn::Unit> Unit;

    // A copy of this object's kind and design members with the given
    // definition, id, roll and item; registered nowhere. Null when the kind
    // cannot be copied (logged).
    std::shared_ptr<ItemPerkAction> Clone(std::shared_ptr<ItemPerk> definition, std::int32_t perkId, float rollValue,
                                          std::shared_ptr<Valdrenn::ItemData> item) const;
    // The number at RollValue, or at the override roll.
    float GetValue(const ItemPerkValueData& value, std::optional<float> overrideRollFactor = std::nullopt) const
    {
        return value.At(overrideRollFactor.value_or(RollValue));
    }
    // Prefab, else the item group's definition with ItemPerkId (kept); none without one.
    std::shared_ptr<ItemPerk> GetPrefab();
    // The registered type name of this object's kind; "" when not registered.
    std::string PerkTypeName() const;

    // ---- texts ----
    // The tooltip line: the item group's localized template of the kind
    // (its id in `localizationId`) or UnknownItemPerkDescription, the factor
    // placeholders, then the kind's own.
    std::string GetRuntimeDescription(VelkoLocalizationId& localizationId);
    // Fills the kind's placeholders (as a rule through ProcessDescriptions).
    virtual std::string HandleRuntimeDescription(const std::string& description) { return description; }
    // Null `values`: the text unchanged. Otherwise the factor placeholders
    // (RoundBy decimals) and each (placeholder, number) prepared by
    // ProcessAttribute: Fixed shows MinValue, MinMax the value at the roll the
    // item stores for ItemPerkId (RollValue when it stores none) or, without
    // an item, the range minimum-maximum; non-flat numbers × 100.
    std::string ProcessDescriptions(const std::string& description, const DescriptionValues* values) const;
    std::string ProcessDescriptions(const std::string& description, const DescriptionValues& values) const
    {
        return ProcessDescriptions(description, &values);
    }
    // The exact placeholder given its number format: non-flat "{Name:F<RoundBy>}%",
    // flat whole values the placeholder + affix, other flat "{Name:F<RoundBy>}" + affix.
    std::string ProcessAttribute(std::string text, std::string_view placeholder, const ItemPerkValueData& value) const;
    static std::string ReplaceCaseInsensitive(const std::string& input, std::string_view search, float value);

    // ---- hooks ----
    // The three stat stages of the stat computation; nothing in the base.
    virtual void ApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats) { (void)unit, (void)stats; }
    virtual void LateApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats) { (void)unit, (void)stats; }
    virtual void LateApplyStatsPost(Valdrenn::Unit* unit, UnitStatsData& stats) { (void)unit, (void)stats; }
    // Attaches the perk to `unit` (once, by the kit loader, after Unit was set).
    virtual void ApplyPerkAction(Valdrenn::Unit& unit, std::shared_ptr<Valdrenn::ItemData> itemData)
    {
        (void)unit, (void)itemData;
    }
    // Run once by the unit's LateInit.
    virtual void LateInit(Valdrenn::Unit& unit) { (void)unit; }

protected:
    // Handlers attached by ApplyPerkAction; they live as long as this object.
    LifeHandlers _handlers;
};
BOOST_DESCRIBE_STRUCT(ItemPerkAction, (), (RoundBy, CustomStringAffix))

// Stat boosts by kind. Flat and base-percentage boosts apply in the first
// stage; PercentageTotal boosts are summed by the stat computation and
// folded in once (UpdateTotalStats).
class StatsBoostItemPerkAction : public ItemPerkAction {
public:
    std::map<StatsBoostTypes, ItemPerkValueData> StatsBoostDict;

    void ApplyStats(Valdrenn::Unit* unit, UnitStatsData& stats) override;
    // One line per entry ("{StatType}" its spaced name, "{StatValue}" its
    // value, every entry's "{Kind}" placeholder filled), joined by line feeds.
    std::string HandleRuntimeDescription(const std::string& description) override;
    // Adds value × 100 to the bonus percentage of `type` (Damage, SkillDamage,
    // MovementSpeed, FireRate, Health, EnergyRegen, HealthRegen, the
    // criticals, Shield, Armor and the four resistances); other kinds nothing.
    static void UpdateTotalStats(UnitStatsData& stats, StatsBoostTypes type, float value);
};
BOOST_DESCRIBE_STRUCT(StatsBoostItemPerkAction, (ItemPerkAction), (StatsBoostDict))

// Raises (or lowers) a named value of one talent class.
class TalentBoostItemPerkAction : public ItemPerkAction {
public:
    Valdrenn::ModifierType ModifierType = Valdrenn::ModifierType::Increase;
    // The registered name of the talent class boosted.
    std::string TalentType;
    // The name of the talent value boosted.
    std::string BoostType;
    ItemPerkValueData StatValue;
    std::string CustomModifierType;
    std::string CustomTalentName;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(TalentBoostItemPerkAction, (ItemPerkAction),
                      (ModifierType, TalentType, BoostType, StatValue, CustomModifierType, CustomTalentName))

// Raises (or lowers) a standard value of one skill class, or of every skill.
class SkillBoostItemPerkAction : public ItemPerkAction {
public:
    Valdrenn::ModifierType ModifierType = Valdrenn::ModifierType::Increase;
    // The ability class boosted (its TypeName); none: every skill.
    std::optional<std::string> SkillType;
    SkillBoostTypes BoostType = SkillBoostTypes::Damage;
    ItemPerkValueData StatValue;
    std::string CustomModifierType;
    std::string CustomSkillBoostType;
    std::string CustomSkillName;
    std::string HandleRuntimeDescription(const std::string& description) override;
};
BOOST_DESCRIBE_STRUCT(SkillBoostItemPerkAction, (ItemPerkAction),
                      (ModifierType, SkillType, BoostType, StatValue, CustomModifierType, CustomSkillBoostType,
                       CustomSkillName))

// Halves the clip for more damage (the damage side joins with the weapon code).
class HalfClipMoreDamageItemPerkAction : public ItemPerkAction {
public:
    ItemPerkValueData DamageIncrease;
    std::string HandleRuntimeDescription(const std::string& description) override
    {
        return ProcessDescriptions(description, {{"{DamageIncrease}", DamageIncrease}});
    }
};
BOOST_DESCRIBE_STRUCT(HalfClipMoreDamageItemPerkAction, (ItemPerkAction), (DamageIncrease))

}  // namespace Valdrenn

// Type tables built once, in ItemPerkAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ItemPerkValueData, Valdrenn::ItemPerkAction, Valdrenn::StatsBoostItemPerkAction,
                        Valdrenn::TalentBoostItemPerkAction, Valdrenn::SkillBoostItemPerkAction,
                        Valdrenn::HalfClipMoreDamageItemPerkAction)
