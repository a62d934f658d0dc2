// The hero's kit loading: which copies of the design data it makes, in which
// order, into which lists; a pooled hero initialised again carries one kit;
// and the item rules the weapon attacks and prices read from that kit.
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

namespace Valdrenn::testing {
namespace {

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

std::shared_ptr<KitPassive> Passive(std::int32_t id, std::string tag = {})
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

TEST_F(HeroKitTest, ActiveSkillsComeFirstInListOrderEachWithItsRune)
{
    hero->CharacterData->OverrideSelectedActiveSkills = {12, 99, 11};
    hero->CharacterData->OverrideSelectedActiveRunes = {5, 6, 7};
    hero->LoadTalentAndUtility(hero->CharacterData);
    ASSERT_GE(hero->TalentActions.size(), 2u) << "the unknown id 99 gives nothing";
    auto first = std::dynamic_pointer_cast<BaseAbilityTalentAction>(hero->TalentActions[0]);
    auto second = std::dynamic_pointer_cast<BaseAbilityTalentAction>(hero->TalentActions[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->AbilityId, 12);
    EXPECT_EQ(second->AbilityId, 11);
    ASSERT_TRUE(first->OverrideRune && second->OverrideRune);
    EXPECT_EQ(first->OverrideRune->RuneId, 5);
    EXPECT_EQ(second->OverrideRune->RuneId, 7) << "the rune at the skill's own position";
    EXPECT_EQ(first->OverrideUnit().get(), hero);
    EXPECT_NE(first, tree->ActiveAbilities[1].Value[0]) << "a per-hero copy, not the design data";
    EXPECT_NE(hero->GetComponent<KitSkill>(), nullptr);
    EXPECT_NE(hero->GetComponent<OtherSkill>(), nullptr);
    EXPECT_EQ(hero->Abilities.size(), 2u);
}

TEST_F(HeroKitTest, DefaultWeaponAbilityIsGivenWithoutActiveSkillsAndStaysOutOfTheTalentList)
{
    hero->LoadTalentAndUtility(hero->CharacterData);
    ASSERT_NE(hero->DefaultAbility.get(), nullptr);
    EXPECT_NE(dynamic_cast<DefaultAttackPistolAbility*>(hero->DefaultAbility.get()), nullptr);
    EXPECT_TRUE(hero->DefaultAbility->IsDefaultWeaponAbility());
    EXPECT_TRUE(Of<DefaultAttackPistolTalentAction>(hero->TalentActions).empty());
    EXPECT_NE(hero->DefaultAbility->TalentAction(), pistol) << "the attack reads a copy";
}

TEST_F(HeroKitTest, PassivesOfTheBuildSkinAndPetAreCopiedActivatedAndListedInOrder)
{
    hero->CharacterData->OverrideSelectedPassiveSkills = {21, 404};
    sources.skin = {Passive(31, "skin"), std::make_shared<KitPlainTalent>(), nullptr};
    sources.pet = Passive(41, "pet");
    hero->LoadTalentAndUtility(hero->CharacterData);
    const auto passives = Of<KitPassive>(hero->TalentActions);
    ASSERT_EQ(passives.size(), 3u);
    EXPECT_EQ(passives[0]->tag, "selected");
    EXPECT_EQ(passives[1]->tag, "skin");
    EXPECT_EQ(passives[2]->tag, "pet");
    for (const auto& passive : passives) {
        EXPECT_EQ(*passive->activations, 1) << passive->tag;
        EXPECT_NE(std::find(hero->Passives.begin(), hero->Passives.end(), passive), hero->Passives.end()) << passive->tag;
    }
    EXPECT_EQ(Of<KitPlainTalent>(hero->TalentActions).size(), 1u) << "a plain talent is listed without activation";
}

TEST_F(HeroKitTest, UtilitiesNeedPointsAndANodeAndKeepTheirPoints)
{
    AddNode("u-spent", Passive(51, "utility"));
    AddNode("u-zero", Passive(52, "zero"));
    AddNode("u-plain", std::make_shared<KitPlainTalent>());
    hero->CharacterData->OverrideSpentUtilities = {{"u-zero", 0}, {"u-missing", 3}, {"u-spent", 4}, {"u-plain", 2}};
    hero->LoadTalentAndUtility(hero->CharacterData);
    ASSERT_EQ(hero->UtilityActions.size(), 2u) << "0 points and a missing node are dropped";
    auto utility = std::dynamic_pointer_cast<KitPassive>(hero->UtilityActions[0]);
    ASSERT_NE(utility, nullptr);
    EXPECT_EQ(utility->tag, "utility");
    EXPECT_EQ(utility->OverrideTalentSpent(), 4);
    EXPECT_EQ(utility->CharacterData(), hero->CharacterData);
    EXPECT_EQ(*utility->activations, 1);
    EXPECT_NE(std::dynamic_pointer_cast<KitPlainTalent>(hero->UtilityActions[1]), nullptr);
}

TEST_F(HeroKitTest, UnitDesignAbilitiesNeedTheirStageLevel)
{
    UnitData kind;
    auto gated = std::make_shared<KitSkillTalent>();
    gated->RequiredLevel = 10;
    kind.Abilities = {nullptr, gated};
    AddKind("guid-hero-kind", kind);
    hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>("guid-hero-kind"));
    struct Case {
        std::optional<std::int32_t> stage;
        bool given;
    };
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{std::nullopt, false}}) {
        StageLevelBattle stageBattle;
        stageBattle.level = c.stage;
        stageBattle.hero = hero;
        VelkoCore::ScopedSeam<IUnitBattleContext> installed{stageBattle};
        if (auto* old = hero->GetComponent<KitSkill>()) engine::Object::DestroyImmediate(old);
        hero->LoadTalentAndUtility(hero->CharacterData);
        EXPECT_EQ(hero->GetComponent<KitSkill>() != nullptr, c.given) << "stage " << c.stage.value_or(-1);
        EXPECT_TRUE(hero->TalentActions.empty()) << "design abilities are not listed";
    }
}

