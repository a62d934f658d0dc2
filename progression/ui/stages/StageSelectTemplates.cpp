// The stage-select screen's template: the tile list with its title, close
// button and difficulty dropdown, the stage map with its title and back
// button, the detail popup, and the tile and column templates.
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/stages/EnemyInfoWidgets.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/GameLockButton.h"

#include <string>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Builds the screen's object trees in code, each template pairing a root name with a function that
// adds children and components to that root. The child names are a contract: the components listed
// in StageSelectMenu.h find their parts by these names, so renaming a node here breaks the lookup
// there. The menu template ties the rest together, nesting the detail panel and handing the tile,
// column and currency templates to the components that use them. RegisterStageSelectTemplates
// publishes the result and has to run before the screen is looked up by its GUID or address.
constexpr const char* kScreenGuid = "ui-StageSelectMenu";

engine::Prefab StageGroupEntryTemplate()
{
    return engine::Prefab("StageGroupEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 400};
        // The GameLockButton sits on the button object itself, not on the tile's root, which is
        // where StageGroupEntry expects it.
        TemplateButton(root, "Button", {0, 0}, {300, 400}).AddComponent<GameLockButton>();
        TemplateNode(root, "Image", {0, 40}, {280, 280}).AddComponent<ui::Image>();
        TemplateLabel(root, "Text", {0, -160}, {280, 50});
        TemplateNode(root, "Lock", {0, 40}, {280, 280}).AddComponent<ui::Image>();
        TemplateLabel(root, "LockText", {0, -120}, {280, 40});
        // Badge centres run -60, 0, 60; at 40 wide that leaves gaps of 20 and keeps the row
        // centred on the tile.
        float x = -60.0f;
        for (const char* badge : {"Red", "Green", "Blue"}) {
            TemplateNode(root, badge, {x, 170}, {40, 40}).AddComponent<ui::Image>();
            x += 60.0f;
        }
        // Added after the children, so the parts it looks up by name exist whenever its set-up
        // runs.
        root.AddComponent<StageGroupEntry>();
    });
}

engine::Prefab StageListEntryTemplate()
{
    return engine::Prefab("StageListEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {200, 600};
        // Centred on the column's left edge (x = -100 of a 200 wide column), so half of the bar
        // reaches out towards the neighbouring column.
        TemplateNode(root, "PathLeft", {-100, 0}, {100, 10}).AddComponent<ui::Image>();
        TemplateNode(root, "PathRight", {100, 0}, {100, 10}).AddComponent<ui::Image>();
        TemplateNode(root, "PathTop", {0, 100}, {10, 100}).AddComponent<ui::Image>();
        TemplateNode(root, "PathBottom", {0, -100}, {10, 100}).AddComponent<ui::Image>();
        // Slot order is middle, top, bottom, which puts Node0 on the line of the left and right
        // paths. Slots are 160 high, so the middle one ends at 80 and the top one starts at 120;
        // PathTop, spanning 50 to 150, bridges that gap. The array needs one height per slot:
        // raising kSlots alone would read past its end.
        const float heights[] = {0.0f, 200.0f, -200.0f};
        for (int i = 0; i < StageListEntry::kSlots; ++i) {
            engine::GameObject& slot = TemplateNode(root, ("Node" + std::to_string(i)).c_str(), {0, heights[i]}, {160, 160});
            TemplateNode(slot, "Glow", {0, 0}, {180, 180}).AddComponent<ui::Image>();
            TemplateNode(slot, "Image", {0, 0}, {140, 140}).AddComponent<ui::Image>();
            TemplateNode(slot, "Icon", {0, 10}, {60, 60}).AddComponent<ui::Image>();
            TemplateLabel(slot, "Level", {0, -50}, {120, 40});
            TemplateNode(slot, "Lock", {0, 0}, {140, 140}).AddComponent<ui::Image>();
            engine::GameObject& selected = TemplateNode(slot, "Selected", {0, 0}, {160, 160});
            selected.AddComponent<ui::Image>();
            // A new column starts with no slot marked; the mark shows only once something
            // activates it.
            selected.SetActive(false);
            TemplateButton(slot, "Button", {0, 0}, {140, 140});
        }
        root.AddComponent<StageListEntry>();
    });
}

}  // namespace

