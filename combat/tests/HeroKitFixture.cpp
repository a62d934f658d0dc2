/*
 * Builds the small design data that the kit-loading tests draw on and defines how each test talent
 * copies itself. The HeroKitTest constructor publishes a tree with skills 11 and 12 and passive
 * 21, then makes a hero with a pistol. A test adds nodes, blueprints or talent sources, sets the
 * choices on the hero's character data and only then loads the kit. Copies of a KitPassive share
 * one counter with their original, which is how a test sees activations made on a copy it never
 * created.
 */
#include "combat/tests/HeroKitFixture.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/records/TalentNode.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/Blueprint.h"
#include "items/ItemData.h"
#include "playerdata/PlayerRulesHooks.h"

namespace Valdrenn {
// These definitions answer the extern template declarations in the header, which stop the
// including files from emitting the members themselves; dropping one leaves those files with
// unresolved symbols.
template class AbilityTalentAction<testing::hero_kit::KitSkill>;
template class AbilityTalentAction<testing::hero_kit::OtherSkill>;
}  // namespace Valdrenn

namespace Valdrenn::testing::hero_kit {

std::shared_ptr<TalentAction> KitSkillTalent::CopyForClone() const
{
    // A subclass that inherits this method gets null instead of a copy sliced down to
    // KitSkillTalent.
    return typeid(*this) == typeid(KitSkillTalent) ? std::make_shared<KitSkillTalent>(*this) : nullptr;
}

std::shared_ptr<TalentAction> OtherSkillTalent::CopyForClone() const { return std::make_shared<OtherSkillTalent>(*this); }

void KitPassive::Activate(Unit&) { ++*activations; }

std::shared_ptr<TalentAction> KitPassive::CopyForClone() const
{
    if (typeid(*this) != typeid(KitPassive)) return nullptr;
    // Only the id, the counter and the tag are carried over here. The counter is copied as a
    // pointer, so activating the copy also shows on the original.
    auto copy = std::make_shared<KitPassive>();
    copy->Id = Id;
    copy->activations = activations;
    copy->tag = tag;
    return copy;
}

std::shared_ptr<TalentAction> KitPlainTalent::CopyForClone() const { return std::make_shared<KitPlainTalent>(*this); }

std::shared_ptr<TalentAction> KitMergeable::Merge(const std::vector<std::shared_ptr<TalentAction>>& talents)
{
    auto merged = std::make_shared<KitMergeable>();
    // The count comes from the list size, not from a sum of the members: merging two effects gives
    // 2, even if one of them was already a merge.
    merged->members = static_cast<int>(talents.size());
    return merged;
}

std::shared_ptr<TalentAction> KitMergeable::CopyForClone() const
{
    auto copy = std::make_shared<KitMergeable>();
    copy->members = members;
    return copy;
}

std::vector<std::shared_ptr<TalentAction>> KitSources::SkinPassives(std::optional<std::int32_t>, const std::shared_ptr<UserSkinData>&)
{
    return skin;
}

std::shared_ptr<TalentAction> KitSources::PetPassive(std::optional<std::int32_t>, const std::shared_ptr<UserPetData>&)
{
    return pet;
}

std::shared_ptr<TalentAction> KitSources::ArtifactEffect(ItemData& item, Unit& unit, const std::shared_ptr<CharacterData>& build)
{
    const auto found = artifacts.find(&item);
    // Returns a clone bound to the unit and build, unlike the skin and pet sources, which hand out
    // the stored pointers. An item without an entry gives null.
    return found != artifacts.end() ? found->second->Clone(engine::Ref<Unit>(&unit), build, std::nullopt) : nullptr;
}

std::shared_ptr<KitPassive> Passive(std::int32_t id, std::string tag)
{
    auto passive = std::make_shared<KitPassive>();
    passive->Id = id;
    passive->tag = std::move(tag);
    return passive;
}

HeroKitTest::HeroKitTest()
{
    tree = std::make_shared<TalentTreeData>();
    // Skill 11 lands at index 0 and 12 at index 1, and a test indexes the list by that order. The
    // two use different ability types so their components can be told apart on the hero.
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
    // The record holds the same object as `pistol`, so a test can compare pointers to see whether
    // the hero received a copy.
    configuration->Item->DefaultItemAbility[ItemId{601}] = pistol;

    utilityTree = std::make_unique<TestUtilityTree>();
}

HeroKitTest::~HeroKitTest() = default;

void HeroKitTest::AddBlueprint(std::int32_t id, std::shared_ptr<ItemEffectAction> effect)
{
    auto craft = std::make_shared<CraftManagerData>();
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = id;
    blueprint->ItemEffectAction = std::move(effect);
    // Each call builds a new record with just this one blueprint, so blueprints from an earlier
    // call are not in it.
    craft->DefaultBlueprints = {blueprint};
    dataManager->InternalUpdate(craft);
}

void HeroKitTest::AddNode(const std::string& id, std::shared_ptr<TalentAction> talent)
{
    utilityTree->Add(id, std::move(talent));
}

}  // namespace Valdrenn::testing::hero_kit
