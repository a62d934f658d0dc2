// The contract board's design records: its tabs (ContractShopTabData, in
// QuestManagerData.ContractShopTabs) and the contract-shop products of a
// Products tab. A product wraps a rotation of ordinary shop offers and a
// calendar reset period: the element on offer is chosen by the number of
// periods since a reference date (a fixed date or the account's creation),
// optionally moved on by the player's purchases. The offer handed out is a
// copy whose purchase key names the product and the end of the period its
// element belongs to, so purchase limits and cooldowns start afresh with
// every element. Main thread.
#pragma once

#include "app/VelkoMTTypes.h"
#include "app/records/AssetReference.h"
#include "app/records/Color.h"
#include "items/IDropable.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DateTime.h"
#include "playerdata/LevelUnlock.h"
#include "screens/shop/ShopProductData.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

// Declared with its values in items/DropKinds.h.
enum class ProductResetTimeType : std::int32_t;
struct UserDataSaveData;

// What a tab of the contract board shows. The numbers are stored in design data.
enum class ContractShopTabAction : std::int32_t { Contract = 0, SeasonPass = 1, Products = 2, Monthly = 3 };
BOOST_DESCRIBE_ENUM(ContractShopTabAction, Contract, SeasonPass, Products, Monthly)

class ContractShopProductData : public VelkoCore::IVelkoMT {
public:
    // Purchase key and key of the purchase offset.
    std::int32_t UniqueShopProductId = 0;
    // Listed only while this rule passes.
    LevelUnlock UnlockType = LevelUnlock::None();
    // Count periods from the account's creation instead of ReferenceDate.
    bool ReferenceTimeCreatedUserDate = false;
    // No wrap-around: past its end nothing is offered; purchase offsets apply.
    bool DontInfiniteLoop = false;
    // Every completed purchase moves the player's offset on by one.
    bool NextIndexOnPurchase = false;
    ProductResetTimeType ResetType{};
    std::vector<std::shared_ptr<ShopProductData>> ShopProductRotations;
    AssetReference OverrideBackgroundSpriteAssetReference;
    bool IsSubscription = false;
    AssetReference SubscriptionSpriteAssetReference;
    Color SubscriptionSpriteColor = Color::white();
    std::string SubscriptionText;
    std::int32_t SubscriptionId = 0;
    bool Disabled = false;

    // 2021-01-01 00:00 UTC.
    static engine::DateTime ReferenceDate() { return engine::DateTime(2021, 1, 1, engine::DateTimeKind::Utc); }

    // The offer now (server time, the signed-in account, the loaded user
    // data): a fresh copy with its purchase key set; none when the rotation
    // is empty, exhausted or its index falls outside the list.
    std::shared_ptr<ShopProductData> GetProductData() const;
    // The same for a given time, account creation time and user record.
    std::shared_ptr<ShopProductData> GetProductData(engine::DateTime now, engine::DateTime accountCreated,
        const UserDataSaveData* user) const;

    // 00:00 of the next reset after `time` (offset 0) or of later resets; none
    // for ResetType None or a date out of range. Three-day boundaries are
    // counted from the fixed reference date.
    std::optional<engine::DateTime> GetDayOfReset(engine::DateTime time, std::int32_t offset) const;
    // Reset periods stepped from `reference` to `now`, each step the whole
    // days of the period that follows the current step's start.
    std::int32_t GetResetDayIndex(engine::DateTime now, engine::DateTime reference) const;

    // The end of the period GetResetDayIndex counts `now` into: the moment
    // after which the element on offer turns (days counted from the
    // reference, so it may lie off the calendar reset); none for ResetType
    // None. It names the offer's purchase key.
    std::optional<engine::DateTime> GetResetPeriodEnd(engine::DateTime now, engine::DateTime reference) const;

    // The purchase key of an offer of product `id` whose period ends at `reset`.
    static std::string PurchaseKey(std::int32_t id, const std::optional<engine::DateTime>& reset);

    // The player's stored offset of product `id` ("spis"); 0 without one.
    static std::int32_t PurchaseOffset(const UserDataSaveData& user, std::int32_t id);
    // After a completed purchase: with NextIndexOnPurchase the offset entry
    // is created at 0 when missing and raised by one. True when it changed
    // the record (the caller stores it). A "spis" of the wrong shape is left
    // as stored (logged).
    bool RecordPurchase(UserDataSaveData& user) const;

private:
    struct Period {
        std::int32_t index = 0;
        std::optional<engine::DateTime> end;
    };
    Period CurrentPeriod(engine::DateTime now, engine::DateTime reference) const;

    mutable bool _emptyLogged = false;
};
BOOST_DESCRIBE_STRUCT(ContractShopProductData, (VelkoCore::IVelkoMT),
    (UniqueShopProductId, UnlockType, ReferenceTimeCreatedUserDate, DontInfiniteLoop, NextIndexOnPurchase, ResetType,
        ShopProductRotations, OverrideBackgroundSpriteAssetReference, IsSubscription, SubscriptionSpriteAssetReference,
        SubscriptionSpriteColor, SubscriptionText, SubscriptionId, Disabled))

// One tab of the contract board.
struct ContractShopTabData {
    // The label, the badge key ("BM_" + TabName) and the board's ActiveTab.
    std::string TabName;
    ContractShopTabAction TabAction = ContractShopTabAction::Contract;
    // The products of a Products tab, in display order.
    std::optional<std::vector<std::shared_ptr<ContractShopProductData>>> ShopProducts;
    // Listed on a monthly tab; no rule of the board reads them.
    std::optional<std::vector<std::shared_ptr<IDropable>>> MonthlyRewards;
    bool Disabled = false;
};
BOOST_DESCRIBE_STRUCT(ContractShopTabData, (), (TabName, TabAction, ShopProducts, MonthlyRewards, Disabled))

}  // namespace Valdrenn

// Type tables built once, in ContractShopProductData.cpp.
VALDRENN_EXTERN_RECORDS(Valdrenn::ContractShopProductData, Valdrenn::ContractShopTabData)
