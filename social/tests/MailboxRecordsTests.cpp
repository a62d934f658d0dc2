// Mailbox entries made from rewards and from products.

#include "framework/ByteArrayExtensions.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/Artifact.h"
#include "items/Blueprint.h"
#include "items/ConditionalDropable.h"
#include "items/ItemData.h"
#include "items/records/ItemPrefabData.h"
#include "items/PetSkinDrops.h"
#include "items/UtilityPointDrop.h"
#include "platform/engine/Debug.h"
#include "platform/serializer/BinarySerializer.h"
#include "platform/serializer/Json.h"
#include "platform/system/NumberFormat.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"
#include "social/MailboxContentForm.h"
#include "social/MailboxRecords.h"

#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace Valdrenn::testing {
namespace {

using Kind = MailBoxContent::ContentType;

// Checks how rewards and shop products turn into stored mailbox entries and how those entries read
// back. A test builds drops, passes them through CreateEntry on a MailboxSaveData, then looks at
// the stored kind and JSON text or at the object that GetContentData makes from them. CreateEntry
// appends to the record as well as returning the entry, so checks on the number of stored entries
// rely on the record being new for the test, which the fixture or a local record provides.
// Blueprints and artifacts read back through the design data, so their tests must fill it before
// reading.
class MailboxRecords : public LiveItemData {
protected:
    MailboxSaveData mailbox;
    // Long enough that an entry made with it cannot expire while a test runs.
    const engine::TimeSpan week = engine::TimeSpan::FromDays(7);
};

TEST_F(MailboxRecords, CurrenciesAreStoredUnrolledWithTheirRange)
{
    // Both currencies get an amount and a range, so the test can tell which of the two the stored
    // form keeps. The fixed one keeps 7 and loses {1, 2}; the MinMax one keeps {3, 9} and loses 4.
    auto fixed = std::make_shared<Gold>();
    fixed->Value = 7;
    fixed->MinMaxValue = {1, 2};
    auto ranged = std::make_shared<Scrap>();
    ranged->Type = Currency::DropType::MinMax;
    ranged->Value = 4;
    ranged->MinMaxValue = {3, 9};
    // The null sits between the two rewards on purpose: once it is skipped, the ranged currency
    // moves up to content 1, so stored positions need not match positions in the reward list.
    const MailBoxEntry entry = mailbox.CreateEntry("Loot", &VelkoCore::SeedRandom::Default(),
        {fixed, nullptr, ranged}, week);
    ASSERT_EQ(entry.Content.size(), 2u) << "null rewards are left out";
    const auto first = nlohmann::ordered_json::parse(*entry.Content[0].Data);
    EXPECT_EQ(entry.Content[0].Type, Kind::Currency);
    EXPECT_EQ(first["val"], 7);
    // Members at their defaults are left out of the compact form.
    EXPECT_EQ(first.value("mmv", std::string("0,0")), "0,0") << first.dump();
    const auto second = nlohmann::ordered_json::parse(*entry.Content[1].Data);
    EXPECT_EQ(second.value("val", 0), 0) << second.dump();
    // Both bounds survive as text, which means no amount between 3 and 9 has been picked yet when
    // the entry is stored.
    EXPECT_EQ(second["mmv"], "3,9");
    // The stored form lost this range, so the trimming has to happen on something other than the
    // caller's drop.
    EXPECT_EQ(fixed->MinMaxValue, glm::ivec2(1, 2)) << "the reward itself is not changed";
    EXPECT_EQ(entry.RandomType, RandomType::Seed);
    EXPECT_EQ(entry.Seed, 0);
}

TEST_F(MailboxRecords, EntriesRecordTheirSourceAndExpire)
{
    // The seed is given here so that the entry can be checked to record it. A null source has no
    // seed to record and gives Strong with 0.
    VelkoCore::MersenneTwisterRandom twister(42);
    struct Case {
        VelkoCore::IRandomizer* source;
        RandomType type;
        std::int32_t seed;
    };
    for (const Case& c : {Case{&twister, RandomType::MT, 42}, Case{nullptr, RandomType::Strong, 0}}) {
        // No name and no rewards still make an entry, and it is appended to the record, which the
        // count after the loop relies on.
        const MailBoxEntry entry = mailbox.CreateEntry(std::nullopt, c.source, {}, week);
        EXPECT_EQ(entry.RandomType, c.type);
        EXPECT_EQ(entry.Seed, c.seed);
        EXPECT_TRUE(entry.Content.empty());
    }
    // Reads the entries back from the stored record instead of using the values CreateEntry
    // returned, so this also shows that empty entries survive storage.
    const auto stored = MailboxEntries::Read(mailbox);
    ASSERT_EQ(stored.size(), 2u) << "entries are appended in order";
    EXPECT_FALSE(stored[0].IsExpired());
    // A copy is moved one second into the past, which tests expiry without waiting and leaves the
    // stored entry as it was.
    MailBoxEntry past = stored[0];
    past.ExpiryDateTime = ::VelkoTime::CurrentServerTime() - engine::TimeSpan::FromSeconds(1);
    EXPECT_TRUE(past.IsExpired());
}

TEST_F(MailboxRecords, RewardKindsGetTheirStoredKinds)
{
    struct Case {
        std::shared_ptr<IDropable> reward;
        Kind kind;
    };
    // The last two rewards have no stored kind. They are here to show that SetContent then leaves
    // Kind::None instead of failing.
    const Case cases[] = {
        {std::make_shared<RandomItemDrop>(), Kind::RandomItemDrop},
        {std::make_shared<XpDrop>(), Kind::XpDrop},
        {std::make_shared<XpBoostDrop>(), Kind::XpBoostDrop},
        {std::make_shared<InventorySlotDrop>(), Kind::InventorySlot},
        {std::make_shared<UtilityPointDrop>(), Kind::UtilityDrop},
        {std::make_shared<UtilityResetDrop>(), Kind::None},
        {std::make_shared<ChatColorDrop>(), Kind::None},
    };
    for (const Case& c : cases) {
        MailBoxContent content;
        // SetContent gets a bare pointer; the shared pointer in the case table keeps the reward
        // alive during the call.
        content.SetContent(c.reward.get());
        EXPECT_EQ(content.Type, c.kind);
        // Kind and data go together: a kind without data, or data under Kind::None, fails here.
        EXPECT_EQ(content.Data.has_value(), c.kind != Kind::None);
    }
}

TEST_F(MailboxRecords, ProductsAreStoredWholeUnlessSoldByTheVendor)
{
    ShopProductData product;
    product.ProductName = "Chest";
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 5;
    product.Rewards = {xp};
    // The guid is still unset, so the product is stored as one content that carries the product
    // itself. Its XpDrop does not get a content of its own.
    const MailBoxEntry whole = mailbox.CreateEntry(product, week);
    ASSERT_EQ(whole.Content.size(), 1u);
    EXPECT_EQ(whole.Content[0].Type, Kind::ShopItemProductData);
    EXPECT_EQ(whole.RandomType, RandomType::Strong);
    // The entry has no title of its own; GetContentName later takes the product's name from the
    // content.
    EXPECT_FALSE(whole.EntryName.has_value());

    // The guid is the one thing that changes between the two calls, so it alone switches the entry
    // from a whole product to separate rewards.
    product.ProductGuid = "vs_12";
    const MailBoxEntry vendor = mailbox.CreateEntry(product, week);
    ASSERT_EQ(vendor.Content.size(), 1u);
    EXPECT_EQ(vendor.Content[0].Type, Kind::XpDrop);
    EXPECT_EQ(vendor.RandomType, RandomType::None);
    ASSERT_TRUE(vendor.EntryName.has_value());
    // Just the prefix is checked here, because what follows it depends on the contents. The vendor
    // naming test below checks the full text.
    EXPECT_TRUE(vendor.EntryName->starts_with("Vendor: "));
}

// The entry of `rewards` made with the seeded source, read back.
MailBoxEntry EntryOf(MailboxSaveData& mailbox, std::vector<std::shared_ptr<IDropable>> rewards,
    std::optional<std::string> name = std::nullopt)
{
    // The call also appends to the given mailbox, but the callers use just the returned entry, so
    // entries from earlier calls do not disturb them.
    return mailbox.CreateEntry(name, &VelkoCore::SeedRandom::Default(), rewards,
        engine::TimeSpan::FromDays(7));
}

TEST_F(MailboxRecords, EveryStoredKindReadsBackAsAFreshObjectOfItsKind)
{
    // The amounts differ from one another, so a value that survived storage can be told from one
    // that was mixed up with another drop's.
    auto gold = std::make_shared<Gold>();
    gold->Value = 25;
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 12;
    auto points = std::make_shared<UtilityPointDrop>();
    points->Amount = 3;
    auto slots = std::make_shared<StorageSlotDrop>();
    slots->Amount = 4;
    auto rested = std::make_shared<RestedXpDrop>();
    rested->Amount = 9;
    auto hero = std::make_shared<HeroXpDrop>();
    hero->Amount = 6;
    auto multi = std::make_shared<MultiRandomItemDrop>();
    auto item = std::make_shared<ItemData>();
    item->ItemId = 77;
    item->ItemLevel = 13;
    // The order matters: the value checks after the loop pick contents 0, 1, 2 and 7, so a new
    // reward belongs at the end of the list.
    const std::vector<std::shared_ptr<IDropable>> rewards{gold, xp, points, slots, rested, hero, multi, item,
        std::make_shared<RandomItemDrop>(), std::make_shared<InventorySlotDrop>(), std::make_shared<XpBoostDrop>(),
        std::make_shared<SkinDrop>(), std::make_shared<PetDrop>(), std::make_shared<BlueprintDrop>(),
        std::make_shared<ArtifactDrop>(), std::make_shared<SubscriptionCardDrop>(),
        std::make_shared<RandomBlueprintDrop>(), std::make_shared<ConditionalDropable>()};
    const MailBoxEntry entry = EntryOf(mailbox, rewards);
    // Checked before the loop because the loop uses one index for both lists; a skipped reward
    // would shift the later contents and make the comparisons meaningless.
    ASSERT_EQ(entry.Content.size(), rewards.size());
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        // The same content is read twice so that the two results can be compared by address below.
        const MailBoxContent::ContentData first = entry.Content[i].GetContentData();
        const MailBoxContent::ContentData second = entry.Content[i].GetContentData();
        ASSERT_TRUE(first.Drop) << "content " << i << " of kind " << static_cast<int>(entry.Content[i].Type);
        const IDropable& readBack = *first.Drop;
        const IDropable& stored = *rewards[i];
        // typeid on a reference to a polymorphic class gives the type of the object behind it, so
        // this compares Gold with Gold and not IDropable with IDropable.
        EXPECT_STREQ(typeid(readBack).name(), typeid(stored).name()) << i;
        // If readings shared an object, a change made to one result, such as a rolled amount,
        // would show up in the next.
        EXPECT_NE(first.Drop.get(), second.Drop.get()) << "each reading gives a new object";
        EXPECT_NE(first.Drop.get(), rewards[i].get());
    }
    // The temporary ContentData lives until the end of the statement, so the drop it holds can be
    // used here. A cast to the wrong kind throws and fails the test.
    EXPECT_EQ(dynamic_cast<Currency&>(*entry.Content[0].GetContentData().Drop).GetValue(), 25);
    EXPECT_EQ(dynamic_cast<XpDrop&>(*entry.Content[1].GetContentData().Drop).Amount, 12);
    EXPECT_EQ(dynamic_cast<UtilityPointDrop&>(*entry.Content[2].GetContentData().Drop).Amount, 3);
    EXPECT_EQ(dynamic_cast<ItemData&>(*entry.Content[7].GetContentData().Drop).ItemLevel, 13);

