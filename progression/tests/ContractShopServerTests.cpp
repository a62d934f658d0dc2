// The contract shop over the dev server: a store purchase through the store
// fake matched to its contract product, its purchase offset moved on and
// read back from the server, the next rotation element offered; ids no
// tile sells; tab kinds outside the known ones; the board's key across
// resets with the device clock far from the server clock, away from UTC.
#include "progression/tests/ProgressionServerFixture.h"
#include "progression/tests/ScopedTimeZone.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/DropKinds.h"
#include "platform/services/StorePurchases.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/contracts/ContractShop.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::services::StoreOutcome;
using engine::services::StorePurchases;
using engine::services::StoreReceipt;

class ContractShopServer : public ProgressionServerFixture {
protected:
    void SetUp() override
    {
        ProgressionServerFixture::SetUp();
        StorePurchases::Reset();
        StorePurchases::AddProduct("pack.small", "0.99");
        StorePurchases::AddProduct("pack.large", "4.99");
        // The device clock is days away from the server clock.
        ASSERT_NO_FATAL_FAILURE(SetUpClockAndDesignData(Start().AddDays(-3).AddHours(7)));
        record = std::make_shared<ContractShopProductData>();
        record->UniqueShopProductId = 21;
        record->ResetType = ProductResetTimeType::Weekly;
        record->DontInfiniteLoop = true;
        record->NextIndexOnPurchase = true;
        for (const char* id : {"pack.small", "pack.large"}) {
            auto element = std::make_shared<ShopProductData>();
            element->ProductName = id;
            element->ProductId = id;
            record->ShopProductRotations.push_back(element);
        }
        auto products = std::make_shared<ContractShopTabData>();
        products->TabName = "Shop";
        products->TabAction = ContractShopTabAction::Products;
        products->ShopProducts = std::vector<std::shared_ptr<ContractShopProductData>>{record};
        auto contracts = std::make_shared<ContractShopTabData>();
        contracts->TabName = "Contracts";
        manager->QuestManager()->ContractShopTabs = std::vector<std::shared_ptr<ContractShopTabData>>{contracts, products};
        ASSERT_NO_FATAL_FAILURE(SignIn());
    }

    void TearDown() override
    {
        StorePurchases::Reset();
        ProgressionServerFixture::TearDown();
    }

    // The offer's period count is the weeks since 2021; the element on
    // offer is that count plus the offset, so the first element is reached
    // by a matching offset.
    void OfferFirstElement()
    {
        const std::int32_t weeks = record->GetResetDayIndex(::VelkoTime::CurrentServerTime(), ContractShopProductData::ReferenceDate());
        Record()->ShopProductIndexStorage = engine::serializer::Json::array({{{"Key", 21}, {"Value", -weeks}}});
    }

    std::shared_ptr<ContractShopProductData> record;
    ScopedTimeZone zone{kFarWestZone};
};

TEST_F(ContractShopServer, StorePurchaseMovesTheRotationOnAndIsReadBack)
{
    OfferFirstElement();
    const std::vector<ContractPurchaseMatch> listed = ContractShop::ListedProducts(*ContractShop::Tabs()[1]);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Product->ProductName, "pack.small");
    EXPECT_EQ(listed[0].Product->ProductGuid, ContractShopProductData::PurchaseKey(21,
        record->GetResetPeriodEnd(::VelkoTime::CurrentServerTime(), ContractShopProductData::ReferenceDate())))
        << "the end of the week the rotation counts, month first";

    std::optional<StoreReceipt> receipt;
    ASSERT_TRUE(StorePurchases::Purchase("pack.small", [&](const StoreReceipt& r) { receipt = r; }));
    ASSERT_TRUE(StepUntil([&] { return receipt.has_value(); }));
    ASSERT_EQ(receipt->Outcome, StoreOutcome::Purchased);
    EXPECT_FALSE(ContractShop::FindStorePurchase("pack.large")) << "not on offer now";
    EXPECT_FALSE(ContractShop::FindStorePurchase("unknown.id"));
    const std::optional<ContractPurchaseMatch> match = ContractShop::FindStorePurchase(receipt->ProductId);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Record, record);
    ASSERT_TRUE(ContractShop::RecordPurchase(*match));

    SaveAndWait();
    Reload();
    const std::int32_t weeks = record->GetResetDayIndex(::VelkoTime::CurrentServerTime(), ContractShopProductData::ReferenceDate());
    EXPECT_EQ(ContractShopProductData::PurchaseOffset(*Record(), 21), -weeks + 1);
    const std::vector<ContractPurchaseMatch> next = ContractShop::ListedProducts(*ContractShop::Tabs()[1]);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].Product->ProductName, "pack.large") << "the offset moved the rotation on";

    // The second purchase exhausts the rotation: the tab lists nothing.
    ASSERT_TRUE(ContractShop::RecordPurchase(ContractPurchaseMatch{record, next[0].Product}));
    EXPECT_TRUE(ContractShop::ListedProducts(*ContractShop::Tabs()[1]).empty());
}

// The key turns with the element on the server clock: at the end of the
// period the rotation counts (whole weeks from the reference, a Friday;
// months of the following month's length), not at the calendar's Tuesday or
// first of the month, so a purchase of one element never limits the next.
TEST_F(ContractShopServer, DailyWeeklyAndMonthlyKeysTurnWithTheElementOnTheServerClock)
{
    using Utc = engine::DateTimeKind;
    const struct {
        ProductResetTimeType type;
        const char* keyBefore;  // the key of the period holding 1 January 2027 12:00
    } cases[] = {
        {ProductResetTimeType::Daily, "CSP_21_01_02_2027"},
        {ProductResetTimeType::Weekly, "CSP_21_01_08_2027"},
        {ProductResetTimeType::Monthly, "CSP_21_01_29_2027"},
    };
    const auto listed = [&] { return ContractShop::ListedProducts(*ContractShop::Tabs()[1]); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyBefore);
        record->ResetType = c.type;
        const std::optional<DateTime> end
            = record->GetResetPeriodEnd(DateTime(2027, 1, 1, 12, 0, 0, Utc::Utc), ContractShopProductData::ReferenceDate());
        ASSERT_TRUE(end);
        ::VelkoTime::CalculateTimeDifference(end->AddSeconds(-1));
        OfferFirstElement();
        ASSERT_EQ(listed().size(), 1u);
        EXPECT_EQ(listed()[0].Product->ProductGuid, c.keyBefore);
        EXPECT_EQ(listed()[0].Product->ProductName, "pack.small");
        ::VelkoTime::CalculateTimeDifference(end->AddSeconds(1));
        ASSERT_EQ(listed().size(), 1u);
        EXPECT_NE(listed()[0].Product->ProductGuid, c.keyBefore) << "a new key";
        EXPECT_EQ(listed()[0].Product->ProductName, "pack.large") << "for the next element";
    }
}

TEST_F(ContractShopServer, TabKindOutsideTheKnownOnesIsAnArgumentError)
{
    ContractShopTabData odd;
    odd.TabName = "Odd";
    odd.TabAction = static_cast<ContractShopTabAction>(7);
    EXPECT_THROW(ContractShop::ListedProducts(odd), std::invalid_argument);
    EXPECT_TRUE(ContractShop::ListedProducts(*ContractShop::Tabs()[0]).empty()) << "a contracts tab lists no products";
}

}  // namespace
}  // namespace Valdrenn::testing
