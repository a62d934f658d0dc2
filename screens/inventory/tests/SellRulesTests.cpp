// The sale's sums and texts, and how saved builds follow a sale.
#include "framework/Seam.h"
#include "items/Currency.h"
#include "playerdata/records/CharacterLoadoutData.h"
#include "playerdata/tests/RecordRulesFixture.h"
#include "rewards/RewardServices.h"
#include "screens/inventory/SellRules.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Prices by level, scrap by rarity, power cores for epics only.
class SalePrices : public IRewardServices {
public:
    std::int32_t ItemSellPrice(const ItemData& item) override { return item.ItemLevel; }
    // The fraction is deliberate: 2.9 must be cut to 2 for each item. Two rares then give 4,
    // whereas cutting their sum of 5.8 would give 5.
    float SellScrap(Rarities rarity, std::int32_t) override { return rarity == Rarities::Rare ? 2.9f : 0.0f; }
    float SellPowerCore(Rarities rarity, std::int32_t) override { return rarity == Rarities::Epic ? 1.5f : 0.0f; }
};

// Sales run on the fixed prices above, put in place through the seam for the length of each test.
// The rules are called directly, without a screen.
class SellRules : public RecordRulesFixture {
protected:
    static ItemData Of(std::int32_t uid, Rarities rarity, std::int32_t level, std::int32_t itemId = 1)
    {
        ItemData item = MakeItem(uid, itemId, level);
        item.Rarity = rarity;
        return item;
    }
    SalePrices prices;
    VelkoCore::ScopedSeam<IRewardServices> seam{prices};
};

TEST_F(SellRules, YieldSumsPricesAndTruncatedCurvesPerItem)
{
    struct Case {
        const char* what;
        std::vector<ItemData> items;
        std::int64_t gold, scrap, powerCore;
        bool worthwhile;
    };
    // Gold is the sum of the levels, so 5 + 7 gives 12. The last case has neither gold nor scrap,
    // but its 1.5 cores are cut to 1, and a single non-zero sum is enough to make a sale
    // worthwhile.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, false},
        {"a level 0 common is worth nothing", {Of(1, Rarities::Common, 0)}, 0, 0, 0, false},
        {"two rares truncate each curve value", {Of(1, Rarities::Rare, 5), Of(2, Rarities::Rare, 7)}, 12, 4, 0, true},
        {"an epic brings a power core", {Of(1, Rarities::Epic, 0)}, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        const SaleYield yield = SaleYieldOf(c.items);
        EXPECT_EQ(yield.Gold, c.gold) << c.what;
        EXPECT_EQ(yield.Scrap, c.scrap) << c.what;
        EXPECT_EQ(yield.PowerCore, c.powerCore) << c.what;
        EXPECT_EQ(yield.Worthwhile(), c.worthwhile) << c.what;
    }
    // The values are gold, scrap and power cores in that order. The scrap of 0 gets no reward, so
    // the power cores move up to index 1.
    const auto rewards = SaleRewards({12, 0, 3});
    ASSERT_EQ(rewards.size(), 2u) << "no tile for the scrap sum of 0";
    EXPECT_STREQ(std::dynamic_pointer_cast<Currency>(rewards[0])->KindName(), "Gold");
    EXPECT_EQ(std::dynamic_pointer_cast<Currency>(rewards[0])->Value, 12);
    EXPECT_STREQ(std::dynamic_pointer_cast<Currency>(rewards[1])->KindName(), "PowerCore");
}

TEST_F(SellRules, TitlesAndLevelTexts)
{
    EXPECT_EQ(SellTitle(1), "Sell 1 item?");
    EXPECT_EQ(SellTitle(2), "Sell 2 items?");
    EXPECT_EQ(SellDescription(1), "You wont be able to reverse this operation and your item will be permanently removed.");
    EXPECT_EQ(SellDescription(3), "You wont be able to reverse this operation and your items will be permanently removed.");

    ItemData item = Of(1, Rarities::Rare, 30);
    EXPECT_EQ(ItemLevelText(item), "Item Level 30");
    // The power-up levels are shown beside the base level and not added to it: 30 with 5 more
    // stays 30 (+5).
    item.PowerUpItemLevel = 5;
    EXPECT_EQ(ItemLevelText(item), "Item Level 30 (+<color=#2ae320ff>5</color>)");
    const std::string line = SellItemLine(item);
    // A result of 0 means the line begins with the colour tag, which wraps the item name alone;
    // the level text follows after the closing tag.
    EXPECT_EQ(line.rfind("<color=#", 0), 0u) << line;
    EXPECT_NE(line.find(">Template 1</color> Item Level 30"), std::string::npos) << line;
}

