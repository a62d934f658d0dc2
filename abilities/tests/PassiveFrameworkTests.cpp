// The passive framework: the passive base's presentation and activation,
// the display record's difference, and the two composite passives.
#include "abilities/PassiveTalentAction.h"
#include "abilities/talents/CompositePassives.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "combat/testing/UnitFixture.h"
#include "screens/shop/PetData.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

// A passive part with a fixed description that counts its activations.
class CountedPart : public PassiveTalentAction {
public:
    std::string Text;
    // One counter for all instances, so activations of cloned parts count too. Tests must set it
    // to zero before they count.
    static inline int activations = 0;
    std::string TalentDescription() const override { return Text; }
    void Activate(Unit& owner) override { (void)owner, ++activations; }
};
BOOST_DESCRIBE_STRUCT(CountedPart, (PassiveTalentAction), (Text))
VALDRENN_REGISTER_TYPE(CountedPart, TalentAction);
// The type is registered under this interface as well as under TalentAction.
VALDRENN_REGISTER_TYPE(CountedPart, IPassiveTalentAction);

// A stat passive that counts the stat computation's calls.
class CountedStats : public StatsUnitTalentAction, public IPassiveTalentAction {
public:
    std::string Name;
    std::int32_t Id = 0;
    int updates = 0;
    // Leaves the stats alone and only counts, so a test can see that a call was forwarded without
    // a unit being needed.
    void UpdateUnitStats(Unit*, UnitStatsData&) override { ++updates; }
    std::int32_t TalentId() const override { return Id; }
    // The setters of this class ignore what they are given. Tests write the Name and Id fields
    // directly.
    void SetTalentId(std::int32_t) override {}
    std::string AbilityName() const override { return Name; }
    void SetAbilityName(const std::string&) override {}
    std::string AbilityDescription() const override { return {}; }
    void SetAbilityDescription(const std::string&) override {}
    // Building the icon from the name lets a test tell which of several passives is being shown.
    AssetReference IconAssetReference() const override { return AssetReference{Name + "-icon"}; }
    void SetIconAssetReference(const AssetReference&) override {}
    Color IconColor() const override { return {0, 0, 1, 1}; }
    void SetIconColor(const Color&) override {}
    LevelUnlock GetUnlockLevel() const override { return {}; }
    void SetUnlockLevel(const LevelUnlock&) override {}
    UISpellInfo GetSkillInfo(bool, std::int32_t) override { return {}; }
};

std::shared_ptr<CountedPart> Part(const std::string& text)
{
    auto part = std::make_shared<CountedPart>();
    part->Text = text;
    return part;
}

// The table holds a single flat Damage entry, with its start value, its growth per talent point
// and the identifier "id" that the merge has to keep.
std::shared_ptr<StatsUnitTalentAction> DamageTable(float start, float perPoint)
{
    auto table = std::make_shared<StatsUnitTalentAction>();
    table->StatsBoostDict[StatsBoostTypes::Damage] = TalentValueData{start, perPoint, 0, BoostType::Flat, "id"};
    return table;
}

using PassiveFrameworkTest = testing::UnitTest;

