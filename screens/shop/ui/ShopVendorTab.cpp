// The "Vendor" page: one extra offer and equipment, all drawn from one
// generator seeded with the player's VendorRandom, so every draw of a
// vendor period (and a restart) shows the same stock and a bought position
// stays the item that was bought. The stock is renewed when the period ends
// or when the player pays for a refresh (currency or an advert).
#include "screens/shop/ui/ShopScreens.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/DropTable.h"
#include "framework/MersenneTwisterRandom.h"
#include "framework/VelkoTime.h"
#include "items/DropData.h"
#include "items/DropKinds.h"
#include "items/ItemData.h"
#include "items/LiveGameData.h"
#include "items/records/ItemPrefabData.h"
#include "items/RandomItemDrop.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/GameObject.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardClaimSettings.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Valdrenn {

using engine::Ref;

namespace shop_vendor {

// Null while there is no data manager or it has no shop record. Callers check for it: the stock is
// then empty and the refresh offer does not open.
std::shared_ptr<ShopUIData> VendorDesign()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager ? manager->ShopUI() : nullptr;
}

// Null until the save is loaded. The record is fetched anew where it is needed instead of being
// kept across a reset or a popup.
std::shared_ptr<UserDataSaveData> VendorUser()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    return save.DataLoaded() ? save.UserRecord() : nullptr;
}

// Drops every '~' and '`' and keeps the rest, so "~5` gold" becomes "5 gold". The text is taken by
// value, which leaves the caller's string as it was.
std::string StripMarks(std::string text)
{
    std::erase(text, '~');
    std::erase(text, '`');
    return text;
}

// The common shell of a stock position: a gold price and a cooldown that starts on purchase.
// Callers pass the time left in the vendor period, which keeps a bought position locked for the
// rest of it, without a visible timer.
std::shared_ptr<ShopProductData> VendorProduct(std::string guid, std::int32_t gold, std::int32_t cooldownSeconds)
{
    auto product = std::make_shared<ShopProductData>();
    product->ProductGuid = std::move(guid);
    auto price = std::make_shared<Gold>();
    price->Value = gold;
    product->Currency = price;
    product->CooldownType = PurchaseCooldownType::CooldownOnPurchase;
    product->PurchaseCooldownInSeconds = cooldownSeconds;
    product->HideCooldownTimer = true;
    return product;
}

}  // namespace shop_vendor

// Three stored forms are understood: the text "10,20", the array [10, 20] and an object with Key
// 10 and Value 20 all give (10, 20). Anything else gives none, which makes GenerateVendorItems
// reset the vendor.
std::optional<glm::ivec2> ShopUI::VendorLevelRange(const UserDataSaveData& user)
{
    if (!user.VendorLevelRange) return std::nullopt;
    const auto& value = *user.VendorLevelRange;
    std::optional<glm::ivec2> range;
    if (value.is_string()) {
        int low = 0, high = 0;
        // Both numbers must be read: "10" alone yields one and leaves the range unset, while "10,
        // 20" works because %d skips leading spaces.
        if (std::sscanf(value.get<std::string>().c_str(), "%d,%d", &low, &high) == 2) range = glm::ivec2(low, high);
    } else if (value.is_array() && value.size() == 2 && value[0].is_number_integer() && value[1].is_number_integer()) {
        range = glm::ivec2(value[0].get<int>(), value[1].get<int>());
    } else if (value.is_object() && value.contains("Key") && value.contains("Value") && value["Key"].is_number_integer()
               && value["Value"].is_number_integer()) {
        range = glm::ivec2(value["Key"].get<int>(), value["Value"].get<int>());
    }
    // Ends stored the wrong way round are read in order.
    if (range && range->x > range->y) std::swap(range->x, range->y);
    return range;
}

