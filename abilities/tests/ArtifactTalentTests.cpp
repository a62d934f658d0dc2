// Artifact talents and effects: values by application count, range and
// item texts, the merge of passive artifacts, stat tables per weapon, and
// the battle effects.
#include "abilities/talents/ArtifactEffects.h"
#include "combat/testing/DriverState.h"
#include "abilities/talents/ArtifactTalents.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/effects/StatEffects.h"
#include "combat/testing/UnitFixture.h"
#include "items/Artifact.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "playerdata/PlayerTalentSources.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// Checks artifact talents on hand-built items and units, first as values, texts and links, then as
// effects in a running battle. Grows supplies a value line and ItemWithCount an application count
// n, which together read as start + perPoint × (n − 1): 0.1 and 0.05 give 0.2 at three
// applications. Where an owner matters, a prototype or artifact record is cloned for that unit and
// the clone is examined, because the shared record has to stay without a source item. The effect
// tests go through Activated, which links an item, clones and activates; hits, health changes or
// stepped frames then drive the clone.
TalentValueData Grows(float start, float perPoint, BoostType type = BoostType::PercentageBase)
{
    return TalentValueData{start, perPoint, 0, type, ""};
}

// Makes a fresh record per call, so a test can change one item's count without touching another.
// The item id matters just where the item stands for a worn weapon; elsewhere it stays 0.
std::shared_ptr<ItemData> ItemWithCount(std::int32_t count, std::int32_t itemId = 0)
{
    auto item = std::make_shared<ItemData>();
    item->ItemId = itemId;
    item->AmountApplyArtifact = count;
    return item;
}

using ArtifactTalentTest = testing::UnitTest;

// The same talent is read first without an item, where the text shows a range, and then with one,
// where it shows a single value.
TEST_F(ArtifactTalentTest, ValueFollowsTheItemsCountAndTheRangeSpansTheDesignedCounts)
{
    auto passive = std::make_shared<ArtifactPassiveTalentAction>();
    passive->Value = Grows(0.1f, 0.05f);
    passive->MaxPointToApplyArtifact = 4;
    EXPECT_EQ(passive->AmountApplyArtifact(), 0);
    EXPECT_FLOAT_EQ(passive->ArtifactValue(), passive->GetArtifactValue(1)) << "no item reads as one application";
    // The upper end of the range lies one application past the maximum: with a maximum of 4 it is
    // 0.1 + 0.05 × 4 = 0.3, shown as 30.0. A percentage value is multiplied by 100 for the text.
    EXPECT_EQ(passive->GetRuntimeDescription("+{Value} damage"),
              "+" + Green("10.0") + "-" + Green("30.0") + "% damage");

    passive->SetSourceItem(ItemWithCount(3));
    EXPECT_EQ(passive->TalentSpent(), 3);
    EXPECT_EQ(passive->MaxPoints(), 4);
    // Three applications are two steps above the start: 0.1 + 2 × 0.05 = 0.2.
    EXPECT_FLOAT_EQ(passive->ArtifactValue(), 0.2f);
    EXPECT_EQ(passive->GetRuntimeDescription("+{Value} damage"), "+" + Green("20.0") + "% damage");

    ArtifactLevelTalentAction level;
    level.Value = Grows(2, 1, BoostType::Flat);
    // Three gives 2 + 2 × 1 = 4. Zero does not step below the start: it reads like one application
    // and gives 2.
    EXPECT_FLOAT_EQ(level.GetValueLerp(3), 4);
    EXPECT_FLOAT_EQ(level.GetValueLerp(0), 2);
}

// Without a linked artifact the name is an empty string, not a failure, so the talent can be asked
// before it is linked.
TEST_F(ArtifactTalentTest, PresentationComesFromTheLinkedArtifact)
{
    auto artifact = std::make_shared<Artifact>();
    artifact->ArtifactName = "Ember Core";
    artifact->SpriteAsset = AssetReference{"ember"};
    ArtifactLevelTalentAction level;
    EXPECT_EQ(level.TalentName(), "");
    level.SetLinkedArtifact(artifact);
    EXPECT_EQ(level.TalentName(), "Ember Core");
    EXPECT_EQ(level.TalentIconAssetReference(), AssetReference{"ember"});
    EXPECT_EQ(level.TalentIconColor(), Color::white());
}

