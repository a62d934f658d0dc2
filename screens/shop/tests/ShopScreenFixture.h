// The shop screen and the purchase popup built from their templates over
// ShopFixture's records, with the design data's tab groups replaced by the
// test's own, a recording notice popup and the recording analytics.
#pragma once

#include "screens/shop/tests/ShopFixture.h"

#include "app/PopupNotices.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/services/AnalyticsEvents.h"
#include "playerdata/UserDataSaveData.h"
#include "framework/DropTable.h"
#include "screens/shop/ShopTabData.h"
#include "screens/shop/ui/PurchasePopupMenu.h"
#include "screens/shop/ui/ShopScreens.h"

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Stands in for the game's notice popup. Nothing is drawn: ShowOk and ShowYesNo append to `shown`
// in call order, so a test can read the texts and run the stored action itself at the moment it
// wants the player to answer.
struct RecordedNotices final : IPopupNotices {
    struct Notice {
        std::string title, text;
        // The filled action tells the two kinds of notice apart: ShowOk sets ok and leaves yes
        // null, ShowYesNo does the reverse. The last action given to ShowYesNo is dropped, so it
        // cannot be run from here.
        Action ok, yes;
    };
    std::vector<Notice> shown;
    void ShowOk(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                Action okAction) override
    {
        // An absent title or description is stored as an empty string, so a test cannot tell the
        // two apart.
        shown.push_back({title.value_or(""), description.value_or(""), std::move(okAction), nullptr});
    }
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> description, std::optional<std::string>,
                   std::optional<std::string>, Action yesAction, Action) override
    {
        shown.push_back({title.value_or(""), description.value_or(""), nullptr, std::move(yesAction)});
    }
};

// SetUp empties the design data and prepares the popup. A test then adds its pages through Page,
// Priced and Group, calls Screen, shows it, and looks at the outcome through Tile and PageNames.
// TearDown puts back what SetUp saved, so a test that changes other design fields has to save them
// itself, as ShopVendor does.
class ShopScreenFixture : public ShopFixture {
protected:
    void SetUp() override
    {
        ShopFixture::SetUp();
        // The copies must be taken before the clears below, or TearDown would write back empty
        // lists.
        savedGroups = shop->TabData;
        savedDaily = shop->VendorDailyShopProducts;
        savedLimited = shop->OriginalLimitedTabEntries;
        savedCurrencyTabs = shop->CurrencyTabNames;
        savedLow = shop->VendorLowItemsCount;
        savedHigh = shop->VendorHighItemsCount;
        shop->TabData.clear();
        shop->VendorDailyShopProducts.clear();
        shop->OriginalLimitedTabEntries.clear();
        // From here until TearDown resets the pointer, the IPopupNotices seam leads to `recorded`.
        notices = std::make_unique<VelkoCore::ScopedSeam<IPopupNotices>>(recorded);
        // Default() is shared between tests, so events left by an earlier one would be counted
        // here.
        engine::services::RecordingAnalyticsEvents::Default().Reset();
        popupObject = engine::Object::Instantiate(PurchasePopupTemplate());
        popupObject->SetActive(false);
        popupObject->GetComponent<PurchasePopupMenu>()->InternalInit();
    }
    void TearDown() override
    {
        if (shopObject) engine::Object::Destroy(shopObject);
        engine::Object::Destroy(popupObject);
        // The step comes after the Destroy calls and before the seam and the design are put back,
        // so whatever the screen still does while it goes away meets the test's own set-up.
        engine.Step();
        notices.reset();
        shop->TabData = savedGroups;
        shop->VendorDailyShopProducts = savedDaily;
        shop->OriginalLimitedTabEntries = savedLimited;
        shop->CurrencyTabNames = savedCurrencyTabs;
        shop->VendorLowItemsCount = savedLow;
        shop->VendorHighItemsCount = savedHigh;
        ShopFixture::TearDown();
    }