    // Nothing for the kinds without a form, the removed ones, values
    // outside the table and data that does not read as its kind.
    engine::LogCapture log;
    // "12x" begins with a valid number, so the blueprint reader has to demand that the whole text
    // is a number and not stop at the x. The removed kinds carry well-formed JSON, which shows
    // that the kind alone rules them out.
    for (const MailBoxContent& content : {MailBoxContent{Kind::None, std::nullopt}, MailBoxContent{Kind::RemovedShopItem, "{}"},
             MailBoxContent{Kind::Removed1, "{}"}, MailBoxContent{Kind::Remove2, "{}"},
             MailBoxContent{static_cast<Kind>(99), "{}"}, MailBoxContent{Kind::XpDrop, "not json"},
             MailBoxContent{Kind::Blueprint, "12x"}, MailBoxContent{Kind::Artifact, ""},
             MailBoxContent{Kind::ShopItemProductData, "%%%"}}) {
        EXPECT_TRUE(content.GetContentData().Empty()) << static_cast<int>(content.Type);
    }
}

// Every stored number but None, the removed kinds and the product has the
// one reader its kind registered; a second reader for a number is refused.
TEST_F(MailboxRecords, EveryStoredNumberOfADropHasItsKindsReader)
{
    const std::set<Kind> noReader{Kind::None, Kind::RemovedShopItem, Kind::Removed1, Kind::Remove2,
        Kind::ShopItemProductData};
    // Visits the enumerators that are described for the kind, so a described kind added later
    // fails here until it gets a reader or is listed in noReader. The equality works both ways: a
    // listed kind that gains a reader fails too.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Kind>>([&](auto e) {
        EXPECT_EQ(MailFormReaderOf(e.value) != nullptr, !noReader.contains(e.value)) << e.name;
    });
    EXPECT_EQ(MailFormReaderOf(static_cast<Kind>(99)), nullptr);
    // XpDrop already has a reader, and even the same function again is refused, so a number must
    // be registered once.
    EXPECT_THROW(RegisterMailForm(Kind::XpDrop, &ReadMailDrop<XpDrop>), std::logic_error);
    // The product number has no drop reader, yet it cannot be given one either: its content reads
    // back as a Product and not as a Drop.
    EXPECT_THROW(RegisterMailForm(Kind::ShopItemProductData, &ReadMailDrop<XpDrop>), std::logic_error);
    EXPECT_NE(MailFormReaderOf(Kind::XpDrop), nullptr) << "the refused registration changed nothing";
}