// Two clones with counts 1 and 3 share one artifact. The merge adds their values and not their
// counts: a count of 4 would give 0.25, while the sum is 0.1 + 0.2 = 0.3.
TEST_F(ArtifactTalentTest, PassiveArtifactsOfOneClassMergeIntoTheSumOfTheirValues)
{
    testing::TestUnit* owner = Spawned();
    auto artifact = std::make_shared<Artifact>();
    std::vector<std::shared_ptr<TalentAction>> group;
    for (const std::int32_t count : {1, 3}) {
        ArtifactHealingSourceTalentAction prototype;
        prototype.Value = Grows(0.1f, 0.05f);
        prototype.SetSourceItem(ItemWithCount(count));
        prototype.SetLinkedArtifact(artifact);
        // The prototype lives for one pass of the loop, so the group has to hold clones that own
        // what they need.
        group.push_back(prototype.Clone(engine::Ref<Unit>(owner), owner->CharacterData, std::nullopt));
    }
    auto* first = dynamic_cast<ArtifactPassiveTalentAction*>(group.front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->SourceItem()->AmountApplyArtifact, 1) << "a clone keeps the prototype's item";
    // Merge is called through the passive base class, yet the result must keep the concrete class;
    // the cast yields null if that is lost. The merged talent also keeps the artifact link and the
    // owner.
    const auto merged = std::dynamic_pointer_cast<ArtifactHealingSourceTalentAction>(first->Merge(group));
    ASSERT_NE(merged, nullptr);
    EXPECT_FLOAT_EQ(merged->ArtifactValue(), 0.3f);
    EXPECT_EQ(merged->LinkedArtifact(), artifact);
    EXPECT_EQ(merged->OverrideUnit().get(), owner);
}

// A count of 0 differs here from having no item: the value line would read 0 as one application
// and give 5, so the stat talent has to refuse it before reading the value.
TEST_F(ArtifactTalentTest, StatArtifactAppliesOnlyFromOneApplication)
{
    ArtifactUnitStatsTalentAction stats;
    stats.StatsBoostDict[StatsBoostTypes::Armor] = Grows(5, 5, BoostType::Flat);
    stats.SetSourceItem(ItemWithCount(0));
    UnitStatsData data;
    stats.UpdateUnitStats(nullptr, data);
    EXPECT_FLOAT_EQ(data.Armor, 0);
    // Check agrees with UpdateUnitStats: at zero applications the talent counts as not in force.
    EXPECT_FALSE(stats.Check(nullptr));
    stats.SetSourceItem(ItemWithCount(2));
    stats.UpdateUnitStats(nullptr, data);
    // The same data object is used again. It was still 0 after the refused update, so the 10 is
    // the whole boost of two applications, 5 + 5.
    EXPECT_FLOAT_EQ(data.Armor, 10);
    EXPECT_FLOAT_EQ(stats.SumUnitStatValue(StatsBoostTypes::Armor), 10);
    EXPECT_EQ(stats.GetBoostType(), BoostType::Flat);
    // An empty stat table has no entry to take the type from, and the answer is then Flat.
    EXPECT_EQ(ArtifactUnitStatsTalentAction().GetBoostType(), BoostType::Flat);
}