TEST_F(PassiveFrameworkTest, PassiveShowsItsOwnFieldsAndRefusesADescriptionWrite)
{
    auto passive = std::make_shared<PassiveTalentAction>();
    passive->Id = 14;
    passive->PassiveAbilityName = "Thick Skin";
    passive->PassiveIconAssetReference = AssetReference{"skin-icon"};
    passive->PassiveIconColor = Color{1, 0, 0, 1};
    // Checks the default on a fresh passive, since the one above already has its colour replaced.
    EXPECT_EQ(PassiveTalentAction().PassiveIconColor, Color::white());

    const UISpellInfo info = passive->GetSkillInfo(true, 40);
    EXPECT_EQ(info.Id, 14);
    EXPECT_EQ(info.Name, "Thick Skin");
    EXPECT_EQ(info.IconAssetReference, AssetReference{"skin-icon"});
    EXPECT_EQ(info.IconColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(info.LinkedTalent, passive);
    // A passive has no cooldown to show, whatever arguments GetSkillInfo receives.
    EXPECT_EQ(info.Cooldown, 0);

    // The write is refused with a logged error instead of an exception, and the description stays
    // empty.
    passive->SetAbilityDescription("new text");
    EXPECT_EQ(log.Count(engine::LogType::Error, "Unsupported to set localized description of"), 1);
    EXPECT_EQ(passive->AbilityDescription(), "");
    log.Clear();
}

TEST_F(PassiveFrameworkTest, ActivationJoinsTheOwnersPassivesOnce)
{
    testing::TestUnit* owner = Spawned();
    auto passive = Part("x");
    CountedPart::activations = 0;
    // This one call adds the passive to the owner's list, stores the owner in it and runs Activate
    // once.
    passive->InternalActivate(*owner);
    ASSERT_EQ(owner->Passives.size(), 1u);
    EXPECT_EQ(owner->Passives.front(), passive);
    EXPECT_EQ(passive->Owner().get(), owner);
    EXPECT_EQ(CountedPart::activations, 1);
}

TEST_F(PassiveFrameworkTest, SpellInfoDifferenceKeepsOnlyTheCastValues)
{
    UISpellInfo left, right;
    left.Cooldown = 10;
    right.Cooldown = 8;
    // Set on the left side only: a plain subtraction would give 5, but the result must keep the
    // default 0.
    left.StartCooldown = 5;
    left.Id = 3;
    left.Name = "Shot";
    left.Range = 4;
    right.Range = 6;
    auto talent = std::make_shared<PassiveTalentAction>();
    left.LinkedTalent = talent;
    const UISpellInfo d = left - right;
    EXPECT_FLOAT_EQ(d.Cooldown, 2);
    // The difference is signed and not clamped: 4 - 6 = -2.
    EXPECT_FLOAT_EQ(d.Range, -2);
    EXPECT_EQ(d.StartCooldown, 0);
    EXPECT_EQ(d.Id, 0);
    EXPECT_EQ(d.Name, "");
    EXPECT_EQ(d.IconColor, Color::white());
    // The linked talent is taken over from the left side, although the id and the name beside it
    // are dropped.
    EXPECT_EQ(d.LinkedTalent, talent);
}

TEST_F(PassiveFrameworkTest, MultiPassiveSwitchesOnThePartsUpToItsIndexAndDescribesEveryPart)
{
    auto multi = std::make_shared<MultiPassiveTalentAction>();
    // The key of each part is the talent index from which it is switched on.
    multi->Passives = {{0, Part("first")}, {2, Part("second")}, {4, Part("third")}};
    testing::TestUnit* owner = Spawned();
    auto clone = std::dynamic_pointer_cast<MultiPassiveTalentAction>(multi->Clone(engine::Ref<Unit>(owner),
                                                                                   owner->CharacterData, std::nullopt));
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->Passives.at(0), multi->Passives.at(0));  // the parts are the clone's own
    // Three spent points give index 2, as the index counts from zero. The parts at 0 and 2 are on,
    // and the one at 4 stays off.
    clone->SetTalentSpent(3);
    ASSERT_EQ(clone->TalentIndex(), 2);

    CountedPart::activations = 0;
    clone->InternalActivate(*owner);
    EXPECT_EQ(CountedPart::activations, 2);
    EXPECT_EQ(owner->Passives.size(), 3u);  // the composite and the two switched-on parts

    // The level shown is the key plus one, so key 2 reads Lv3, and the part at key 0 has no level
    // label. Parts not yet reached are still listed, in grey.
    EXPECT_EQ(clone->TalentDescription(),
              "<color=white>first</color>\n<color=white>Lv3. second</color>\n<color=grey>Lv5. third</color>");
}

TEST_F(PassiveFrameworkTest, PartsBoostingTheSameKindMergeIntoOneEntry)
{
    auto first = DamageTable(0.1f, 0.01f);
    auto second = DamageTable(0.2f, 0.02f);
    second->StatsBoostDict[StatsBoostTypes::Health] = TalentValueData{5, 0, 0, BoostType::Flat, ""};
    // These are plain pointers that own nothing, so the two tables must outlive the list.
    const std::vector<const IUnitStatsTalent*> parts{first.get(), second.get()};
    const auto merged = MergeStatTables(parts);
    ASSERT_EQ(merged.size(), 2u);
    // Start values and growth per point are summed separately: 0.1 + 0.2 and 0.01 + 0.02. Health
    // occurs in one part only and passes through unchanged.
    EXPECT_FLOAT_EQ(merged.at(StatsBoostTypes::Damage).StartValue, 0.3f);
    EXPECT_FLOAT_EQ(merged.at(StatsBoostTypes::Damage).ValuePerTalentPoint, 0.03f);
    EXPECT_EQ(merged.at(StatsBoostTypes::Damage).BoostUniqueIdentifier, "id");
    EXPECT_FLOAT_EQ(merged.at(StatsBoostTypes::Health).StartValue, 5);
    TalentValueData value;
    EXPECT_TRUE(MergeUnitStatValue(parts, StatsBoostTypes::Damage, value));
    EXPECT_FLOAT_EQ(value.StartValue, 0.3f);
    // A stat that no part has returns false and also resets the output, which still held the
    // merged Damage value from the call before.
    EXPECT_FALSE(MergeUnitStatValue(parts, StatsBoostTypes::Armor, value));
    EXPECT_EQ(value, TalentValueData{});
}

