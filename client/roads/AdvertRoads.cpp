// The advert roads: advert (the shop's "watch an advert" offer bought with an
// advert: the hub's shop button, the offer's tile, the purchase popup's
// confirm, the advert watched through the ad stand-in, its reward granted,
// and the shop closed again).
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "screens/shop/ShopProductData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace {

std::int32_t Gold()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->Gold : 0;
}

// The tiles of the shop's pages.
std::vector<ShopEntry*> Tiles(const ShopUI& shop)
{
    std::vector<ShopEntry*> tiles;
    for (const engine::Ref<ShopTab>& page : shop.GeneratedShopTabs) {
        if (!page) continue;
        for (const engine::Ref<ShopEntry>& tile : page->GeneratedShopEntries) {
            if (tile) tiles.push_back(tile.get());
        }
    }
    return tiles;
}

// The shop's tile of the advert offer, when it shows.
ShopEntry* AdvertTile()
{
    ShopUI* shop = ShopUI::Current();
    if (!ScreenOpen(shop)) return nullptr;
    for (ShopEntry* entry : Tiles(*shop)) {
        if (entry->gameObject()->activeInHierarchy() && entry->ProductData
            && entry->ProductData->ProductGuid == ShopUI::WatchAdRewardGuid) {
            return entry;
        }
    }
    return nullptr;
}

engine::Routine PlayAdvertRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const std::int32_t goldBefore = Gold();
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const auto met = std::make_shared<bool>(false);
    // The hub's shop button opens the shop on its main tab.
    auto firstPages = std::make_shared<std::string>();
    engine::Routine open = WaitFor([firstPages] {
        if (AdvertTile() != nullptr) return true;
        if (ShopUI* shop = ShopUI::Current(); firstPages->empty() && ScreenOpen(shop)) {
            *firstPages = fmt::format("{} pages, {} tiles when it opened", shop->GeneratedShopTabs.size(), Tiles(*shop).size());
        }
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        if (!ScreenOpen(ShopUI::Current()) && hub != nullptr && hub->IsOpen()) Tap(hub->ShopButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        const engine::ui::Button* button = hub != nullptr ? hub->ShopButton.get() : nullptr;
        std::string tiles;
        if (ShopUI* shop = ShopUI::Current()) {
            tiles = fmt::format("{} pages, main tab \"{}\", active \"{}\", content {}, page template {}; ",
                shop->GeneratedShopTabs.size(), shop->MainTabName, shop->ActiveTabName,
                static_cast<bool>(shop->TabEntryContentTransform), static_cast<bool>(shop->ShopTabPrefab));
            for (ShopEntry* entry : Tiles(*shop)) {
                tiles += std::string(tiles.ends_with("; ") ? "" : ", ") + (entry->ProductData ? entry->ProductData->ProductGuid.value_or("?") : std::string("?"))
                    + (entry->gameObject()->activeInHierarchy() ? "" : " (hidden)");
            }
        }
        outcome->failure = ScreenOpen(ShopUI::Current())
            ? fmt::format("the shop shows no advert offer ({}; tiles: {})", *firstPages, tiles.empty() ? "none" : tiles)
            : fmt::format("the hub's shop button did not open the shop (hub {}, shop button {})",
                  hub != nullptr && hub->IsOpen() ? "open" : "not open",
                  button == nullptr ? "missing" : Pressable(button) ? "pressable" : "not pressable");
        co_return;
    }
    std::string offer;
    if (ShopEntry* tile = AdvertTile(); tile != nullptr && tile->ProductData) offer = tile->ProductData->ProductName;
    // The tile opens the purchase popup; its confirm shows the advert.
    bool confirmed = false;
    engine::Routine buy = WaitFor([&confirmed] {
        PurchasePopupMenu* popup = PurchasePopupMenu::Current();
        if (ScreenOpen(popup)) {
            confirmed = Tap(popup->gameObject(), "ConfirmButton") || confirmed;
            return confirmed;
        }
        if (ShopEntry* tile = AdvertTile()) Tap(tile->Button.get());
        return false;
    }, budget, met);
    co_yield std::move(buy);
    if (!*met) {
        outcome->failure = "the advert offer's purchase popup could not be confirmed";
        co_return;
    }
    // The stand-in plays the advert; its reward arrives when it has been
    // watched. Popups shown on the way (a reward notice) are answered.
    engine::Routine watched = WaitFor([goldBefore] {
        if (Gold() > goldBefore) return true;
        AnswerPopup(true);
        return false;
    }, budget, met);
    co_yield std::move(watched);
    if (!*met) {
        outcome->failure = fmt::format("\"{}\" was confirmed, but no advert reward arrived (the ad stand-in loaded none: "
                                       "the design data's daily advert limit may be 0)", offer);
        co_return;
    }
    const std::int32_t goldAfter = Gold();
    // Back to the hub: the shop's close.
    engine::Routine close = WaitFor([] {
        ShopUI* shop = ShopUI::Current();
        if (!ScreenOpen(shop)) return true;
        if (!AnswerPopup(true)) Tap(shop->CloseButton.get());
        return false;
    }, budget, met);
    co_yield std::move(close);
    outcome->clause = fmt::format("\"{}\" watched through the ad stand-in: gold {} -> {}{}", offer, goldBefore, goldAfter,
        *met ? "" : "; the shop did not close");
}

}  // namespace

std::vector<RoadEntry> AdvertRoadFamily()
{
    return {{"advert", "the shop's advert offer: a rewarded advert watched through the ad stand-in, its reward granted",
        PlayAdvertRoad}};
}

}  // namespace Valdrenn