// One artifact carries a stat table and a text section per weapon id. The test walks through three
// views: with an applied item, without one, and as a recipe.
TEST_F(ArtifactTalentTest, WeaponArtifactShowsTheSectionOfTheWornWeapon)
{
    auto rifle = std::make_shared<ItemPrefabData>();
    rifle->Id = 20;
    rifle->Name = "Rifle";
    auto pistol = std::make_shared<ItemPrefabData>();
    pistol->Id = 10;
    pistol->Name = "Pistol";
    // The weapon names in the texts come from these records, found by the id that also keys the
    // stat tables and the Weapon tags.
    configuration->Item->CachedItemDict = {{10, pistol}, {20, rifle}};
    testing::TestUnit* owner = Spawned();
    // This item is the worn weapon, not the artifact's source. Its id 20 picks the rifle's table
    // and its count plays no part. It has to be in place before the clone is asked for its table.
    owner->CharacterData->OverrideEquippedItems[ItemTypes::Body] = ItemWithCount(0, 20);

    ArtifactIncreaseStatWeaponTypeTalentAction prototype;
    prototype.MaxPointToApplyArtifact = 2;
    prototype.StatsBoostDictItemId[10][StatsBoostTypes::Damage] = Grows(1, 1, BoostType::Flat);
    prototype.StatsBoostDictItemId[20][StatsBoostTypes::FireRate] = Grows(2, 2, BoostType::Flat);
    const auto clone = std::dynamic_pointer_cast<ArtifactIncreaseStatWeaponTypeTalentAction>(
        prototype.Clone(engine::Ref<Unit>(owner), owner->CharacterData, std::nullopt));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetStatsBoostDict()->count(StatsBoostTypes::FireRate), 1u) << "the worn weapon's table";

    // The part before the first tag is common to all weapons; each tag opens the section of one
    // weapon id, which runs to the next tag.
    const std::string text = "Faster: <Weapon:10>pistol {Value}<Weapon:20>rifle {Value}";
    clone->SetSourceItem(ItemWithCount(2));
    // With a source item the common part is kept and the rifle's section follows, with the weapon
    // name put in front. Two applications give 2 + 2 = 4.
    EXPECT_EQ(clone->GetRuntimeDescription(text, 0), "<color=#2aebe4>Rifle</color> Faster: rifle " + Green("4.0"));

    // Without an item the common part is dropped, the section starts on a new line and the value
    // turns into a range: 2 at one application, 2 + 2 × 2 = 6 one past the maximum of 2.
    clone->SetSourceItem(nullptr);
    EXPECT_EQ(clone->GetRuntimeDescription(text, 0),
              "\n<color=#2aebe4>Rifle</color> rifle " + Green("2.0") + "-" + Green("6.0"));
    // A recipe is not tied to the worn weapon, so the sections of both weapons appear, pistol
    // before rifle, each with the range from its own table.
    clone->SetFromRecipe(true);
    EXPECT_EQ(clone->GetRuntimeDescription(text, 0), "\n<color=#2aebe4>Pistol</color> pistol " + Green("1.0") + "-" +
                                                         Green("3.0") + "\n<color=#2aebe4>Rifle</color> rifle " +
                                                         Green("2.0") + "-" + Green("6.0"));
}

// Follows the route from an item's ArtifactLinkId through the game data to a talent copy for the
// unit. The copy shares the item itself, so later applications show without building it again.
TEST_F(ArtifactTalentTest, AnItemsArtifactEffectIsACopyLinkedToTheBuildsItem)
{
    auto artifact = std::make_shared<Artifact>();
    artifact->ArtifactId = 7;
    auto effect = std::make_shared<ArtifactUnitStatsTalentAction>();
    effect->StatsBoostDict[StatsBoostTypes::Armor] = Grows(5, 5, BoostType::Flat);
    artifact->ArtifactEffect = effect;
    auto dimensions = std::make_shared<DimensionManagerData>();
    dimensions->StageArtifacts[VelkoDimensionStageId{}].Artifacts.push_back(artifact);
    // The lookup by id reads the manager's data, so the artifact has to be published before an
    // item linked to it is resolved.
    dataManager->InternalUpdate(dimensions);

    testing::TestUnit* owner = Spawned();
    auto item = ItemWithCount(1);
    item->ArtifactLinkId = 7;
    owner->CharacterData->OverrideEquippedItems[ItemTypes::Helmet] = item;
    PlayerTalentSources sources;
    const auto copy = std::dynamic_pointer_cast<ArtifactUnitStatsTalentAction>(
        sources.ArtifactEffect(*item, *owner, owner->CharacterData));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, effect);
    EXPECT_EQ(copy->SourceItem(), item);
    EXPECT_EQ(copy->LinkedArtifact(), artifact);
    item->AmountApplyArtifact = 3;  // applied again: the copy reads the new count
    // Three applications give 5 + 2 × 5 = 15. A copy holding its own snapshot of the item would
    // still read 5.
    EXPECT_FLOAT_EQ(copy->SumUnitStatValue(StatsBoostTypes::Armor), 15);
    EXPECT_EQ(effect->SourceItem(), nullptr) << "the design record is untouched";

    // An id that no artifact carries ends in null, not in an effect without a link, so callers
    // have to check the result.
    item->ArtifactLinkId = 8;
    EXPECT_EQ(sources.ArtifactEffect(*item, *owner, owner->CharacterData), nullptr);
}

