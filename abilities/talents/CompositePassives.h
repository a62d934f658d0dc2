// The two composite passives. MultiPassiveTalentAction bundles passives that
// switch on at rising talent indexes; PassiveTargetReferenceTalentAction
// stands for the passive of a skin, a pet or a stats reference. Both pass
// the stat computation's calls on to their parts. Main thread only.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "platform/serializer/Describe.h"
#include "screens/shop/ShopIds.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Valdrenn {

// The passives of one stat talent list merged: a kind met again adds its
// StartValue, ValuePerTalentPoint and MinValue to the first one's (whose
// Type and boost identifier stay).
IUnitStatsTalent::StatsBoostTable MergeStatTables(const std::vector<const IUnitStatsTalent*>& parts);
// The first part's record of `type` with the three numbers of every further
// one added; false (and an empty record) when no part has one.
bool MergeUnitStatValue(const std::vector<const IUnitStatsTalent*>& parts, StatsBoostTypes type,
                        TalentValueData& value);

class MultiPassiveTalentAction : public PassiveTalentAction, public IUnitStatsTalent {
public:
    // Part by the talent index from which it is active (key ≤ TalentIndex).
    std::map<std::int32_t, std::shared_ptr<IPassiveTalentAction>> Passives;

    std::string TalentName() const override { return PassiveAbilityName; }
    // The runtime description of an empty template: one line per part.
    std::string TalentDescription() const override;

    // Clones each active part that is a passive for the owner and this
    // composite's build and switches the clone on; later parts stay off.
    void Activate(Unit& owner) override;
    // One line per part that is a talent, in key order: grey while its key
    // is above TalentIndex, white otherwise, "Lv{key + 1}. " before every
    // part but key 0, then the part's runtime description of its own text.
    // Both arguments are ignored.
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

    // ---- stats over the active parts ----
    bool Check(const Unit* unit) const override { (void)unit; return true; }
    IUnitStatsTalent* UnitStatsTalent() override { return this; }
    void UpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    void LateUpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    void LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats) override;
    // The merged table of the active parts (rebuilt at every call; the
    // pointer stays valid until the next call).
    const StatsBoostTable* GetStatsBoostDict() const override;
    float GetStatValue(const TalentValueData& value) const override { return GetValue(value, 0); }
    bool GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const override;
    float SumUnitStatValue(StatsBoostTypes type) const override;

    // The active parts (key ≤ TalentIndex), in key order.
    std::vector<std::shared_ptr<IPassiveTalentAction>> ActiveParts() const;

protected:
    // A fresh map of part clones for the same owner, each counting 1 point;
    // a part that is no talent becomes none.
    void OnCloned(const std::optional<VelkoRuneId>& rune) override;

private:
    mutable StatsBoostTable _mergedTable;
};
BOOST_DESCRIBE_STRUCT(MultiPassiveTalentAction, (PassiveTalentAction, IUnitStatsTalent), (Passives))

enum class TargetReferenceType : std::int32_t {
    Skin = 1, Pet = 2, ActiveSkill = 4, PassiveSkill = 8, Stats = 16, Rune = 32,
};
BOOST_DESCRIBE_ENUM(TargetReferenceType, Skin, Pet, ActiveSkill, PassiveSkill, Stats, Rune)

class PassiveTargetReferenceTalentAction : public PassiveTalentAction, public IUnitStatsTalent {
public:
    TargetReferenceType TargetType = TargetReferenceType::Skin;
    VelkoSkinId SkinReference;
    VelkoPetId PetReference;
    VelkoActiveAbilityId ActiveSkillReference;
    VelkoPassiveAbilityId PassiveSkillReference;
    VelkoReferenceStatsId StatsReference;
    VelkoReferenceRuneId RuneReference;

    // The passive it stands for: the skin's passive, the pet's first
    // passive or the stats reference's passive; none for the other kinds.
    std::shared_ptr<TalentAction> ReferencedPassive() const;
    // Skin: its passive; Pet: all its passives in order; Stats: the stats
    // passive; other kinds: none.
    std::vector<std::shared_ptr<TalentAction>> GetAllPassives() const;

    // ---- identity and presentation of the referenced passive; writes do nothing ----
    std::int32_t TalentId() const override;
    void SetTalentId(std::int32_t value) override { (void)value; }
    LevelUnlock GetUnlockLevel() const override;
    void SetUnlockLevel(const LevelUnlock& value) override { (void)value; }
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override;
    std::string AbilityName() const override;
    void SetAbilityName(const std::string& value) override { (void)value; }
    std::string AbilityDescription() const override;
    void SetAbilityDescription(const std::string& value) override { (void)value; }
    AssetReference IconAssetReference() const override;
    void SetIconAssetReference(const AssetReference& value) override { (void)value; }
    // The referenced colour for skins and pets; transparent otherwise.
    Color IconColor() const override;
    void SetIconColor(const Color& value) override { (void)value; }
    std::string TalentName() const override { return AbilityName(); }
    std::string TalentDescription() const override { return AbilityDescription(); }
    AssetReference TalentIconAssetReference() const override { return IconAssetReference(); }
    Color TalentIconColor() const override { return IconColor(); }
    std::int32_t MaxPoints() const override { return 1; }
    std::int32_t TalentSpent() const override { return 1; }
    // The referenced passive does its own work.
    void Activate(Unit& owner) override { (void)owner; }
    // Skin and pet: their runtime description (rich text removed); stats:
    // the stats passive's runtime description; otherwise "".
    std::string HandleRuntimeDescription(const std::string& text, std::int32_t levelOffset) override;

    // ---- stats over GetAllPassives ----
    bool Check(const Unit* unit) const override { (void)unit; return true; }
    IUnitStatsTalent* UnitStatsTalent() override { return this; }
    void UpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    void LateUpdateUnitStats(Unit* unit, UnitStatsData& stats) override;
    void LateUpdateUnitStatsPost(Unit* unit, UnitStatsData& stats) override;
    const StatsBoostTable* GetStatsBoostDict() const override;
    float GetStatValue(const TalentValueData& value) const override { return GetValue(value, 0); }
    bool GetUnitStatValue(StatsBoostTypes type, TalentValueData& value) const override;
    float SumUnitStatValue(StatsBoostTypes type) const override;

private:
    std::vector<const IUnitStatsTalent*> StatParts(std::vector<std::shared_ptr<TalentAction>>& hold) const;
    mutable StatsBoostTable _mergedTable;
};
BOOST_DESCRIBE_STRUCT(PassiveTargetReferenceTalentAction, (PassiveTalentAction, IUnitStatsTalent),
                      (TargetType, SkinReference, PetReference, ActiveSkillReference, PassiveSkillReference,
                       StatsReference, RuneReference))

}  // namespace Valdrenn

// Type tables built once, in CompositePassives.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::MultiPassiveTalentAction, Valdrenn::PassiveTargetReferenceTalentAction)
