// Drop kinds: stored forms, names and tooltips, amounts scaled by the
// player's record, slot grants within their bounds.

#include "abilities/ItemEffectAction.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/IDropableExtensions.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "playerdata/tests/PlayerDataFixture.h"

#include "app/GameManager.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace Valdrenn::testing {
namespace {

using VelkoCore::JsonExtensions;

// Checks writing and reading apart: it reads from the expected text, not from the text just
// written, so a mistake in writing cannot cancel out one in reading. Comparing text also spares
// the drop kinds an equality operator.
template <class T>
void ExpectRoundTrip(const T& drop, const std::string& expected)
{
    const std::string text = JsonExtensions::SerializeToJson(drop, false, false);
    EXPECT_EQ(text, expected);
    const T back = JsonExtensions::DeserializeJson<T>(std::string_view(expected), false);
    EXPECT_EQ(JsonExtensions::SerializeToJson(back, false, false), expected);
}

TEST(DropKinds, StoredFormsRoundTripByteForByte)
{
    XpDrop xp;
    xp.Amount = 5;
    // Enum values are stored as their numbers, here 5, so giving an enumerator another number
    // changes the stored form and fails this test.
    xp.Type = XpAmountType::FixedCurrentTotalLevel;
    ExpectRoundTrip(xp, R"({"amt":5,"type":5})");
    RestedXpDrop rested;
    rested.Amount = 7;
    ExpectRoundTrip(rested, R"({"amt":7})");
    HeroXpDrop hero;
    // Typed ids are written as an object with an "id" key, not as a bare number. The same holds
    // for the blueprint and artifact ids below.
    hero.TargetSkin = VelkoSkinId(3);
    hero.Amount = 2;
    hero.Type = XpAmountType::FixedCurrentLevel;
    ExpectRoundTrip(hero, R"({"ts":{"id":3},"amt":2,"type":3})");
    PassXpDrop pass;
    pass.Amount = 40;
    ExpectRoundTrip(pass, R"({"amt":40})");
    InventorySlotDrop inventory;
    inventory.Amount = 5;
    ExpectRoundTrip(inventory, R"({"amt":5})");
    StorageSlotDrop storage;
    storage.Amount = 1;
    ExpectRoundTrip(storage, R"({"amt":1})");
    SubscriptionCardDrop card;
    // Three different numbers make a swap of keys visible: subscription 9, Deluxe as 1, Weekly as
    // 3.
    card.SubscriptionId = 9;
    card.SubscriptionCardType = SubscriptionCardDrop::CardType::Deluxe;
    card.ProductResetTime = ProductResetTimeType::Weekly;
    ExpectRoundTrip(card, R"({"sid":9,"mct":1,"prt":3})");
    BlueprintDrop blueprint;
    blueprint.BlueprintId = VelkoBlueprintId(12);
    ExpectRoundTrip(blueprint, R"({"bp_id":{"id":12}})");
    ArtifactDrop artifact;
    artifact.ArtifactId = VelkoArtifactId(4);
    ExpectRoundTrip(artifact, R"({"ArtifactId":{"id":4}})");
    MysteryReward mystery;
    mystery.CustomToolTipTitleText = "Box";
    // Texts are never absent here: an empty text is written as one.
    ExpectRoundTrip(mystery, R"({"CustomToolTipTitleText":"Box","CustomToolTipDescriptionText":""})");
    // Kinds without stored fields still write an empty object and must be readable from it.
    ExpectRoundTrip(NullDrop{}, "{}");
    ExpectRoundTrip(AdvanceChapterDrop{}, "{}");
}

class DropKindTexts : public LiveItemData {};

TEST_F(DropKindTexts, NamesFollowTheAmountsAndThePluralRule)
{
    const auto xp = [](std::int32_t amount) {
        XpDrop d;
        d.Amount = amount;
        return d.Name();
    };
    // The plural starts at 2. Zero and negative amounts keep the singular, and the plus sign is
    // put in front whatever the sign of the number, which is why -3 reads "+-3".
    EXPECT_EQ(xp(1), "+1 Experience Point");
    EXPECT_EQ(xp(0), "+0 Experience Point");
    EXPECT_EQ(xp(-3), "+-3 Experience Point");
    EXPECT_EQ(xp(2), "+2 Experience Points");

    XpDrop scaled;
    scaled.Amount = 5;
    // A scaled amount needs the player's stage level. As long as no player data is loaded it
    // counts as 0, not as the unscaled 5.
    scaled.Type = XpAmountType::FixedCurrentStageLevel;
    EXPECT_EQ(scaled.Name(), "+0 Experience Point") << "before the player's data is loaded";

    struct Case {
        std::shared_ptr<IDropable> drop;
        std::string name;
        std::int32_t sortOrder;
    };
    auto rested = std::make_shared<RestedXpDrop>();
    rested->Amount = 3;
    auto pass = std::make_shared<PassXpDrop>();
    pass->Amount = 1;
    auto inventory = std::make_shared<InventorySlotDrop>();
    inventory->Amount = 5;
    auto storage = std::make_shared<StorageSlotDrop>();
    storage->Amount = 1;
    auto deluxe = std::make_shared<SubscriptionCardDrop>();
    deluxe->SubscriptionCardType = SubscriptionCardDrop::CardType::Deluxe;
    deluxe->ProductResetTime = ProductResetTimeType::Weekly;
    // The card type is left at its default, which adds no word to the name: "Monthly Card" against
    // "Deluxe Weekly Card".
    auto basic = std::make_shared<SubscriptionCardDrop>();
    basic->ProductResetTime = ProductResetTimeType::Monthly;
    // The last rows use drops with nothing filled in, so they pin the placeholder names: "?",
    // "Unknown", an empty text and the two "Unnamed" ones. None of them may fail for lack of a
    // record.
    const Case cases[] = {
        {rested, "+3 Rested Experience Points", 2},
        {pass, "+1 Pass Experience Point", 2},
        {inventory, "+5 Inventory Slots", 2},
        {storage, "+1 Storage Slot", 2},
        {deluxe, "Deluxe Weekly Card", 2},
        {basic, "Monthly Card", 2},
        {std::make_shared<AdvanceChapterDrop>(), "The next chapter", 3},
        {std::make_shared<AdvanceRegionDrop>(), "The next region", 3},
        {std::make_shared<ChatColorDrop>(), "?", 0},
        {std::make_shared<MysteryReward>(), "Unknown", 0},
        {std::make_shared<NullDrop>(), "", 0},
        {std::make_shared<BlueprintDrop>(), "Unnamed blueprint", 2},
        {std::make_shared<ArtifactDrop>(), "Unnamed Artifact", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.drop->Name(), c.name);
        EXPECT_EQ(c.drop->SortOrder(), c.sortOrder) << c.name;
        EXPECT_EQ(c.drop->GetRuntimeTooltipRight(), "") << c.name;
    }
    EXPECT_EQ(rested->ObjectColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(basic->ObjectColor(), (Color{0, 183.0f / 255.0f, 1, 1}));
    EXPECT_EQ(deluxe->ObjectColor(), (Color{1, 235.0f / 255.0f, 4.0f / 255.0f, 1}));
}

TEST_F(DropKindTexts, TooltipsUseTheTitleAndBodyForm)
{
    // Builds the expected text from a "~" title line and a "`" body line. The coloured name is
    // asked for at each call, so it follows changes made to the drop between two checks.
    const auto titled = [](IDropable& d, const std::string& body) {
        return "~" + IDropableExtensions::GetColorName(&d) + "\n`" + body;
    };
    MysteryReward mystery;
    mystery.CustomToolTipTitleText = "Crate";
    // Title and description have to be set together. With the title alone, both the name and the
    // tooltip stay on the unrevealed text; once the description is added, both change.
    EXPECT_EQ(mystery.Name(), "Unknown") << "a title without a description stays hidden";
    EXPECT_EQ(mystery.GetRuntimeTooltipLeft(), titled(mystery, "This reward is not revealed yet."));
    mystery.CustomToolTipDescriptionText = "Holds a surprise.";
    EXPECT_EQ(mystery.Name(), "Crate");
    EXPECT_EQ(mystery.GetRuntimeTooltipLeft(), titled(mystery, "Holds a surprise."));

    ChatColorDrop chat;
    // Without a colour name the body shows the same "?" that the drop's name uses.
    EXPECT_EQ(chat.GetRuntimeTooltipLeft(), titled(chat, "Unlocks <b>?</b>."));
    chat.ColorName = "Ruby";
    EXPECT_EQ(chat.GetRuntimeTooltipLeft(), titled(chat, "Unlocks <b>Ruby</b>."));

    SubscriptionCardDrop card;
    // This tooltip is one plain sentence ending in the coloured card name, without the title and
    // body marks of its neighbours.
    EXPECT_EQ(card.GetRuntimeTooltipLeft(),
              "Receive rewards over the duration of the " + IDropableExtensions::GetColorName(&card));
    InventorySlotDrop slots;
    EXPECT_EQ(slots.GetRuntimeTooltipLeft(), titled(slots, "Expand your inventory."));
    AdvanceRegionDrop region;
    EXPECT_EQ(region.GetRuntimeTooltipLeft(), titled(region, "Advance to the next region"));

    // The crafting record joins its blueprint lists once, on first use.
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    craft->UnknownItemEffectDescription = "Never reloads";
    auto plain = std::make_shared<Blueprint>();
    plain->InternalBlueprintId = 21;
    auto special = std::make_shared<Blueprint>();
    special->InternalBlueprintId = 22;
    special->ItemEffectAction = std::make_shared<NoReloadItemEffect>();
    // The list has to be filled before the first blueprint drop looks anything up: since the lists
    // are joined only once, a blueprint added after that would not be found.
    craft->DefaultBlueprints = {plain, special};
    BlueprintDrop blueprint;
    // This drop has no id set, so it finds neither of the two blueprints. Its tooltip then ends
    // after the title line, without the size tags that a resolved blueprint gets.
    EXPECT_EQ(blueprint.Rarity(), Rarities::Epic) << "an unresolved blueprint counts as Epic";
    EXPECT_EQ(blueprint.GetRuntimeTooltipLeft(), "~Unnamed blueprint\n");
    EXPECT_EQ(blueprint.ToString(), "[0] Unnamed blueprint");
    BlueprintDrop plainDrop;
    plainDrop.BlueprintId = VelkoBlueprintId(21);
    // A resolved blueprint without an effect still writes the size tags, with nothing between
    // them. That tells it apart from an unresolved one, which has no tags.
    EXPECT_EQ(plainDrop.GetRuntimeTooltipLeft(), "~" + plainDrop.Name() + "\n<size=28></size>");
    BlueprintDrop specialDrop;
    specialDrop.BlueprintId = VelkoBlueprintId(22);
    EXPECT_EQ(specialDrop.GetRuntimeTooltipLeft(), "~" + specialDrop.Name() + "\n<size=28>Never reloads</size>")
        << "the effect's text under the name";

    ArtifactDrop artifact;
    // An artifact that could not be resolved names no restriction and reads as usable on all
    // items.
    EXPECT_EQ(artifact.ApplicabilityText(), "<color=#17fc03>All</color> Items");
    EXPECT_EQ(artifact.GetRuntimeTooltipLeft(), "<color=white><color=#edb211>Artifact: Unnamed Artifact</color>\n\n"
                                                "Artifact can be applied on <color=#17fc03>All</color> Items</color>");
}

TEST_F(DropKindTexts, ABlueprintCanBePulledUntilTheStackLimitOfItsRarity)
{
    auto craft = manager->CraftManager();
    ASSERT_NE(craft, nullptr);
    auto epic = std::make_shared<Blueprint>();
    epic->InternalBlueprintId = 31;
    epic->Rarity = Rarities::Epic;
    auto rare = std::make_shared<Blueprint>();
    rare->InternalBlueprintId = 32;
    rare->Rarity = Rarities::Rare;
    craft->DefaultBlueprints = {epic, rare};
    // Only Epic gets a limit. Leaving Rare out of the table is the case for a rarity without one.
    craft->MaxBlueprintStackByRarity = {{Rarities::Epic, 3}};

    BlueprintDrop epicDrop;
    epicDrop.BlueprintId = VelkoBlueprintId(31);
    BlueprintDrop rareDrop;
    rareDrop.BlueprintId = VelkoBlueprintId(32);
    BlueprintDrop unknown;
    unknown.BlueprintId = VelkoBlueprintId(99);
    // Asked before any craft table is installed. Missing data must count as owning no copies, not
    // as a reason to refuse the pull.
    EXPECT_TRUE(epicDrop.CanPull()) << "no craft table yet: nothing owned";

    // The record is kept at hand because the loop below rewrites its list after the table has been
    // installed. The expected answers depend on the drops reading this same record afresh on each
    // call.
    auto record = std::make_shared<UserCraftSaveData>();
    auto table = std::make_shared<UserCraftDB>();
    table->SaveData(record);
    PlayerSaveData::Instance().Craft().SetCurrentData(table);
    struct Case {
        std::int32_t epicCopies;
        bool epicPullable;
    };
    // The limit itself already blocks: 2 of 3 can still be pulled, 3 of 3 cannot, and neither can
    // a count that is already above the limit, such as 7.
    for (const Case c : {Case{2, true}, Case{3, false}, Case{7, false}}) {
        // Replaces the whole list in each round. The 50 Rare copies are far above the Epic limit,
        // so they would block the Rare drop if limits were mixed up between rarities.
        record->CraftBlueprintList = std::vector<UserCraftSaveData::BlueprintCount>{{31, c.epicCopies}, {32, 50}};
        EXPECT_EQ(epicDrop.CanPull(), c.epicPullable) << c.epicCopies << " epic copies, limit 3";
        EXPECT_TRUE(rareDrop.CanPull()) << "a rarity without a limit never blocks";
        // Id 99 is in no blueprint list, so there is no rarity to find a limit for, and the answer
        // is no rather than unlimited.
        EXPECT_FALSE(unknown.CanPull()) << "an unresolved blueprint cannot be pulled, owned blueprints or not";
    }
    // The player data is one instance for the whole process, so the craft table set above would
    // otherwise still be there for later tests.
    PlayerSaveData::DestroyInstance();
}

// The result is current plus amount, held between 0 and the maximum: 48 + 5 gives 50, and 10 - 20
// gives 0. The largest 32-bit amount plus 10 must end at 50 and not wrap to a negative number.
// With a maximum of -4 the lower bound wins and the result is 0.
TEST(DropKinds, SlotGrantsStayWithinZeroAndTheMaximum)
{
    struct Case {
        std::int32_t amount, current, maximum, expected;
    } const cases[] = {
        {5, 48, 50, 50}, {2, 10, 50, 12}, {-20, 10, 50, 0}, {std::numeric_limits<std::int32_t>::max(), 10, 50, 50},
        {1, 10, -4, 0},
    };
    for (const Case& c : cases) {
        // Both slot kinds go through the same cases, so their rules cannot drift apart unnoticed.
        InventorySlotDrop inventory;
        inventory.Amount = c.amount;
        StorageSlotDrop storage;
        storage.Amount = c.amount;
        EXPECT_EQ(inventory.SlotsAfterGrant(c.current, c.maximum), c.expected) << c.amount;
        EXPECT_EQ(storage.SlotsAfterGrant(c.current, c.maximum), c.expected) << c.amount;
    }
}

// Loads a player record and starts a game manager, which together let the scaled amounts find real
// player values.
class DropKindAmounts : public PlayerDataFixture {
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // The player data must be loaded before the tests change levels through the record.
        ASSERT_TRUE(Load());
        // The game manager's JSON module switches the JSON defaults for the
        // whole process; later tests get them back as they were.
        defaults = JsonExtensions::OverrideDefaultValueHandling;
        // Created only after the JSON default has been saved; the other way round, the switched
        // value would be kept and restored.
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    void TearDown() override
    {
        PlayerDataFixture::TearDown();
        // Restored last, so that anything the base teardown does to the setting is overwritten as
        // well.
        JsonExtensions::OverrideDefaultValueHandling = defaults;
    }
    // An optional, so that "no override was set" can be put back as well as a particular value.
    std::optional<VelkoCore::DefaultValueHandling> defaults;
};

TEST_F(DropKindAmounts, AmountsScaleWithThePlayersRecordAtEachRead)
{
    // Four different values, so each scaling type gives its own result and reading the wrong field
    // shows up at once.
    Record()->Level = 30;
    Record()->ParagonLevel = 2;
    Record()->CurrentChapter = 4;
    Record()->CurrentStageLevel = 11;
    // Each type multiplies the base amount of 5: stage 11 gives 55, chapter 4 gives 20, level 30
    // gives 150, paragon 2 gives 10. The total level adds level and paragon first, so 5·(30 + 2)
    // is 160. A type outside the enum, here 42, behaves like Fixed and leaves the 5 as it is.
    struct Case {
        XpAmountType type;
        std::int32_t expected;
    } const cases[] = {
        {XpAmountType::Fixed, 5},
        {XpAmountType::FixedCurrentStageLevel, 55},
        {XpAmountType::FixedCurrentChapter, 20},
        {XpAmountType::FixedCurrentLevel, 150},
        {XpAmountType::FixedCurrentParagonLevel, 10},
        {XpAmountType::FixedCurrentTotalLevel, 160},
        {static_cast<XpAmountType>(42), 5},
    };
    for (const Case& c : cases) {
        XpDrop xp;
        xp.Amount = 5;
        xp.Type = c.type;
        // Pass experience has its own getter but must scale by the same rules, so it shares the
        // expected values.
        PassXpDrop pass;
        pass.Amount = 5;
        pass.Type = c.type;
        EXPECT_EQ(xp.GetXpValue(), c.expected) << static_cast<int>(c.type);
        EXPECT_EQ(pass.GetPassXpValue(), c.expected) << static_cast<int>(c.type);
    }
    XpDrop total;
    total.Amount = 5;
    total.Type = XpAmountType::FixedCurrentTotalLevel;
    // The name shows the scaled amount, not the stored 5, and the plural follows the scaled amount
    // too.
    EXPECT_EQ(total.Name(), "+160 Experience Points");
    // Only the player's record changes, not the drop: 5·(40 + 2) is 210. A result stored in the
    // drop at the first read would still say 160.
    Record()->Level = 40;
    EXPECT_EQ(total.GetXpValue(), 210) << "read again on every call";
    // Times 42 this no longer fits in 32 bits, so the product has to be limited to the largest
    // value before it is returned.
    total.Amount = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(total.GetXpValue(), std::numeric_limits<std::int32_t>::max()) << "saturates instead of wrapping";
}

}  // namespace
}  // namespace Valdrenn::testing
