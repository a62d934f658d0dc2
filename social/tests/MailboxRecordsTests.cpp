// Mailbox entries made from rewards and from products.

#include "framework/MersenneTwisterRandom.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/RandomItemDrop.h"
#include "items/tests/ItemsTestSupport.h"
#include "playerdata/PlayerTables.h"
#include "screens/shop/ShopProductData.h"
#include "social/MailboxRecords.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace Valdrenn::testing {
namespace {

using Kind = MailBoxContent::ContentType;

class MailboxRecords : public LiveItemData {
protected:
    MailboxSaveData mailbox;
    const engine::TimeSpan week = engine::TimeSpan::FromDays(7);
};

TEST_F(MailboxRecords, CurrenciesAreStoredUnrolledWithTheirRange)
{
    auto fixed = std::make_shared<Gold>();
    fixed->Value = 7;
    fixed->MinMaxValue = {1, 2};
    auto ranged = std::make_shared<Scrap>();
    ranged->Type = Currency::DropType::MinMax;
    ranged->Value = 4;
    ranged->MinMaxValue = {3, 9};
    const MailBoxEntry entry = MailboxEntries::CreateEntry(mailbox, "Loot", &VelkoCore::SeedRandom::Default(),
        {fixed, nullptr, ranged}, week);
    ASSERT_EQ(entry.Content.size(), 2u) << "null rewards are left out";
    const auto first = nlohmann::ordered_json::parse(*entry.Content[0].Data);
    EXPECT_EQ(entry.Content[0].Type, Kind::Currency);
    EXPECT_EQ(first["val"], 7);
    // Members at their defaults are left out of the compact form.
    EXPECT_EQ(first.value("mmv", std::string("0,0")), "0,0") << first.dump();
    const auto second = nlohmann::ordered_json::parse(*entry.Content[1].Data);
    EXPECT_EQ(second.value("val", 0), 0) << second.dump();
    EXPECT_EQ(second["mmv"], "3,9");
    EXPECT_EQ(fixed->MinMaxValue, glm::ivec2(1, 2)) << "the reward itself is not changed";
    EXPECT_EQ(entry.RandomType, RandomType::Seed);
    EXPECT_EQ(entry.Seed, 0);
}

TEST_F(MailboxRecords, EntriesRecordTheirSourceAndExpire)
{
    VelkoCore::MersenneTwisterRandom twister(42);
    struct Case {
        VelkoCore::IRandomizer* source;
        RandomType type;
        std::int32_t seed;
    };
    for (const Case& c : {Case{&twister, RandomType::MT, 42}, Case{nullptr, RandomType::Strong, 0}}) {
        const MailBoxEntry entry = MailboxEntries::CreateEntry(mailbox, std::nullopt, c.source, {}, week);
        EXPECT_EQ(entry.RandomType, c.type);
        EXPECT_EQ(entry.Seed, c.seed);
        EXPECT_TRUE(entry.Content.empty());
    }
    const auto stored = MailboxEntries::Read(mailbox);
    ASSERT_EQ(stored.size(), 2u) << "entries are appended in order";
    EXPECT_FALSE(stored[0].IsExpired());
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
    const Case cases[] = {
        {std::make_shared<RandomItemDrop>(), Kind::RandomItemDrop},
        {std::make_shared<XpDrop>(), Kind::XpDrop},
        {std::make_shared<XpBoostDrop>(), Kind::XpBoostDrop},
        {std::make_shared<InventorySlotDrop>(), Kind::InventorySlot},
        {std::make_shared<ChatColorDrop>(), Kind::None},
    };
    for (const Case& c : cases) {
        MailBoxContent content;
        content.SetContent(c.reward.get());
        EXPECT_EQ(content.Type, c.kind);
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
    const MailBoxEntry whole = MailboxEntries::CreateEntry(mailbox, product, week);
    ASSERT_EQ(whole.Content.size(), 1u);
    EXPECT_EQ(whole.Content[0].Type, Kind::ShopItemProductData);
    EXPECT_EQ(whole.RandomType, RandomType::Strong);
    EXPECT_FALSE(whole.EntryName.has_value());

    product.ProductGuid = "vs_12";
    const MailBoxEntry vendor = MailboxEntries::CreateEntry(mailbox, product, week);
    ASSERT_EQ(vendor.Content.size(), 1u);
    EXPECT_EQ(vendor.Content[0].Type, Kind::XpDrop);
    EXPECT_EQ(vendor.RandomType, RandomType::None);
    ASSERT_TRUE(vendor.EntryName.has_value());
    EXPECT_TRUE(vendor.EntryName->starts_with("Vendor: "));
}

}  // namespace
}  // namespace Valdrenn::testing
