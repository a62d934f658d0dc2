// What each drop kind answers for itself where summons, the shop, the
// summon intro's gift, dungeons and the automatic battle's summary ask it:
// one row per kind.

#include "app/gamedata/GameDataRecords.h"
#include "items/AbilityDrops.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/PetSkinDrops.h"
#include "items/RandomDrops.h"
#include "items/RandomItemDrop.h"
#include "items/UtilityPointDrop.h"
#include "items/tests/ItemsTestSupport.h"
#include "rewards/RewardServices.h"
#include "screens/shop/PetData.h"
#include "screens/shop/SkinData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

// Both auto-sell talents spent.
class SellingServices final : public IRewardServices {
public:
    // With both talents on, the table can tell what is refused by rarity or kind and not for lack
    // of a talent: a Common item is sold, an Epic item and everything that is not an item are
    // kept.
    bool HasAutoSellGreyTalent() override { return true; }
    bool HasAutoSellRareTalent() override { return true; }
};

// Gives the drops a shop that knows one pet and one skin. The price tables also hold Epic, the
// rarity that a pet or skin without a record falls back to, so both the found and the missing path
// have a price to reach.
class DropKindAnswers : public LiveItemData {
protected:
    void SetUp() override
    {
        // The base setup has to run first, as the manager it provides is used on the next line.
        LiveItemData::SetUp();
        shop = manager->ShopUI();
        // A failed assertion in setup keeps the test body from running, so the tests can use the
        // shop without checking it again.
        ASSERT_NE(shop, nullptr);
        auto pet = std::make_shared<PetData>();
        pet->PetId = 4;
        pet->Rarity = Rarities::Legendary;
        shop->PetObjects.push_back(pet);
        auto skin = std::make_shared<SkinData>();
        skin->SkinIndex = 6;
        skin->Rarity = Rarities::Rare;
        shop->SkinObjects.push_back(skin);
        // Pet 4 is Legendary and costs 300. Pet 99 has no record, counts as Epic and therefore
        // costs 150.
        shop->PetRarityPrice = {{Rarities::Legendary, 300}, {Rarities::Epic, 150}};
        shop->SkinRarityPrice = {{Rarities::Rare, 80}, {Rarities::Epic, 200}};
    }

    std::shared_ptr<ShopUIData> shop;
};

// Returns the drop as the base type, so every question in the tests goes through the shared
// interface. Without a setter the drop keeps its default fields.
template <class T>
std::shared_ptr<IDropable> Make(void (*set)(T&) = nullptr)
{
    auto drop = std::make_shared<T>();
    if (set) set(*drop);
    return drop;
}

