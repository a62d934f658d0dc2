// The contract-shop rotation: reset dates of every period kind, the period
// count, the element on offer and its purchase key, the purchase offset,
// and the month drift that lets a new element share the previous key.
#include "framework/EngineLogger.h"
#include "framework/Logger.h"
#include "items/DropKinds.h"
#include "platform/engine/Debug.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ContractShopProductData.h"
#include "screens/shop/ShopProductData.h"

#include <gtest/gtest.h>

#include <optional>

namespace Valdrenn::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Json = engine::serializer::Json;
using Reset = ProductResetTimeType;

// Short form for the tables below. The time defaults to midnight, which is where the day-based
// boundaries lie, so the cases with an added second stand just past one.
DateTime Utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return DateTime(y, m, d, h, min, s, DateTimeKind::Utc);
}

// Builds a product whose elements differ only in their name. The names let Offered tell which
// element came back, and the id, 12 unless given, shows up in the purchase keys.
ContractShopProductData Product(Reset type, int rotations, std::int32_t id = 12)
{
    ContractShopProductData product;
    product.UniqueShopProductId = id;
    product.ResetType = type;
    for (int i = 0; i < rotations; ++i) {
        auto element = std::make_shared<ShopProductData>();
        element->ProductName = "element " + std::to_string(i);
        product.ShopProductRotations.push_back(element);
    }
    return product;
}

// The game's log target, as the running client has it, with a capture.
struct GameLog {
    GameLog() { VelkoCore::Logger::SetLogTarget(std::make_shared<VelkoCore::EngineLogger>()); }
    ~GameLog() { VelkoCore::Logger::SetLogTarget(previous); }
    // Member initialisers run before the constructor's body, so this holds the target that was in
    // place before the swap, and the destructor can put it back.
    std::shared_ptr<VelkoCore::LogTarget> previous = VelkoCore::Logger::LogTarget();
    engine::LogCapture capture;
};

// The rotation element on offer, -1 for none.
int Offered(const ContractShopProductData& product, DateTime now, const UserDataSaveData* user = nullptr,
    DateTime created = ContractShopProductData::ReferenceDate())
{
    // The creation time defaults to the common reference date, so a test that passes none counts
    // from the same start whichever reference the product uses.
    const std::shared_ptr<ShopProductData> offer = product.GetProductData(now, created, user);
    if (!offer) return -1;
    for (std::size_t i = 0; i < product.ShopProductRotations.size(); ++i) {
        // Compares names and not pointers, because the offer is a fresh copy that is never the
        // same object as the list's element.
        if (product.ShopProductRotations[i]->ProductName == offer->ProductName) return static_cast<int>(i);
    }
    // Kept apart from -1, so an offer that matches no element of the list is not mistaken for no
    // offer at all.
    return -2;
}