// Here the item resolves its artifact itself. The artifact's value raises the item level, and the
// effect is copied with or without sharing the item.
TEST_F(ArtifactTalentTest, AnItemsArtifactLevelAndEffectComeFromTheAppliedArtifact)
{
    auto artifact = std::make_shared<Artifact>();
    artifact->ArtifactId = 9;
    auto level = std::make_shared<ArtifactLevelTalentAction>();
    level->Value = Grows(2.7f, 1, BoostType::Flat);
    artifact->ArtifactEffect = level;
    auto dimensions = std::make_shared<DimensionManagerData>();
    dimensions->StageArtifacts[VelkoDimensionStageId{}].Artifacts.push_back(artifact);
    dataManager->InternalUpdate(dimensions);

    auto item = ItemWithCount(3);
    item->ItemLevel = 10;
    EXPECT_EQ(item->ArtifactItemLevel(), 0) << "no artifact applied";
    // With no artifact linked the item returns null before it needs a unit or character data,
    // which are both null here.
    EXPECT_EQ(item->GetArtifactEffect(nullptr, nullptr), nullptr);
    item->ArtifactLinkId = 9;
    EXPECT_EQ(item->GetArtifact(), artifact);
    EXPECT_EQ(item->ArtifactItemLevel(), 4) << "4.7 at three applications, truncated";
    // The artifact's levels are added to the item's own: 10 + 4 = 14. The truncation comes first,
    // so the fraction of 4.7 is lost.
    EXPECT_EQ(item->TotalItemLevel(), 14);

    testing::TestUnit* owner = Spawned();
    // Passing the owning pointer as the last argument lets the copy refer to this very item, so
    // the two share later changes of the count.
    const auto copy = std::dynamic_pointer_cast<ArtifactLevelTalentAction>(
        item->GetArtifactEffect(owner, owner->CharacterData, nullptr, item));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, level) << "a copy of the design record";
    EXPECT_EQ(copy->SourceItem(), item);
    EXPECT_EQ(copy->LinkedArtifact(), artifact);
    EXPECT_EQ(level->SourceItem(), nullptr);
    const auto detached =
        std::dynamic_pointer_cast<ArtifactLevelTalentAction>(item->GetArtifactEffect(owner, owner->CharacterData));
    ASSERT_NE(detached, nullptr);
    ASSERT_NE(detached->SourceItem(), nullptr);
    EXPECT_NE(detached->SourceItem(), item) << "without the owning pointer the copy keeps its own record";
    // The separate record starts with the count of the moment, 3; it is another object, so this
    // copy does not follow the item by reference.
    EXPECT_EQ(detached->SourceItem()->AmountApplyArtifact, 3);
}

// Both calls need an item's count for the text but work on an artifact record that other items
// share. The source item and the recipe flag must therefore be clear again on return.
TEST_F(ArtifactTalentTest, AnArtifactDescribesItsEffectForAnItemAndReadsItsValueBack)
{
    Artifact empty;
    VelkoLocalizationId id;
    EXPECT_EQ(empty.GetRuntimeDescription(nullptr, true, id), "No effect");
    // The parsed value starts at −1 so that the 0 below proves the call wrote it, even though
    // there is no effect to read.
    float parsed = -1;
    EXPECT_EQ(empty.GetCurrentArtifactValue(nullptr, parsed, 0), "");
    EXPECT_FLOAT_EQ(parsed, 0);

    Artifact artifact;
    artifact.ArtifactDescription = VelkoLocalizationId("artifact_desc");
    auto passive = std::make_shared<ArtifactPassiveTalentAction>();
    passive->Value = Grows(0.1f, 0.05f);
    passive->MaxPointToApplyArtifact = 4;
    artifact.ArtifactEffect = passive;
    const auto item = ItemWithCount(3);

    // No language packs: the template is empty, and the id is handed out.
    EXPECT_EQ(artifact.GetRuntimeDescription(item, false, id), "");
    EXPECT_EQ(id.LocalizationId, "artifact_desc");
    EXPECT_EQ(passive->SourceItem(), nullptr) << "the design record is left without a source";
    EXPECT_FALSE(passive->FromRecipe());

    struct Case {
        std::int32_t offset;
        float value;
    };
    // The offset is added to the item's count: 3 gives 0.2, read back as 20, and one more
    // application gives 0.25, read back as 25.
    for (const Case c : {Case{0, 20}, Case{1, 25}}) {
        const std::string text = artifact.GetCurrentArtifactValue(item, parsed, c.offset);
        EXPECT_FALSE(text.empty());
        EXPECT_NEAR(parsed, c.value, 1e-4f) << text << " at offset " << c.offset;
    }
    EXPECT_EQ(passive->SourceItem(), nullptr);
}