TEST_F(DropKindAnswers, EachKindAnswersForItself)
{
    // One row holds the full set of answers for one kind. Where an optional is empty, the field
    // that goes with it is not read: the resolved flag without a rarity, the key without a tally,
    // the id without a cosmetic.
    struct Row {
        const char* kind;
        std::shared_ptr<IDropable> drop;
        std::optional<Rarities> rarity;
        bool resolved;
        std::optional<SummonTallyGroup> tally;
        std::string tallyKey;
        std::optional<CosmeticKind> cosmetic;
        std::int32_t cosmeticId;
        std::int64_t mutatedCount;
        std::int64_t purchaseValue;
        // Given by the summon intro to a player with 2 pets, 2 skins and an item.
        bool giftWhenOwned;
        bool artifact;
        bool autoSold;
    };
    using R = Rarities;
    using G = SummonTallyGroup;
    // Resolved tells a real rarity from the Epic fallback. An unresolved pet or skin is still
    // tallied, under Epic, but a blueprint drop without its blueprint is not tallied at all. A new
    // drop kind needs its own row here, since nothing else in this test would notice it.
    const Row rows[] = {
        {"a common item", Make<ItemData>(+[](ItemData& d) { d.Rarity = R::Common; }), R::Common, true, G::Items,
         "Common", {}, 0, 1, 0, false, false, true},
        {"an epic item", Make<ItemData>(+[](ItemData& d) { d.Rarity = R::Epic; }), R::Epic, true, G::Items, "Epic", {},
         0, 1, 0, false, false, false},
        {"a blueprint", Make<Blueprint>(+[](Blueprint& d) { d.Rarity = R::Mythic; }), R::Mythic, true, G::Blueprints,
         "Mythic", {}, 0, 1, 0, true, false, false},
        {"a blueprint drop without its blueprint", Make<BlueprintDrop>(), R::Epic, false, {}, "", {}, 0, 1, 0, true,
         false, false},
        {"a pet with its record", Make<PetDrop>(+[](PetDrop& d) { d.PetId = 4; }), R::Legendary, true, G::Pets,
         "Legendary", CosmeticKind::Pet, 4, 1, 300, true, false, false},
        {"a pet without its record", Make<PetDrop>(+[](PetDrop& d) { d.PetId = 99; }), R::Epic, false, G::Pets, "Epic",
         CosmeticKind::Pet, 99, 1, 150, true, false, false},
        {"a skin with its record", Make<SkinDrop>(+[](SkinDrop& d) { d.SkinIdNew = VelkoSkinId(6); }), R::Rare, true,
         G::Skins, "Rare", CosmeticKind::Skin, 6, 1, 80, true, false, false},
        {"a skin without its record", Make<SkinDrop>(+[](SkinDrop& d) { d.SkinId = 77; }), R::Epic, false, G::Skins,
         "Epic", CosmeticKind::Skin, 77, 1, 200, true, false, false},
        // Gold is worth a hundredth of its amount, halves rounding to even.
        {"gold", std::make_shared<Gold>(250), {}, true, G::Currencies, "Gold", {}, 0, 250, 2, true, false, false},
        {"gold of an odd hundred and a half", std::make_shared<Gold>(350), {}, true, G::Currencies, "Gold", {}, 0, 350,
         4, true, false, false},
        {"scrap", std::make_shared<Scrap>(50), {}, true, G::Currencies, "Scrap", {}, 0, 50, 0, true, false, false},
        {"inventory slots", Make<InventorySlotDrop>(+[](InventorySlotDrop& d) { d.Amount = 3; }), {}, true, {}, "", {},
         0, 3, 0, true, false, false},
        {"storage slots", Make<StorageSlotDrop>(+[](StorageSlotDrop& d) { d.Amount = 2; }), {}, true, {}, "", {}, 0, 2,
         0, true, false, false},
        {"utility points", Make<UtilityPointDrop>(+[](UtilityPointDrop& d) { d.Amount = 4; }), {}, true, {}, "", {}, 0,
         4, 0, true, false, false},
        {"a random pet", Make<RandomPetDrop>(), {}, true, {}, "", {}, 0, 1, 0, false, false, false},
        {"a random skin", Make<RandomSkinDrop>(), {}, true, {}, "", {}, 0, 1, 0, false, false, false},
        {"a random item", Make<RandomItemDrop>(), {}, true, {}, "", {}, 0, 1, 0, false, false, false},
        {"several random items", Make<MultiRandomItemDrop>(), {}, true, {}, "", {}, 0, 1, 0, true, false, false},
        {"an artifact", Make<Artifact>(), {}, true, {}, "", {}, 0, 1, 0, true, true, false},
        {"an artifact drop", Make<ArtifactDrop>(), {}, true, {}, "", {}, 0, 1, 0, true, true, false},
        {"a random artifact", Make<RandomArtifactDrop>(), {}, true, {}, "", {}, 0, 1, 0, true, true, false},
        {"experience", Make<XpDrop>(), {}, true, {}, "", {}, 0, 1, 0, true, false, false},
        {"a skill", Make<ActiveAbilityDrop>(), {}, true, {}, "", {}, 0, 1, 0, true, false, false},
    };
    SellingServices services;
    // The owner has enough of everything for the random pet, random skin and item kinds to be
    // withheld. A named pet or skin is still given, as are several random items together.
    const SummonGiftState owned{2, 2, true};
    // One pet, one skin and no item is not yet enough to withhold anything, so every kind in the
    // table must be given.
    const SummonGiftState newcomer{1, 1, false};
    for (const Row& row : rows) {
        // Adds the row's kind to every failure message inside the loop, as the checks themselves
        // carry no label.
        SCOPED_TRACE(row.kind);
        IDropable& drop = *row.drop;
        const std::optional<DropRarity> rarity = drop.ObjectRarity();
        // This has to be an assertion: the lines below dereference both optionals, which is only
        // valid when the two agree. A mismatch ends the whole test, so the later rows are then not
        // checked.
        ASSERT_EQ(rarity.has_value(), row.rarity.has_value());
        if (rarity) {
            EXPECT_EQ(rarity->Rarity, *row.rarity);
            EXPECT_EQ(rarity->Resolved, row.resolved);
        }
        const std::optional<SummonTally> tally = drop.TallyInSummon();
        ASSERT_EQ(tally.has_value(), row.tally.has_value());
        if (tally) {
            EXPECT_EQ(tally->Group, *row.tally);
            EXPECT_EQ(tally->Key, row.tallyKey);
        }
        const std::optional<CosmeticRef> cosmetic = drop.Cosmetic();
        ASSERT_EQ(cosmetic.has_value(), row.cosmetic.has_value());
        if (cosmetic) {
            EXPECT_EQ(cosmetic->Kind, *row.cosmetic);
            EXPECT_EQ(cosmetic->Id, row.cosmeticId);
        }
        // Currencies and the amount-based slot and point drops report their amount, such as 250
        // for the gold row; the others count as 1.
        EXPECT_EQ(drop.MutatedValueCount(), row.mutatedCount);
        EXPECT_EQ(drop.PurchaseValue(shop.get()), row.purchaseValue);
        // Only pets and skins take their price from the shop, so only they are asked again without
        // one. Gold is left out because its worth comes from its own amount.
        if (row.purchaseValue != 0 && row.cosmetic) {
            EXPECT_EQ(drop.PurchaseValue(nullptr), 0) << "no shop, no price";
        }
        EXPECT_EQ(drop.GivenAsSummonGift(owned), row.giftWhenOwned);
        EXPECT_TRUE(drop.GivenAsSummonGift(newcomer));
        EXPECT_EQ(drop.IsArtifactKind(), row.artifact);
        EXPECT_EQ(drop.AutoSoldBy(services), row.autoSold);
    }
}

