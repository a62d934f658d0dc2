// Passive talents: the interface design data lists passives by (skills,
// skins, pets, the talent tree), and the base of the passive kinds. A
// passive is cloned per owner and switched on once (InternalActivate);
// from then on it works through the owner's events or stats. Main thread
// only.
#pragma once

#include "abilities/records/AbilityData.h"
#include "abilities/TalentAction.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/serializer/Describe.h"
#include "playerdata/LevelUnlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Valdrenn {

// A passive talent as skill lists, skins and pets show it; its TalentId
// identifies it and its unlock rule and display record come through
// ITalentActionId.
class IPassiveTalentAction : public ITalentActionId {
public:
    virtual std::string AbilityName() const = 0;
    virtual void SetAbilityName(const std::string& value) = 0;
    virtual std::string AbilityDescription() const = 0;
    virtual void SetAbilityDescription(const std::string& value) = 0;
    virtual AssetReference IconAssetReference() const = 0;
    virtual void SetIconAssetReference(const AssetReference& value) = 0;
    virtual Color IconColor() const = 0;
    virtual void SetIconColor(const Color& value) = 0;
    // GetSkillInfo (ITalentActionId) is the display record of the passive
    // (no skill numbers); both arguments play no part for passives.
};
BOOST_DESCRIBE_STRUCT(IPassiveTalentAction, (ITalentActionId), ())

class PassiveTalentAction : public TalentAction, public IPassiveTalentAction {
public:
    std::int32_t Id = 0;
    std::string PassiveAbilityName;
    // Kept in the record; no rule reads it (the localized text is shown).
    std::string PassiveAbilityDescription;
    VelkoLocalizationId PassiveAbilityDescriptionLocalized;
    AssetReference PassiveIconAssetReference;
    Color PassiveIconColor = Color::white();
    // Written from the talent tree's lists.
    LevelUnlock UnlockLevel;

    // The unit the passive was switched on for (run-time).
    engine::Ref<Unit> Owner() const { return _owner; }

    // ---- presentation: the passive's own fields, not a tree node ----
    std::string TalentName() const override { return PassiveAbilityName; }
    // The localized text of PassiveAbilityDescriptionLocalized.
    std::string TalentDescription() const override;
    VelkoLocalizationId TalentDescriptionLocalization() const override { return PassiveAbilityDescriptionLocalized; }
    AssetReference TalentIconAssetReference() const override { return PassiveIconAssetReference; }
    Color TalentIconColor() const override { return PassiveIconColor; }

    std::string AbilityName() const override { return PassiveAbilityName; }
    void SetAbilityName(const std::string& value) override { PassiveAbilityName = value; }
    std::string AbilityDescription() const override { return TalentDescription(); }
    // The description is localized: nothing changes and the error is logged.
    void SetAbilityDescription(const std::string& value) override;
    AssetReference IconAssetReference() const override { return PassiveIconAssetReference; }
    void SetIconAssetReference(const AssetReference& value) override { PassiveIconAssetReference = value; }
    Color IconColor() const override { return PassiveIconColor; }
    void SetIconColor(const Color& value) override { PassiveIconColor = value; }
    std::int32_t TalentId() const override { return Id; }
    void SetTalentId(std::int32_t value) override { Id = value; }
    LevelUnlock GetUnlockLevel() const override { return UnlockLevel; }
    void SetUnlockLevel(const LevelUnlock& value) override { UnlockLevel = value; }
    // Id, name, runtime description of AbilityDescription, its text id,
    // icon, colour and this talent; the numbers stay 0.
    UISpellInfo GetSkillInfo(bool fromMonster, std::int32_t unitLevel) override;

    // Switches the passive on for `owner`: Owner is set, the passive joins
    // owner.Passives (it must be held by a shared pointer, as clones are),
    // then Activate.
    void InternalActivate(Unit& owner);
    // The kind's subscriptions or one-time changes. The base does nothing,
    // so design data may hold a plain passive that only describes itself.
    virtual void Activate(Unit& owner) { (void)owner; }

protected:
    // Keeps a listener for the passive's life: it is removed when the
    // passive goes (a unit that outlives its passive never calls into a
    // destroyed talent).
    void Keep(engine::EventSubscription subscription) { _subscriptions.push_back(std::move(subscription)); }
    // Forgets the listeners of an earlier activation, so that activating a
    // clone again does not subscribe twice.
    void ReleaseSubscriptions() { _subscriptions.clear(); }

private:
    engine::Ref<Unit> _owner;
    std::vector<engine::EventSubscription> _subscriptions;
};
BOOST_DESCRIBE_STRUCT(PassiveTalentAction, (TalentAction, IPassiveTalentAction),
                      (Id, PassiveAbilityName, PassiveAbilityDescription, PassiveAbilityDescriptionLocalized,
                       PassiveIconAssetReference, PassiveIconColor, UnlockLevel))

}  // namespace Valdrenn

// Type tables built once, in PassiveTalentAction.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::IPassiveTalentAction, Valdrenn::PassiveTalentAction)
