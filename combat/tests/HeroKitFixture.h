// The kit-loading test set-up: skills, passives and talent sources of a
// test build, and a hero loaded from it.
#pragma once

#include "abilities/AbilitySeams.h"
#include "abilities/ItemEffectAction.h"
#include "abilities/ItemPerk.h"
#include "abilities/ItemPerkAction.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/AbilityTalentAction.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/talents/TalentNode.h"
#include "abilities/talents/UtilityTalents.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "app/GameDataRecords.h"
#include "combat/tests/HeroFixture.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "playerdata/PlayerRulesHooks.h"
#include "playerdata/PlayerSaveData.h"
#include <algorithm>

namespace Valdrenn::testing::hero_kit {

class KitSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "KitSkill";
};
class KitSkillTalent : public AbilityTalentAction<KitSkill> {
protected:
    std::shared_ptr<TalentAction> CopyForClone() const override
    {
        return typeid(*this) == typeid(KitSkillTalent) ? std::make_shared<KitSkillTalent>(*this) : nullptr;
    }
};
class OtherSkill : public UnitAbility {
public:
    static constexpr const char* TypeName = "OtherSkill";
};
class OtherSkillTalent : public AbilityTalentAction<OtherSkill> {
protected:
    std::shared_ptr<TalentAction> CopyForClone() const override { return std::make_shared<OtherSkillTalent>(*this); }
};

// A passive that counts its activations.
class KitPassive : public PassiveTalentAction {
public:
    std::shared_ptr<int> activations = std::make_shared<int>(0);
    std::string tag;
    void Activate(Unit&) override { ++*activations; }

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override
    {
        if (typeid(*this) != typeid(KitPassive)) return nullptr;
        auto copy = std::make_shared<KitPassive>();
        copy->Id = Id;
        copy->activations = activations;
        copy->tag = tag;
        return copy;
    }
};
// A talent that is no passive.
class KitPlainTalent : public TalentAction {
protected:
    std::shared_ptr<TalentAction> CopyForClone() const override { return std::make_shared<KitPlainTalent>(*this); }
};
// An artifact effect whose copies of one class merge into one.
class KitMergeable : public PassiveTalentAction, public IMergeableTalentAction {
public:
    int members = 1;
    std::shared_ptr<TalentAction> Merge(const std::vector<std::shared_ptr<TalentAction>>& talents) override
    {
        auto merged = std::make_shared<KitMergeable>();
        merged->members = static_cast<int>(talents.size());
        return merged;
    }

protected:
    std::shared_ptr<TalentAction> CopyForClone() const override
    {
        auto copy = std::make_shared<KitMergeable>();
        copy->members = members;
        return copy;
    }
};

class KitSources : public ITalentSources {
public:
    std::vector<std::shared_ptr<TalentAction>> skin;
    std::shared_ptr<TalentAction> pet;
    std::map<const ItemData*, std::shared_ptr<TalentAction>> artifacts;
    std::vector<std::shared_ptr<TalentAction>> SkinPassives(std::optional<std::int32_t>, const std::shared_ptr<UserSkinData>&) override
    {
        return skin;
    }
    std::shared_ptr<TalentAction> PetPassive(std::optional<std::int32_t>, const std::shared_ptr<UserPetData>&) override
    {
        return pet;
    }
    std::shared_ptr<TalentAction> ArtifactEffect(ItemData& item, Unit& unit, const std::shared_ptr<CharacterData>& build) override
    {
        const auto found = artifacts.find(&item);
        return found != artifacts.end() ? found->second->Clone(engine::Ref<Unit>(&unit), build, std::nullopt) : nullptr;
    }
};

// The stage level the design abilities are gated on.
class StageLevelBattle : public BehaviourBattle {
public:
    std::optional<std::int32_t> level;
    std::optional<std::int32_t> StageLevel() override { return level; }
};

inline std::shared_ptr<KitPassive> Passive(std::int32_t id, std::string tag = {})
{
    auto passive = std::make_shared<KitPassive>();
    passive->Id = id;
    passive->tag = std::move(tag);
    return passive;
}

class HeroKitTest : public HeroTest {
protected:
    HeroKitTest()
    {
        tree = std::make_shared<TalentTreeData>();
        for (std::int32_t id : {11, 12}) {
            auto skill = std::make_shared<KitSkillTalent>();
            if (id == 12) {
                auto other = std::make_shared<OtherSkillTalent>();
                other->AbilityId = id;
                tree->ActiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<BaseAbilityTalentAction>>{other});
                continue;
            }
            skill->AbilityId = id;
            tree->ActiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<BaseAbilityTalentAction>>{skill});
        }
        tree->PassiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<IPassiveTalentAction>>{Passive(21, "selected")});
        dataManager->InternalUpdate(tree);

        pistol = std::make_shared<DefaultAttackPistolTalentAction>();
        hero = MakeHero({0, 0, 0});
        EquipBody(*hero, WeaponTypes::Pistol);
        configuration->Item->DefaultItemAbility[ItemId{601}] = pistol;

        PlayerRulesHooks hooks;
        hooks.UtilityNode = [this](const std::string& id) -> std::shared_ptr<const TalentNode> {
            const auto found = nodes.find(id);
            return found != nodes.end() ? found->second : nullptr;
        };
        hooksInstalled.emplace(std::move(hooks));
    }

    // A blueprint of the crafting record carrying `effect`.
    void AddBlueprint(std::int32_t id, std::shared_ptr<ItemEffectAction> effect)
    {
        auto craft = std::make_shared<CraftManagerData>();
        auto blueprint = std::make_shared<Blueprint>();
        blueprint->InternalBlueprintId = id;
        blueprint->ItemEffectAction = std::move(effect);
        craft->DefaultBlueprints = {blueprint};
        dataManager->InternalUpdate(craft);
    }

    void AddNode(const std::string& id, std::shared_ptr<TalentAction> talent)
    {
        auto node = std::make_shared<TalentNode>();
        node->TalentId = id;
        node->TalentAction = std::move(talent);
        nodes[id] = node;
    }

    template <class T>
    std::vector<std::shared_ptr<T>> Of(const std::vector<std::shared_ptr<TalentAction>>& list)
    {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& talent : list) {
            if (auto t = std::dynamic_pointer_cast<T>(talent)) typed.push_back(t);
        }
        return typed;
    }

    std::shared_ptr<TalentTreeData> tree;
    std::shared_ptr<DefaultAttackPistolTalentAction> pistol;
    std::map<std::string, std::shared_ptr<const TalentNode>> nodes;
    std::optional<ScopedPlayerRulesHooks> hooksInstalled;
    KitSources sources;
    VelkoCore::ScopedSeam<ITalentSources> sourcesInstalled{sources};
    FixedHero* hero = nullptr;
};

}  // namespace Valdrenn::testing::hero_kit