TEST_F(PassiveFrameworkTest, PetReferenceForwardsToEveryPetPassiveAndShowsTheFirst)
{
    auto pet = std::make_shared<PetData>();
    pet->PetId = 2;
    std::vector<std::shared_ptr<CountedStats>> passives;
    for (int i = 0; i < 3; ++i) {
        auto passive = std::make_shared<CountedStats>();
        passive->Name = "Pet passive " + std::to_string(i);
        passive->Id = 100 + i;
        passive->StatsBoostDict[StatsBoostTypes::GoldFind] = TalentValueData{0.01f, 0, 0, BoostType::Flat, ""};
        passives.push_back(passive);
        pet->Passives.push_back(passive);
    }
    auto shop = std::make_shared<ShopUIData>();
    shop->PetObjects = {std::make_shared<PetData>(), std::make_shared<PetData>(), pet};
    shop->PetObjects[0]->PetId = 0;
    shop->PetObjects[1]->PetId = 1;
    // Publishes the shop data first, because the reference finds the pet by its id in there.
    dataManager->InternalUpdate(shop);

    PassiveTargetReferenceTalentAction reference;
    reference.TargetType = TargetReferenceType::Pet;
    reference.PetReference = VelkoPetId(2);
    UnitStatsData stats;
    // A null unit is enough here, since the counting passives never look at it.
    reference.UpdateUnitStats(nullptr, stats);
    for (const auto& passive : passives) EXPECT_EQ(passive->updates, 1);
    // Of the ids 100 to 102 the first is shown. Name, icon and colour also come from the first
    // passive, while stats cover all three: 3 × 0.01 = 0.03.
    EXPECT_EQ(reference.TalentId(), 100);
    EXPECT_EQ(reference.AbilityName(), "Pet passive 0");
    EXPECT_EQ(reference.IconAssetReference(), AssetReference{"Pet passive 0-icon"});
    EXPECT_EQ(reference.IconColor(), (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(reference.SumUnitStatValue(StatsBoostTypes::GoldFind), 0.03f);
    EXPECT_FLOAT_EQ(reference.GetStatsBoostDict()->at(StatsBoostTypes::GoldFind).StartValue, 0.03f);
    EXPECT_EQ(reference.TalentSpent(), 1);
    EXPECT_EQ(reference.MaxPoints(), 1);
}

TEST_F(PassiveFrameworkTest, ReferenceOfAKindThatLeadsNowhereIsEmpty)
{
    for (const TargetReferenceType kind : {TargetReferenceType::Rune, TargetReferenceType::ActiveSkill,
                                           TargetReferenceType::PassiveSkill, TargetReferenceType::Stats}) {
        PassiveTargetReferenceTalentAction reference;
        reference.TargetType = kind;
        // Set for every kind, so even the active-skill kind has an id to follow and must still
        // come out empty when it leads to nothing.
        reference.ActiveSkillReference = VelkoActiveAbilityId(5);
        // The written id does not stick: the reference reports its target's id, and without a
        // target that is 0.
        reference.SetTalentId(9);
        EXPECT_EQ(reference.TalentId(), 0);
        EXPECT_EQ(reference.AbilityName(), "");
        EXPECT_EQ(reference.GetRuntimeDescription("{Value}", 0), "");
        // An empty reference gives a fully transparent colour, not the white that a plain passive
        // starts with.
        EXPECT_EQ(reference.IconColor(), (Color{0, 0, 0, 0}));
        EXPECT_TRUE(reference.GetAllPassives().empty());
    }
}

}  // namespace
}  // namespace Valdrenn