// An empty optional means the caller did not ask about the inventory, which differs from a known
// answer. Both states own no pets and no skins, so the item answer alone decides the result.
TEST_F(DropKindAnswers, ItemsAreGivenAsGiftsWhenTheInventoryIsNotAskedAbout)
{
    const SummonGiftState notAsked{0, 0, std::nullopt};
    const SummonGiftState holding{0, 0, true};
    for (const std::shared_ptr<IDropable>& drop :
         {std::shared_ptr<IDropable>(std::make_shared<ItemData>()), std::shared_ptr<IDropable>(std::make_shared<RandomItemDrop>())}) {
        EXPECT_TRUE(drop->GivenAsSummonGift(notAsked));
        EXPECT_FALSE(drop->GivenAsSummonGift(holding));
    }
}

TEST_F(DropKindAnswers, AGrantAnnouncesMythicItemsAndBlueprintsAndCountsThemInOrder)
{
    auto rare = std::make_shared<ItemData>();
    rare->Rarity = Rarities::Rare;
    auto mythic = std::make_shared<ItemData>();
    mythic->Rarity = Rarities::Mythic;
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->Rarity = Rarities::Mythic;
    auto plainBlueprint = std::make_shared<Blueprint>();
    plainBlueprint->Rarity = Rarities::Epic;
    GrantAnnouncement announcement;
    // Items and blueprints are mixed with gold and a pet, so the order of the results shows what
    // each drop added and that the last two add nothing.
    for (const std::shared_ptr<IDropable>& drop : IDropable::DropList{
             rare, blueprint, std::make_shared<Gold>(5), mythic, plainBlueprint, std::make_shared<PetDrop>()}) {
        drop->AnnounceIn(announcement);
    }
    // Compares addresses: the announcement holds plain pointers to the very drops that were
    // granted, which here are kept alive by the shared pointers above.
    EXPECT_EQ(announcement.MythicItems, std::vector<ItemData*>{mythic.get()});
    EXPECT_EQ(announcement.MythicBlueprints, std::vector<Blueprint*>{blueprint.get()});
    // All items add their rarity, in grant order, whether Mythic or not. The Mythic blueprint
    // granted between the two items must not show up in this list.
    EXPECT_EQ(announcement.ItemRarities, (std::vector<Rarities>{Rarities::Rare, Rarities::Mythic}));
    // Both blueprints are counted although only the Mythic one is listed.
    EXPECT_EQ(announcement.Blueprints, 2);
}

// Stacking returns an empty result when the shown drop cannot take the new one; otherwise it
// returns the drop to show from then on. In the calls that can succeed, the new drop is passed
// along as the second argument.
TEST_F(DropKindAnswers, ShownDropsStackOnlyOntoTheirOwnKind)
{
    auto shownGold = std::make_shared<Gold>(10);
    auto tagged = std::make_shared<Gold>(7);
    tagged->CustomTag = "event";
    auto scrap = std::make_shared<Scrap>(3);
    auto gold = std::make_shared<Gold>(5);
    EXPECT_FALSE(gold->StackedOnto(scrap, gold)) << "another currency kind";
    // Same kind but tagged "event", while the new gold has no tag. Merging them would lose the tag
    // or spread it to untagged gold.
    EXPECT_FALSE(gold->StackedOnto(tagged, gold)) << "another tag";
    EXPECT_FALSE(gold->StackedOnto(nullptr, gold));
    const auto merged = gold->StackedOnto(shownGold, gold);
    // Checks the optional and the pointer inside it, since both are dereferenced next.
    ASSERT_TRUE(merged && *merged);
    auto* sum = dynamic_cast<Gold*>(merged->get());
    ASSERT_NE(sum, nullptr);
    // The shown 10 and the new 5 end up in a separate drop of 15, so whoever shows the drops must
    // use the returned one and not the old one.
    EXPECT_EQ(sum->GetValue(nullptr, false), 15);
    EXPECT_EQ(shownGold->GetValue(nullptr, false), 10) << "the shown drop is not changed";

    auto shownXp = std::make_shared<XpDrop>();
    shownXp->Amount = 4;
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 6;
    EXPECT_FALSE(xp->StackedOnto(gold, xp));
    const auto stacked = xp->StackedOnto(shownXp, xp);
    ASSERT_TRUE(stacked);
    // Experience works the other way round from gold: the shown drop itself is raised from 4 to 10
    // and handed back. Code that holds on to the shown drop sees the new amount here, but not with
    // currencies.
    EXPECT_EQ(*stacked, shownXp);
    EXPECT_EQ(shownXp->Amount, 10);
    EXPECT_FALSE(std::make_shared<ItemData>()->StackedOnto(std::make_shared<ItemData>(), nullptr)) << "items never stack";
}

}  // namespace
}  // namespace Valdrenn::testing
