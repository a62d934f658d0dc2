// Purchase bookkeeping: what a bought product leaves in the user record
// (its cooldown and limited count), the local-notification keys, the shop
// entries, the grant of its rewards and the late purchase event.
#include "playerdata/PlayerSaveData.h"

#include "app/SubsystemSeams.h"
#include "framework/VelkoTime.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerRuleServices.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/UserDataSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopScreensPresenter.h"

#include <algorithm>
#include <string>

namespace Valdrenn {

namespace {

using Json = engine::serializer::Json;

bool IsLimitType(PurchaseCooldownType type)
{
    // These types pair a refresh time with a purchase count. ApplyCooldownOnPurchase leaves their
    // window alone while it runs, where the other types get a new end on each purchase.
    return type == PurchaseCooldownType::RefreshDailyLimit || type == PurchaseCooldownType::RefreshWeeklyLimit
        || type == PurchaseCooldownType::RefreshMonthlyLimit;
}

// The end of a cooldown that starts at server now.
engine::DateTime CooldownEnd(PurchaseCooldownType type, std::int32_t seconds, engine::DateTime now)
{
    // Midnight of the current server day; each refresh type counts from it, while
    // CooldownOnPurchase counts from the exact time.
    const engine::DateTime today = now.Date();
    switch (type) {
    case PurchaseCooldownType::CooldownOnPurchase:
        return now.AddSeconds(seconds);
    case PurchaseCooldownType::RefreshDaily:
    case PurchaseCooldownType::RefreshDailyLimit:
        return today.AddDays(1);
    case PurchaseCooldownType::RefreshWeekly:
    case PurchaseCooldownType::RefreshWeeklyLimit: {
        // The first Tuesday on or after the start, the start being tomorrow
        // when today is a Tuesday.
        engine::DateTime start = today.DayOfWeek() == engine::DayOfWeek::Tuesday ? today.AddDays(1) : today;
        // The added 7 keeps the remainder from going negative. On a Friday the result is 4 days,
        // the coming Tuesday. On a Tuesday the start is Wednesday and the result is 6, so the end
        // falls a full week after today and not today itself.
        const int ahead = (static_cast<int>(engine::DayOfWeek::Tuesday) - static_cast<int>(start.DayOfWeek()) + 7) % 7;
        return start.AddDays(ahead);
    }
    case PurchaseCooldownType::RefreshMonthly:
    case PurchaseCooldownType::RefreshMonthlyLimit:
        // The first day of the next month; December has to roll over to January of the next year,
        // as there is no month 13.
        return today.Month() == 12 ? engine::DateTime(today.Year() + 1, 1, 1, today.Kind())
                                   : engine::DateTime(today.Year(), today.Month() + 1, 1, today.Kind());
    case PurchaseCooldownType::NoCooldown:
        break;
    }
    // Without a cooldown the end is now, so nothing is left to wait for.
    return now;
}

bool IsPairOf(const Json& pair, const std::string& guid)
{
    // Stored data may hold entries of another shape. They simply don't match, so they are neither
    // read nor removed.
    if (!pair.is_object()) {
        return false;
    }
    const auto key = pair.find("Key");
    return key != pair.end() && key->is_string() && key->get<std::string>() == guid;
}

void CountLimitedPurchase(UserDataSaveData& record, const ShopProductData& product, const std::string& guid)
{
    if (!product.IsLimitedPurchase) {
        return;
    }
    // The value_or copy is complete before emplace replaces the old list, so the earlier entries
    // survive and a missing list starts empty. The reference points at the record's own list, so
    // the push below changes the record.
    std::vector<std::string>& list = record.LimitedShopPurchases.emplace(record.LimitedShopPurchases.value_or(std::vector<std::string>{}));
    // The count is the number of times the guid stands in the list. With a LimitCount of 3, the
    // third purchase adds the third entry and a fourth adds none, so the list never grows past the
    // limit through this function.
    const auto count = std::count(list.begin(), list.end(), guid);
    if (count < product.LimitCount) {
        list.push_back(guid);
    }
}

}  // namespace

void PlayerSaveData::InvokePurchaseData(ShopProductData& data)
{
    ProductPurchaseEvent.Invoke(data);
}

// Keeps one Key and Value pair per guid, the Value being the end of the cooldown in ticks. It
// changes only the record in memory; the caller has to store it. Nothing is returned when there is
// no cooldown or no user record.
std::optional<engine::DateTime> PlayerSaveData::ApplyCooldownOnPurchase(const std::string& guid,
    PurchaseCooldownType cooldownType, std::int32_t cooldownInSeconds)
{
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    if (cooldownType == PurchaseCooldownType::NoCooldown || !record) {
        return std::nullopt;
    }
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    const engine::DateTime end = CooldownEnd(cooldownType, cooldownInSeconds, now);
    // A missing or malformed value is replaced by an empty array, so the code below can search it
    // and append to it.
    if (!record->ShopPurchasesCooldowns || !record->ShopPurchasesCooldowns->is_array()) {
        record->ShopPurchasesCooldowns = Json::array();
    }
    Json& pairs = *record->ShopPurchasesCooldowns;
    auto removeLimited = [&] {
        if (record->LimitedShopPurchases) {
            // Removes every entry of the guid, which sets its purchase count back to zero.
            std::erase(*record->LimitedShopPurchases, guid);
        }
    };
    auto append = [&] {
        Json pair = Json::object();
        pair["Key"] = guid;
        pair["Value"] = end.Ticks();
        pairs.push_back(std::move(pair));
    };
    const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const Json& pair) { return IsPairOf(pair, guid); });
    if (found == pairs.end()) {
        // A new cooldown window starts with a zero count.
        append();
        removeLimited();
    } else if (IsLimitType(cooldownType)) {
        const auto stored = found->find("Value");
        // A missing or non-integer end reads as 0, which lies in the past, so such a pair is
        // treated as an ended window and rebuilt.
        const std::int64_t storedEnd = stored != found->end() && stored->is_number_integer() ? stored->get<std::int64_t>() : 0;
        // While the window still runs, the pair and the count both stay, so several purchases add
        // up within one window. For a daily limit, purchases at 10:00 and 15:00 share the end at
        // midnight, and the first one after it opens a new window.
        if (now.Ticks() > storedEnd) {
            // The window ended: its pairs and its count go.
            Json kept = Json::array();
            for (Json& pair : pairs) {
                // Builds a new array instead of erasing in place, which also drops duplicate pairs
                // of the same guid. The iterator found above is invalid once the array is
                // replaced.
                if (!IsPairOf(pair, guid)) {
                    kept.push_back(std::move(pair));
                }
            }
            pairs = std::move(kept);
            removeLimited();
            append();
        }
    } else {
        (*found)["Value"] = end.Ticks();
    }
    return end;
}