// The order of draws from the seeded generator is part of the result: first the extra offer, then
// its price, then the items. A draw added or moved would change what follows it, and an id such as
// "vs__0" would name a different item within the same period. Calling this can also reset the
// vendor.
std::vector<std::shared_ptr<ShopProductData>> ShopUI::GenerateVendorItems()
{
    using namespace shop_vendor;
    std::vector<std::shared_ptr<ShopProductData>> products;
    PlayerSaveData& save = PlayerSaveData::Instance();
    std::shared_ptr<UserDataSaveData> user = VendorUser();
    const auto design = VendorDesign();
    if (!user || !design) return products;
    // Read once, so the expiry check and the cooldown below use the same moment.
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    std::optional<glm::ivec2> range = VendorLevelRange(*user);
    // A range of (0, 0) counts as unset, whereas (0, 5) is kept.
    if (now >= user->VendorRefreshTime || !range || (range->x == 0 && range->y == 0)) {
        save.ResetVendorShop();
        // The reset concerns the seed, the refresh time and the range, so the record is read again
        // before any of them is used.
        user = VendorUser();
        if (!user) return products;
        range = VendorLevelRange(*user);
    }
    // Clamped while still a double, because converting an out-of-range value to int32 is
    // undefined. A refresh two hours away gives 7200, one already past gives 0.
    const std::int32_t cooldown = static_cast<std::int32_t>(
        std::clamp<double>((user->VendorRefreshTime - now).TotalSeconds(), 0.0, 2147483647.0));
    // Shared, because the item roll further down goes on with this same generator.
    auto random = std::make_shared<VelkoCore::MersenneTwisterRandom>(user->VendorRandom);

    std::int32_t lowCount = std::max(0, design->VendorLowItemsCount);
    if (design->VendorRandomDropTable) {
        std::shared_ptr<IDropable> drop =
            VelkoCore::RandomizerExtensions::RandomItem(*random, design->VendorRandomDropTable.get());
        // Drawing nothing is a valid outcome and leaves the low item count as it was. With a count
        // of 3 the page gets either the offer and two low items, or three low items.
        if (drop && !dynamic_cast<NullDrop*>(drop.get())) {
            glm::ivec2 band{800, 1200};
            // Costs are keyed by the name under which the drop's actual type is registered. A type
            // without a name or a listed cost keeps the 800 to 1200 band.
            if (const auto* kind = engine::serializer::RegistryOf<IDropable>().FindByType(typeid(*drop))) {
                if (const auto it = design->VendorRandomDropGoldCost.find(kind->name); it != design->VendorRandomDropGoldCost.end()) {
                    band = it->second;
                }
            }
            // Bands stored the wrong way round are read in order.
            if (band.x > band.y) std::swap(band.x, band.y);
            // Widened before multiplying: 30,000,000 times 100 is 3,000,000,000, which does not
            // fit in 32 bits.
            const std::int64_t low = static_cast<std::int64_t>(band.x) * 100;
            const std::int64_t high = static_cast<std::int64_t>(band.y) * 100;
            // The ceiling is one below the int maximum, so the + 1 in the next statement cannot
            // overflow.
            const auto clampInt = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 2147483646)); };
            // The band 800 to 1200 becomes a call of Next(80000, 120001).
            const std::int32_t gold = random->Next(clampInt(low), clampInt(high) + 1);
            // Gives "vs__CC", which cannot clash with the numbered ids of the items.
            auto offer = VendorProduct(std::string(GeneratedVendorPrefix) + "_CC", gold, cooldown);
            offer->OverrideContentSpriteAssetReference = drop->IconAssetReference();
            offer->ProductName = drop->Name();
            offer->ProductDescription = StripMarks(drop->GetRuntimeTooltipLeft());
            // The reward is the very drop that was rolled, so the buyer gets what the tile showed.
            offer->Rewards = {drop};
            products.push_back(offer);
            lowCount = std::max(0, lowCount - 1);
        }
    }
    // Without a readable range even after the reset, the extra offer may still be shown, but no
    // items.
    if (!range) return products;
    auto generator = std::make_shared<MultiRandomItemDrop>();
    // The list has to be set before `band` pushes into it through the arrow.
    generator->GuaranteedDrops = std::vector<std::shared_ptr<DropDataInt>>{};
    const auto band = [&](std::int32_t count, std::int32_t mask) {
        if (count < 1) return;
        auto entry = std::make_shared<DropDataInt>();
        entry->Value = count;
        entry->ItemLevelRange = *range;
        entry->Rarity = static_cast<Rarities>(mask);
        generator->GuaranteedDrops->push_back(entry);
    };
    // As bits, 14 is 8 + 4 + 2 and 12 is 8 + 4, so the second group leaves out the lowest rarity
    // bit that the first one accepts. A count below 1 adds no group.
    band(lowCount, 14);
    band(design->VendorHighItemsCount, 12);
    // A local copy, so setting the randomizer below does not replace the one in the global
    // settings.
    RewardClaimSettings settings = RewardClaimSettings::Global();
    // The items continue the vendor's own generator: the same stock until
    // the vendor resets.
    settings.Randomizer = random;
    GameManagerData::ItemGroup* items = LiveItemGroup();
    const auto rarityTable = items ? items->VendorItemRarityDropTable : nullptr;
    const auto rolled = generator->RandomItems(settings, rarityTable);
    // The id uses the position in the roll, not in the product list. If position 1 is empty, the
    // ids go from "vs__0" to "vs__2" and later items keep theirs.
    for (std::size_t i = 0; i < rolled.size(); ++i) {
        const std::shared_ptr<ItemData>& item = rolled[i];
        if (!item) continue;
        item->UpdateItemData();
        float multiplier = 1.0f;
        float levelFactor = 1.0f;
        if (items) {
            if (const auto it = items->VendorItemRarityMultiplier.find(item->Rarity); it != items->VendorItemRarityMultiplier.end()) {
                multiplier = it->second;
            }
            // A curve without keys is skipped and the factor stays 1. Otherwise it is read at a
            // tenth of the item level, so level 25 is looked up at 2.5.
            if (items->VendorItemLevelMultiplier && !items->VendorItemLevelMultiplier->keys.empty()) {
                levelFactor = items->VendorItemLevelMultiplier->Evaluate(static_cast<float>(item->ItemLevel) / 10.0f);
            }
        }
        // Rounded up: a sell price of 101 with multiplier 1.5 and level factor 1 gives 151.5, so
        // 152 gold. The clamp below keeps the conversion to int32 in range.
        const double price = std::ceil(static_cast<double>(multiplier) * item->GetSellPrice() * levelFactor);
        auto product = VendorProduct(std::string(GeneratedVendorPrefix) + "_" + std::to_string(i),
                                     static_cast<std::int32_t>(std::clamp(price, 0.0, 2147483647.0)), cooldown);
        product->OverrideContentSpriteAssetReference = item->IconAssetReference();
        if (const auto prefab = item->GetPrefab()) product->ProductDescription = prefab->Description;
        product->ProductName = item->GetItemName();
        product->Rewards = {item};
        products.push_back(product);
    }
    return products;
}