    // The screen, made once the test's design groups are in place.
    ShopUI& Screen()
    {
        // Built on the first call and returned unchanged afterwards. `screen` is null until then,
        // and PageNames and Tile use it without a check, so Screen has to be called before them.
        if (!shopObject) {
            shopObject = engine::Object::Instantiate(ShopScreenTemplate());
            shopObject->SetActive(false);
            screen = shopObject->GetComponent<ShopUI>();
            screen->InternalInit();
        }
        return *screen;
    }
    static std::shared_ptr<ShopTabData> Page(std::string name, std::vector<std::shared_ptr<ShopProductData>> products,
                                             std::int32_t priority = 0)
    {
        auto page = std::make_shared<ShopTabData>();
        page->TabName = std::move(name);
        page->ShopEntries = std::move(products);
        page->Priority = priority;
        return page;
    }
    void Group(std::string name, std::vector<std::shared_ptr<ShopTabData>> pages)
    {
        // Groups keep the order of the calls, and the tab buttons follow it: the second group
        // added is ShopTabButtons[1].
        shop->TabData.push_back({std::move(name), std::move(pages)});
    }
    static DateTimeRange Window(engine::DateTime start, engine::DateTime end)
    {
        DateTimeRange window;
        window.SetTimeStart(start);
        window.SetTimeEnd(end);
        window.WithYear = true;
        return window;
    }
    static std::shared_ptr<ShopProductData> Priced(std::string guid, std::shared_ptr<Currency> price)
    {
        // The product has no rewards. A null price is allowed and stands for an offer without a
        // currency.
        return Offer(std::move(guid), {}, std::move(price));
    }

    std::vector<std::string> PageNames() const
    {
        std::vector<std::string> names;
        for (const auto& page : screen->GeneratedShopTabs) names.push_back(page->TabData->TabName);
        return names;
    }
    // Returns null when no tile has the guid, which is how tests see that a tile was removed. The
    // page keeps ownership, so look the tile up again after anything that redraws or removes
    // tiles.
    ShopEntry* Tile(const std::string& guid) const
    {
        for (const auto& page : screen->GeneratedShopTabs) {
            for (const auto& entry : page->GeneratedShopEntries) {
                if (entry && entry->ProductData && entry->ProductData->ProductGuid == guid) return entry.get();
            }
        }
        return nullptr;
    }
    // Reads the node's own flag, not that of its parents; an unset reference counts as hidden.
    static bool Shown(const engine::Ref<engine::GameObject>& node) { return node && node->activeSelf(); }
    static std::string Text(const engine::Ref<engine::ui::TextLabel>& label) { return label ? label->text() : "<none>"; }
    static bool Press(engine::GameObject* object)
    {
        auto* button = object ? object->GetComponent<engine::ui::Button>() : nullptr;
        // False covers three cases: no object, no button on it, or a button that refused the
        // press.
        return button && button->Press();
    }
    bool PressPopup(const std::string& path)
    {
        engine::Transform* at = popupObject->transform()->Find(path);
        return at && Press(at->gameObject());
    }
    PurchasePopupMenu& Popup() const { return *popupObject->GetComponent<PurchasePopupMenu>(); }
    std::shared_ptr<UserDataSaveData> Record() { return Save().UserRecord(); }
    void Cooldown(const std::string& guid, engine::DateTime end)
    {
        // Edits the live record. It appends, so a second call with the same guid leaves two pairs.
        auto record = Record();
        if (!record->ShopPurchasesCooldowns || !record->ShopPurchasesCooldowns->is_array()) {
            // push_back needs an array, so an unset value or one of another type is replaced
            // first.
            record->ShopPurchasesCooldowns = engine::serializer::Json::array();
        }
        record->ShopPurchasesCooldowns->push_back({{"Key", guid}, {"Value", end.Ticks()}});
    }
    void Seconds(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // The clock gives the time of day and the step drives waits, so both move together,
            // one second at a time. A single jump would pass over the countdown's values in
            // between.
            clock->Advance(engine::TimeSpan::FromSeconds(1));
            engine.Step(1.0);
        }
    }

    RecordedNotices recorded;
    // Declared after `recorded` so that it is destroyed first and the seam does not outlive its
    // target.
    std::unique_ptr<VelkoCore::ScopedSeam<IPopupNotices>> notices;
    engine::GameObject* popupObject = nullptr;
    engine::GameObject* shopObject = nullptr;
    ShopUI* screen = nullptr;
    std::vector<ShopTabGroup> savedGroups;
    ShopUIData::ProductList savedDaily;
    ShopUIData::ProductList savedLimited;
    std::map<std::string, std::string> savedCurrencyTabs;
    std::int32_t savedLow = 0, savedHigh = 0;
};

}  // namespace Valdrenn::testing
