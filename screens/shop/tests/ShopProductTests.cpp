// The offer record: defaults and copies, the store product, the description,
// the purchase value by drop kind, the slot compensation, the discount
// display and the cooldown test over the user record.

#include "screens/shop/tests/ShopFixture.h"

#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/UtilityPointDrop.h"
#include "platform/serializer/Json.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

#include <regex>

namespace Valdrenn::testing {
namespace {

using DropList = ShopProductData::DropList;

// Builds a slot drop of the requested kind with only Amount set. It works for any type that has an
// Amount field, so the storage and inventory cases share it.
template <class Slot>
std::shared_ptr<Slot> Slots(std::int32_t amount)
{
    auto slots = std::make_shared<Slot>();
    slots->Amount = amount;
    return slots;
}

using ShopProduct = ShopFixture;

// Walks one offer through its life: generated defaults, the cached store lookup, cloning, then the
// stored form. The steps build on each other, since the clone and the JSON are both taken from the
// record the earlier steps filled in.
TEST_F(ShopProduct, DefaultsStoreProductAndCopies)
{
    ShopProductData fresh;
    ASSERT_TRUE(fresh.ProductGuid);
    // regex_match must match the whole string, so the id has to be exactly eight lowercase hex
    // digits, not merely contain them.
    EXPECT_TRUE(std::regex_match(*fresh.ProductGuid, std::regex("[0-9a-f]{8}")));
    // A second default-constructed record must get a different id. Cooldown and limit records are
    // matched by this id, so two offers sharing one would share their purchase history.
    EXPECT_NE(*fresh.ProductGuid, *ShopProductData().ProductGuid);
    EXPECT_EQ(fresh.LimitCount, 1);
    EXPECT_EQ(fresh.ContentColor, Color::white());
    EXPECT_TRUE(fresh.Rewards.empty());
    EXPECT_EQ(fresh.InAppProduct(), nullptr) << "no store id: an in-game offer";

    fresh.ProductId = "pack.small";
    // This miss comes before the product is registered on purpose. If the null result were
    // remembered, the lookup after the next line would still find nothing.
    EXPECT_EQ(fresh.InAppProduct(), nullptr) << "an id the catalogue lacks is not cached";
    StoreProduct("pack.small", 0.99);
    const auto found = fresh.InAppProduct();
    ASSERT_NE(found, nullptr);
    // Registers the same id again at a new price. The offer must keep handing out the product it
    // found first, so a price change is seen only after ClearIAPProductCache, when the next lookup
    // reads 1.99.
    StoreProduct("pack.small", 1.99);
    EXPECT_EQ(fresh.InAppProduct(), found) << "cached until cleared";
    fresh.ClearIAPProductCache();
    EXPECT_DOUBLE_EQ(fresh.InAppProduct()->Price, 1.99);

    // Gives the fields that Clone drops a value other than their default. Without this, the checks
    // for empty fields on the copy would pass even if Clone copied them.
    fresh.VariableId = "ab";
    fresh.ShopProductUpdateFunc = [] { return nullptr; };
    fresh.StageAvailableAt = 4;
    fresh.Currency = Coins<Gold>(10);
    fresh.TimeRange.emplace();
    const auto copy = fresh.Clone();
    // The copy keeps the id of its source, so both count against the same cooldown and limit
    // records.
    EXPECT_EQ(copy->ProductGuid, fresh.ProductGuid);
    EXPECT_EQ(copy->ProductId, fresh.ProductId);
    // Compares the pointers, not the amounts: the clone refers to the same currency object, so
    // changing its Value through one offer changes the other as well.
    EXPECT_EQ(copy->Currency, fresh.Currency) << "shallow";
    EXPECT_TRUE(copy->TimeRange);
    EXPECT_TRUE(copy->VariableId.empty());
    EXPECT_FALSE(copy->ShopProductUpdateFunc);
    EXPECT_FALSE(copy->StageAvailableAt);

    // The stored form names the store id ProductId.
    const auto json = engine::serializer::ToJson(fresh);
    EXPECT_EQ(json.at("ProductId"), "pack.small");
    // StageAvailableAt is still 4 on this record, so its absence shows that the field is left out
    // of the stored form, not that it was empty.
    EXPECT_FALSE(json.contains("StageAvailableAt"));
}

// Markers in square brackets become text that ends in a closing colour tag. The sample repeats
// [Rare], so replacing only the first occurrence would leave one behind and fail the search.
TEST_F(ShopProduct, TheDescriptionReplacesRarityMarkers)
{
    ShopProductData product;
    product.ProductDescription = "A [Rare] or [Mythic] item, [Rare] again";
    const std::string once = product.GetProductDescription();
    EXPECT_EQ(once.find("[Rare]"), std::string::npos);
    EXPECT_EQ(once.find("[Mythic]"), std::string::npos);
    EXPECT_NE(once.find("Rare</color>"), std::string::npos);
    // A second call must give the same text. Markers that are already replaced may not be wrapped
    // in another pair of tags.
    EXPECT_EQ(product.GetProductDescription(), once);
    // Assigning a new description after the earlier calls checks that the result follows the field
    // and is not held over from the first text.
    product.ProductDescription = "plain";
    EXPECT_EQ(product.GetProductDescription(), "plain");
}

// Prices one drop of each kind in mutated coins. Gold is divided by 100 and rounded with halves
// going to the even number: 250 gives 2.5 and so 2, while 350 gives 3.5 and so 4. Other kinds use
// the table by type name, multiplied by their amount if they have one.
TEST_F(ShopProduct, PurchaseValueByDropKind)
{
    shop->ItemMutatedValues = {{"StorageSlotDrop", 30}, {"Scrap", 2}, {"PetDrop", 70}};
    // Only Epic has a price here. The skin is Epic and finds 400, while the pet is Legendary and
    // finds none, which the last check of this test depends on.
    shop->SkinRarityPrice = {{Rarities::Epic, 400}};
    auto pet = std::make_shared<PetData>();
    pet->PetId = 0;
    pet->Rarity = Rarities::Legendary;
    shop->PetObjects = {pet};
    auto skin = std::make_shared<SkinData>();
    skin->SkinIndex = 3;
    skin->Rarity = Rarities::Epic;
    shop->SkinObjects = {skin};
    auto rolled = Coins<Scrap>(5);
    rolled->Type = Currency::DropType::MinMax;
    // The range lies far from the stored 5 so that the two cannot be confused: 5 scrap at 2 each
    // gives 10, while any value from the range would give at least 200.
    rolled->MinMaxValue = {100, 200};

    auto petDrop = std::make_shared<PetDrop>();
    auto skinDrop = std::make_shared<SkinDrop>();
    // Matches the SkinIndex of the Epic skin above. The drop carries only this number, so its
    // rarity, and with it the price of 400, has to be looked up in SkinObjects.
    skinDrop->SkinId = 3;
    struct Case {
        const char* what;
        std::shared_ptr<IDropable> drop;
        std::int32_t value;
    };
    const Case cases[] = {
        {"150 gold: 1.5 rounds to 2", Coins<Gold>(150), 2},
        {"75 gold", Coins<Gold>(75), 1},
        {"50 gold: a half rounds to even", Coins<Gold>(50), 0},
        {"250 gold", Coins<Gold>(250), 2},
        {"350 gold", Coins<Gold>(350), 4},
        {"slots counted by amount", Slots<StorageSlotDrop>(3), 90},
        {"a rolled currency counts its stored value", rolled, 10},
        {"a listed kind without an amount counts once", petDrop, 70},
        {"a skin by its rarity", skinDrop, 400},
        {"an unlisted kind", Coins<MutatedCoin>(40), 0},
        {"no drop", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShopProductData::GetPurchaseValue({c.drop}), c.value);
    }
    // With the table empty, the pet no longer has the listed 70 and is valued by rarity instead.
    // Legendary is not in SkinRarityPrice, and a missing price must count as 0.
    shop->ItemMutatedValues.clear();
    EXPECT_EQ(ShopProductData::GetPurchaseValue({petDrop}), 0) << "a pet's rarity without a price";
}

// The amounts of the slot and coin drops of a list, in order ("S2 M250").
std::string Describe(const DropList& drops)
{
    // Turns a list into short text so that a case can compare kinds, amounts and order in one
    // check, and a failure prints both lists readably.
    std::string text;
    for (const auto& drop : drops) {
        if (!text.empty()) text += ' ';
        // dynamic_cast gives null for a null pointer as well as for another type, so an empty
        // entry falls through to "?" like an unknown kind. Either one makes the comparison fail
        // instead of being passed over.
        if (auto* s = dynamic_cast<StorageSlotDrop*>(drop.get())) text += "S" + std::to_string(s->Amount);
        else if (auto* i = dynamic_cast<InventorySlotDrop*>(drop.get())) text += "I" + std::to_string(i->Amount);
        else if (auto* m = dynamic_cast<MutatedCoin*>(drop.get())) text += "M" + std::to_string(m->Value);
        else text += "?";
    }
    return text;
}

// Slots that no longer fit are turned into mutated coins at the configured price. The expected
// results put the maximum at 20 for both kinds: with 18 unlocked and 3 offered, 2 fit and 1 is
// paid at 100, giving "S2 M100".
TEST_F(ShopProduct, SlotsBeyondTheMaximumArePaidAsMutatedCoins)
{
    // The two prices differ by a factor of ten, so a mix-up shows in the sum. In the last case 7
    // coins plus one inventory slot at 10 and one storage slot at 100 make 117.
    Game().StorageSlotPrice = 100;
    Game().InventorySlotPrice = 10;
    struct Case {
        const char* what;
        std::int32_t storageUnlocked, inventoryUnlocked;
        DropList rewards;
        std::string expected;
    };
    // In the two-drop case 19 + 2 + 3 is 24, four over the maximum. The excess is taken from the
    // front of the list, so the first drop disappears, the second shrinks from 3 to 1, and 400
    // coins are added at the end.
    const Case cases[] = {
        {"within the maximum", 10, 3, {Slots<StorageSlotDrop>(3)}, "S3"},
        {"one over: a smaller drop and one slot paid", 18, 3, {Slots<StorageSlotDrop>(3)}, "S2 M100"},
        {"two drops: the first removed, the second cut", 19, 3,
         {Slots<StorageSlotDrop>(2), Slots<StorageSlotDrop>(3)}, "S1 M400"},
        {"already over the maximum: all paid", 22, 3, {Slots<StorageSlotDrop>(5)}, "M500"},
        {"both kinds; the coins join the first coin drop", 19, 19,
         {Coins<MutatedCoin>(7), Slots<InventorySlotDrop>(2), Slots<StorageSlotDrop>(2)}, "M117 I1 S1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory->StorageSlotsUnlocked = c.storageUnlocked;
        inventory->InventorySlotsUnlocked = c.inventoryUnlocked;
        const DropList before = c.rewards;
        EXPECT_EQ(Describe(ShopProductData::HandleSlotDropRewards(c.rewards)), c.expected);
        EXPECT_EQ(Describe(c.rewards), Describe(before)) << "the offer's own drops are not changed";
    }
    // The same 22 unlocked slots and 5 offered gave "M500" above. The list coming back as "S5"
    // shows that no compensation is worked out while the unlocked counts are not loaded yet.
    inventory->StorageSlotsUnlocked = 22;
    Save().SetDataLoaded(false);
    EXPECT_EQ(Describe(ShopProductData::HandleSlotDropRewards({Slots<StorageSlotDrop>(5)})), "S5")
        << "before the player's data is loaded";
}

// Follows one offer through the sources of its rewards. Its own list holds one drop and the store
// table two, so the size alone tells which of them was used.
TEST_F(ShopProduct, PurchaseRewardsFollowTheStoreTable)
{
    auto offer = Offer("o", {Coins<Gold>(5)});
    EXPECT_EQ(offer->GetPurchaseRewards().size(), 1u);
    offer->ProductId = "pack";
    StoreProduct("pack", 1.0);
    // The offer's own gold is not a fallback here: once ProductId names a store product, a missing
    // table entry means an empty grant.
    EXPECT_TRUE(offer->GetPurchaseRewards().empty()) << "a store product without a table entry";
    store->InAppRewards["pack"] = {Coins<MutatedCoin>(10), Coins<MutatedCoin>(20)};
    EXPECT_EQ(offer->GetPurchaseRewards().size(), 2u);
    // The flag puts the offer's own list back in charge although the table entry still exists, so
    // the size returns from 2 to 1.
    offer->OverrideCustomRewards = true;
    EXPECT_EQ(offer->GetPurchaseRewards().size(), 1u);
}

TEST_F(ShopProduct, DiscountDisplay)
{
    shop->ItemMutatedValues = {{"MutatedCoin", 1}};
    auto mutatedPage = std::make_shared<ShopTabData>();
    mutatedPage->TabName = "Mutated";
    // The shop holds this page by shared pointer, so replacing its ShopEntries inside the loop
    // changes the packs each case is compared with.
    shop->TabData = {{"Main", {mutatedPage}}};
    // Registers a pack in the store and in the reward table. Both are filled while the case table
    // is being built, before any case runs, so reusing an id with other coins would change the
    // earlier rows too. That is why the pack without coins has its own id.
    auto pack = [&](const std::string& id, double price, std::vector<std::shared_ptr<IDropable>> coins) {
        auto product = Offer(id);
        product->ProductId = id;
        // A price of 0 leaves the product unregistered, which gives the case of a pack whose store
        // product cannot be found.
        if (price > 0) StoreProduct(id, price);
        store->InAppRewards[id] = std::move(coins);
        return product;
    };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ShopProductData>> packs;
        std::int32_t baseline;
        std::shared_ptr<ShopProductData> offer;
        float before, after, factor, percentage;
    };
    auto storeOffer = [&](std::int32_t coins) {
        return pack("offer" + std::to_string(coins), 4.99, {Coins<MutatedCoin>(coins)});
    };
    // The nearest-pack case is close on purpose: 4.99 is 3.99 away from 1.0 and 4.01 away from
    // 9.0, so the 100-coin pack wins and 500 / 100 gives 5. In the 1,200 case the float 2.4 lies
    // slightly above the decimal, so rounding up passes 240 and gives 250.
    const Case cases[] = {
        {"4.99 worth 1,250 against a 500-coin pack", {pack("p5", 5.0, {Coins<MutatedCoin>(500)})}, 0, storeOffer(1250),
         12.0f, 4.99f, 2.5f, 250.0f},
        {"1,200 against 500: just above 2.4 in single precision", {pack("p5", 5.0, {Coins<MutatedCoin>(500)})}, 0,
         storeOffer(1200), 12.0f, 4.99f, 2.4f, 250.0f},
        {"the nearest pack by price wins", {pack("p1", 1.0, {Coins<MutatedCoin>(100)}), pack("p9", 9.0, {Coins<MutatedCoin>(1000)})},
         0, storeOffer(500), 25.0f, 4.99f, 5.0f, 500.0f},
        {"no pack: the record's baseline", {}, 250, storeOffer(500), 10.0f, 4.99f, 2.0f, 200.0f},
        {"no pack and a zero baseline: factor 0", {}, 0, storeOffer(500), 0.0f, 4.99f, 0.0f, 0.0f},
        {"the nearest pack grants no coins: factor 0", {pack("p5empty", 5.0, {})}, 500, storeOffer(500),
         0.0f, 4.99f, 0.0f, 0.0f},
        {"a pack without a store product is skipped", {pack("nostore", 0.0, {Coins<MutatedCoin>(10)}), pack("p5", 5.0, {Coins<MutatedCoin>(500)})},
         0, storeOffer(1250), 12.0f, 4.99f, 2.5f, 250.0f},
        {"in-game: value 0", {}, 0, Offer("g", {}, Coins<MutatedCoin>(10)), 0.0f, 10.0f, 0.0f, 0.0f},
        {"in-game without a price: the price is 1", {}, 0, Offer("g", {Coins<MutatedCoin>(3)}), 3.0f, 1.0f, 3.0f, 300.0f},
        {"in-game price 0 against a value: factor 0", {}, 0, Offer("g", {Coins<MutatedCoin>(3)}, Coins<MutatedCoin>(0)),
         3.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mutatedPage->ShopEntries = c.packs;
        shop->MutatedCoinBaseline = c.baseline;
        // Starts the outputs at -1, a value no case expects, so an output that GetDiscountPrice
        // leaves unwritten fails even where 0 is expected.
        float before = -1, after = -1, factor = -1, percentage = -1;
        c.offer->GetDiscountPrice(before, after, factor, percentage);
        EXPECT_FLOAT_EQ(before, c.before);
        EXPECT_FLOAT_EQ(after, c.after);
        EXPECT_FLOAT_EQ(factor, c.factor);
        EXPECT_FLOAT_EQ(percentage, c.percentage);
    }
}

// Writes cooldown and limit records straight into the user record, in the shape the offer reads
// them, so a test can set up any history, malformed entries included, without making a purchase.
class ShopCooldowns : public ShopFixture {
protected:
    // Appends without looking for an existing pair, so one id can have several. The value is plain
    // JSON and may be text or a number outside the date range.
    void Record(const std::string& guid, engine::serializer::Json value)
    {
        if (!user->ShopPurchasesCooldowns) user->ShopPurchasesCooldowns = engine::serializer::Json::array();
        user->ShopPurchasesCooldowns->push_back({{"Key", guid}, {"Value", std::move(value)}});
    }
    // The limit list holds one entry per purchase, so a count is the number of times the id
    // occurs. With 0 times the list is still created, but empty.
    void Count(const std::string& guid, int times)
    {
        if (!user->LimitedShopPurchases) user->LimitedShopPurchases.emplace();
        for (int i = 0; i < times; ++i) user->LimitedShopPurchases->push_back(guid);
    }
    std::size_t Pairs() const { return user->ShopPurchasesCooldowns ? user->ShopPurchasesCooldowns->size() : 0; }
};

// A kind without a limit blocks as long as its period runs. A limit kind blocks only once the
// count has reached LimitCount as well: with a limit of 3, two purchases leave the offer open and
// three close it.
TEST_F(ShopCooldowns, CooldownAndLimitKindsAgainstTheirRecords)
{
    const std::int64_t later = Utc(2026, 3, 3).Ticks();
    struct Case {
        const char* what;
        PurchaseCooldownType type;
        bool limited;
        int counted;
        bool onCooldown;
    };
    const Case cases[] = {
        {"no cooldown never blocks", PurchaseCooldownType::NoCooldown, true, 5, false},
        {"a running cooldown blocks", PurchaseCooldownType::RefreshDaily, false, 0, true},
        {"a running limit below its count", PurchaseCooldownType::RefreshWeeklyLimit, true, 2, false},
        {"a running limit at its count", PurchaseCooldownType::RefreshMonthlyLimit, true, 3, true},
        {"a value outside the kinds", static_cast<PurchaseCooldownType>(9), false, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user record is shared by all cases and keeps growing, so each case needs its own id
        // to avoid reading the records of the one before.
        const std::string guid = "c" + std::to_string(n++);
        auto offer = Offer(guid);
        offer->CooldownType = c.type;
        offer->IsLimitedPurchase = c.limited;
        offer->LimitCount = 3;
        Record(guid, later);
        Count(guid, c.counted);
        EXPECT_EQ(offer->IsOnCooldown(), c.onCooldown);
    }
}

// GetCooldownTimeLeft only reads, while IsOnCooldown also removes a period that has ended. The
// dirty flag of the user table is checked after each call to tell the two apart.
TEST_F(ShopCooldowns, AnExpiredPeriodIsRemovedOnceAndMalformedRecordsStay)
{
    auto offer = Offer("hour");
    offer->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
    Record("hour", Start().Ticks());  // ends now: expired
    // A running period of another offer. It must survive the removal, which is why one pair is
    // expected afterwards and not none.
    Record("other", Utc(2027, 1, 1).Ticks());
    Count("hour", 2);
    std::optional<engine::DateTime> end;
    EXPECT_EQ(offer->GetCooldownTimeLeft(end).Ticks(), 0);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->Ticks(), Start().Ticks()) << "the old end is still reported";
    EXPECT_FALSE(userTable->GetDirty());

    EXPECT_FALSE(offer->IsOnCooldown());
    EXPECT_EQ(Pairs(), 1u);
    // Removing the period also clears both purchases counted under it, so a limited offer starts
    // its next period from zero.
    EXPECT_TRUE(user->LimitedShopPurchases->empty());
    EXPECT_TRUE(userTable->GetDirty()) << "the removal is saved with the next save";
    // Resets the dirty flag. Without this the next check would still see the flag set by the first
    // removal.
    CleanTables();
    EXPECT_FALSE(offer->IsOnCooldown());
    EXPECT_FALSE(userTable->GetDirty()) << "a second test removes nothing";

    // Pairs that are not (text, date ticks) count as no record and stay.
    auto odd = Offer("odd");
    odd->CooldownType = PurchaseCooldownType::RefreshDaily;
    // Three kinds of malformed value: text, a tick count one past the largest date, and a negative
    // one. Together with the pair of the other offer they make the four that must remain.
    Record("odd", "soon");
    Record("odd", engine::DateTime::MaxTicks + 1);
    Record("odd", -5);
    EXPECT_FALSE(odd->IsOnCooldown());
    EXPECT_EQ(odd->GetCooldownTimeLeft(end).Ticks(), 0);
    // The variable still held the end reported for the first offer, so this also shows that the
    // call empties it when there is no valid record.
    EXPECT_FALSE(end);
    EXPECT_EQ(Pairs(), 4u);
    // Comes last in the list on purpose: the search has to go on past the three malformed pairs
    // with the same id to reach this one.
    Record("odd", Start().AddSeconds(90).Ticks());
    EXPECT_TRUE(odd->IsOnCooldown()) << "a well-formed pair after malformed ones";
    EXPECT_EQ(odd->GetCooldownTimeLeft(end).Ticks(), engine::TimeSpan::FromSeconds(90).Ticks());
}

// An offer needs refreshing if one of its time windows can hold or if it is flagged to always
// refresh. Having a window list is not enough, as the empty list shows.
TEST_F(ShopCooldowns, TimeWindowsAndAdvertPricesNeedRefreshing)
{
    auto offer = Offer("w");
    EXPECT_FALSE(offer->RequiresUpdate());
    offer->TimeRange.emplace();
    EXPECT_FALSE(offer->RequiresUpdate()) << "an empty window list";
    DateTimeRange window;
    window.WithYear = true;
    window.SetTimeStart(Utc(2026, 3, 1));
    window.SetTimeEnd(Utc(2026, 3, 5));
    offer->TimeRange->push_back(window);
    EXPECT_TRUE(offer->RequiresUpdate());
    DateTimeRange backwards;
    backwards.WithYear = true;
    backwards.SetTimeStart(Utc(2026, 3, 5));
    backwards.SetTimeEnd(Utc(2026, 3, 1));
    // Replaces the whole list instead of adding to it, because the valid window from before would
    // still make the result true.
    offer->TimeRange = std::vector<DateTimeRange>{backwards};
    EXPECT_FALSE(offer->RequiresUpdate()) << "a start after its end never holds";
    offer->AlwaysRequireUpdate = true;
    EXPECT_TRUE(offer->RequiresUpdate());

    // AlwaysRequireUpdate is still set at this point, so the false result shows that the advert
    // check looks at the prices and not at that flag. An advert ticket as the second price is
    // enough to turn it true.
    EXPECT_FALSE(offer->RequiresUpdateAds());
    offer->Currency2 = Coins<AdvertisementTicket>(1);
    EXPECT_TRUE(offer->RequiresUpdateAds());
}

}  // namespace
}  // namespace Valdrenn::testing