// ---------------------------------------------------------------- effects

// The battle of the arena cases; the driver's map gives their game
// mode.
class ArenaBattle : public testing::FakeBattle {};

// Sets up one attacker and one enemy with fixed stats, so that expected amounts can be worked out
// by hand.
class ArtifactEffectTest : public testing::UnitTest {
protected:
    ArtifactEffectTest()
    {
        owner = Spawned(teams->PlayerTeam());
        // The damage range has equal ends, leaving nothing to chance: 20 per hit at a fire rate of
        // 1 is 20 damage per second, the base of the leech and blast amounts.
        owner->statsToInstall.MinMaxDamage = {20, 20};
        owner->statsToInstall.FireRate = 1;
        owner->statsToInstall.SkillDamageFactor = 1;
        // The values above are only templates until this update installs them in the unit's stats.
        owner->UpdateUnitStats(true);
        enemy = Spawned(teams->EnemyTeam());
        attack = owner->gameObject()->AddComponent<testing::FakeAbility>();
    }
    // Sets the value and the item before cloning, because the clone takes both from the prototype.
    // Other settings, such as a threshold or a range, must be on the prototype before this call
    // too.
    template <class T>
    std::shared_ptr<T> Activated(T& prototype, std::int32_t count, TalentValueData value)
    {
        prototype.Value = value;
        prototype.SetSourceItem(ItemWithCount(count));
        auto clone =
            std::dynamic_pointer_cast<T>(prototype.Clone(engine::Ref<Unit>(owner), owner->CharacterData, std::nullopt));
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and the null check keeps the activation from crashing.
        EXPECT_NE(clone, nullptr);
        if (clone) clone->InternalActivate(*owner);
        return clone;
    }
    // Builds a hit that names the fake ability as its origin. The caller passes it on as a
    // variable, since an impact handler may write into it.
    HitInfo Hit(Unit* from, Unit* to, float damage)
    {
        HitInfo hit;
        hit.Attacker = engine::Ref<Unit>(from);
        hit.Target = engine::Ref<Unit>(to);
        hit.AmountDamage = damage;
        hit.InfoObject = HitInfoObject(static_cast<engine::Object*>(attack));
        return hit;
    }
    ArenaBattle arenaBattle;
    testing::TestUnit* owner = nullptr;
    testing::TestUnit* enemy = nullptr;
    testing::FakeAbility* attack = nullptr;
};