TEST_F(MailboxRecords, BlueprintsArtifactsAndProductsReadBackThroughTheDesignData)
{
    auto craft = std::make_shared<CraftManagerData>();
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = 12;
    // This id links the blueprint to the prefab with Id 1 added below. The prefab's name is where
    // "Visor" in the entry name comes from.
    blueprint->ItemId = 1;
    craft->HelmetBlueprints.push_back(blueprint);
    manager->InternalUpdate(craft);
    auto prefab = std::make_shared<ItemPrefabData>();
    prefab->Id = 1;
    prefab->Name = "Visor";
    prefab->ItemType = ItemTypes::Helmet;
    Item().Items[ItemTypes::Helmet].push_back(prefab);
    // Cleared after the prefab is added, so that lookups by id cannot be answered from a
    // dictionary built without it.
    Item().CachedItemDict.clear();
    auto dimensions = std::make_shared<DimensionManagerData>();
    auto artifact = std::make_shared<Artifact>();
    artifact->ArtifactId = 5;
    artifact->ArtifactName = "Shard";
    dimensions->StageArtifacts[VelkoDimensionStageId{1}].Artifacts.push_back(artifact);
    manager->InternalUpdate(dimensions);

    const MailBoxEntry entry = EntryOf(mailbox, {blueprint});
    // Shared pointers compare by address. Unlike the drops in the earlier test, which read as new
    // objects, a blueprint or artifact comes back as the shared design object, so a change made
    // through the result would change the design data.
    EXPECT_EQ(entry.Content[0].GetContentData().Drop, blueprint) << "the design data's own blueprint";
    EXPECT_EQ(entry.GetContentName(), "Blueprint: Visor");
    const MailBoxEntry stone = EntryOf(mailbox, {artifact});
    EXPECT_EQ(stone.Content[0].GetContentData().Drop, artifact);
    // The expected name is built by the artifact itself, so the test fixes the "Artifact: " prefix
    // and the choice of flags, not the wording of the name.
    EXPECT_EQ(stone.GetContentName(), "Artifact: " + artifact->GetArtifactName(true, false));
    EXPECT_TRUE((MailBoxContent{Kind::Blueprint, "99"}).GetContentData().Empty()) << "no such blueprint";

    ShopProductData product;
    product.ProductName = "Chest";
    product.Rewards = {std::make_shared<XpDrop>()};
    const MailBoxEntry whole = mailbox.CreateEntry(product, week);
    const MailBoxContent::ContentData read = whole.Content[0].GetContentData();
    // Product stays null when the content does not read as one, so this stops the test before the
    // pointer is followed below.
    ASSERT_TRUE(read.Product);
    EXPECT_EQ(read.Product->ProductName, "Chest");
    ASSERT_EQ(read.Product->Rewards.size(), 1u);
    EXPECT_EQ(whole.GetContentName(), "Chest");
}

