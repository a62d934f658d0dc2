// Scrolling the shop's pages to one page: a routine on the game manager
// that waits for the shop to be open and two frames more (so the pages have
// their places), then moves the page strip's content so that the page's
// left edge sits at the content's anchor.
#include "screens/shop/ui/ShopScreens.h"

#include "app/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"

namespace Valdrenn {

using engine::Ref;

void ShopUI::FocusShopTab(ShopTab* page)
{
    if (page == nullptr) return;
    _focusRoutine = StartOnGameManager(FocusRoutine(Ref<ShopUI>(this), Ref<ShopTab>(page)), this);
}

engine::Routine ShopUI::FocusRoutine(Ref<ShopUI> shop, Ref<ShopTab> page)
{
    engine::WaitUntil open([shop] { return !shop || shop->IsOpen(); });
    co_yield open;
    co_yield nullptr;
    co_yield nullptr;
    ShopUI* live = shop.get();
    ShopTab* tab = page.get();
    if (live == nullptr || tab == nullptr) co_return;
    engine::ui::ScrollRect* scroll = live->ScrollView.get();
    engine::ui::RectTransform* content = scroll != nullptr ? scroll->content.get() : nullptr;
    if (content == nullptr) co_return;
    const engine::Transform* space = scroll->transform();
    const float contentX = space->InverseTransformPoint(content->transform()->position()).x;
    const float pageX = space->InverseTransformPoint(tab->transform()->position()).x;
    content->anchoredPosition.x = contentX - pageX;
}

}  // namespace Valdrenn