// A flat leech ignores the size of the hit and heals 7 even at zero damage. The percentage kinds
// scale with damage / damage per second, capped at 1: a hit of 40 against 20 would be 2, so it
// heals 0.5 × 20 × 1 = 10.
TEST_F(ArtifactEffectTest, LeechHealsFlatOrAShareOfTheHit)
{
    struct Case {
        BoostType type;
        float value, damage, healed;
    };
    const Case cases[] = {
        {BoostType::Flat, 7, 10, 7},
        {BoostType::Flat, 7, 0, 7},
        {BoostType::PercentageBase, 0.5f, 10, 5},  // 0.5 × 20 × (10 / 20)
        {BoostType::PercentageTotal, 0.5f, 40, 10},  // the share is capped at one second
        {BoostType::PercentageBase, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        ArtifactLeechTalentAction leech;
        auto clone = Activated(leech, 1, TalentValueData{c.value, 0, 0, c.type, ""});
        // Each case starts from 50, so the expected health is 50 plus that case's healing alone.
        owner->Health()->SetValue(50);
        enemy->Health()->SetValue(1000);
        HitInfo hit = Hit(owner, enemy, c.damage);
        enemy->Damage(hit);
        EXPECT_FLOAT_EQ(owner->Health()->Value(), 50 + c.healed) << static_cast<int>(c.type) << " " << c.damage;
        // Emptied after each case so that an earlier leech cannot add its healing to the next hit.
        owner->Passives.clear();
    }
}

// Hits taken by the owner build the stacks. The fourth hit goes past the limit of 3 and adds
// nothing: 3 × 0.1 is held as 30 in the percentage stat.
TEST_F(ArtifactEffectTest, StackingDamageGrowsUpToItsStacksAndStartsOverAfterARespawn)
{
    ArtifactStackingDamageTalentAction stacking;
    stacking.Stacks = TalentValueData{3, 0, 0, BoostType::Flat, ""};
    auto clone = Activated(stacking, 1, Grows(0.1f, 0));
    for (int i = 0; i < 4; ++i) {
        HitInfo hit = Hit(enemy, owner, 1);
        owner->Damage(hit);
    }
    EXPECT_EQ(clone->CurrentStacks(), 3);
    EXPECT_FLOAT_EQ(owner->BonusUnitStats.DamageBonusPercentage, 30);
    owner->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(clone->CurrentStacks(), 0);
    HitInfo hit = Hit(enemy, owner, 1);
    owner->Damage(hit);
    EXPECT_EQ(clone->CurrentStacks(), 1);
    // One stack after the respawn gives 10, not 40: the bonus of the former life is gone along
    // with the counter.
    EXPECT_FLOAT_EQ(owner->BonusUnitStats.DamageBonusPercentage, 10);
}

// The handler is called directly, with zero damage, so just its change to the hit is measured. The
// value 0.4 becomes 40 on the hit's percentage scale.
TEST_F(ArtifactEffectTest, ArmourPiercingSkipsHitsOnTheOwner)
{
    ArtifactIgnoreArmorIfLowHealthTalentAction piercing;
    piercing.HealthPercentage = TalentValueData{0.5f, 0, 0, BoostType::Flat, ""};
    auto clone = Activated(piercing, 1, Grows(0.4f, 0));
    // Exactly half health already qualifies, so the threshold of 0.5 is inclusive.
    enemy->Health()->SetValue(enemy->Health()->MaxValue() * 0.5f);
    HitInfo onEnemy = Hit(owner, enemy, 0);
    clone->PreImpactEvent(onEnemy);
    EXPECT_FLOAT_EQ(onEnemy.ArmorPenetrationPercentage, 40);
    // With 1 health the owner is far below the threshold, which leaves the owner being the target
    // as the reason for the 0.
    owner->Health()->SetValue(1);
    HitInfo onOwner = Hit(owner, owner, 0);
    clone->PreImpactEvent(onOwner);
    EXPECT_FLOAT_EQ(onOwner.ArmorPenetrationPercentage, 0);
    // The owner is still at 1 health here. The hit stays unchanged because the target's health
    // decides, not the attacker's.
    enemy->Health()->SetValue(enemy->Health()->MaxValue());
    HitInfo healthy = Hit(owner, enemy, 0);
    clone->PreImpactEvent(healthy);
    EXPECT_FLOAT_EQ(healthy.ArmorPenetrationPercentage, 0);
}

// The blast is set off by the health change itself, with no frame stepped. It deals 0.5 × 20 = 10,
// doubled to 20 by the arena multiplier, so the enemy ends at 90 or 80.
TEST_F(ArtifactEffectTest, LowHealthBlastFiresOncePerLifeEvenWithNoEnemyNear)
{
    struct Case {
        bool enemyNear, arena;
        float enemyHealthAfter;
    };
    for (const Case c : {Case{false, false, 100}, Case{true, false, 90}, Case{true, true, 80}}) {
        // The former blast is removed before the respawn, so the new life starts with none and the
        // case tests its own clone.
        owner->Passives.clear();
        owner->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
        enemy->Health()->SetValue(100);
        // A shield would absorb part of the blast and hide it from the health check.
        enemy->Shield()->SetValue(0);
        // Distance 1 lies within the range of 5 and distance 100 well outside it.
        enemy->LastTransformPosition = c.enemyNear ? glm::vec3(1, 0, 0) : glm::vec3(100, 0, 0);
        driver.SetGameMode(c.arena ? GameMode::Arena : GameMode::Story);
        ArtifactDealDamageAroundYouIfLowHealthTalentAction blast;
        blast.HealthPercentage = TalentValueData{0.3f, 0, 0, BoostType::Flat, ""};
        blast.Range = TalentValueData{5, 0, 0, BoostType::Flat, ""};
        blast.ArenaMultiplier = TalentValueData{2, 0, 0, BoostType::Flat, ""};
        auto clone = Activated(blast, 1, Grows(0.5f, 0));  // 0.5 × 20 damage per second
        // A fifth of the maximum is below the threshold of 0.3, so this assignment triggers the
        // blast.
        owner->Health()->SetValue(owner->Health()->MaxValue() * 0.2f);
        EXPECT_FLOAT_EQ(enemy->Health()->Value(), c.enemyHealthAfter);
        enemy->Health()->SetValue(100);
        owner->Health()->SetValue(owner->Health()->MaxValue() * 0.1f);
        EXPECT_FLOAT_EQ(enemy->Health()->Value(), 100) << "spent for this life";
    }
}

// A beneficial effect first stays alone for 130 frames, so the dispel has time to work with
// nothing harmful present. The slow is added afterwards and is gone within 70 frames, while the
// buff remains.
TEST_F(ArtifactEffectTest, DispelRemovesOnlyHarmfulEffects)
{
    ArtifactDispelRandomHarmfulEffectTalentAction dispel;
    auto cleaner = Activated(dispel, 1, Grows(1, 0, BoostType::Flat));
    owner->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    owner->AddEffect<AttackBuffEffect>(owner, 100);
    engine.StepFrames(130);
    EXPECT_TRUE(owner->HasEffect<AttackBuffEffect>()) << "beneficial effects stay";
    owner->AddEffect<MovementSlowEffect>(owner, 100);
    engine.StepFrames(70);
    EXPECT_FALSE(owner->HasEffect<MovementSlowEffect>());
    EXPECT_TRUE(owner->HasEffect<AttackBuffEffect>());
}

// Two buffs at 0.5 each take 1 off the ability's cast time per trigger. Passing time takes nothing
// off by itself, as the last check shows.
TEST_F(ArtifactEffectTest, CooldownsShrinkByTheValuePerBeneficialEffect)
{
    ArtifactReduceCooldownBeneficialEffectTalentAction reduce;
    reduce.TriggerTime = TalentValueData{1, 0, 0, BoostType::Flat, ""};
    auto reducer = Activated(reduce, 1, Grows(0.5f, 0, BoostType::Flat));
    // The ability is listed on the unit by hand, so that it counts among the owner's abilities
    // when the trigger comes.
    owner->Abilities = {engine::Ref<UnitAbility>(attack)};
    owner->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    owner->AddEffect<AttackBuffEffect>(owner, 100);
    owner->AddEffect<ArmorBuffEffect>(owner, 100);
    // Set after the buffs and just before the frames, so the difference from 50 comes from this
    // stretch alone.
    attack->CanCastTime = 50;
    engine.StepFrames(65);  // one trigger time
    const float start = attack->CanCastTime;
    EXPECT_FLOAT_EQ(start, 50 - 1.0f) << "0.5 s for each of two beneficial effects";
    owner->RemoveEffect(AttackBuffEffect::TypeName);
    owner->RemoveEffect(ArmorBuffEffect::TypeName);
    // Again longer than one trigger time, so a trigger falls in this stretch and finds no effect
    // to count.
    engine.StepFrames(70);
    EXPECT_FLOAT_EQ(attack->CanCastTime, start) << "no beneficial effect: nothing off";
}

}  // namespace
}  // namespace Valdrenn