TEST_F(SellRules, NamesCannotOpenOrCloseTags)
{
    // Only the angle brackets are removed and the rest is kept, so a tag inside a name turns into
    // plain letters.
    const std::pair<const char*, const char*> cases[] = {
        {"Plain", "Plain"},
        {"</color><color=#ff0000>Evil", "/colorcolor=#ff0000Evil"},
        {"a<b>c", "abc"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NameForTags(in), out) << in;

    Item().Items[ItemTypes::Helmet].front()->Name = "Cap</color><b>";
    // Emptied so that no entry cached before the renaming can answer the lookup below.
    Item().CachedItemDict.clear();
    const std::string line = SellItemLine(Of(1, Rarities::Common, 3));
    EXPECT_EQ(line.find("<b>"), std::string::npos) << line;
    // The closing tag found here is the line's own; the one from the name has become the plain
    // text /color.
    EXPECT_NE(line.find(">Cap/colorb</color>"), std::string::npos) << line;
}

TEST_F(SellRules, LoadoutListsNameUpToTenItemsAndCountFromEleven)
{
    std::vector<ItemData> items;
    for (int i = 1; i <= 10; ++i) items.push_back(Of(i, Rarities::Common, 1));
    const std::string ten = LoadoutItemsNotSoldText(items);
    EXPECT_EQ(ten.rfind("The following items are not sold:\n", 0), 0u);
    // The heading ends with one line break and nine more separate the ten names, so the list has
    // no break at its end.
    EXPECT_EQ(std::count(ten.begin(), ten.end(), '\n'), 10);
    items.push_back(Of(11, Rarities::Common, 1));
    EXPECT_EQ(LoadoutItemsNotSoldText(items), "There are 11 items selected from loadout. These items are ignored on sell.");
    // This text builds on the one above. With eleven items it therefore carries the count and not
    // the names.
    const std::string protectedText = LoadoutProtectedSaleText(items);
    EXPECT_EQ(protectedText,
        "Unable to sell an item that is used by a loadout.There are 11 items selected from loadout. These items are "
        "ignored on sell.\nThis can be disabled in the inventory settings.");
    const std::string unprotected = LoadoutUnprotectedSaleText(items);
    // The limit of ten does not apply here: each of the eleven names adds a line break to the two
    // of the surrounding text.
    EXPECT_EQ(std::count(unprotected.begin(), unprotected.end(), '\n'), 2 + 11) << "all eleven named";
}

TEST_F(SellRules, SoldLoadoutItemsAreReplacedByTheWornItemOfTheirSlot)
{
    using Json = engine::serializer::Json;
    // Makes a complete build with its lists present. The extra member must come through an update
    // untouched, which each case checks.
    auto build = [](std::map<std::string, int> items) {
        Json stored = Json::object();
        stored["ln"] = "Set";
        stored["ac"] = Json::array();
        stored["pa"] = Json::array();
        stored["sput"] = Json::array();
        stored["custom"] = 7;  // a member this client does not know
        Json ei = Json::object();
        for (const auto& [slot, id] : items) ei[slot] = id;
        stored["ei"] = ei;
        return stored;
    };
    const ItemData soldHelmet = Of(5, Rarities::Common, 1, 1);
    const ItemData soldBody = Of(6, Rarities::Common, 1, 2);
    struct Case {
        const char* what;
        Json loadouts;
        // Worn items by slot. A slot with no value means nothing is worn there, so there is no
        // replacement and the old id stays in the build.
        std::map<ItemTypes, std::optional<ItemData>> worn;
        bool changed;
        Json expectedItems;  // "ei" of the first build
    };
    // In the first case helmet 5 is sold and becomes 40, while body 9 was not sold and stays. The
    // result is true only if an entry was replaced.
    const Case cases[] = {
        {"the worn helmet replaces the sold one", Json::array({build({{"Helmet", 5}, {"Body", 9}})}),
            {{ItemTypes::Helmet, Of(40, Rarities::Rare, 1, 1)}}, true, Json{{"Body", 9}, {"Helmet", 40}}},
        {"nothing worn in the slot: the entry stays", Json::array({build({{"Body", 6}})}),
            {{ItemTypes::Helmet, Of(40, Rarities::Rare, 1, 1)}, {ItemTypes::Body, std::nullopt}}, false,
            Json{{"Body", 6}}},
        {"a build without the sold items", Json::array({build({{"Helmet", 8}})}),
            {{ItemTypes::Helmet, Of(40, Rarities::Rare, 1, 1)}}, false, Json{{"Helmet", 8}}},
    };
    for (const Case& c : cases) {
        // The update changes the list in place, so each case works on its own copy.
        Json loadouts = c.loadouts;
        EXPECT_EQ(UpdateLoadoutsAfterSale(loadouts, {soldHelmet, soldBody}, c.worn), c.changed) << c.what;
        EXPECT_EQ(loadouts[0]["ei"], c.expectedItems) << c.what;
        EXPECT_EQ(loadouts[0]["custom"], 7) << c.what;
    }

    // An empty slot (lists missing) is never written; a non-list is no list.
    Json empty = Json::array({Json{{"ln", "Set"}, {"ei", Json{{"Helmet", 5}}}}});
    // The helmet id matches the sold item, but the build has no lists, so it is left as it is and
    // the result is false.
    EXPECT_FALSE(UpdateLoadoutsAfterSale(empty, {soldHelmet}, {{ItemTypes::Helmet, Of(40, Rarities::Rare, 1, 1)}}));
    EXPECT_EQ(empty[0]["ei"]["Helmet"], 5);
    Json notAList = Json::object();
    EXPECT_FALSE(UpdateLoadoutsAfterSale(notAList, {soldHelmet}, {}));

    // Holding: by instance id in any slot.
    const std::optional<Json> stored = Json::array({build({{"Body", 5}})});
    // Item 5 is a helmet but is stored under Body here. It is still found, because the slot name
    // plays no part in the search.
    EXPECT_TRUE(AnyLoadoutHolds(stored, soldHelmet));
    EXPECT_FALSE(AnyLoadoutHolds(stored, soldBody));
    EXPECT_FALSE(AnyLoadoutHolds(std::nullopt, soldHelmet));
}

}  // namespace
}  // namespace Valdrenn::testing
