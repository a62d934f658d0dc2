// Item drop entries: equality and hash, copies, stored forms, names and
// tooltips; the display-only entry.

#include "items/DropData.h"
#include "items/tests/GenerationFixture.h"

#include "framework/JsonExtensions.h"
#include "items/IDropableExtensions.h"
#include "items/RaritiesExtensions.h"
#include "platform/serializer/Json.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using VelkoCore::JsonExtensions;

// Builds an entry of any drop class with its rarity and slot filters set; passing an empty
// optional would leave that filter absent. The other fields keep their defaults, so a test that
// needs them sets them itself.
template <class T>
std::shared_ptr<T> Entry(std::optional<Rarities> rarity, std::optional<ItemTypes> type)
{
    auto entry = std::make_shared<T>();
    entry->Rarity = rarity;
    entry->ItemTypes = type;
    return entry;
}

TEST(DropData, EqualityComparesClassAndFiltersOnly)
{
    auto one = Entry<DropDataInt>(Rarities::Epic, ItemTypes::Barrel);
    auto three = Entry<DropDataInt>(Rarities::Epic, ItemTypes::Barrel);
    // These two entries differ in both value and modified level, so the equality and hash checks
    // below fail if either field starts to take part in them.
    one->Value = 1;
    three->Value = 3;
    three->ModifiedItemLevel = glm::vec2(0.5f, 1.5f);
    const auto chance = Entry<DropDataFloat>(Rarities::Epic, ItemTypes::Barrel);
    const auto plain = Entry<DropData>(Rarities::Epic, ItemTypes::Barrel);
    EXPECT_TRUE(one->Equals(*three));
    EXPECT_EQ(one->GetHashCode(), three->GetHashCode());
    EXPECT_FALSE(one->Equals(*chance)) << "a guaranteed entry never equals a chance entry";
    // Same filters but another class, so not equal, even though the derived class carries all the
    // filters of the plain one. Equal hashes for unequal entries are allowed and only cost a
    // collision; equal entries with different hashes would break lookups in hashed containers.
    EXPECT_FALSE(plain->Equals(*one));
    EXPECT_EQ(plain->GetHashCode(), one->GetHashCode()) << "the classes share the hash";

    // Each change moves exactly one filter away from the Epic Barrel baseline, so a failure names
    // the filter that equality no longer looks at.
    struct Case {
        const char* what;
        std::function<void(DropData&)> change;
    } const changes[] = {
        {"item id", [](DropData& d) { d.ItemId = 4; }},
        {"slot absent", [](DropData& d) { d.ItemTypes.reset(); }},
        {"rarity", [](DropData& d) { d.Rarity = Rarities::Rare; }},
        {"level range", [](DropData& d) { d.ItemLevelRange = glm::ivec2(1, 2); }},
        {"condition", [](DropData& d) { d.ConditionTypes = ConditionTypes::New; }},
    };
    // A new entry is built for every case so that changes do not pile up. Equals and the ==
    // operator are both asked, with the operands swapped, to keep the two forms in agreement from
    // either side.
    for (const Case& c : changes) {
        auto changed = Entry<DropData>(Rarities::Epic, ItemTypes::Barrel);
        c.change(*changed);
        EXPECT_FALSE(plain->Equals(*changed)) << c.what;
        EXPECT_FALSE(*changed == *plain) << c.what;
    }
    // h = ((((0·397 ^ 4)·397 ^ 4)·397 ^ 0)·397 ^ 0) with slot Barrel (4) and rarity Epic (4).
    EXPECT_EQ(plain->GetHashCode(), static_cast<std::int32_t>(((4u * 397u) ^ 4u) * 397u * 397u));
}

TEST(DropData, ClonesKeepFiltersAndValueButNotModifiersOrSlot)
{
    auto entry = Entry<DropDataFloat>(Rarities::Rare, ItemTypes::Helmet);
    entry->Value = 0.25f;
    entry->ItemLevelRange = glm::ivec2(3, 9);
    entry->ModifiedItemLevel = glm::vec2(1, 2);
    entry->ReferenceDropCount = glm::ivec2(2, 4);
    // The cast returns null if Clone gave back another class, and the assertion then stops the
    // test before the copy is dereferenced.
    const auto copy = std::dynamic_pointer_cast<DropDataFloat>(entry->Clone());
    ASSERT_NE(copy, nullptr);
    // Equality covers class and filters but says nothing of the value or the modifiers, so those
    // are checked one by one below.
    EXPECT_TRUE(copy->Equals(*entry));
    EXPECT_FLOAT_EQ(copy->Value, 0.25f);
    EXPECT_FALSE(copy->ModifiedItemLevel.has_value());
    EXPECT_FALSE(copy->ReferenceDropCount.has_value());
}

