// The talent base beyond points: tree nodes and their caps, the caches set
// aside for enemy previews, descriptions with their number formats and
// colours, the artifact range form, tagged parts and the perk bonus.
#include "screens/hero/tests/TestUtilityTree.h"
#include "abilities/AbilitySeams.h"
#include "abilities/ItemPerk.h"
#include "abilities/TalentAction.h"
#include "abilities/talents/StatsUnitTalentAction.h"
#include "abilities/tests/DescriptionMarkup.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/settings/GameCombatSettings.h"
#include "combat/testing/CombatFixture.h"
#include "framework/Seam.h"

#include <gtest/gtest.h>

namespace Valdrenn {
namespace {

constexpr const char* kRed = "<color=#f51417ff>";

std::shared_ptr<const PointTreeEntry> Entry(const std::string& id, std::int32_t maxPoints,
                                            std::shared_ptr<TalentAction> talent = nullptr)
{
    auto node = std::make_shared<TalentNode>();
    node->TalentId = id;
    node->TalentName = "Name of " + id;
    node->MaxPoints = maxPoints;
    node->TalentIconColor = Color{1, 0, 0, 1};
    node->TalentAction = std::move(talent);
    return std::make_shared<PointTreeEntry>(node);
}

std::shared_ptr<CharacterData> Build(std::vector<VelkoCore::VelkoPair<std::string, std::int32_t>> spent)
{
    auto build = std::make_shared<CharacterData>();
    build->OverrideSpentUtilities = std::move(spent);
    return build;
}

// Without a node MaxPoints falls back to OverrideTalentSpent, the name is empty, the colour is
// white and there is no cap. With a node all of these come from it.
TEST(TalentBase, TreeNodeGivesPresentationAndCap)
{
    TalentAction outside;
    outside.SetOverrideTalentSpent(4);
    EXPECT_EQ(outside.TalentName(), "");
    EXPECT_EQ(outside.MaxPoints(), 4);
    EXPECT_EQ(outside.TalentIconColor(), Color::white());
    EXPECT_TRUE(outside.HasNotMaxed(1000));

    // A kind without its own points reader reads 1 point in the tree,
    // whatever was written.
    TalentAction inTree;
    const auto entry = Entry("node", 3);  // the tree screen's, held by the test
    inTree.SetTalentEntry(entry);
    inTree.SetTalentSpent(3);
    EXPECT_EQ(inTree.TalentSpent(), 1);
    EXPECT_EQ(inTree.TalentIndex(), 0);
    EXPECT_EQ(inTree.TalentName(), "Name of node");
    EXPECT_EQ(inTree.MaxPoints(), 3);
    EXPECT_EQ(inTree.TalentIconColor(), (Color{1, 0, 0, 1}));
    // Reaching the cap counts as maxed: with MaxPoints 3, 2 points leave room and 3 don't.
    EXPECT_TRUE(inTree.HasNotMaxed(2));
    EXPECT_FALSE(inTree.HasNotMaxed(3));

    TalentAction uncapped;
    // A MaxPoints of 0 means no limit, not a node that can't take points.
    const auto freeEntry = Entry("free", 0);
    uncapped.SetTalentEntry(freeEntry);
    EXPECT_TRUE(uncapped.HasNotMaxed(1000));
}

// TalentSpent reports what the build holds, 3, even above the cap, while TalentIndex works with
// min(3, 2) - 1 = 1, so extra points don't raise the values.
TEST(TalentBase, UtilityTalentReadsTheBuildsPointsUpToTheCap)
{
    StatsBoostUtilityAction prototype;
    const auto entry = Entry("node", 2);  // the tree screen's, held by the test
    prototype.SetTalentEntry(entry);
    EXPECT_EQ(prototype.TalentSpent(), 0);  // its own empty build
    const auto clone = prototype.Clone(nullptr, Build({{"node", 3}}), std::nullopt);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->TalentSpent(), 3);
    EXPECT_EQ(clone->TalentIndex(), 1);  // capped at MaxPoints 2
    // The 7 goes to OverrideTalentSpent and is read only once the enemy preview below is on.
    clone->SetTalentSpent(7);
    EXPECT_EQ(clone->TalentSpent(), 3);  // the write does not change what it reads
    EXPECT_EQ(clone->TalentEntry(), prototype.TalentEntry());