// Fresh data is built on every call, but an existing "Vendor" page is reused and bound to it
// again. A new page goes to the front of the list.
void ShopUI::UpdateVendorTab()
{
    auto data = std::make_shared<ShopTabData>();
    data->TabName = "Vendor";
    data->Priority = 0;
    data->Refresh = true;
    // The callback holds a Ref, not a bare `this`, so a click after the screen is gone does
    // nothing.
    data->RefreshCallback = [self = Ref<ShopUI>(this)] {
        if (ShopUI* live = self.get()) live->VendorRefresh();
    };
    data->ShopEntries = GenerateVendorItems();
    ShopTab* page = FindGeneratedShopTabByName("Vendor");
    if (!page) {
        page = NewPage(data);
        if (!page) return;
        GeneratedShopTabs.insert(GeneratedShopTabs.begin(), Ref<ShopTab>(page));
    }
    page->SetTab(data, AvailablePageHeight(), DefaultCellSizeFactor);
    // The old countdown stops first, so that two never write the same title. When VendorTabUpdater
    // itself triggers the redraw, it has already cleared this handle, so the stop does not hit the
    // routine that is still running.
    engine::Routines::Stop(_vendorTitleRoutine);
    _vendorTitleRoutine = StartOnGameManager(VendorTabUpdater(Ref<ShopUI>(this), Ref<ShopTab>(page)), this);
}

