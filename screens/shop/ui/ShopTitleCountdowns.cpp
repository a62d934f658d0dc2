// The titles of the "Vendor" and "Skins" pages count down once a second
// while the shop is open: the vendor to its refresh time (and, once that
// has passed, the vendor resets and the shop is drawn again), the skins to
// the next server midnight.
#include "screens/shop/ui/ShopScreens.h"

#include "framework/VelkoTime.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"

#include <fmt/format.h>

namespace Valdrenn {

using engine::Ref;

std::string ShopUI::TitleTime(engine::TimeSpan left)
{
    if (left.Ticks() < 0) left = engine::TimeSpan();
    return fmt::format("{:02}:{:02}:{:02}", left.Hours(), left.Minutes(), left.Seconds());
}

void ShopUI::StopTitleCountdowns()
{
    engine::Routines::Stop(_vendorTitleRoutine);
    engine::Routines::Stop(_skinTitleRoutine);
    _vendorTitleRoutine = {};
    _skinTitleRoutine = {};
}

namespace {

void Title(const Ref<ShopTab>& page, const std::string& text)
{
    if (ShopTab* live = page.get()) {
        if (engine::ui::TextLabel* title = live->TabNameText.get()) title->SetText(text);
    }
}

}  // namespace

engine::Routine ShopUI::VendorTabUpdater(Ref<ShopUI> shop, Ref<ShopTab> page)
{
    for (;;) {
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        if (!user) co_return;
        const engine::DateTime refreshAt = user->VendorRefreshTime;
        co_yield engine::WaitForSeconds(1.0f);
        if (!page) co_return;
        // The time left as the title changes, not as it was a second before.
        Title(page, "Vendor " + TitleTime(refreshAt - ::VelkoTime::CurrentServerTime()));
        if (::VelkoTime::CurrentServerTime() < refreshAt) continue;
        // The drawing pass replaces this page and starts the next countdown.
        ShopUI* live = shop.get();
        if (live == nullptr) co_return;
        live->_vendorTitleRoutine = {};
        PlayerSaveData::Instance().ResetVendorShop();
        live->GenerateActiveTabContent();
        co_return;
    }
}

engine::Routine ShopUI::SkinTabUpdater(Ref<ShopTab> page)
{
    for (;;) {
        co_yield engine::WaitForSeconds(1.0f);
        if (!page) co_return;
        const engine::DateTime now = ::VelkoTime::CurrentServerTime();
        Title(page, "Skins " + TitleTime(now.Date().AddDays(1) - now));
    }
}

}  // namespace Valdrenn