// The offset adds whole periods to the next reset. Daily on 4 March gives 5 March, and offset 2
// gives 7 March; three-day on 4 January at 01:00 gives 7 January, and offset 2 adds six days for
// 13 January.
TEST(ContractShopRotation, ResetDatesOfEveryPeriodKind)
{
    const struct {
        Reset type;
        DateTime time;
        int offset;
        std::optional<DateTime> expected;
    } cases[] = {
        {Reset::None, Utc(2021, 3, 4, 10), 0, std::nullopt},
        {Reset::Daily, Utc(2021, 3, 4, 10), 0, Utc(2021, 3, 5)},
        {Reset::Daily, Utc(2021, 3, 4, 10), 2, Utc(2021, 3, 7)},
        {Reset::Daily, Utc(2021, 12, 31, 23, 59, 59), 0, Utc(2022, 1, 1)},
        // Three-day boundaries every third day from 1 January 2021, always ahead.
        {Reset::ThreeDays, Utc(2021, 1, 1), 0, Utc(2021, 1, 4)},
        {Reset::ThreeDays, Utc(2021, 1, 3, 23), 0, Utc(2021, 1, 4)},
        {Reset::ThreeDays, Utc(2021, 1, 4, 1), 0, Utc(2021, 1, 7)},
        {Reset::ThreeDays, Utc(2021, 1, 4, 1), 2, Utc(2021, 1, 13)},
        {Reset::ThreeDays, Utc(2020, 12, 30, 5), 0, Utc(2021, 1, 1)},
        // Tuesday 5 January 2021; a Tuesday gives the next one.
        {Reset::Weekly, Utc(2021, 1, 1, 12), 0, Utc(2021, 1, 5)},
        {Reset::Weekly, Utc(2021, 1, 5, 12), 0, Utc(2021, 1, 12)},
        {Reset::Weekly, Utc(2021, 1, 4, 23), 1, Utc(2021, 1, 12)},
        {Reset::Monthly, Utc(2021, 1, 31, 12), 0, Utc(2021, 2, 1)},
        {Reset::Monthly, Utc(2021, 12, 15), 1, Utc(2022, 2, 1)},
        {Reset::Quarterly, Utc(2021, 2, 10), 0, Utc(2021, 4, 1)},
        {Reset::Quarterly, Utc(2021, 12, 31), 0, Utc(2022, 1, 1)},
        {Reset::Quarterly, Utc(2021, 2, 10), 1, Utc(2021, 7, 1)},
        {Reset::HalfYearly, Utc(2021, 6, 30), 0, Utc(2021, 7, 1)},
        {Reset::HalfYearly, Utc(2021, 7, 1, 8), 0, Utc(2022, 7, 1)},
        {Reset::HalfYearly, Utc(2021, 3, 1), 1, Utc(2022, 1, 1)},
        {Reset::Yearly, Utc(2021, 6, 30), 0, Utc(2022, 1, 1)},
        {Reset::Yearly, Utc(2021, 6, 30), 2, Utc(2024, 1, 1)},
        // Past the last representable year there is no reset.
        {Reset::Yearly, Utc(9999, 6, 30), 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const ContractShopProductData product = Product(c.type, 1);
        // Compares optionals, so a case that expects no date fails if one is returned, and the
        // other way round.
        EXPECT_EQ(product.GetDayOfReset(c.time, c.offset), c.expected)
            << static_cast<int>(c.type) << " at " << c.time.ToIsoString() << " offset " << c.offset;
    }
}

// The count is the time since the reference divided by the period and rounded up. Exactly one day
// gives 1 and one second more gives 2, so a boundary still belongs to the period it ends. At the
// reference, or before it, the count is 0.
TEST(ContractShopRotation, PeriodCountStepsJustAfterEachBoundary)
{
    const DateTime ref = ContractShopProductData::ReferenceDate();
    const struct {
        Reset type;
        DateTime now;
        int expected;
    } cases[] = {
        {Reset::Daily, ref, 0},
        {Reset::Daily, Utc(2021, 1, 1, 0, 0, 1), 1},
        {Reset::Daily, Utc(2021, 1, 2), 1},
        {Reset::Daily, Utc(2021, 1, 2, 0, 0, 1), 2},
        {Reset::ThreeDays, Utc(2021, 1, 4), 1},
        {Reset::ThreeDays, Utc(2021, 1, 4, 0, 0, 1), 2},
        {Reset::Weekly, Utc(2021, 1, 8), 1},
        {Reset::Weekly, Utc(2021, 1, 8, 0, 0, 1), 2},
        {Reset::None, Utc(2026, 1, 1), 0},
        {Reset::Daily, Utc(2020, 6, 1), 0},  // before the reference
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Product(c.type, 1).GetResetDayIndex(c.now, ref), c.expected)
            << static_cast<int>(c.type) << " at " << c.now.ToIsoString();
    }
}