TEST_F(MailboxRecords, EntriesAreNamedByTheirContents)
{
    // Amounts differ from case to case, so a shown text that took its number from the wrong drop
    // would not match.
    auto xp = std::make_shared<XpDrop>();
    xp->Amount = 40;
    auto rested = std::make_shared<RestedXpDrop>();
    rested->Amount = 8;
    auto hero = std::make_shared<HeroXpDrop>();
    hero->Amount = 3;
    auto storage = std::make_shared<StorageSlotDrop>();
    storage->Amount = 2;
    auto inventory = std::make_shared<InventorySlotDrop>();
    inventory->Amount = 5;
    auto points = std::make_shared<UtilityPointDrop>();
    points->Amount = 4;
    auto gold = std::make_shared<Gold>();
    gold->Value = 30;
    auto multi = std::make_shared<MultiRandomItemDrop>();
    auto failing = std::make_shared<ConditionalDropable>();
    failing->ConditionValue = 1000;  // current stage level 1000 or more: never
    // The condition guards a reward that has a name of its own, so an entry that ignored the
    // condition could not pass for an empty one.
    failing->DropObjectReference = xp;
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<IDropable>> rewards;
        std::optional<std::string> title;
        std::string shown;
    };
    // Titles are given where they make a difference. A title replaces the generated text for a
    // random item and for experience, is ignored for a currency, and does not rescue an entry
    // without contents, which still shows the unhandled text.
    const Case cases[] = {
        {"nothing", {}, "Loot", "Unhandled mailbox entry..."},
        {"a failing conditional only", {failing}, std::nullopt, "Unhandled mailbox entry..."},
        {"two rewards", {xp, gold}, std::nullopt, "2 Items"},
        {"random item, untitled", {std::make_shared<RandomItemDrop>()}, std::nullopt, "Random Item"},
        {"random item, titled", {std::make_shared<RandomItemDrop>()}, "Boss loot", "Boss loot"},
        {"random items", {multi}, std::nullopt, engine::StringFormat("{0} Random Items", multi->DropCount())},
        {"experience", {xp}, std::nullopt, "40 experience points"},
        {"experience, titled", {xp}, "Gift", "Gift"},
        {"rested", {rested}, std::nullopt, "8 rested experience points"},
        {"hero tokens", {hero}, std::nullopt, "3 Hero Tokens"},
        {"storage", {storage}, std::nullopt, "2 storage slots"},
        {"inventory", {inventory}, std::nullopt, "5 inventory slots"},
        {"utility points", {points}, std::nullopt, "4 Utility points"},
        {"currency, title ignored", {gold}, "Gift", "x30 " + gold->Name()},
        {"random blueprint", {std::make_shared<RandomBlueprintDrop>()}, std::nullopt, "Random Blueprint Drop"},
        {"any other kind", {std::make_shared<ChatColorDrop>()}, std::nullopt, "Unhandled mailbox entry..."},
    };
    for (const Case& c : cases) {
        // The cases share one mailbox, which is harmless because the name is worked out from the
        // returned entry and not from the record.
        EXPECT_EQ(EntryOf(mailbox, c.rewards, c.title).GetContentName(), c.shown) << c.name;
    }
}

