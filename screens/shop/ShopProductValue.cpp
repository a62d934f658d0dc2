// What an offer grants and what it is worth: the purchase rewards, the slot
// compensation, the value in mutated coins and the discount display.
#include "screens/shop/ShopProductData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "items/CurrencyKinds.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"
#include "items/UtilityPointDrop.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

using DropList = ShopProductData::DropList;

// Null when there is no manager. GetPurchaseValue then relies on the drops' own values, and
// GetDiscountPrice keeps a baseline of 0 for store offers.
std::shared_ptr<ShopUIData> Shop()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// Nearest integer, halves to even (the default rounding mode).
float RoundHalfEven(float value) { return std::nearbyint(value); }

// A quotient whose divisor is not positive is 0 (no infinite factor).
float Factor(float dividend, float divisor) { return divisor > 0.0f ? dividend / divisor : 0.0f; }

// A float held by an int, saturated at the ends (never undefined).
std::int32_t ToInt(float value)
{
    // NaN is the one value that does not equal itself.
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2^31. Casting 2^31 or more to a 32-bit int is
    // undefined, so everything from here up becomes the maximum.
    if (value >= 2147483520.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Removes the slots that do not fit and pays for them in mutated coins. With 8 unlocked, a maximum
// of 10, a price of 50 and one drop of 5 slots, the excess is 8 + 5 - 10 = 3: the drop shrinks to
// 2 and 3 * 50 = 150 coins are added. The amounts are counted in `input`, while only `work` is
// changed.
template <class Slot>
void CompensateSlots(DropList& work, const DropList& input, std::int32_t unlocked, std::int32_t maximum,
                     std::int32_t price)
{
    std::int64_t total = 0;
    for (const auto& drop : input) {
        // The cast yields null for an empty entry, which keeps typeid from being applied to a null
        // pointer. The type must match exactly, so derived slot drops are not counted.
        if (const auto* slot = dynamic_cast<const Slot*>(drop.get()); slot && typeid(*drop) == typeid(Slot)) {
            total += slot->Amount;
        }
    }
    if (total + unlocked <= maximum) {
        return;
    }
    const std::int64_t excess = total + unlocked - maximum;
    std::int64_t remaining = excess;
    for (std::size_t i = 0; i < work.size() && remaining >= 1;) {
        const auto* slot = dynamic_cast<const Slot*>(work[i].get());
        if (slot == nullptr || typeid(*work[i]) != typeid(Slot)) {
            ++i;
            continue;
        }
        if (slot->Amount <= remaining) {
            remaining -= slot->Amount;
            // After the erase the next drop sits at the same index, so i stays where it is.
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The drop may be shared with the offer's stored Rewards, so a reduced copy takes its
        // place and the original keeps its amount.
        auto smaller = std::make_shared<Slot>(*slot);
        smaller->Amount = static_cast<std::int32_t>(slot->Amount - remaining);
        work[i] = std::move(smaller);
        remaining = 0;
        ++i;
    }
    // Only slots really taken out of the list are paid. With 12 unlocked, a maximum of 10 and one
    // drop of 1 slot, the excess is 3 but just 1 slot can be removed, so 1 is paid.
    const std::int64_t paid = excess - remaining;
    if (paid < 1) {
        return;
    }
    // Multiplied in 64 bits and clamped afterwards, so a large product saturates instead of
    // overflowing.
    const std::int64_t coins64 = paid * price;
    const auto coins = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(coins64, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    for (auto& drop : work) {
        if (drop && typeid(*drop) == typeid(MutatedCoin)) {
            // The coin drop is shared as well, so the sum goes into a clone. The first exact
            // MutatedCoin takes the whole payment and no second coin entry is added.
            auto more = std::static_pointer_cast<MutatedCoin>(static_cast<const MutatedCoin&>(*drop).Clone());
            more->Value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                std::int64_t{more->Value} + coins, std::numeric_limits<std::int32_t>::min(),
                std::numeric_limits<std::int32_t>::max()));
            drop = std::move(more);
            return;
        }
    }
    auto coin = std::make_shared<MutatedCoin>();
    coin->Type = Valdrenn::Currency::DropType::Fixed;
    coin->Value = coins;
    work.push_back(std::move(coin));
}

// Counts mutated coins alone; other drops in the list add nothing.
std::int64_t MutatedCoins(const DropList& rewards)
{
    std::int64_t sum = 0;
    for (const auto& drop : rewards) {
        if (drop && typeid(*drop) == typeid(MutatedCoin)) {
            sum += static_cast<MutatedCoin&>(*drop).GetValue(nullptr, false);
        }
    }
    return sum;
}

}  // namespace

DropList ShopProductData::GetPurchaseRewards() const
{
    DropList rewards;
    if (const StoreProductPtr store = InAppProduct()) {
        if (OverrideCustomRewards && !Rewards.empty()) {
            rewards = Rewards;
        } else {
            // A store product without a table or without an entry in it gives an empty list; the
            // offer's own Rewards do not step in.
            GameDataManager* manager = GameDataManager::RuntimeInstance();
            const auto table = manager ? manager->InAppPurchaseManager() : nullptr;
            if (table) {
                if (const auto it = table->InAppRewards.find(store->ProductId); it != table->InAppRewards.end()) {
                    rewards = it->second;
                }
            }
        }
    } else {
        // Copies the list but not the drops, which remain shared with the offer. Code further down
        // must replace a drop rather than change it.
        rewards = Rewards;
    }
    return HandleSlotDropRewards(rewards);
}

DropList ShopProductData::HandleSlotDropRewards(const DropList& rewards)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Without the game settings or the player's data the slot limits are unknown, so the list goes
    // back as it came.
    if (!game || !save.DataLoaded()) {
        return rewards;
    }
    bool slots = false;
    for (const auto& drop : rewards) {
        slots = slots || dynamic_cast<const StorageSlotDrop*>(drop.get()) || dynamic_cast<const InventorySlotDrop*>(drop.get());
    }
    const std::shared_ptr<InventoryDB> table = save.Inventory().CurrentData();
    const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
    if (!slots || !inventory) {
        return rewards;
    }
    DropList work = rewards;
    CompensateSlots<StorageSlotDrop>(work, rewards, inventory->StorageSlotsUnlocked, game->MaxStorageSlots,
                                     game->StorageSlotPrice);
    // Works on the result of the storage pass, so coins paid there are topped up here instead of
    // forming a second entry. The slots are still counted in the untouched `rewards`.
    CompensateSlots<InventorySlotDrop>(work, rewards, inventory->InventorySlotsUnlocked, game->MaxInventorySlots,
                                       game->InventorySlotPrice);
    return work;
}

