/*
 * Shows one item or blueprint in a popup and builds the layout it needs. ShowItemPopupMenuTemplate
 * creates the named nodes; AddressablesAwake looks them up by those names and ties both buttons
 * and the panel's own close button to Hide, which also empties the panel. Open finds a popup
 * through Current, shows it and hands it the item, while ShowBlueprint first turns the chapter
 * count into a level range. The panel reference is checked before each use, so without a panel
 * nothing is filled in.
 */
#include "screens/inventory/ui/ShowItemPopupMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "items/GameHelper.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/EventSystem.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/inventory/ui/ScreenParts.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// AddressablesAwake overwrites this reference, so the popup set up last wins. The static is
// created on first use, not at program start.
Ref<ShowItemPopupMenu>& LastItemPopup()
{
    static Ref<ShowItemPopupMenu> popup;
    return popup;
}

}  // namespace

ShowItemPopupMenu* ShowItemPopupMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        // An existing instance is preferred. GetMenu is asked only when none is found, and the
        // stored reference serves when the manager is absent, not loaded or has no popup.
        if (auto* popup = manager->FindInstantiatedMenu<ShowItemPopupMenu>()) return popup;
        if (auto* popup = manager->GetMenu<ShowItemPopupMenu>()) return popup;
    }
    return LastItemPopup().get();
}

bool ShowItemPopupMenu::Open(const ItemData& item)
{
    ShowItemPopupMenu* popup = Current();
    if (popup == nullptr) {
        engine::Debug::LogError("The item popup is not loaded; the item cannot be shown now.");
        return false;
    }
    popup->Show();
    popup->ShowItemData(item);
    return true;
}

void ShowItemPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    LastItemPopup() = Ref<ShowItemPopupMenu>(this);
    engine::Transform* root = transform();
    CloseButton = screenparts::Part<ui::Button>(root, "CloseButton");
    BackgroundButton = screenparts::Part<ui::Button>(root, "Background");
    ItemInfoPanel = screenparts::Part<Valdrenn::ItemInfoPanel>(root, "ItemInfo");
    // Drops the subscriptions of an earlier run, so that a repeated set-up does not leave two
    // handlers on one button.
    _subscriptions.Clear();
    // The handler resolves the reference at click time instead of capturing a raw this, so it does
    // nothing once the popup no longer resolves.
    const Ref<ShowItemPopupMenu> self(this);
    auto hide = [self] {
        if (ShowItemPopupMenu* popup = self.get()) popup->Hide();
    };
    for (const Ref<ui::Button>& button : {CloseButton, BackgroundButton}) {
        if (ui::Button* live = button.get()) _subscriptions.Add(live->onClick.Subscribe(hide));
    }
    if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) {
        panel->Awake();
        panel->HookCloseButton(hide);
    }
}

void ShowItemPopupMenu::Show() { UIMenu::Show(); }

void ShowItemPopupMenu::Hide()
{
    UIMenu::Hide();
    Clean();
}

void ShowItemPopupMenu::Clean()
{
    if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) panel->Cleanup();
}

void ShowItemPopupMenu::ShowItemData(const ItemData& itemData)
{
    if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) {
        panel->ShowItem(itemData, ItemInfoSettings::ReadOnly(true, 0, false));
    }
}

std::int32_t ShowItemPopupMenu::BlueprintLevel(std::size_t chapters)
{
    // Two chapters give 5 and four give 15; zero and one would give -5 and 0 and are raised to 1.
    // The cast comes before the subtraction because an unsigned 0 - 5 would wrap.
    return std::max(static_cast<std::int32_t>(chapters) * 5 - 5, 1);
}

void ShowItemPopupMenu::ShowBlueprint(const Blueprint& blueprint)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    const std::int32_t level = BlueprintLevel(levels ? levels->Chapters.size() : 0);
    if (Valdrenn::ItemInfoPanel* panel = ItemInfoPanel.get()) {
        panel->ShowBlueprint(blueprint, GameHelper::GetItemLevelRange(level, false), BlueprintInfoSettings{});
    }
}

engine::Prefab ShowItemPopupMenuTemplate()
{
    return engine::Prefab("ShowItemPopupMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Higher than the 30 of the upgrade and crafting screens, so the popup is drawn over them.
        root.AddComponent<ui::Canvas>()->sortingOrder = 35;
        TemplateButton(root, "Background", {0, 0}, {1920, 1080});
        TemplateButton(root, "CloseButton", {500, 400}, {100, 100});
        BuildItemInfoPanel(TemplateNode(root, "ItemInfo", {0, 0}, {800, 900}));
        root.AddComponent<ShowItemPopupMenu>();
    });
}

}  // namespace Valdrenn