TEST_F(MailboxRecords, TheVendorRoadNamesItsEntryByItsContents)
{
    // The vendor name comes from the item's name, so item 3 needs a prefab in the design data
    // before the entry is created.
    auto prefab = std::make_shared<ItemPrefabData>();
    prefab->Id = 3;
    prefab->Name = "Boots of Dust";
    prefab->ItemType = ItemTypes::Body;
    Item().Items[ItemTypes::Body].push_back(prefab);
    Item().CachedItemDict.clear();
    auto item = std::make_shared<ItemData>();
    item->ItemId = 3;
    ShopProductData product;
    product.ProductGuid = "vs_3";
    product.Rewards = {item};
    const MailBoxEntry one = mailbox.CreateEntry(product, week);
    // The vendor title is written into EntryName when the entry is made. Adding a reward to the
    // product afterwards therefore changes the next entry but not this one.
    EXPECT_EQ(one.EntryName, std::optional<std::string>("Vendor: " + item->GetItemName()));
    // A second reward switches the title from the item's name to a count, giving "Vendor: 2
    // Items".
    product.Rewards.push_back(std::make_shared<XpDrop>());
    const MailBoxEntry two = mailbox.CreateEntry(product, week);
    EXPECT_EQ(two.EntryName, std::optional<std::string>("Vendor: 2 Items"));
}