TEST_F(HeroKitTest, ArtifactEffectsOfOneMergeableClassBecomeOnePassive)
{
    auto ring = std::make_shared<ItemData>();
    auto amulet = std::make_shared<ItemData>();
    auto boots = std::make_shared<ItemData>();
    auto gloves = std::make_shared<ItemData>();
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = ring;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Stock] = amulet;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Loader] = boots;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Barrel] = gloves;
    sources.artifacts[ring.get()] = std::make_shared<KitMergeable>();
    sources.artifacts[amulet.get()] = std::make_shared<KitMergeable>();
    sources.artifacts[boots.get()] = Passive(61, "artifact");
    sources.artifacts[gloves.get()] = Passive(62, "artifact");
    hero->LoadTalentAndUtility(hero->CharacterData);
    const auto merged = Of<KitMergeable>(hero->TalentActions);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0]->members, 2);
    EXPECT_EQ(Of<KitPassive>(hero->TalentActions).size(), 2u) << "a class that does not merge gives one passive each";
}

// The fault: a pooled hero initialised again duplicated its kit.
TEST_F(HeroKitTest, InitTwiceOnAPooledHeroKeepsOneCopyOfEveryList)
{
    hero->CharacterData->OverrideSelectedActiveSkills = {11};
    hero->CharacterData->OverrideSelectedPassiveSkills = {21};
    AddNode("u-spent", Passive(51, "utility"));
    hero->CharacterData->OverrideSpentUtilities = {{"u-spent", 2}};
    auto body = hero->CharacterData->OverrideEquippedItems[ItemTypes::Body];
    auto definition = std::make_shared<ItemPerk>(901, "Pierce", std::make_shared<ProjectilePierceItemPerkAction>());
    configuration->Item->AllItemPerks = {definition};
    body->ItemPerks = {ItemData::PerkSlot(901, 0.5f)};
    auto effect = std::make_shared<PierceItemEffect>();
    AddBlueprint(701, effect);
    body->BlueprintLinkId = 701;

    Place(hero, {0, 0, 0});
    hero->Init();
    const auto counts = [&] {
        return std::vector<std::size_t>{hero->TalentActions.size(), hero->UtilityActions.size(), hero->Passives.size(),
                                        hero->ItemPerks.size(), hero->ItemEffects.size(),
                                        hero->GetCachedItemEffects<PierceItemEffect>().size(), hero->Abilities.size()};
    };
    const std::vector<std::size_t> once = counts();
    EXPECT_EQ(once, (std::vector<std::size_t>{2, 1, 2, 1, 1, 1, 1}));
    hero->Release();
    hero->Init();
    Place(hero, {0, 0, 0});
    EXPECT_EQ(counts(), once) << "talents, utilities, passives, perks, effects and abilities are loaded afresh";
    std::shared_ptr<ProjectilePierceItemPerkAction> perk;
    ASSERT_TRUE(hero->GetCachedPerk(perk));
    EXPECT_EQ(perk, hero->ItemPerks.front()) << "the perk lookup answers the new copy";
}

TEST_F(HeroKitTest, WeaponItemRulesAnswerFromTheOwnersEffectsAndPerks)
{
    OwnedItemWeaponRules rules;
    EXPECT_FALSE(rules.PierceItemEffectProcced(*hero));
    EXPECT_FALSE(rules.PiercePerkChance(*hero));
    EXPECT_FALSE(rules.BounceShotProcced(*hero));
    EXPECT_FALSE(rules.DualBarettasCharge(*hero));

    PierceItemEffect pierce;
    pierce.PierceNumShot.MinValue = 2;
    pierce.ActivateItemEffect(*hero, nullptr);
    BounceShotItemEffect bounce;
    bounce.BounceRange.MinValue = 4;
    bounce.BounceAmount.MinValue = 2;
    bounce.ProcChanceFactor.MinValue = 1;
    bounce.ProcChanceFactor.MaxValue = 1;
    bounce.ActivateItemEffect(*hero, nullptr);
    auto perk = std::make_shared<ProjectilePierceItemPerkAction>();
    perk->PierceChance = ItemPerkValueData{0.2f, 0.6f, ValueType::MinMax};
    perk->RollValue = 0.5f;
    hero->ItemPerks.push_back(perk);
    hero->ClearPerkCache();

    EXPECT_EQ(rules.PierceItemEffectProcced(*hero), std::optional<bool>(false));
    EXPECT_EQ(rules.PierceItemEffectProcced(*hero), std::optional<bool>(true)) << "every second shot";
    ASSERT_TRUE(rules.PiercePerkChance(*hero));
    EXPECT_FLOAT_EQ(*rules.PiercePerkChance(*hero), 0.4f);
    const auto bounced = rules.BounceShotProcced(*hero);
    ASSERT_TRUE(bounced);
    EXPECT_TRUE(bounced->first);
    EXPECT_FLOAT_EQ(bounced->second.BounceRange, 4);
    EXPECT_FLOAT_EQ(bounced->second.BounceAmount, 2);
}

}  // namespace
}  // namespace Valdrenn::testing