// The element is the count modulo the number of elements. Noon on 3 January is 2.5 days in, so the
// count is 3 and 3 % 3 gives element 0; a day later the count is 4 and the element is 1.
TEST(ContractShopRotation, DailyRotationTurnsJustAfterMidnightAndWraps)
{
    const ContractShopProductData product = Product(Reset::Daily, 3);
    const struct {
        DateTime now;
        int expected;
    } cases[] = {
        {Utc(2021, 1, 1), 0},
        {Utc(2021, 1, 1, 0, 0, 1), 1},
        {Utc(2021, 1, 1, 23, 59, 59), 1},
        {Utc(2021, 1, 2, 0, 0, 1), 2},
        {Utc(2021, 1, 3, 12), 0},
        {Utc(2021, 1, 4, 12), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Offered(product, c.now), c.expected) << c.now.ToIsoString();
}

TEST(ContractShopRotation, PurchaseKeyNamesTheNextResetAndChangesWithThePeriod)
{
    const ContractShopProductData daily = Product(Reset::Daily, 3);
    // The empty creation time plays no part here, as this product does not count from the
    // account's date.
    const std::shared_ptr<ShopProductData> first = daily.GetProductData(Utc(2021, 1, 4, 9), DateTime(), nullptr);
    ASSERT_NE(first, nullptr);
    // The key is made of the product id and the month, day and year of the period's end. On 4
    // January at 09:00 the count is 4, which offers element 1, and the period ends on 5 January.
    EXPECT_EQ(first->ProductGuid, "CSP_12_01_05_2021");
    const std::shared_ptr<ShopProductData> next = daily.GetProductData(Utc(2021, 1, 5, 9), DateTime(), nullptr);
    EXPECT_EQ(next->ProductGuid, "CSP_12_01_06_2021") << "a once-a-period limit starts again";
    // Element 1 is the one on offer, so this compares the copy with its own source.
    EXPECT_NE(first, daily.ShopProductRotations[1]) << "a fresh copy";
    EXPECT_FALSE(daily.ShopProductRotations[1]->ProductGuid == first->ProductGuid) << "the design record is unchanged";

    // A weekly key turns with the weekly element: every seventh day from the
    // reference, a Friday (1 January 2021 was one), not the calendar Tuesday.
    const ContractShopProductData weekly = Product(Reset::Weekly, 2, 3);
    // This time and the next lie on either side of midnight before a Tuesday, yet share a key.
    // From 1 January 2021 to 1 January 2027 are 2191 days, exactly 313 weeks, so the period ends
    // on that Friday.
    EXPECT_EQ(weekly.GetProductData(Utc(2026, 12, 28, 23), DateTime(), nullptr)->ProductGuid, "CSP_3_01_01_2027");
    EXPECT_EQ(weekly.GetProductData(Utc(2026, 12, 29, 1), DateTime(), nullptr)->ProductGuid, "CSP_3_01_01_2027");
    // One second past the boundary the count has stepped, and the key names the Friday after.
    EXPECT_EQ(weekly.GetProductData(Utc(2027, 1, 1, 0, 0, 1), DateTime(), nullptr)->ProductGuid, "CSP_3_01_08_2027");

    // No reset period: element 0 and a key without a date.
    const ContractShopProductData none = Product(Reset::None, 2, 7);
    const std::shared_ptr<ShopProductData> fixed = none.GetProductData(Utc(2025, 3, 3), DateTime(), nullptr);
    EXPECT_EQ(fixed->ProductGuid, "CSP_7");
    EXPECT_EQ(Offered(none, Utc(2025, 3, 3)), 0);
}

// Ties together two separate calculations, the date shown as the next reset and the count that
// picks the element. If they drifted apart, the countdown would end at a moment when the offer
// does not change.
TEST(ContractShopRotation, ThreeDayKeyAndCountdownLieAheadAndAgreeWithTheCount)
{
    const ContractShopProductData product = Product(Reset::ThreeDays, 5);
    const DateTime ref = ContractShopProductData::ReferenceDate();
    // Starts one second after the reference, because at the reference itself the count is still 0
    // while the next reset is already 4 January, where it is 1. Steps of seven hours keep that
    // extra second, so no sample falls exactly on a boundary, where the two would differ in the
    // same way.
    for (DateTime now = Utc(2021, 1, 1, 0, 0, 1); now < Utc(2021, 1, 20); now = now.AddHours(7)) {
        const std::optional<DateTime> reset = product.GetDayOfReset(now, 0);
        ASSERT_TRUE(reset);
        EXPECT_GT(*reset, now) << "the countdown is never over at " << now.ToIsoString();
        // The period of `now` ends at the reset: the count steps just after it.
        EXPECT_EQ(product.GetResetDayIndex(*reset, ref), product.GetResetDayIndex(now, ref)) << now.ToIsoString();
        // One tick is the smallest step a DateTime can take, so the count has to change
        // immediately after the reset.
        EXPECT_EQ(product.GetResetDayIndex(reset->AddTicks(1), ref), product.GetResetDayIndex(now, ref) + 1);
    }
}

TEST(ContractShopRotation, FiniteRotationWithOffsetsAndIndicesOutsideTheList)
{
    ContractShopProductData product = Product(Reset::Daily, 3);
    // With this flag the list has an end: the index is the count plus the player's stored offset,
    // with no wrapping, and an index outside the list offers nothing.
    product.DontInfiniteLoop = true;
    UserDataSaveData user;
    const auto offset = [&](int value) {
        // The entry for product 99 comes first, so the lookup has to match the key and cannot
        // simply take the first entry.
        user.ShopProductIndexStorage = Json::array({Json{{"Key", 99}, {"Value", 0}}, Json{{"Key", 12}, {"Value", value}}});
    };
    // Half a day after the reference, so the count is 1 in all the cases below and only the offset
    // moves the index.
    const DateTime periodOne = Utc(2021, 1, 1, 12);
    EXPECT_EQ(Offered(product, periodOne, &user), 1) << "no entry: offset 0";
    offset(1);
    EXPECT_EQ(Offered(product, periodOne, &user), 2);
    offset(2);
    EXPECT_EQ(Offered(product, periodOne, &user), -1) << "1 + 2 = 3: exhausted";
    offset(-2);
    EXPECT_EQ(Offered(product, periodOne, &user), -1) << "a negative offset indexes before the list: nothing";
    offset(-1);
    // 1 - 1 = 0 is the lowest index that still offers something.
    EXPECT_EQ(Offered(product, periodOne, &user), 0);

    // Looping products follow the calendar alone.
    product.DontInfiniteLoop = false;
    offset(-7);
    // With the offset added the index would be 1 - 7 = -6. Element 1 shows that a looping product
    // leaves the stored offset out.
    EXPECT_EQ(Offered(product, periodOne, &user), 1);
}

TEST(ContractShopRotation, EmptyRotationOffersNothingAndLogsOnce)
{
    // Id 41 is used by no other test in this file, so an error already reported for another
    // product here cannot affect the count below.
    const ContractShopProductData product = Product(Reset::Daily, 0, 41);
    GameLog log;
    EXPECT_EQ(product.GetProductData(Utc(2021, 5, 5), DateTime(), nullptr), nullptr);
    EXPECT_EQ(product.GetProductData(Utc(2021, 5, 6), DateTime(), nullptr), nullptr);
    // The two calls ask about different days, so the error is not repeated when the period changes
    // either.
    EXPECT_EQ(log.capture.Count(engine::LogType::Error, "product 41 has no rotation"), 1);
}

TEST(ContractShopRotation, AccountReferenceGivesPlayersTheirOwnElement)
{
    ContractShopProductData product = Product(Reset::Daily, 3);
    product.ReferenceTimeCreatedUserDate = true;
    const DateTime today = Utc(2026, 12, 29, 12);
    // From 20 December 06:00 to 29 December 12:00 are 9.25 days, which round up to a count of 10
    // and give element 1. The account made a day later has a count of 9 and gets element 0.
    const int early = Offered(product, today, nullptr, Utc(2026, 12, 20, 6));
    const int late = Offered(product, today, nullptr, Utc(2026, 12, 21, 6));
    EXPECT_NE(early, late);
    EXPECT_EQ(early, 10 % 3) << "ten daily steps from the creation time";
}

TEST(ContractShopRotation, PurchasesRaiseTheOffsetOnlyWithTheFlag)
{
    ContractShopProductData product = Product(Reset::Daily, 3);
    UserDataSaveData user;
    EXPECT_FALSE(product.RecordPurchase(user));
    // Accepts a storage that was never created as well as an empty one; what matters is that no
    // entry was added.
    EXPECT_FALSE(user.ShopProductIndexStorage && !user.ShopProductIndexStorage->empty());

    // The same user is used again, so the first counted purchase starts from a storage without an
    // entry for this product.
    product.NextIndexOnPurchase = true;
    EXPECT_TRUE(product.RecordPurchase(user));
    EXPECT_EQ(ContractShopProductData::PurchaseOffset(user, 12), 1) << "created at 1 on the first purchase";
    EXPECT_TRUE(product.RecordPurchase(user));
    EXPECT_EQ(ContractShopProductData::PurchaseOffset(user, 12), 2);
    // The second purchase raised the existing entry. A second entry under the same key would make
    // the offset depend on which one is found first.
    EXPECT_EQ(user.ShopProductIndexStorage->size(), 1u);

    // A stored value of the wrong shape is left as it is.
    user.ShopProductIndexStorage = Json{{"odd", true}};
    GameLog log;
    EXPECT_FALSE(product.RecordPurchase(user));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(*user.ShopProductIndexStorage, (Json{{"odd", true}}));
    EXPECT_TRUE(log.capture.Contains(engine::LogType::Error, "\"spis\""));
}

// A month step is the length of the month after the step's start, so the
// rotation turns days before the calendar's first of the month. The key
// names the end of the period the index counted, so the new element never
// carries the previous element's key (and so its cooldown and limit
// records). The same holds for every period kind and both references: a
// key never spans two elements, and an element keeps one key.
TEST(ContractShopRotation, TheKeyTurnsExactlyWhenTheElementDoes)
{
    const ContractShopProductData monthly = Product(Reset::Monthly, 3);
    // Passes no user and an empty creation time, so the key depends on the given moment alone.
    const auto key = [&](DateTime now) { return monthly.GetProductData(now, DateTime(), nullptr)->ProductGuid; };
    const DateTime before = Utc(2021, 1, 28, 12);
    const DateTime after = Utc(2021, 1, 29, 12);  // 1 January + 28 days (February's length)
    EXPECT_NE(Offered(monthly, before), Offered(monthly, after)) << "the rotation turned";
    EXPECT_EQ(key(before), "CSP_12_01_29_2021");
    EXPECT_NE(key(after), key(before)) << "a new key for the new element";
    // The period's end is the date written in the key. 1 January plus February's 28 days is 29
    // January, not 1 February.
    EXPECT_EQ(monthly.GetResetPeriodEnd(before, ContractShopProductData::ReferenceDate()), Utc(2021, 1, 29));

    // Not at midnight, so periods counted from the account turn at 14:22 or so, and a key that
    // assumed midnight turns would change at the wrong sample.
    const DateTime created = Utc(2021, 3, 7, 14, 22);
    for (const Reset type : {Reset::Daily, Reset::ThreeDays, Reset::Weekly, Reset::Monthly, Reset::Quarterly,
             Reset::HalfYearly, Reset::Yearly}) {
        for (const bool account : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "reset type " << static_cast<int>(type) << (account ? ", account" : ""));
            // Fifty elements are enough that one step always leads to a different element, so a
            // turn shows up as a changed name.
            ContractShopProductData product = Product(type, 50);
            product.ReferenceTimeCreatedUserDate = account;
            std::optional<std::string> lastKey;
            std::string lastElement;
            int turns = 0;
            // Five hours is shorter than the shortest period, one day, so no period is stepped
            // over. The range of more than two years includes a turn even for the yearly product,
            // and gives about 3,900 samples for each combination.
            for (DateTime now = Utc(2021, 3, 8); now < Utc(2023, 6, 1); now = now.AddHours(5)) {
                const std::shared_ptr<ShopProductData> offer = product.GetProductData(now, created, nullptr);
                ASSERT_NE(offer, nullptr);
                const std::string element = offer->ProductName;
                // The first sample has nothing before it to compare with.
                if (lastKey) {
                    // Both sides are booleans, so this fails if the element changes without the
                    // key or the key without the element. It is fatal, so one mismatch does not
                    // repeat over the samples that follow.
                    ASSERT_EQ(element != lastElement, offer->ProductGuid != *lastKey) << now.ToIsoString();
                    turns += element != lastElement;
                }
                lastKey = offer->ProductGuid;
                lastElement = element;
            }
            // Without a turn the comparison above would hold trivially, so each combination has to
            // show at least one.
            EXPECT_GT(turns, 0);
        }
    }
}

}  // namespace
}  // namespace Valdrenn::testing
