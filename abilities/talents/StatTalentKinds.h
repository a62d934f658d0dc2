// The stat talent kinds: stat-table passives of the skill lists, the named
// utility stat tables of the talent-point tree, the energy converters, and
// the item-stat talents (stat-boost talents) with the weapon specialist.
// The named kinds hold design data only; most differ only in Check.
// Main thread only.
#pragma once

#include "abilities/PassiveTalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "items/records/ItemEnums.h"
#include "platform/serializer/Describe.h"
#include "items/Fwd.h"

#include <map>
#include <memory>
#include <string>

namespace Valdrenn {

// A plain copy for Clone, answered only for the exact kind (design data only).
#define VALDRENN_STAT_TALENT_COPY(T)                                    \
protected:                                                              \
    std::shared_ptr<TalentAction> CopyForClone() const override         \
    {                                                                   \
        return typeid(*this) == typeid(T) ? std::make_shared<T>(*this) : nullptr; \
    }                                                                   \
                                                                        \
public:

// A stat table listed among the passive skills. Its presentation is its own
// plain-text fields; it always takes part (its table still needs a point).
class StatsUnitPassiveTalentAction : public StatsUnitTalentAction, public IPassiveTalentAction {
    VALDRENN_STAT_TALENT_COPY(StatsUnitPassiveTalentAction)
    std::int32_t PassiveAbilityId = 0;
    std::string PassiveAbilityName;
    std::string PassiveAbilityDescription;
    AssetReference PassiveIconAssetReference;
    Color PassiveIconColor = Color::white();
    // Written from the talent tree's lists.
    LevelUnlock UnlockLevel;

    bool Check(const Unit* unit) const override { (void)unit; return true; }