// Price index 0 is the currency and index 1 the advert, which has a cooldown of its own. Both are
// cloned, so the offer does not share price objects with the design record.
void ShopUI::VendorRefresh()
{
    const auto design = shop_vendor::VendorDesign();
    if (!design) return;
    auto offer = std::make_shared<ShopProductData>();
    offer->ProductName = "Refresh Vendor Items";
    offer->ProductGuid = RefreshVendorGuid;
    offer->ProductDescription = "Are you sure you want to refresh the vendor shop items?";
    offer->Currency = design->RefreshVendorMutated ? design->RefreshVendorMutated->Clone() : nullptr;
    offer->Currency2 = design->RefreshVendorAdvertisement ? design->RefreshVendorAdvertisement->Clone() : nullptr;
    offer->AlwaysRequireUpdate = true;
    // The offer stores a function that leads back to this lambda. A strong pointer here would
    // close a cycle and the offer would never be freed.
    std::weak_ptr<ShopProductData> weak = offer;
    std::shared_ptr<std::function<std::shared_ptr<ShopProductData>()>> updater =
        std::make_shared<std::function<std::shared_ptr<ShopProductData>()>>();
    *updater = [weak]() -> std::shared_ptr<ShopProductData> {
        const auto live = weak.lock();
        if (!live) return nullptr;
        const auto user = shop_vendor::VendorUser();
        const std::int64_t ticks = user ? user->VendorRefreshCooldown : 0;
        // A stored end outside the date range counts as expired.
        const bool valid = ticks > 0 && ticks <= engine::DateTime::MaxTicks;
        const engine::DateTime end = valid ? engine::DateTime(ticks, engine::DateTimeKind::Utc) : engine::DateTime();
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        const bool waiting = valid && now < end;
        live->IsProductDirty = true;
        // The advert cooldown blocks the second button; paying with currency stays possible.
        live->DisableConfirmButton2 = waiting;
        live->TimeLeftText = "Advertisement cooldown: ";
        if (waiting) {
            // The window starts now and ends with the cooldown, so its length is the wait that
            // remains. Once the wait is over, the range is cleared.
            DateTimeRange window;
            window.SetTimeStart(now);
            window.SetTimeEnd(end);
            window.WithYear = true;
            live->TimeRange = std::vector<DateTimeRange>{window};
        } else {
            live->TimeRange.reset();
        }
        return live;
    };
    // The updater also runs once straight away, so the button state and time range are set before
    // the popup opens.
    offer->ShopProductUpdateFunc = [updater] { return (*updater)(); };
    (*updater)();
    Ref<ShopUI> self(this);
    // Runs after payment. The vendor must be reset before the redraw, since drawing reads the new
    // seed and refresh time from the user record.
    const auto consumed = [self, offer, updater](std::int32_t index) {
        PlayerSaveData& save = PlayerSaveData::Instance();
        if (index == 1) {
            if (const auto user = shop_vendor::VendorUser()) {
                const auto design = shop_vendor::VendorDesign();
                // Without design data the cooldown ends at the current moment, so the next check
                // no longer counts it as waiting.
                const double seconds = design ? design->VendorRefreshCooldownAdvertisement : 0.0;
                user->VendorRefreshCooldown = ::VelkoTime::CurrentServerTime().AddSeconds(seconds).Ticks();
                save.StoreUserRecord();
            }
            (*updater)();
        }
        save.InvokePurchaseData(*offer);
        save.ResetVendorShop();
        // The player may have left the shop by now; the reset stands in any case, and just the
        // redraw is skipped.
        if (ShopUI* live = self.get(); live && live->IsOpen()) live->GenerateActiveTabContent();
    };
    // The currency path reports missing funds through InsufficientFunds. The advert path passes no
    // failure callback, and the last, empty one does nothing.
    PurchasePopupMenu::ShowPurchaseModal3(
        offer,
        [offer, consumed] {
            PlayerSaveData::Instance().TryConsume(offer.get(), 0, [consumed] { consumed(0); },
                                                  [offer] { InsufficientFunds(*offer, true); });
        },
        [offer, consumed] { PlayerSaveData::Instance().TryConsume(offer.get(), 1, [consumed] { consumed(1); }); },
        [] {});
}

}  // namespace Valdrenn