TEST_F(MailboxRecords, EveryRecordWritesItsStoredKeys)
{
    MailboxSaveData record;
    auto xp = std::make_shared<XpDrop>();
    MailBoxEntry entry = record.CreateEntry("Gift", &VelkoCore::SeedRandom::Default(), {xp}, week);
    // Set on the returned copy, since none of the creation arguments carries a sub name.
    entry.EntrySubName = "from the team";
    auto keys = [](const engine::serializer::Json& json) {
        std::vector<std::string> out;
        // Keys are collected in the order the JSON yields them, so the comparisons below fix the
        // order of the members as well as their names.
        for (const auto& [key, value] : json.items()) out.push_back(key);
        return out;
    };
    using Keys = std::vector<std::string>;
    EXPECT_EQ(keys(engine::serializer::ToJson(record)), (Keys{"entries"}));
    const engine::serializer::Json stored = engine::serializer::ToJson(entry);
    EXPECT_EQ(keys(stored), (Keys{"name", "subName", "re", "c", "et", "rt", "seed"}));
    // The entry was made with the seeded source, so 1 is the stored number of RandomType::Seed.
    // Saved entries depend on it staying the same.
    EXPECT_EQ(stored["rt"], 1) << "enumerations are written as integers";
    EXPECT_EQ(keys(stored["c"][0]), (Keys{"ct", "da"}));
    // 9 is the stored number of an XpDrop; the hand-written mail in the next test uses it.
    EXPECT_EQ(stored["c"][0]["ct"], 9);
    RemoteMailBoxEntry remote{4, "{}"};
    EXPECT_EQ(keys(engine::serializer::ToJson(remote)), (Keys{"id", "data"}));
    // Read back by the same keys, a missing member at its default.
    const auto back = engine::serializer::FromJson<RemoteMailBoxEntry>(engine::serializer::Json::parse(R"({"id":9})"));
    EXPECT_EQ(back.Id, 9);
    EXPECT_FALSE(back.Data.has_value());
}

