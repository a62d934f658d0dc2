// The contract-shop rotation: reset dates, the period count, the offer of
// the current period with its purchase key, and the purchase offset.
#include "progression/ContractShopProductData.h"

#include "app/GameManager.h"
#include "framework/Logger.h"
#include "framework/VelkoPair.h"
#include "framework/VelkoTime.h"
#include "items/DropKinds.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

#include <limits>
#include <stdexcept>

// Turns a point in time into the shop offer a product shows then. CurrentPeriod steps from a
// reference date in whole days, taking each step's length from the distance between two calendar
// resets, and yields both the number of steps and the date reached. GetProductData picks the
// rotation element by that number and builds the purchase key from that date, so both must come
// from the same call. RecordPurchase raises a per-product offset in the user record, which
// PurchaseOffset reads back for rotations that do not wrap around.
VALDRENN_RECORD_TABLES(Valdrenn::ContractShopProductData, Valdrenn::ContractShopTabData)

namespace Valdrenn {

// Registrations of the types declared in the header, made once at start-up.
VALDRENN_REGISTER_MT(ContractShopProductData);

namespace {

using engine::DateTime;

constexpr std::int64_t TicksPerDay = 864'000'000'000;

DateTime FirstOfMonth(const DateTime& d)
{
    return DateTime(d.Year(), d.Month(), 1, d.Kind());
}

// The first three-day boundary strictly after the date `d`, the boundaries
// falling every third day from the fixed reference date.
DateTime NextThreeDayBoundary(const DateTime& d)
{
    // Takes on the kind of `d`, so the boundary returned carries the caller's kind.
    const DateTime anchor = DateTime::SpecifyKind(ContractShopProductData::ReferenceDate(), d.Kind());
    const std::int64_t days = (d.Ticks() - anchor.Ticks()) / TicksPerDay;  // d and anchor are both at 00:00
    // Day 3 after the anchor gives 3 / 3 + 1 = 2, so day 6, which is strictly later. Before the
    // anchor the division rounds towards zero: day -4 gives k = -1, so day -3. Day -3 itself also
    // gives -1, which is not later, and the step below moves it on to 0.
    std::int64_t k = days >= 0 ? days / 3 + 1 : -((-days) / 3);
    if (anchor.Ticks() + k * 3 * TicksPerDay <= d.Ticks()) {
        ++k;
    }
    return anchor.AddTicks(k * 3 * TicksPerDay);
}

// Works on the date without its time of day, and a date lying on a reset counts as past it: the
// next one is returned. `n` skips that many further resets of the same type.
std::optional<DateTime> DayOfReset(ProductResetTimeType type, const DateTime& time, std::int32_t n)
{
    const DateTime d = time.Date();
    switch (type) {
    case ProductResetTimeType::None:
        return std::nullopt;
    case ProductResetTimeType::Daily:
        return d.AddDays(static_cast<double>(n) + 1);
    case ProductResetTimeType::ThreeDays:
        return NextThreeDayBoundary(d).AddDays(3.0 * n);
    case ProductResetTimeType::Weekly: {
        const int today = static_cast<int>(d.DayOfWeek());
        const int tuesday = static_cast<int>(engine::DayOfWeek::Tuesday);
        // The + 7 keeps the remainder from going negative: on a Friday (2 - 5 + 7) % 7 = 4 days
        // lead to Tuesday. On a Tuesday the result is 0 and becomes a full week.
        int ahead = (tuesday - today + 7) % 7;
        if (ahead == 0) {
            ahead = 7;
        }
        return d.AddDays(ahead + 7.0 * n);
    }
    case ProductResetTimeType::Monthly:
        return FirstOfMonth(d).AddMonths(n + 1);
    case ProductResetTimeType::Quarterly: {
        // Moving on three months first lands in the next quarter and carries the year along: 15
        // November becomes February, whose quarter starts at (2 - 1) / 3 * 3 + 1 = 1, so 1 January
        // of the new year.
        const DateTime later = d.AddMonths(3);
        const int quarterMonth = (later.Month() - 1) / 3 * 3 + 1;
        return DateTime(later.Year(), quarterMonth, 1, d.Kind()).AddMonths(3 * n);
    }
    case ProductResetTimeType::HalfYearly: {
        DateTime july(d.Year(), 7, 1, d.Kind());
        if (!(july > d)) {
            july = july.AddYears(1);
        }
        return july.AddMonths(6 * n);
    }
    case ProductResetTimeType::Yearly:
        return DateTime(d.Year(), 1, 1, d.Kind()).AddYears(n + 1);
    }
    // Reached only by a stored number that matches none of the cases above.
    return std::nullopt;
}

// Turns a date that cannot be represented into "no reset", so callers have a single failure to
// test for.
std::optional<DateTime> DayOfResetOrNone(ProductResetTimeType type, const DateTime& time, std::int32_t n)
{
    try {
        return DayOfReset(type, time, n);
    } catch (const std::exception&) {
        return std::nullopt;  // past year 9999
    }
}

}  // namespace

std::optional<engine::DateTime> ContractShopProductData::GetDayOfReset(engine::DateTime time, std::int32_t offset) const
{
    return DayOfResetOrNone(ResetType, time, offset);
}

ContractShopProductData::Period ContractShopProductData::CurrentPeriod(engine::DateTime now, engine::DateTime reference) const
{
    // The length of a step from `r`: the days between the next reset and the one after it. For
    // monthly resets 1 January 2021 gives 1 February to 1 March, 28 days. A length of 0 or less
    // counts as none, since the loop below would never advance on it.
    const auto periodDays = [this](const DateTime& r) -> std::optional<std::int64_t> {
        const std::optional<DateTime> next = GetDayOfReset(r, 0);
        const std::optional<DateTime> after = GetDayOfReset(r, 1);
        if (!next || !after) {
            return std::nullopt;
        }
        const std::int64_t days = (after->Ticks() - next->Ticks()) / TicksPerDay;
        return days > 0 ? std::optional<std::int64_t>(days) : std::nullopt;
    };
    DateTime r = reference;
    Period period;
    std::optional<std::int64_t> days = periodDays(r);
    // Without a period the index stays 0 and the end unset, so the purchase key carries no date.
    if (!days) {
        return period;
    }
    // Monthly from 1 January 2021 with `now` on 10 February: 28 days lead to 29 January, another
    // 28 to 26 February, so the index is 2 and the end 26 February. A `now` equal to the end still
    // belongs to that period, and one at or before the reference stays at index 0.
    while (days && r < now && period.index < std::numeric_limits<std::int32_t>::max()) {
        const std::int64_t step = *days * TicksPerDay;
        // Compared by subtraction, because adding the step first could run past the largest date.
        if (r.Ticks() > DateTime::MaxTicks - step) {
            break;
        }
        r = r.AddTicks(step);
        // Measured again from the new start, as months and quarters differ in length.
        days = periodDays(r);
        ++period.index;
    }
    period.end = r;
    return period;
}

std::int32_t ContractShopProductData::GetResetDayIndex(engine::DateTime now, engine::DateTime reference) const
{
    return CurrentPeriod(now, reference).index;
}

std::optional<engine::DateTime> ContractShopProductData::GetResetPeriodEnd(engine::DateTime now,
    engine::DateTime reference) const
{
    return CurrentPeriod(now, reference).end;
}

std::string ContractShopProductData::PurchaseKey(std::int32_t id, const std::optional<engine::DateTime>& reset)
{
    // Product 7 with a period ending on 29 January 2021 gets "CSP_7_01_29_2021", and without an
    // end "CSP_7". Stored purchases are looked up by this text, so a changed format would detach
    // them from their offers.
    std::string key = fmt::format("CSP_{}", id);
    if (reset) {
        // Month, day and year as the invariant short date writes them, "/" as "_".
        key += fmt::format("_{:02}_{:02}_{:04}", reset->Month(), reset->Day(), reset->Year());
    }
    return key;
}

std::int32_t ContractShopProductData::PurchaseOffset(const UserDataSaveData& user, std::int32_t id)
{
    if (!user.ShopProductIndexStorage || !user.ShopProductIndexStorage->is_array()) {
        return 0;
    }
    for (const UserDataJson& entry : *user.ShopProductIndexStorage) {
        // The key is compared as a JSON number, so an entry without "Key" does not match. The
        // first match decides, and a value that is no integer counts as 0.
        if (entry.is_object() && entry.value("Key", UserDataJson()) == UserDataJson(id)) {
            const UserDataJson& value = entry.value("Value", UserDataJson());
            return value.is_number_integer() ? value.get<std::int32_t>() : 0;
        }
    }
    return 0;
}

// The raised offset moves the offer only with DontInfiniteLoop; a rotation that wraps around
// ignores it.
bool ContractShopProductData::RecordPurchase(UserDataSaveData& user) const
{
    if (!NextIndexOnPurchase) {
        return false;
    }
    if (!user.ShopProductIndexStorage || user.ShopProductIndexStorage->is_null()) {
        user.ShopProductIndexStorage = UserDataJson::array();
    }
    if (!user.ShopProductIndexStorage->is_array()) {
        VelkoCore::Logger::Core().LogError(fmt::format(
            "[ContractShop] user \"spis\": {} is not a list; the purchase offset of product {} is not moved",
            user.ShopProductIndexStorage->dump(), UniqueShopProductId));
        return false;
    }
    for (UserDataJson& entry : *user.ShopProductIndexStorage) {
        if (entry.is_object() && entry.value("Key", UserDataJson()) == UserDataJson(UniqueShopProductId)) {
            const UserDataJson& value = entry.value("Value", UserDataJson());
            entry["Value"] = (value.is_number_integer() ? value.get<std::int32_t>() : 0) + 1;
            return true;
        }
    }
    // The first purchase stores 1, that is 0 raised once. The pair has to be written as the
    // Key/Value object that both lookups search for.
    user.ShopProductIndexStorage->push_back(
        engine::serializer::ToJson(VelkoCore::VelkoPair<std::int32_t, std::int32_t>(UniqueShopProductId, 1)));
    return true;
}

std::shared_ptr<ShopProductData> ContractShopProductData::GetProductData(engine::DateTime now,
    engine::DateTime accountCreated, const UserDataSaveData* user) const
{
    if (ShopProductRotations.empty()) {
        // Logged once per product object, as the offer may be asked for again and again.
        if (!_emptyLogged) {
            _emptyLogged = true;
            VelkoCore::Logger::Core().LogError(fmt::format(
                "[ContractShop] product {} has no rotation; nothing is offered", UniqueShopProductId));
        }
        return nullptr;
    }
    const DateTime reference = ReferenceTimeCreatedUserDate ? accountCreated : ReferenceDate();
    const Period period = CurrentPeriod(now, reference);
    // Widened to 64 bits so that adding the stored offset cannot overflow.
    std::int64_t index = period.index;
    const auto size = static_cast<std::int64_t>(ShopProductRotations.size());
    // With four elements and period 2, an offset of 1 offers the last element and an offset of 2
    // nothing. When wrapping, period 5 shows element 5 % 4 = 1.
    if (DontInfiniteLoop) {
        index += user != nullptr ? PurchaseOffset(*user, UniqueShopProductId) : 0;
    } else {
        index %= size;
    }
    // A stored offset below 0 would index before the list: offered as exhausted.
    if (index < 0 || index >= size) {
        return nullptr;
    }
    const std::shared_ptr<ShopProductData>& element = ShopProductRotations[static_cast<std::size_t>(index)];
    if (!element) {
        return nullptr;
    }
    // A copy, because the element belongs to the shared design data and must not receive this
    // offer's key.
    std::shared_ptr<ShopProductData> product = element->Clone();
    // Keyed by the end of the period the index counted, so the key turns
    // exactly when the element does (a month step drifts against the
    // calendar's first of the month, a week step from the reference's
    // weekday): a limit bought on one element never blocks the next.
    product->ProductGuid = PurchaseKey(UniqueShopProductId, period.end);
    return product;
}

std::shared_ptr<ShopProductData> ContractShopProductData::GetProductData() const
{
    DateTime created = ReferenceDate();
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->User()) {
        created = manager->User()->createdAt;
    }
    // Held in a local so that the record stays alive while the call below uses the raw pointer.
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return GetProductData(VelkoTime::CurrentServerTime(), created, user.get());
}

}  // namespace Valdrenn
