// The stat talent kinds: passive presentation, the energy converters and
// the item-stat checks.
#include "abilities/talents/StatTalentKinds.h"

// Gives the stat talent kinds the behaviour that their declarations leave open. Passives turn
// their own fields into a UISpellInfo through PassiveInfo, item-stat talents look records up in
// StatsBoostDict, and the energy converters share one calculation whose result goes to the field
// picked by each kind's Target. The table list covers the abstract types too
// (EnergyConverterTalentAction, IBoostStatsTalent, StatsBoostTalentAction), while the
// registrations at the end name concrete types only.
VALDRENN_RECORD_TABLES(Valdrenn::StatsUnitPassiveTalentAction, Valdrenn::GunSlingerPassiveTalentAction,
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

#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/WeaponBodyItemPrefabData.h"

namespace Valdrenn {

namespace {
// A template because StatsUnitPassiveTalentAction and StatsBoostPassiveTalentAction each declare
// these Passive fields themselves; the code relies on both using the same field names.
template <class Passive>
UISpellInfo PassiveInfo(Passive& passive)
{
    UISpellInfo info;
    info.Id = passive.PassiveAbilityId;
    info.Name = passive.PassiveAbilityName;
    // Offset 0 describes the talent at its present points, not at a previewed level.
    info.Description = passive.GetRuntimeDescription(passive.PassiveAbilityDescription, 0);
    info.IconAssetReference = passive.PassiveIconAssetReference;
    info.IconColor = passive.PassiveIconColor;
    // Locking the weak pointer yields null for a talent that no shared_ptr owns, where
    // shared_from_this would throw.
    info.LinkedTalent = passive.weak_from_this().lock();
    return info;
}
}  // namespace

UISpellInfo StatsUnitPassiveTalentAction::GetSkillInfo(bool fromMonster, std::int32_t unitLevel)
{
    (void)fromMonster, (void)unitLevel;
    return PassiveInfo(*this);
}

UISpellInfo StatsBoostPassiveTalentAction::GetSkillInfo(bool fromMonster, std::int32_t unitLevel)
{
    (void)fromMonster, (void)unitLevel;
    UISpellInfo info = PassiveInfo(*this);
    // Set after the shared part, since PassiveInfo fills in only the plain description.
    info.DescriptionLocalized = TalentDescriptionLocalization();
    return info;
}

// Has no point test of its own, unlike StatsUnitTalentAction::UpdateUnitStats, so it counts on
// Check having been asked first.
void EnergyConverterTalentAction::LateUpdateUnitStats(Unit* unit, UnitStatsData& stats)
{
    (void)unit;
    const float rate = GetValue(ConversionRate, 0);
    // The regeneration bonus is in whole percent while the rate is a fraction. With EnergyRegen
    // 10, a bonus of 20 and a rate of 0.05, this gives 10 × 1.2 = 12, and 12 × 0.05 × 100 adds 60
    // to the target.
    const float energyRegen = stats.EnergyRegen * (1.0f + stats.EnergyRegenBonusPercentage / 100.0f);
    // Adds rather than assigns, so earlier bonuses stay. The three targets are not read by the
    // formula, so the converters give the same result in whatever order they run.
    Target(stats) += energyRegen * rate * 100.0f;
}

std::string EnergyConverterTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    return ProcessDescriptions(text, levelOffset, DescriptionValues{{"{ConversionRate}", ConversionRate}});
}

// On false, `value` keeps what the caller had in it, so the result must be tested before the
// record is used.
bool StatsBoostTalentAction::GetBoostStats(StatsBoostTypes type, TalentValueData& value) const
{
    const auto found = StatsBoostDict.find(type);
    if (found == StatsBoostDict.end()) {
        return false;
    }
    value = found->second;
    return true;
}

std::string StatsBoostTalentAction::HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset)
{
    // Uses the same helper as the unit-stat talents, so placeholders, percent scaling and the
    // next-level preview follow one set of rules.
    return DescribeStatTable(*this, StatsBoostDict, text, levelOffset);
}

bool WeaponSpecialistTalent::Check(const ItemData& item) const
{
    // The cast gives null both for a missing template and for a template of another class, so one
    // null test covers the two cases.
    const auto weapon = std::dynamic_pointer_cast<WeaponBodyItemPrefabData>(item.GetPrefab());
    // One shared bit is enough. A mask of 6 accepts kinds 2 and 4 (6 & 2 = 2) but refuses kind 1
    // (6 & 1 = 0); a mask of zero accepts no weapon.
    return weapon != nullptr && (static_cast<std::int32_t>(weapon->WeaponType) & static_cast<std::int32_t>(WeaponTypes)) != 0;
}

// Registrations of the types declared in the header, made once at start-up.
#define VALDRENN_REGISTER_STAT_TALENT(T) VALDRENN_REGISTER_TYPE(T, TalentAction);
// Registers the type under both bases, so that it is known as a TalentAction and as an
// IPassiveTalentAction.
#define VALDRENN_REGISTER_STAT_PASSIVE(T) \
    VALDRENN_REGISTER_TYPE(T, TalentAction); \
    VALDRENN_REGISTER_TYPE(T, IPassiveTalentAction);
// The class name does not decide which macro applies: FiercePassiveTalentAction and others with
// "Passive" in their names are registered as TalentAction only, while WeaponSpecialistTalent is a
// passive through StatsBoostPassiveTalentAction.
VALDRENN_REGISTER_STAT_PASSIVE(StatsUnitPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(GunSlingerPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(LikeTheWindPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(NightOwlPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(ServerPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(StreetKnowledgePassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(ArmorPlatingPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(BoostPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(CreativePassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(EngineerPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(GamblerPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(StatsBoostPassiveTalentAction)
VALDRENN_REGISTER_STAT_PASSIVE(WeaponSpecialistTalent)
VALDRENN_REGISTER_STAT_TALENT(FiercePassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(SustainPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(ConstitutionPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(DeadlyProjectilePassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(FitnessPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(RenewPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(TriggerHappyPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(TrueAimPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(TurtlePassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(QuickPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(StrongPassiveTalentAction)
VALDRENN_REGISTER_STAT_TALENT(EnergyDamageConverterTalentAction)
VALDRENN_REGISTER_STAT_TALENT(EnergyMovementSpeedConverterTalentAction)
VALDRENN_REGISTER_STAT_TALENT(EnergyShieldConverterTalentAction)
VALDRENN_REGISTER_STAT_TALENT(DefaultStatsBoostTalentAction)
#undef VALDRENN_REGISTER_STAT_TALENT
#undef VALDRENN_REGISTER_STAT_PASSIVE

}  // namespace Valdrenn