void PlayerSaveData::OnProductPurchaseEvent(ShopProductData& productData)
{
    IPlayerRuleServices& services = Subsystem<IPlayerRuleServices>();
    const std::shared_ptr<UserDataSaveData> record = UserRecord();
    // Without a guid or a user record the bookkeeping is skipped, but the rewards below are still
    // claimed.
    if (productData.ProductGuid && record) {
        const std::string& guid = *productData.ProductGuid;
        if (productData.CooldownType != PurchaseCooldownType::NoCooldown) {
            const std::optional<engine::DateTime> end =
                ApplyCooldownOnPurchase(guid, productData.CooldownType, productData.PurchaseCooldownInSeconds);
            // Has to follow the cooldown step: a new window clears the guid's entries, and a
            // purchase counted earlier would be wiped with them.
            CountLimitedPurchase(*record, productData, guid);
            StoreUserRecord();
            if (end) {
                // The ticks are saved as decimal text, so whoever reads these keys has to parse
                // them back into a number.
                const std::string ticks = std::to_string(end->Ticks());
                if (guid == "FreeChest") {
                    engine::PlayerPrefs::SetString(FreeChestNotificationKey, ticks);
                } else if (guid == "TalentPoint") {
                    engine::PlayerPrefs::SetString(VendorTalentNotificationKey, ticks);
                }
                StoreUserRecord();
                ShopScreens().SetShopEntryCooldown(guid, *end);
            }
        } else if (productData.IsLimitedPurchase) {
            CountLimitedPurchase(*record, productData, guid);
            StoreUserRecord();
        }
    }
    // The product is the caller's; it outlives the claim, which grants at
    // once or keeps its own copy for the mailbox.
    ShopProductData* product = &productData;
    // The callback holds a plain pointer to the event, so the event object must stay alive until
    // the claim has called back.
    engine::Event<ShopProductData&>* late = _lateProductPurchaseEvent.get();
    services.ClaimProductRewards(productData,
        [product, late] {
            // Marking the shop entry as owned and raising the late event both wait for the claim's
            // callback, so listeners of the late event run after the entry is updated.
            if (product->ProductGuid) {
                ShopScreens().SetShopEntryOwned(*product->ProductGuid);
            }
            late->Invoke(*product);
        },
        [] {});
    // Only a product with a ProductId adds a receipt, and this does not wait for the claim's
    // callback.
    if (productData.ProductId) {
        services.AddReceipt();
    }
}

}  // namespace Valdrenn
