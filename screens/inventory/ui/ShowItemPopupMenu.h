// ShowItemPopupMenu: one item or one blueprint shown read-only in an
// embedded item information panel. The close button, the dimmed backdrop
// and the panel's own close button hide it; hiding clears the panel.
// Callers call Show first, then ShowItemData or ShowBlueprint. One
// instance, reached through UIManager::GetMenu or Current(). Main thread only.
#pragma once

#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Controls.h"
#include "screens/inventory/Fwd.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>

namespace Valdrenn {

class Blueprint;
class ItemData;

class ShowItemPopupMenu final : public engine::CopyableComponent<ShowItemPopupMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton, BackgroundButton;
    engine::Ref<Valdrenn::ItemInfoPanel> ItemInfoPanel;

    static ShowItemPopupMenu* Current();
    // Show, then the item; false without a popup (logged).
    static bool Open(const ItemData& item);

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    void ShowItemData(const ItemData& itemData);
    void ShowBlueprint(const Blueprint& blueprint);
    void Clean();
    // The blueprint's shown level: chapters x 5 - 5, at least 1.
    static std::int32_t BlueprintLevel(std::size_t chapters);

private:
    WidgetSubscriptions _subscriptions;
};

engine::Prefab ShowItemPopupMenuTemplate();

}  // namespace Valdrenn