engine::Prefab StageSelectDetailPanelTemplate()
{
    return engine::Prefab("StageSelectDetailPanel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {760, 820};
        TemplateLabel(root, "Title", {0, 360}, {600, 60});
        float x = -60.0f;
        for (const char* badge : {"Red", "Green", "Blue"}) {
            TemplateNode(root, badge, {x, 300}, {40, 40}).AddComponent<ui::Image>();
            x += 60.0f;
        }
        // Enemies and Rewards get no children here; the entry prefabs for the panel are assigned
        // at the end of this function.
        TemplateNode(root, "Enemies", {0, 180}, {700, 160});
        TemplateNode(root, "Rewards", {0, 0}, {700, 160});
        TemplateLabel(root, "CombatPower", {0, -120}, {400, 50});
        // Child positions are relative to this node: the icon covers x -130 to -70 and the value
        // -40 to 140, both inside the 300 width.
        engine::GameObject& cost = TemplateNode(root, "FightCurrency", {0, -200}, {300, 60});
        TemplateNode(cost, "Image", {-100, 0}, {60, 60}).AddComponent<ui::Image>();
        TemplateLabel(cost, "Value", {50, 0}, {180, 60});
        engine::GameObject& gps = TemplateNode(root, "GPS", {-250, -300}, {200, 80});
        TemplateNode(gps, "Toggle", {0, 0}, {80, 80}).AddComponent<ui::Toggle>();
        TemplateButton(root, "FightButton", {100, -300}, {300, 100});
        TemplateButton(root, "LoadoutsButton", {-250, -380}, {200, 60});
        auto* panel = root.AddComponent<StageSelectDetailPanel>();
        // Prefabs are not child objects, so the lookup by name can't supply them and they are set
        // directly.
        panel->StageSelectDetailEnemyPanelPrefab = EnemyInfoEntryPortraitTemplate();
        panel->RewardPanelEntryPrefab = RewardPanelEntryTemplate();
    });
}

namespace {

// The list's "Content": a horizontal row scrolled by a view on `list`.
void ScrolledContent(engine::GameObject& list, glm::vec2 size)
{
    engine::GameObject& content = TemplateNode(list, "Content", {0, 0}, size);
    // StageSelectMenu::DelaySnapTo does nothing unless the content has a horizontal layout and an
    // enclosing scroll view, so both components are needed for scrolling to a tile or column.
    content.AddComponent<ui::HorizontalLayoutGroup>();
    auto* view = list.AddComponent<ui::ScrollRect>();
    view->content = engine::Ref<ui::RectTransform>(content.GetComponent<ui::RectTransform>());
    view->vertical = false;
}

engine::Prefab StageCreditTemplate()
{
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        auto* self = entry.AddComponent<CreditInfoEntry>();
        // The entry's parts are wired by reference here, so these child names matter less than the
        // field assignments.
        self->Text = engine::Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {0, 0}, {200, 60}));
        self->AddButtonRoot = engine::Ref<engine::GameObject>(&TemplateNode(entry, "Plus", {90, 0}, {40, 40}));
    });
}

}  // namespace

engine::Prefab StageSelectMenuTemplate()
{
    return engine::Prefab("StageSelectMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of 1920 by 1080, so the children's positions count from the middle of the screen: a
        // title at y 460 lands at 1000.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;

        // The list and the map reuse the child names Title, Content and CloseButton; the menu
        // tells them apart by the path through their root's name.
        engine::GameObject& list = TemplateNode(root, "StageSelectRoot", {0, 0}, {1920, 1080});
        TemplateLabel(list, "Title", {0, 460}, {800, 80});
        ScrolledContent(list, {1800, 420});
        TemplateButton(list, "CloseButton", {880, 460}, {100, 100});
        engine::GameObject& dropdown = TemplateNode(list, "Difficulty", {700, 360}, {300, 60});
        auto* choice = dropdown.AddComponent<ui::Dropdown>();
        choice->captionText = engine::Ref<ui::TextLabel>(&TemplateLabel(dropdown, "Label", {0, 0}, {300, 60}));

        engine::GameObject& map = TemplateNode(root, "StageDetailRoot", {0, 0}, {1920, 1080});
        TemplateLabel(map, "Title", {0, 460}, {800, 80});
        ScrolledContent(map, {1800, 600});
        TemplateButton(map, "CloseButton", {-880, 460}, {100, 100});
        // The map starts hidden because it fills the same area as the tile list.
        map.SetActive(false);

        engine::GameObject& popup = TemplateNode(root, "StageDetailPopupRoot", {400, 0}, {800, 900});
        TemplateButton(popup, "CloseButton", {360, 410}, {80, 80});
        // The instance is renamed because the menu looks for "StageDetailPopupRoot/Panel", which
        // the prefab's own name would not match.
        engine::Object::Instantiate(StageSelectDetailPanelTemplate(), popup.transform())->SetName("Panel");

        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {500, 480}, {500, 60});
        credits.AddComponent<ui::HorizontalLayoutGroup>();
        credits.AddComponent<CreditInfo>()->EntryPrefab = StageCreditTemplate();
        auto* screen = root.AddComponent<StageSelectMenu>();
        screen->StageGroupEntryPrefab = StageGroupEntryTemplate();
        screen->StageListEntryPrefab = StageListEntryTemplate();
    });
}

// Registers the template with the asset catalog and the menu's type with UIManager, then returns a
// reference built from the same GUID, so that it resolves to this template.
engine::AssetReferenceGameObjectPtr RegisterStageSelectTemplates()
{
    engine::AssetCatalog::RegisterTemplate(kScreenGuid, "UI/StageSelectMenu", StageSelectMenuTemplate());
    UIManager::RegisterMenuType(typeid(StageSelectMenu));
    return std::make_shared<engine::AssetReferenceGameObject>(kScreenGuid);
}

}  // namespace Valdrenn
