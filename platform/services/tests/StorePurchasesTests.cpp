// The store stand-in: known products only, one open purchase at a time,
// scripted answers on the game clock.

#include "platform/services/StorePurchases.h"

#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::services {
namespace {

TEST(StorePurchasesTest, PurchasesAnswerAsScripted)
{
    ScopedEngine engine;
    StorePurchases::Reset();
    std::vector<StoreReceipt> receipts;
    auto record = [&receipts](const StoreReceipt& r) { receipts.push_back(r); };
    EXPECT_FALSE(StorePurchases::Purchase("pack", record)) << "unknown product";
    StorePurchases::AddProduct("pack", "$1.99");
    EXPECT_EQ(StorePurchases::PriceText("pack"), "$1.99");

    struct Case {
        StoreOutcome outcome;
        bool purchased;
    };
    for (const Case& c : {Case{StoreOutcome::Purchased, true}, Case{StoreOutcome::Failed, false},
             Case{StoreOutcome::Cancelled, false}}) {
        receipts.clear();
        StorePurchases::Script("pack", c.outcome, 2.0);
        ASSERT_TRUE(StorePurchases::Purchase("pack", record));
        EXPECT_FALSE(StorePurchases::Purchase("pack", record)) << "one open purchase at a time";
        engine.Step(1.0);
        EXPECT_TRUE(receipts.empty());
        engine.Step(1.5);
        ASSERT_EQ(receipts.size(), 1u);
        EXPECT_EQ(receipts[0].Outcome, c.outcome);
        EXPECT_EQ(!receipts[0].TransactionId.empty(), c.purchased);
        EXPECT_FALSE(StorePurchases::PurchaseOpen());
    }
    receipts.clear();
    StorePurchases::Script("pack", StoreOutcome::NoAnswer);
    ASSERT_TRUE(StorePurchases::Purchase("pack", record));
    engine.StepFrames(50, 1.0);
    EXPECT_TRUE(receipts.empty());
    EXPECT_TRUE(StorePurchases::PurchaseOpen());
    StorePurchases::Reset();
    EXPECT_FALSE(StorePurchases::PurchaseOpen());
    EXPECT_EQ(StorePurchases::PurchaseCount(), 0);
}

}  // namespace
}  // namespace engine::services
