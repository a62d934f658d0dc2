// The hero's kit loading, continued: utilities and their points, stage-level
// abilities, mergeable artifact effects, a second Init of a pooled hero, and
// the item rules read from the kit.
#include "abilities/ItemPerkAction.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/tests/HeroKitFixture.h"

namespace Valdrenn::testing::hero_kit {
namespace {

TEST_F(HeroKitTest, UtilitiesNeedPointsAndANodeAndKeepTheirPoints)
{
    AddNode("u-spent", Passive(51, "utility"));
    AddNode("u-zero", Passive(52, "zero"));
    AddNode("u-plain", std::make_shared<KitPlainTalent>());
    // The order here differs from the order in which the nodes were added. With u-zero dropped for
    // its 0 points and u-missing for its missing node, u-spent is expected at index 0 and u-plain
    // at index 1, following this list.
    hero->CharacterData->OverrideSpentUtilities = {{"u-zero", 0}, {"u-missing", 3}, {"u-spent", 4}, {"u-plain", 2}};
    hero->LoadTalentAndUtility(hero->CharacterData);
    ASSERT_EQ(hero->UtilityActions.size(), 2u) << "0 points and a missing node are dropped";
    auto utility = std::dynamic_pointer_cast<KitPassive>(hero->UtilityActions[0]);
    ASSERT_NE(utility, nullptr);
    EXPECT_EQ(utility->tag, "utility");
    // The 4 points come from the u-spent entry and sit on the hero's copy as an override.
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
    // The leading null checks that loading passes over an empty entry and still reaches the gated
    // skill behind it.
    kind.Abilities = {nullptr, gated};
    AddKind("guid-hero-kind", kind);
    hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>("guid-hero-kind"));
    struct Case {
        std::optional<std::int32_t> stage;
        bool given;
    };
    // With a required level of 10, stage 9 is one short, stage 10 just meets it, and an absent
    // stage level counts as not reached.
    for (const Case& c : {Case{9, false}, Case{10, true}, Case{std::nullopt, false}}) {
        // The stage level the design abilities are gated on.
        driver.SetStageLevel(c.stage);
        // Stage 10 adds the component, so without this removal the last case would still find it
        // and fail. The removal has to be immediate because the next load and check follow without
        // an engine step.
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
    // Each item needs a slot of its own, since a second assignment to the same slot would replace
    // the first item and change the counts below.
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = ring;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Stock] = amulet;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Loader] = boots;
    hero->CharacterData->OverrideEquippedItems[ItemTypes::Barrel] = gloves;
    // The keys are raw addresses; the local shared pointers keep the four items alive while the
    // hero looks them up.
    sources.artifacts[ring.get()] = std::make_shared<KitMergeable>();
    sources.artifacts[amulet.get()] = std::make_shared<KitMergeable>();
    sources.artifacts[boots.get()] = Passive(61, "artifact");
    sources.artifacts[gloves.get()] = Passive(62, "artifact");
    hero->LoadTalentAndUtility(hero->CharacterData);
    const auto merged = Of<KitMergeable>(hero->TalentActions);
    ASSERT_EQ(merged.size(), 1u);
    // Ring and amulet make the 2. A single effect that was never merged would still carry the
    // initial 1.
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
    // The number 901 ties this slot to the perk definition above, as 701 ties the body to its
    // blueprint below. If either pair differs, the perk or effect count drops to 0.
    body->ItemPerks = {ItemData::PerkSlot(901, 0.5f)};
    auto effect = std::make_shared<PierceItemEffect>();
    AddBlueprint(701, effect);
    body->BlueprintLinkId = 701;

    Place(hero, {0, 0, 0});
    hero->Init();
    // Reads the lists afresh at each call. It includes the cached effect lookup, so a cache that
    // kept entries from the first Init would show up as well as a doubled list.
    const auto counts = [&] {
        return std::vector<std::size_t>{hero->TalentActions.size(), hero->UtilityActions.size(), hero->Passives.size(),
                                        hero->ItemPerks.size(), hero->ItemEffects.size(),
                                        hero->GetCachedItemEffects<PierceItemEffect>().size(), hero->Abilities.size()};
    };
    const std::vector<std::size_t> once = counts();
    // Talents are skill 11 and passive 21; the utility is u-spent; passives are 21 and the
    // utility's 51. Then come one perk, one effect, one cached effect and one ability, KitSkill.
    // The default weapon attack is not among the counted abilities.
    EXPECT_EQ(once, (std::vector<std::size_t>{2, 1, 2, 1, 1, 1, 1}));
    // Release followed by Init is the path of a hero that goes back to the pool and is taken out
    // again.
    hero->Release();
    hero->Init();
    Place(hero, {0, 0, 0});
    EXPECT_EQ(counts(), once) << "talents, utilities, passives, perks, effects and abilities are loaded afresh";
    std::shared_ptr<ProjectilePierceItemPerkAction> perk;
    ASSERT_TRUE(hero->GetCachedPerk(perk));
    // Compares addresses, because a stale cache would answer with an equal-looking perk from the
    // first Init.
    EXPECT_EQ(perk, hero->ItemPerks.front()) << "the perk lookup answers the new copy";
}

TEST_F(HeroKitTest, WeaponItemRulesAnswerFromTheOwnersEffectsAndPerks)
{
    OwnedItemWeaponRules rules;
    // These four checks ask whether the optional holds a value. Without effects or perks there is
    // no answer at all, which differs from the present but false answer expected further down.
    EXPECT_FALSE(rules.PierceItemEffectProcced(*hero));
    EXPECT_FALSE(rules.PiercePerkChance(*hero));
    EXPECT_FALSE(rules.BounceShotProcced(*hero));
    EXPECT_FALSE(rules.DualBarettasCharge(*hero));

    PierceItemEffect pierce;
    // A value of 2 makes the rule fire on the second query: the first answers false, the second
    // true. Each query counts as a shot, so an extra call before those checks would shift the
    // result.
    pierce.PierceNumShot.MinValue = 2;
    pierce.ActivateItemEffect(*hero, nullptr);
    BounceShotItemEffect bounce;
    bounce.BounceRange.MinValue = 4;
    bounce.BounceAmount.MinValue = 2;
    // Minimum and maximum are both 1, so the proc chance is certain and the bounce check does not
    // depend on luck.
    bounce.ProcChanceFactor.MinValue = 1;
    bounce.ProcChanceFactor.MaxValue = 1;
    bounce.ActivateItemEffect(*hero, nullptr);
    auto perk = std::make_shared<ProjectilePierceItemPerkAction>();
    // The roll of 0.5 lies half-way between 0.2 and 0.6: 0.2 + 0.5 * 0.4 = 0.4, the chance
    // expected below.
    perk->PierceChance = ItemPerkValueData{0.2f, 0.6f, ValueType::MinMax};
    perk->RollValue = 0.5f;
    hero->ItemPerks.push_back(perk);
    // The perk was pushed straight into the list after the rules had already asked for one, so the
    // cache is cleared to make the next lookup read the list again.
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
}  // namespace Valdrenn::testing::hero_kit