    std::string TalentName() const override { return PassiveAbilityName; }
    std::string TalentDescription() const override { return PassiveAbilityDescription; }
    AssetReference TalentIconAssetReference() const override { return PassiveIconAssetReference; }
    Color TalentIconColor() const override { return PassiveIconColor; }
    std::string AbilityName() const override { return PassiveAbilityName; }
    void SetAbilityName(const std::string& value) override { PassiveAbilityName = value; }
    std::string AbilityDescription() const override { return PassiveAbilityDescription; }
    void SetAbilityDescription(const std::string& value) override { PassiveAbilityDescription = value; }
    AssetReference IconAssetReference() const override { return PassiveIconAssetReference; }
    void SetIconAssetReference(const AssetReference& value) override { PassiveIconAssetReference = value; }
    Color IconColor() const override { return PassiveIconColor; }
    void SetIconColor(const Color& value) override { PassiveIconColor = value; }
    std::int32_t TalentId() const override { return PassiveAbilityId; }
    void SetTalentId(std::int32_t value) override { PassiveAbilityId = value; }
    LevelUnlock GetUnlockLevel() const override { return UnlockLevel; }
    void SetUnlockLevel(const LevelUnlock& value) override { UnlockLevel = value; }
    // Id, name, runtime description, icon, colour and this talent; no
    // description text id.
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override;
};
BOOST_DESCRIBE_STRUCT(StatsUnitPassiveTalentAction, (StatsUnitTalentAction, IPassiveTalentAction),
                      (PassiveAbilityId, PassiveAbilityName, PassiveAbilityDescription, PassiveIconAssetReference,
                       PassiveIconColor, UnlockLevel))

#define VALDRENN_STAT_PASSIVE(T)                                   \
    class T : public StatsUnitPassiveTalentAction {                \
        VALDRENN_STAT_TALENT_COPY(T)                               \
    };                                                             \
    BOOST_DESCRIBE_STRUCT(T, (StatsUnitPassiveTalentAction), ())
VALDRENN_STAT_PASSIVE(GunSlingerPassiveTalentAction)
VALDRENN_STAT_PASSIVE(LikeTheWindPassiveTalentAction)
VALDRENN_STAT_PASSIVE(NightOwlPassiveTalentAction)
VALDRENN_STAT_PASSIVE(ServerPassiveTalentAction)
VALDRENN_STAT_PASSIVE(StreetKnowledgePassiveTalentAction)
VALDRENN_STAT_PASSIVE(ArmorPlatingPassiveTalentAction)
VALDRENN_STAT_PASSIVE(BoostPassiveTalentAction)
VALDRENN_STAT_PASSIVE(CreativePassiveTalentAction)
VALDRENN_STAT_PASSIVE(EngineerPassiveTalentAction)
VALDRENN_STAT_PASSIVE(GamblerPassiveTalentAction)
#undef VALDRENN_STAT_PASSIVE

// Stat tables that take part with no points spent (their table still
// applies only from one point on).
#define VALDRENN_ALWAYS_STAT_TABLE(T, Base)                                  \
    class T : public Base {                                                  \
        VALDRENN_STAT_TALENT_COPY(T)                                         \
        bool Check(const Unit* unit) const override { (void)unit; return true; } \
    };                                                                       \
    BOOST_DESCRIBE_STRUCT(T, (Base), ())
VALDRENN_ALWAYS_STAT_TABLE(FiercePassiveTalentAction, DefaultUnitStatsTalentAction)
VALDRENN_ALWAYS_STAT_TABLE(SustainPassiveTalentAction, DefaultUnitStatsTalentAction)
VALDRENN_ALWAYS_STAT_TABLE(ConstitutionPassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(DeadlyProjectilePassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(FitnessPassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(RenewPassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(TriggerHappyPassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(TrueAimPassiveTalentAction, StatsBoostUtilityAction)
VALDRENN_ALWAYS_STAT_TABLE(TurtlePassiveTalentAction, StatsBoostUtilityAction)
#undef VALDRENN_ALWAYS_STAT_TABLE

// Utility stat tables that take part only with points on their node (the
// inherited Check).
#define VALDRENN_UTILITY_STAT_TABLE(T)                 \
    class T : public StatsBoostUtilityAction {         \
        VALDRENN_STAT_TALENT_COPY(T)                   \
    };                                                 \
    BOOST_DESCRIBE_STRUCT(T, (StatsBoostUtilityAction), ())
VALDRENN_UTILITY_STAT_TABLE(QuickPassiveTalentAction)
VALDRENN_UTILITY_STAT_TABLE(StrongPassiveTalentAction)
#undef VALDRENN_UTILITY_STAT_TABLE

// Turns energy regeneration into another bonus in the late stage: with
// r = ConversionRate and e = EnergyRegen × (1 + EnergyRegenBonusPercentage
// / 100), adds e × r × 100 to the kind's bonus percentage. Takes part with
// a point spent on its node.
class EnergyConverterTalentAction : public StatsBoostUtilityAction {
public:
    TalentValueData ConversionRate;

    void LateUpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    // "{ConversionRate}" in record form.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

protected:
    // The bonus percentage the converter adds to.
    virtual float& Target(UnitStatsData& stats) const = 0;
};
BOOST_DESCRIBE_STRUCT(EnergyConverterTalentAction, (StatsBoostUtilityAction), (ConversionRate))

#define VALDRENN_ENERGY_CONVERTER(T, Field)                                              \
    class T : public EnergyConverterTalentAction {                                       \
        VALDRENN_STAT_TALENT_COPY(T)                                                     \
    protected:                                                                           \
        float& Target(UnitStatsData& stats) const override { return stats.Field; }       \
    };                                                                                   \
    BOOST_DESCRIBE_STRUCT(T, (EnergyConverterTalentAction), ())
VALDRENN_ENERGY_CONVERTER(EnergyDamageConverterTalentAction, DamageBonusPercentage)
VALDRENN_ENERGY_CONVERTER(EnergyMovementSpeedConverterTalentAction, MovementSpeedBonusPercentage)
VALDRENN_ENERGY_CONVERTER(EnergyShieldConverterTalentAction, MaxShieldBonusPercentage)
#undef VALDRENN_ENERGY_CONVERTER

// ---------------------------------------------------------------- item stats

// A talent that raises values of the items it accepts (an item's level, for one).
class IBoostStatsTalent {
public:
    virtual ~IBoostStatsTalent() = default;
    // Whether the talent applies to the item.
    virtual bool Check(const ItemData& item) const = 0;
    // The talent's record of a kind into `value`; false when it has none.
    virtual bool GetBoostStats(StatsBoostTypes type, TalentValueData& value) const = 0;
};
BOOST_DESCRIBE_STRUCT(IBoostStatsTalent, (), ())

class StatsBoostTalentAction : public TalentAction, public IBoostStatsTalent {
public:
    IUnitStatsTalent::StatsBoostTable StatsBoostDict;

    bool GetBoostStats(StatsBoostTypes type, TalentValueData& value) const override;
    // The stat description of the table (as for unit-stat talents).
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;
};
BOOST_DESCRIBE_STRUCT(StatsBoostTalentAction, (TalentAction, IBoostStatsTalent), (StatsBoostDict))

// Applies to every item.
class DefaultStatsBoostTalentAction : public StatsBoostTalentAction {
    VALDRENN_STAT_TALENT_COPY(DefaultStatsBoostTalentAction)
    bool Check(const ItemData& item) const override { (void)item; return true; }
};
BOOST_DESCRIBE_STRUCT(DefaultStatsBoostTalentAction, (StatsBoostTalentAction), ())

// An item-stat table listed among the passive skills.
class StatsBoostPassiveTalentAction : public StatsBoostTalentAction, public IPassiveTalentAction {
    VALDRENN_STAT_TALENT_COPY(StatsBoostPassiveTalentAction)
    std::int32_t PassiveAbilityId = 0;
    std::string PassiveAbilityName;
    std::string PassiveAbilityDescription;
    AssetReference PassiveIconAssetReference;
    Color PassiveIconColor = Color::white();
    LevelUnlock UnlockLevel;

    bool Check(const ItemData& item) const override { (void)item; return true; }

    std::string TalentName() const override { return PassiveAbilityName; }
    std::string TalentDescription() const override { return PassiveAbilityDescription; }
    AssetReference TalentIconAssetReference() const override { return PassiveIconAssetReference; }
    Color TalentIconColor() const override { return PassiveIconColor; }
    std::string AbilityName() const override { return PassiveAbilityName; }
    void SetAbilityName(const std::string& value) override { PassiveAbilityName = value; }
    std::string AbilityDescription() const override { return PassiveAbilityDescription; }
    void SetAbilityDescription(const std::string& value) override { PassiveAbilityDescription = value; }
    AssetReference IconAssetReference() const override { return PassiveIconAssetReference; }
    void SetIconAssetReference(const AssetReference& value) override { PassiveIconAssetReference = value; }
    Color IconColor() const override { return PassiveIconColor; }
    void SetIconColor(const Color& value) override { PassiveIconColor = value; }
    std::int32_t TalentId() const override { return PassiveAbilityId; }
    void SetTalentId(std::int32_t value) override { PassiveAbilityId = value; }
    LevelUnlock GetUnlockLevel() const override { return UnlockLevel; }
    void SetUnlockLevel(const LevelUnlock& value) override { UnlockLevel = value; }
    // As the unit-stat passive's, with the tree node's description text id.
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override;
};
BOOST_DESCRIBE_STRUCT(StatsBoostPassiveTalentAction, (StatsBoostTalentAction, IPassiveTalentAction),
                      (PassiveAbilityId, PassiveAbilityName, PassiveAbilityDescription, PassiveIconAssetReference,
                       PassiveIconColor, UnlockLevel))

// Raises the items whose template is a weapon body of one of its kinds.
class WeaponSpecialistTalent : public StatsBoostPassiveTalentAction {
    VALDRENN_STAT_TALENT_COPY(WeaponSpecialistTalent)
    // Flags of the accepted weapon kinds.
    Valdrenn::WeaponTypes WeaponTypes = Valdrenn::WeaponTypes::None;

    // False for an item without a template or whose template is no weapon body.
    bool Check(const ItemData& item) const override;
};
BOOST_DESCRIBE_STRUCT(WeaponSpecialistTalent, (StatsBoostPassiveTalentAction), (WeaponTypes))

}  // namespace Valdrenn

// Type tables built once, in StatTalentKinds.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::StatsUnitPassiveTalentAction, Valdrenn::GunSlingerPassiveTalentAction,
                        Valdrenn::LikeTheWindPassiveTalentAction, Valdrenn::NightOwlPassiveTalentAction,
                        Valdrenn::ServerPassiveTalentAction, Valdrenn::StreetKnowledgePassiveTalentAction,
                        Valdrenn::ArmorPlatingPassiveTalentAction, Valdrenn::BoostPassiveTalentAction,
                        Valdrenn::CreativePassiveTalentAction, Valdrenn::EngineerPassiveTalentAction,
                        Valdrenn::GamblerPassiveTalentAction, Valdrenn::FiercePassiveTalentAction,
                        Valdrenn::SustainPassiveTalentAction, Valdrenn::ConstitutionPassiveTalentAction,
                        Valdrenn::DeadlyProjectilePassiveTalentAction, Valdrenn::FitnessPassiveTalentAction,
                        Valdrenn::RenewPassiveTalentAction, Valdrenn::TriggerHappyPassiveTalentAction,
                        Valdrenn::TrueAimPassiveTalentAction, Valdrenn::TurtlePassiveTalentAction,
                        Valdrenn::QuickPassiveTalentAction, Valdrenn::StrongPassiveTalentAction,
                        Valdrenn::EnergyConverterTalentAction, Valdrenn::EnergyDamageConverterTalentAction,
                        Valdrenn::EnergyMovementSpeedConverterTalentAction,
                        Valdrenn::EnergyShieldConverterTalentAction, Valdrenn::IBoostStatsTalent,
                        Valdrenn::StatsBoostTalentAction, Valdrenn::DefaultStatsBoostTalentAction,
                        Valdrenn::StatsBoostPassiveTalentAction, Valdrenn::WeaponSpecialistTalent)