    // An enemy preview reads OverrideTalentSpent, with the caches set aside.
    clone->StoreCache(true, true);
    // The flag changes where points are read from, not what is cached, so ClearCache has to follow
    // it; otherwise the 3 read earlier could still be returned.
    clone->SetInternalFromMonster(true);
    clone->ClearCache();
    EXPECT_EQ(clone->TalentSpent(), 7);
    clone->StoreCache(false, true);
    // Turning the preview off doesn't bring the 3 back by itself: the 7 stays cached until the
    // next ClearCache.
    clone->SetInternalFromMonster(false);
    EXPECT_TRUE(clone->InternalStoredRuntimeTalentSpent()->empty());
    EXPECT_EQ(clone->TalentSpent(), 7);  // the stored pair was the one cleared above
    clone->ClearCache();
    EXPECT_EQ(clone->TalentSpent(), 3);
    clone->StoreCache(true, false);  // only for enemies
    EXPECT_TRUE(clone->InternalStoredRuntimeTalentSpent()->empty());
}

// The placeholder is matched whatever its case and with or without a format, at every place it
// occurs. The number's sign is dropped and shown by colour instead: -4 becomes a red 4.
TEST(TalentBase, ReplaceCaseInsensitiveFormatsAndColours)
{
    struct Case {
        const char* text;
        const char* placeholder;
        float value;
        std::optional<float> next;
        std::string expected;
    };
    // A next value is shown only if it differs: 10 and 15 give both numbers, the current one in
    // white, while 10 and 10 give a single green 10.
    const Case cases[] = {
        {"Deal {damage} now", "{Damage}", 12.5f, std::nullopt, "Deal " + Green("12.5") + " now"},
        {"{Damage:F1} and {Damage:F1}", "{Damage}", 3, std::nullopt, Green("3.0") + " and " + Green("3.0")},
        {"{Damage:F0}", "{Damage:F0}", -4, std::nullopt, std::string(kRed) + "4" + kEnd},
        {"{Damage}", "{Damage}", 10, 15.0f, "<color=#ffffffff>10</color>->" + Green("15")},
        {"{Damage}", "{Damage}", 10, 10.0f, Green("10")},
        {"{Damage}", "{Damage}", 10, -2.0f, "<color=#ffffffff>10</color>->" + std::string(kRed) + "2" + kEnd},
        {"no placeholder", "{Damage}", 1, std::nullopt, "no placeholder"},
        // A refused format falls back to the default number text.
        {"{Damage:X2}", "{Damage}", 12.5f, std::nullopt, Green("12.5")},
        {"{Damage:E1000}", "{Damage}", 3, 4.0f, "<color=#ffffffff>3</color>->" + Green("4")},
        {"", "{Damage}", 1, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TalentAction::ReplaceCaseInsensitive(c.text, c.placeholder, c.value, c.next), c.expected) << c.text;
    }
}

class TalentDescriptionTest : public testing::CombatFixture {};

TEST_F(TalentDescriptionTest, ProcessDescriptionsFillsFactorsAndValues)
{
    configuration->Game->AbilityEffectFactors = {{"StunEffect", 0.5f}, {"RootEffect", -0.25f}};
    TalentAction talent;
    talent.CustomStringAffix = "m";
    talent.SetOverrideTalentSpent(1);
    TalentValueData damage;
    damage.StartValue = 10;
    damage.ValuePerTalentPoint = 5;
    TalentValueData chance;
    chance.StartValue = 0.125f;
    chance.Type = BoostType::PercentageBase;
    TalentValueData range;
    range.StartValue = 2.5f;
    const TalentAction::DescriptionValues values = {{"{Damage}", damage}, {"{Chance}", chance}, {"{Range}", range}};

    EXPECT_EQ(talent.ProcessDescriptions("{StunEffect} {RootEffect}", 0, values),
              Green("50.0") + "% " + Green("0.0") + "%");
    EXPECT_EQ(talent.ProcessDescriptions("{Damage} {Chance} {Range}", 0, values),
              Green("10") + "m " + Green("12.5") + "% " + Green("2.5") + "m");
    // Offset 1 adds the next point, 10 + 5 = 15, and the affix stands once after the pair, not
    // after each number.
    EXPECT_EQ(talent.ProcessDescriptions("{Damage}", 1, values),
              "<color=#ffffffff>10</color>->" + Green("15") + "m");
    // A placeholder that has no value stays in the text, braces included.
    EXPECT_EQ(talent.ProcessDescriptions("{Missing} stays", 1, values), "{Missing} stays");

    const TalentAction::DescriptionNumbers numbers = {{"{Plain}", -3.0f, BoostType::Flat}};
    EXPECT_EQ(talent.ProcessDescriptions("{Plain}", 1, numbers), Green("0") + "m");  // minimum 0, no next value
}

// Without an item the text gets min and max as a range; with one it gets only what valueOf
// returns, and the limits don't show. Numbers have one decimal unless the text names a format,
// which then holds for both ends of the range.
TEST(TalentBase, FixAttributesRangeAndItemForms)
{
    struct Case {
        const char* name;
        const char* text;
        bool withItem;
        BoostType type;
        float min, max, itemValue;
        std::string expected;
    };
    // Percentages are multiplied by 100, with one % after the whole range, so 0.1 and 0.25 read
    // 10.0-25.0%. A negative end loses its sign and turns red, as in ReplaceCaseInsensitive.
    const Case cases[] = {
        {"flat range", "Gain {Value}.", false, BoostType::Flat, 2, 5, 0, "Gain " + Green("2.0") + "-" + Green("5.0") + "."},
        {"percentage range", "Gain {Value}.", false, BoostType::PercentageTotal, 0.1f, 0.25f, 0,
         "Gain " + Green("10.0") + "-" + Green("25.0") + "%."},
        {"designer's format", "{Value:F0}", false, BoostType::Flat, 2, 5, 0, Green("2") + "-" + Green("5")},
        {"negative minimum", "{Value}", false, BoostType::Flat, -2, 5, 0, std::string(kRed) + "2.0" + kEnd + "-" + Green("5.0")},
        {"flat item", "Gain {Value}.", true, BoostType::Flat, 2, 5, 3.5f, "Gain " + Green("3.5") + "."},
        {"percentage item", "Gain {Value}.", true, BoostType::PercentageTotal, 0, 1, 0.15f, "Gain " + Green("15.0") + "%."},
        {"item with format", "{Value:F0}!", true, BoostType::Flat, 0, 9, 4, Green("4") + "!"},
    };
    TalentAction talent;
    ItemData item;
    for (const Case& c : cases) {
        const float itemValue = c.itemValue;
        const auto valueOf = [itemValue](const ItemData&) { return itemValue; };
        EXPECT_EQ(talent.FixAttributes(c.text, std::nullopt, c.withItem ? &item : nullptr, valueOf, c.type, c.min, c.max),
                  c.expected)
            << c.name;
    }
    // Naming a placeholder limits the change to that one. valueOf may be null here because there
    // is no item to ask it about.
    EXPECT_EQ(talent.FixAttributes("{A} {B}", std::string_view("{B}"), nullptr, nullptr, BoostType::Flat, 1, 2),
              "{A} " + Green("1.0") + "-" + Green("2.0"));
}

// The tag name is the talent's type name. An owned utility leaves the inner text in colour;
// otherwise tags and text both go, as for a name that no talent has. The line breaks around them
// stay, hence the two at the end.
TEST_F(TalentDescriptionTest, TaggedPartsShowOnlyForOwnedUtilities)
{
    testing::TestUtilityTree tree;
    tree.Add("owned", std::make_shared<StatsBoostUtilityAction>(), 3);
    const std::string text = "Base.\n[StatsBoostUtilityAction]Extra[/StatsBoostUtilityAction]\n[NoSuchTalent]X[/NoSuchTalent]";

    TalentAction owner;
    owner.SetCharacterData(Build({{"owned", 2}}));
    EXPECT_EQ(owner.GetRuntimeDescription(text), "Base.\n<color=#DBB924>Extra</color>\n");

    // A node listed with 0 points isn't owned, and else names no node of this tree.
    TalentAction other;
    other.SetCharacterData(Build({{"owned", 0}, {"else", 1}}));
    EXPECT_EQ(other.GetRuntimeDescription(text), "Base.\n\n");
    EXPECT_EQ(other.GetRuntimeDescription(""), "");
}

// Perk 1 adds 5 and perk 2 takes away 2, giving 3. Perk 3 is for another talent type, so its 50 is
// left out. The boost is found although the test asks for damage and the perks say Damage.
TEST_F(TalentDescriptionTest, PerkValueSumsTheBuildsTalentBoostsOnce)
{
    const auto definition = [](std::int32_t id, ModifierType modifier, float value, const char* talentType) {
        auto boost = std::make_shared<TalentBoostItemPerkAction>();
        boost->ModifierType = modifier;
        boost->TalentType = talentType;
        boost->BoostType = "Damage";
        // Equal limits fix the value, so the 0.5 stored with the perk can't shift it.
        boost->StatValue.MinValue = boost->StatValue.MaxValue = value;
        return std::make_shared<ItemPerk>(ItemPerk{id, "perk", boost});
    };
    configuration->Item->AllItemPerks = {definition(1, ModifierType::Increase, 5, "StatsUnitTalentAction"),
                                         definition(2, ModifierType::Decrease, 2, "StatsUnitTalentAction"),
                                         definition(3, ModifierType::Increase, 50, "DefaultUnitStatsTalentAction")};
    auto build = std::make_shared<CharacterData>();
    for (const auto& [slot, perk] : {std::pair{ItemTypes::Helmet, 1}, std::pair{ItemTypes::Body, 2}, std::pair{ItemTypes::Barrel, 3}}) {
        auto item = std::make_shared<ItemData>();
        item->ItemPerks = {{perk, 0.5f}};
        build->OverrideEquippedItems[slot] = item;
    }
    // The kind has to match the TalentType text of perks 1 and 2.
    StatsUnitTalentAction prototype;
    const auto talent = prototype.Clone(nullptr, build, std::nullopt);
    EXPECT_FLOAT_EQ(talent->GetTalentPerkValue("damage"), 3);
    // The clone shares this build, so a fresh sum would now find no items and give 0.
    build->OverrideEquippedItems.clear();
    EXPECT_FLOAT_EQ(talent->GetTalentPerkValue("damage"), 3);  // cached for the clone's life

    const auto other = prototype.Clone(nullptr, std::make_shared<CharacterData>(), std::nullopt);
    other->SetInternalFromMonster(true);
    EXPECT_FLOAT_EQ(other->GetTalentPerkValue("damage"), 0);
}

}  // namespace
}  // namespace Valdrenn