TEST_F(MailboxRecords, MailsFromOutsideReadAsNothingWhenMalformed)
{
    engine::LogCapture log;
    // One character over the limit. Blanks alone are not an entry either, so Parse has more than
    // one ground to refuse this text.
    const std::string huge(MailboxEntries::MaxEntryTextLength + 1, ' ');
    std::string manyContents = R"({"c":[)";
    // The loop runs to the limit inclusive, which gives one content too many: a limit of 2 would
    // produce three. The comma goes before every element but the first.
    for (std::size_t i = 0; i <= MailboxEntries::MaxContents; ++i) manyContents += (i ? "," : "") + std::string("{}");
    manyContents += "]}";
    // A long run of unclosed brackets. However deep the nesting goes, Parse has to come back with
    // an empty result.
    const char* deep = "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[";
    // These cases fail at different depths: text that is not JSON, a kind or expiry of the wrong
    // JSON type, a root that is no object, and sizes over the limits.
    for (const std::string& text : {std::string(), std::string("{"), std::string(R"({"c":[{"ct":"x"}]})"),
             std::string(R"({"et":12})"), std::string("[1,2]"), std::string(deep), huge, manyContents}) {
        // The label is cut to 40 characters so that a failure on one of the oversized texts stays
        // readable.
        EXPECT_FALSE(MailboxEntries::Parse(text).has_value()) << text.substr(0, 40);
    }
    // The data is JSON held in a JSON string, hence the escaped quotes; after the outer parse it
    // reads {"Amount":3}.
    const std::optional<MailBoxEntry> good
        = MailboxEntries::Parse(R"({"name":"Hi","c":[{"ct":9,"da":"{\"Amount\":3}"},{"ct":77,"da":"x"}]})");
    ASSERT_TRUE(good.has_value());
    // The unknown kind 77 does not reject the mail. Both contents are kept, and just the reading
    // of the second one gives nothing.
    EXPECT_EQ(good->Content.size(), 2u);
    EXPECT_TRUE(good->Content[1].GetContentData().Empty()) << "an unknown kind reads as nothing";

    // Content data past its limit, a product that names another type, and
    // Base64 that is not.
    const std::string tooLong(MailboxEntries::MaxContentDataLength + 1, '1');
    EXPECT_TRUE((MailBoxContent{Kind::Blueprint, tooLong}).GetContentData().Empty());
    auto item = std::make_shared<ItemData>();
    // Serialised through an IDropable pointer, so the bytes are well-formed but name an item type.
    // Decoding the Base64 succeeds and the mismatch appears afterwards, at the type.
    const std::vector<std::uint8_t> itemBytes = engine::serializer::ToBinary(std::shared_ptr<IDropable>(item));
    const MailBoxContent notAProduct{Kind::ShopItemProductData, VelkoCore::ByteArrayExtensions::ToBase64(itemBytes)};
    EXPECT_FALSE(notAProduct.GetContentData().Product) << "a type name is looked up under the product base only";
    // The first four characters are valid Base64, so this shows that a bad tail spoils the whole
    // text and no partial result is kept.
    EXPECT_TRUE((MailBoxContent{Kind::ShopItemProductData, "AAAA!!"}).GetContentData().Empty());
    EXPECT_TRUE((MailBoxContent{Kind::Artifact, "5.5"}).GetContentData().Empty());
    // Larger than 2147483647, the highest 32-bit signed value. It has to read as nothing and not
    // wrap round to some other id.
    EXPECT_TRUE((MailBoxContent{Kind::Blueprint, "99999999999"}).GetContentData().Empty());
}

TEST_F(MailboxRecords, StoredEntriesAreFoundByValue)
{
    MailboxSaveData record;
    auto xp = std::make_shared<XpDrop>();
    // The two entries hold the same reward but have different names, so a search by value can tell
    // them apart.
    const MailBoxEntry first = record.CreateEntry("One", nullptr, {xp}, week);
    const MailBoxEntry second = record.CreateEntry("Two", nullptr, {xp}, week);
    // Valid JSON with the wrong type under "c". It stays in the list but cannot be read as an
    // entry, so the calls below have to get past it.
    record.Entries->push_back(engine::serializer::Json::parse(R"({"c":"not a list"})"));
    // Just the contents are emptied; the name stays "Two", which later proves that the right entry
    // was replaced.
    MailBoxEntry changed = second;
    changed.Content.clear();
    EXPECT_TRUE(MailboxEntries::Replace(record, second, changed));
    EXPECT_FALSE(MailboxEntries::Replace(record, second, changed)) << "the old form is gone";
    // The caller passes the copy it got from CreateEntry; no index or id is needed, because the
    // entry is matched by its value.
    EXPECT_TRUE(MailboxEntries::Remove(record, first));
    ASSERT_EQ(record.Entries->size(), 2u) << "the unreadable entry stays as stored";
    const auto read = MailboxEntries::Read(record);
    // Two entries are stored but one is readable, since Read skips what it cannot parse. Counts
    // from Read and from Entries may therefore differ.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].EntryName, std::optional<std::string>("Two"));
    EXPECT_TRUE(read[0].Content.empty());
}

}  // namespace
}  // namespace Valdrenn::testing
