// The arena screen's refresh of the opponent list: free once the list's
// refresh time has come (or while no list is held), otherwise sold for the
// design's refresh price through the purchase confirmation, which rebuilds
// the offer every second and so turns free when the time comes.
#include "social/ui/ArenaUI.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "online/AnalyticsManager.h"
#include "playerdata/PlayerSaveData.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"

#include <typeindex>

namespace Valdrenn {

using engine::Ref;

// Builds the offer anew from the server clock on each call, so two calls may differ. With a
// refresh time of 12:00:00, a call at 11:59:59 gives the design's price and a countdown range one
// second long, while a call at 12:00:00 gives a zero coin and no range.
std::shared_ptr<ShopProductData> ArenaUI::GetRefreshListProduct() const
{
    auto product = std::make_shared<ShopProductData>();
    const engine::DateTime now = ::VelkoTime::CurrentServerTime();
    const engine::DateTime refreshTime = LastFightOpponentList ? LastFightOpponentList->RefreshTime : engine::DateTime();
    const bool free = now >= refreshTime;
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ArenaUIData> arena = data != nullptr ? data->ArenaUI() : nullptr;
    if (free) {
        product->Currency = std::make_shared<MutatedCoin>(0);
        product->ProductDescription = "Refresh the arena list for free?";
    } else {
        // The offer shares the design's cost object instead of copying it, so code that handles
        // the offer must not change its value. Without design data the currency stays null, which
        // the description and the analytics below both allow for.
        product->Currency = arena ? arena->ArenaRefreshCost : nullptr;
        product->ProductDescription = "Refresh the arena list at the cost of " +
                                      (product->Currency ? product->Currency->Name() : std::string()) + "?";
        DateTimeRange range;
        range.SetTimeStart(now);
        range.SetTimeEnd(refreshTime);
        product->TimeRange = std::vector<DateTimeRange>{range};
    }
    product->ProductName = "Refresh Arena List";
    product->TimeLeftText = "Time left for free refresh";
    // The update function holds a Ref instead of a plain pointer because the popup can outlive the
    // screen; once the screen is gone it answers null. Each rebuilt offer carries its own update
    // function.
    const Ref<const ArenaUI> self(this);
    product->ShopProductUpdateFunc = [self]() -> std::shared_ptr<ShopProductData> {
        return self ? self->GetRefreshListProduct() : nullptr;
    };
    product->IsProductDirty = true;
    return product;
}

void ArenaUI::RefreshArenaList()
{
    const Ref<ArenaUI> self(this);
    const std::vector<std::type_index> coins{std::type_index(typeid(MutatedCoin))};
    // With no list held there is nothing to charge for, so the event is logged as free and the
    // fetch starts without a confirmation.
    if (!LastFightOpponentList) {
        AnalyticsManager::Parameters parameters;
        parameters["currency_type"] = std::string("free");
        AnalyticsManager::SubmitEvent("arena_refresh_list", parameters, coins);
        Start(UpdateArenaData(self, true));
        return;
    }
    PurchasePopupMenu::ShowPurchaseModal(GetRefreshListProduct(), [self, coins] {
        if (!self) return;
        // The offer is rebuilt on confirmation because the refresh time may have come while the
        // popup stood open; the price charged is the one valid now.
        const std::shared_ptr<ShopProductData> offer = self->GetRefreshListProduct();
        PlayerSaveData::Instance().TryConsume(offer.get(), 0,
            [self, coins] {
                if (!self) return;
                const std::shared_ptr<ShopProductData> paid = self->GetRefreshListProduct();
                PlayerSaveData::Instance().InvokePurchaseData(*paid);
                AnalyticsManager::Parameters parameters;
                parameters["currency_type"] =
                    paid->Currency ? std::string(paid->Currency->KindName()) : std::string("null");
                parameters["currency_value"] = paid->Currency ? paid->Currency->Value : 0;
                AnalyticsManager::SubmitEvent("arena_refresh_list", parameters, coins);
                // The forced fetch starts only in the success callback, so a player who cannot pay
                // keeps the present list.
                self->Start(UpdateArenaData(self, true));
            },
            [self] {
                if (self) ShopUI::InsufficientFunds(*self->GetRefreshListProduct(), true);
            });
    }, [] {});
}

}  // namespace Valdrenn