std::int32_t ShopProductData::GetPurchaseValue(const DropList& rewards)
{
    const std::shared_ptr<ShopUIData> shop = Shop();
    std::int64_t sum = 0;
    for (const auto& drop : rewards) {
        if (!drop) {
            continue;
        }
        const engine::serializer::TypeEntry* kind = engine::serializer::RegistryOf<IDropable>().FindByType(typeid(*drop));
        // A value listed under the drop's registered type name takes precedence and is multiplied
        // by the drop's count. Only drops without such an entry, or all drops when there is no
        // shop record, are asked for their own value.
        if (shop && kind) {
            if (const auto it = shop->ItemMutatedValues.find(kind->name); it != shop->ItemMutatedValues.end()) {
                sum += drop->MutatedValueCount() * it->second;
                continue;
            }
        }
        // Skins, pets and gold answer for themselves (IDropable::PurchaseValue).
        sum += drop->PurchaseValue(shop.get());
    }
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Compares what the offer grants with what it costs. In-game rewards worth 500 coins at a price of
// 200 give 500 before, 200 after, a factor of 2.5 and a percentage of 250. A store offer has no
// coin price, so its factor is measured against the coins of the pack nearest in price.
void ShopProductData::GetDiscountPrice(float& priceBeforeDiscount, float& priceAfterDiscount, float& valueFactor,
                                       float& priceDiscountPercentage) const
{
    priceBeforeDiscount = priceAfterDiscount = valueFactor = priceDiscountPercentage = 0.0f;
    if (const StoreProductPtr store = InAppProduct()) {
        const double price = store->Price;
        // The pack nearest in price; packs without a store product are skipped.
        std::int64_t baseline = 0;
        const std::shared_ptr<ShopUIData> shop = Shop();
        std::shared_ptr<ShopProductData> nearest;
        if (shop) {
            // Remains the yardstick when no pack has a store product.
            baseline = shop->MutatedCoinBaseline;
            double best = 0.0;
            for (const auto& pack : shop->MutatedCoinProductDatas()) {
                const StoreProductPtr packStore = pack ? pack->InAppProduct() : nullptr;
                if (!packStore) {
                    continue;
                }
                const double distance = std::abs(packStore->Price - price);
                // The first pack is taken whatever its distance, so the initial 0 in `best` is
                // never compared. On a tie the earlier pack stays.
                if (!nearest || distance < best) {
                    nearest = pack;
                    best = distance;
                }
            }
            if (nearest) {
                baseline = MutatedCoins(nearest->GetPurchaseRewards());
            }
        }
        valueFactor = Factor(static_cast<float>(GetPurchaseValue(GetPurchaseRewards())), static_cast<float>(baseline));
        // For a price of 4.99 and a factor of 2.5 the product is 12.475, shown as 12. The price
        // after the discount keeps its decimals.
        priceBeforeDiscount = static_cast<float>(ToInt(RoundHalfEven(static_cast<float>(price) * valueFactor)));
        priceAfterDiscount = static_cast<float>(price);
    } else {
        priceBeforeDiscount = static_cast<float>(GetPurchaseValue(GetPurchaseRewards()));
        // An offer without a first price is divided by 1, so its factor equals its value.
        // Currency2 plays no part.
        priceAfterDiscount = Currency ? static_cast<float>(Currency->GetValue(nullptr, false)) : 1.0f;
        valueFactor = priceBeforeDiscount == 0.0f ? 0.0f : Factor(priceBeforeDiscount, priceAfterDiscount);
    }
    // The factor as a percentage, rounded up to the next ten: 1.25 gives 12.5, then 13, then 130.
    // Equal value and price give 100, not 0.
    const float tenths = valueFactor * 100.0f / 10.0f;
    priceDiscountPercentage = std::ceil(tenths) * 10.0f;
}

}  // namespace Valdrenn