TEST(DropData, StoredFormsRoundTripByteForByte)
{
    auto full = Entry<DropDataInt>(Rarities::Epic, ItemTypes::Barrel);
    full->ItemId = 7;
    full->ItemLevelRange = glm::ivec2(5, 10);
    // The number 48 stands for two conditions at once, shown as New/Perfect in the tooltip test
    // further down. The stored form writes the combined number, not a list.
    full->ConditionTypes = static_cast<ConditionTypes>(48);
    full->Value = 3;
    // Set on purpose although it has no stored key: the expected text must not mention it, and the
    // entry read back must come without it.
    full->ModifiedItemLevel = glm::vec2(0.5f, 2.0f);
    auto chance = std::make_shared<DropDataFloat>();
    chance->Value = 0.1f;
    // Written from the key lists: filters in order, then the value; absent
    // filters left out.
    const std::string intForm = R"({"ii":7,"it":4,"ra":4,"ilr":"5,10","ct":48,"v":3})";
    // The float must be written in its short form, 0.1, not with the digits of its nearest binary
    // value. With no filters set, the value is the only key left.
    const std::string floatForm = R"({"v":0.1})";
    EXPECT_EQ(JsonExtensions::SerializeToJson(full->ToSerializedDropDataInt(), false, false), intForm);
    EXPECT_EQ(JsonExtensions::SerializeToJson(chance->ToSerializedDropDataFloat(), false, false), floatForm);
    // The same entry written through the base form loses its "v" key, while the filters stay
    // identical and in the same order.
    EXPECT_EQ(JsonExtensions::SerializeToJson(full->ToSerializedDropData(), false, false),
              R"({"ii":7,"it":4,"ra":4,"ilr":"5,10","ct":48})");

    const auto back = JsonExtensions::DeserializeJson<SerializedDropDataInt>(std::string_view(intForm), false).ToDropData();
    EXPECT_TRUE(back->Equals(*full));
    EXPECT_EQ(back->Value, 3);
    EXPECT_FALSE(back->ModifiedItemLevel.has_value()) << "a stored entry has no modified item level";
    // Writing the entry again after reading it catches a filter that was read into the wrong field
    // or lost on the way.
    EXPECT_EQ(JsonExtensions::SerializeToJson(back->ToSerializedDropDataInt(), false, false), intForm);
    const auto backChance =
        JsonExtensions::DeserializeJson<SerializedDropDataFloat>(std::string_view(floatForm), false).ToDropData();
    EXPECT_FLOAT_EQ(backChance->Value, 0.1f);
    // A missing key must come back as an absent filter, not as a default rarity, since an absent
    // filter and a set one compare as different.
    EXPECT_FALSE(backChance->Rarity.has_value());
}

using DropDataText = GenerationFixture;

TEST_F(DropDataText, TooltipNamesCountConditionRarityItemAndLevels)
{
    // Inner level colours use lower-case hex while the outer default colour is upper-case. The
    // comparison is exact, so the two spellings cannot be merged.
    const std::string white = "<color=#ffffffff>";
    // Rarity text and colour are taken from the same helpers as in the game, so the case checks
    // where they appear and not how they are spelled.
    const std::string epic = RaritiesExtensions::JoinRarities(Rarities::Epic, "/");
    const std::string epicHex = RaritiesExtensions::ColorHex(Rarities::Epic);
    struct Case {
        const char* what;
        std::function<void(DropData&)> set;
        std::string expected;
    };
    // Equal ends of the level range read "of item level 7"; different ends read "between item
    // level 3-4". Only the upper end is out of bounds in the clamping case, so 5 to 500 becomes
    // 5-100.
    const Case cases[] = {
        {"no rarity, a slot, one level",
         [](DropData& d) { d.ItemTypes = ItemTypes::Barrel; d.ItemLevelRange = glm::ivec2(7, 7); },
         "<color=#FFFFFFFF>x1 random quality Barrel drop of item level " + white + "7</color>.</color>"},
        {"levels clamped to MaxItemLevel",
         [](DropData& d) { d.ItemLevelRange = glm::ivec2(5, 500); },
         "<color=#FFFFFFFF>x1 random quality item drop between item level " + white + "5</color>-" + white +
             "100</color>.</color>"},
        {"a count range, conditions and rarity",
         [](DropData& d) {
             // A reference count replaces the "x1" prefix with "2-4" and also turns "drop" into
             // "drops".
             d.ReferenceDropCount = glm::ivec2(2, 4);
             d.ConditionTypes = static_cast<ConditionTypes>(48);
             d.Rarity = Rarities::Epic;
             // Template 1 exists in the fixture's data and is named Cap, which takes the place of
             // the word "item"; id 999 in the last case resolves to nothing and falls back to that
             // word.
             d.ItemId = 1;
             d.ItemLevelRange = glm::ivec2(3, 4);
         },
         "<color=#" + epicHex + ">2-4 New/Perfect " + epic + " Cap drops between item level " + white + "3</color>-" +
             white + "4</color>.</color>"},
        {"an unknown template id shows item",
         [](DropData& d) { d.ItemId = 999; d.ItemLevelRange = glm::ivec2(1, 1); },
         "<color=#FFFFFFFF>x1 random quality item drop of item level " + white + "1</color>.</color>"},
    };
    for (const Case& c : cases) {
        DropData entry;
        c.set(entry);
        EXPECT_EQ(entry.GetRuntimeTooltipLeft(), c.expected) << c.what;
        EXPECT_EQ(entry.GetRuntimeTooltipRight(), "");
    }
    // With no reference count the name is singular, matching the "x1" of the tooltip.
    DropData shown;
    EXPECT_EQ(shown.Name(), "drop");
    shown.ReferenceDropCount = glm::ivec2(2, 4);
    EXPECT_EQ(shown.Name(), "drops");
}

TEST_F(DropDataText, DescriptionEntryShowsTitleAndBody)
{
    DescriptionInfoDrop info;
    info.Description = "Only words.";
    // Without a title there is no "~" line at all, only the body behind its backtick mark.
    EXPECT_EQ(info.GetRuntimeTooltipLeft(), "`Only words.");
    info.Title = "Secret";
    // The coloured name is worked out after the title is set, because the entry's name follows its
    // title.
    EXPECT_EQ(info.GetRuntimeTooltipLeft(), "~" + IDropableExtensions::GetColorName(&info) + "\n`Only words.");
    EXPECT_EQ(info.Name(), "Secret");
    EXPECT_EQ(info.GetRuntimeTooltipRight(), "");
}

}  // namespace
}  // namespace Valdrenn::testing
