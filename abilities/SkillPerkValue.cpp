// The skill-boost sum of the generic ability talents.
#include "abilities/SkillPerkValue.h"

#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/TalentAction.h"
#include "app/GameManager.h"
#include "combat/units/Unit.h"
#include "dimensions/DimensionParameterKinds.h"
#include "items/ItemData.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <algorithm>

namespace Valdrenn {

namespace {
struct Sums {
    float flat = 0;
    float basePerc = 0;
    float totalPerc = 0;

    void Add(BoostType type, ModifierType modifier, float value)
    {
        const float sign = modifier == ModifierType::Increase ? 1.0f : modifier == ModifierType::Decrease ? -1.0f : 0.0f;
        switch (type) {
        case BoostType::Flat: flat += sign * value; break;
        case BoostType::PercentageBase: basePerc += sign * value; break;
        case BoostType::PercentageTotal: totalPerc += sign * value; break;
        }
    }
};

bool Matches(const std::optional<std::string>& skillType, std::string_view wanted)
{
    return !skillType || skillType->empty() || *skillType == wanted;
}

}  // namespace

std::map<ItemTypes, std::shared_ptr<ItemData>> PlayerEquippedItems()
{
    std::map<ItemTypes, std::shared_ptr<ItemData>> items;
    if (const auto table = PlayerSaveData::Instance().Inventory().CurrentData()) {
        if (const auto record = table->GetData(true); record && record->EquippedItems) {
            for (const auto& [slot, item] : *record->EquippedItems) {
                if (item) items[slot] = std::make_shared<ItemData>(*item);
            }
        }
    }
    return items;
}

float SkillPerkValue(BaseAbilityTalentAction& talent, float baseValue, SkillBoostTypes kind,
                     std::string_view skillType, bool skillTalent)
{
    std::shared_ptr<CharacterData> build = talent.CharacterData();
    // The build of the unit that owns the talent is that unit's own
    // equipment, set when the unit was made, even when it holds no item (a
    // monster's): only a build of no unit stands in for the player's.
    // Writing the player's items into a unit's build would hand it the
    // player's gun, its range and its stats.
    const Unit* owner = talent.OverrideUnit().get();
    const bool ownersBuild = build && owner != nullptr && owner->CharacterData == build;
    if (!ownersBuild && (!build || build->OverrideEquippedItems.empty()) &&
        (!skillTalent || GameManager::Instance() != nullptr)) {
        if (!build) {
            build = std::make_shared<CharacterData>();
            talent.SetCharacterData(build);
        }
        build->OverrideEquippedItems = PlayerEquippedItems();
    }

    Sums sums;
    if (!talent.InternalFromMonster() && build) {
        for (const auto& [slot, item] : build->OverrideEquippedItems) {
            if (!item) continue;
            // The item's skill-boost perks, each at its slot's roll.
            for (const auto& boost : item->GetItemPerkAs<SkillBoostItemPerkAction>()) {
                if (boost->BoostType != kind || !Matches(boost->SkillType, skillType)) continue;
                sums.Add(boost->StatValue.Type, boost->ModifierType, boost->GetValue(boost->StatValue));
            }
        }
    }
    if (const Unit* owner = talent.OverrideUnit().get()) {
        for (const auto& parameter : owner->DimensionParams) {
            const auto* boost = dynamic_cast<const SkillBoostDimensionParameter*>(parameter.get());
            if (boost == nullptr || boost->BoostType != kind || !Matches(boost->SkillType, skillType)) continue;
            sums.Add(boost->BoostValue.Type, boost->ModifierType, boost->GetValue(boost->BoostValue));
        }
    }
    const float value = baseValue + sums.flat + sums.basePerc * baseValue;
    return value + sums.totalPerc * value;
}

}  // namespace Valdrenn
