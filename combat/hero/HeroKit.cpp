// The hero's kit: its snapshot turned into per-hero copies of the design
// data's rule objects, in a fixed order (each step sees what the earlier
// ones gave, and the lists keep that order). Missing pieces are skipped.
#include "abilities/records/AbilityIds.h"
#include "battle/BattleQueries.h"
#include "abilities/AbilitySeams.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/TalentAction.h"
#include "abilities/UnitAbility.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/records/TalentNode.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/SubsystemSeams.h"
#include "combat/hero/Hero.h"
#include "items/CraftManager.h"
#include "items/ItemData.h"
#include "items/records/ItemId.h"
#include "playerdata/PlayerSaveData.h"

#include <typeindex>
#include <utility>

namespace Valdrenn {

namespace {

// Copies `passive` for the hero and its snapshot into TalentActions; a
// passive talent is also switched on. Anything that is no talent is ignored.
void AddPassive(Hero& hero, const std::shared_ptr<CharacterData>& build, const std::shared_ptr<TalentAction>& passive)
{
    if (!passive) {
        return;
    }
    std::shared_ptr<TalentAction> copy = passive->Clone(engine::Ref<Unit>(&hero), build, std::nullopt);
    if (!copy) {
        return;
    }
    if (auto typed = std::dynamic_pointer_cast<PassiveTalentAction>(copy)) {
        typed->InternalActivate(hero);
    }
    hero.TalentActions.push_back(std::move(copy));
}

std::shared_ptr<TalentAction> AsTalent(const std::shared_ptr<IPassiveTalentAction>& passive)
{
    return std::dynamic_pointer_cast<TalentAction>(passive);
}

}  // namespace

void Hero::LoadTalentAndUtility(const std::shared_ptr<Valdrenn::CharacterData>& characterData)
{
    const std::shared_ptr<Valdrenn::CharacterData> build =
        characterData ? characterData : std::make_shared<Valdrenn::CharacterData>();
    const engine::Ref<Unit> self(this);

    // A pooled hero is initialised again at every spawn: everything the
    // previous load filled goes first (the rule objects' handlers with them).
    TalentActions.clear();
    UtilityActions.clear();
    Passives.clear();
    ItemEffects.clear();
    ItemPerks.clear();
    ClearPerkCache();
    Abilities.clear();
    HiddenAbilities.clear();
    VisualSelectedAbilities.clear();

    // 1. Active skills, each with the rune at its position.
    std::vector<std::shared_ptr<BaseAbilityTalentAction>> actives;
    for (std::size_t i = 0; i < build->OverrideSelectedActiveSkills.size(); ++i) {
        std::optional<VelkoRuneId> rune;
        if (i < build->OverrideSelectedActiveRunes.size()) rune = VelkoRuneId(build->OverrideSelectedActiveRunes[i]);
        if (auto copy = VelkoActiveAbilityId(build->OverrideSelectedActiveSkills[i]).GetDataClone(self, build, rune)) {
            actives.push_back(std::move(copy));
        }
    }
    for (const auto& copy : actives) {
        copy->GiveAbility(*this, 1);
        TalentActions.push_back(copy);
    }

    // 2-4. Selected passives, skin passives, the pet's passive.
    for (const std::int32_t id : build->OverrideSelectedPassiveSkills) {
        AddPassive(*this, build, AsTalent(VelkoPassiveAbilityId(id).GetData()));
    }
    ITalentSources& sources = Subsystem<ITalentSources>();
    for (const auto& passive : sources.SkinPassives(build->OverrideSelectedSkin, build->OverrideSelectedSkinData)) {
        AddPassive(*this, build, passive);
    }
    AddPassive(*this, build, sources.PetPassive(build->OverrideSelectedPet, build->OverrideSelectedPetData));

    // 5. Utility talents with points spent.
    std::vector<std::shared_ptr<TalentAction>> utilities;
    for (const auto& pair : build->OverrideSpentUtilities) {
        if (pair.Value <= 0) continue;
        const std::shared_ptr<const TalentNode> node = PlayerSaveData::Instance().GetUtilityNodeById(pair.Key);
        if (!node || !node->TalentAction) continue;
        if (auto copy = node->TalentAction->Clone(self, build, std::nullopt)) {
            copy->SetOverrideTalentSpent(pair.Value);
            utilities.push_back(std::move(copy));
        }
    }
    for (const auto& copy : utilities) {
        copy->SetOverrideUnit(self);
        copy->SetCharacterData(build);
    }
    for (const auto& copy : utilities) {
        if (auto passive = std::dynamic_pointer_cast<PassiveTalentAction>(copy)) passive->InternalActivate(*this);
        UtilityActions.push_back(copy);
    }

    // 6. The gun body's weapon attack (not listed in TalentActions).
    const auto body = build->OverrideEquippedItems.find(ItemTypes::Body);
    if (body != build->OverrideEquippedItems.end() && body->second) {
        if (const auto items = GameDataManager::LiveConfigGroup<GameManagerData::ItemGroup>()) {
            const auto found = items->DefaultItemAbility.find(ItemId{body->second->ItemId});
            if (found != items->DefaultItemAbility.end() && found->second) {
                if (auto copy = std::dynamic_pointer_cast<BaseAbilityTalentAction>(
                        found->second->Clone(self, build, std::nullopt))) {
                    copy->GiveAbility(*this, 1);
                }
            }
        }
    }

    // 7. The abilities of the unit kind's design data, from their stage level on.
    if (const auto& data = UnitData()) {
        const std::optional<std::int32_t> stageLevel = BattleQueries::StageLevel();
        for (const auto& entry : data->Abilities) {
            if (!entry) continue;
            if (entry->RequiredLevel && stageLevel.value_or(0) < *entry->RequiredLevel) continue;
            if (auto copy = std::dynamic_pointer_cast<BaseAbilityTalentAction>(
                    entry->Clone(self, CharacterData, entry->OverrideRune))) {
                copy->GiveAbility(*this, 1);
                copy->LateInit(*this);
            }
        }
    }

    // 8. Artifact effects of the equipped items, grouped by class.
    CachedItemEffects.clear();
    std::vector<std::pair<std::type_index, std::vector<std::shared_ptr<TalentAction>>>> groups;
    for (const auto& [slot, item] : build->OverrideEquippedItems) {
        if (!item) continue;
        std::shared_ptr<TalentAction> effect = sources.ArtifactEffect(*item, *this, CharacterData);
        if (!effect) continue;
        const std::type_index kind(typeid(*effect));
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == kind; });
        if (group == groups.end()) group = groups.insert(groups.end(), {kind, {}});
        group->second.push_back(std::move(effect));
    }
    for (const auto& [kind, effects] : groups) {
        for (const auto& effect : effects) {
            if (dynamic_cast<IPassiveTalentAction*>(effect.get()) == nullptr) continue;
            if (auto* mergeable = dynamic_cast<IMergeableTalentAction*>(effect.get())) {
                AddPassive(*this, build, mergeable->Merge(effects));
                break;
            }
            AddPassive(*this, build, effect);
        }
    }

    // 9. Blueprint effects and perks of the equipped items.
    for (const auto& [slot, item] : build->OverrideEquippedItems) {
        if (!item) continue;
        if (const auto effect = CraftManager::GetBlueprintItemEffect(item->BlueprintLinkId)) {
            effect->ActivateItemEffect(*this, item);
        }
        // The item's bound perks in slot order, copied for the unit with an
        // owning pointer to the item.
        for (const auto& perk : item->GetItemPerks()) {
            auto copy = perk->Clone(perk->Prefab, perk->ItemPerkId, perk->RollValue, item);
            if (!copy) continue;
            copy->Unit = self;
            ItemPerks.push_back(copy);
            copy->ApplyPerkAction(*this, item);
        }
    }

    // 10. The skill slots' order.
    SortAbilityList();
}

}  // namespace Valdrenn
