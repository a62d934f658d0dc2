// The shop's templates, built in code: the names the screen, its pages and
// its tiles find their widgets by.
#include "screens/shop/ui/ShopScreens.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/ParticleSystem.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/menus/UIManager.h"
#include "platform/engine/ui/Layout.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace shop_tpl {

// Every overlay has the tile's own size of 200 by 260, so it covers the whole tile. With
// `withText` it gets a "Text" child, which is what paths such as "Cooldown/Text" and "Stage/Text"
// in ShopEntry lead to. The node is returned so that the caller can switch it off.
engine::GameObject& Overlay(engine::GameObject& parent, const char* name, bool withText)
{
    engine::GameObject& node = TemplateNode(parent, name, {0, 0}, {200, 260});
    if (withText) TemplateLabel(node, "Text", {0, 0}, {180, 60});
    return node;
}

// TabButtonEntry gets its widgets as references set here, unlike tiles and pages, which look
// theirs up by child name. A widget added to the button therefore has to be assigned here as well.
engine::Prefab TabButtonTemplate()
{
    return engine::Prefab("ShopTabButton", [](engine::GameObject& node) {
        node.SetLayer(engine::ui::kUILayer);
        node.AddComponent<eui::RectTransform>()->sizeDelta = {200, 60};
        node.AddComponent<eui::Image>();
        auto* button = node.AddComponent<eui::Button>();
        engine::GameObject& selected = TemplateNode(node, "Selected", {0, 0}, {200, 60});
        // A new button starts unselected; the highlight waits until something activates this node.
        selected.SetActive(false);
        auto& text = TemplateLabel(node, "Text", {0, 0}, {200, 60});
        auto* tab = node.AddComponent<TabButtonEntry>();
        tab->Button = Ref<eui::Button>(button);
        tab->ButtonText = Ref<eui::TextLabel>(&text);
        tab->SelectedRoot = Ref<engine::GameObject>(&selected);
        tab->Icon = Ref<eui::Image>(TemplateNode(node, "Icon", {-70, 0}, {40, 40}).AddComponent<eui::Image>());
    });
}

}  // namespace shop_tpl
using namespace shop_tpl;

// The child names and their nesting are a contract with ShopEntry, which looks them up in Awake:
// "Price/Icon" needs "Icon" under "Price", not under the tile. Renaming or moving a node here
// means changing the lookup there too.
engine::Prefab ShopEntryTemplate()
{
    return engine::Prefab("ShopEntry", [](engine::GameObject& tile) {
        tile.SetLayer(engine::ui::kUILayer);
        tile.AddComponent<eui::RectTransform>()->sizeDelta = {200, 260};
        tile.AddComponent<eui::Image>();
        tile.AddComponent<eui::Button>();
        // The pictures are taken out of pointer hit tests, so they do not stand between the
        // pointer and the root image that carries the tile's button.
        TemplateNode(tile, "Background", {0, 0}, {200, 260}).AddComponent<eui::Image>()->raycastTarget = false;
        TemplateNode(tile, "Border", {0, 0}, {200, 260}).AddComponent<eui::Image>()->raycastTarget = false;
        TemplateNode(tile, "Content", {0, 30}, {160, 160}).AddComponent<eui::Image>()->raycastTarget = false;
        TemplateLabel(tile, "Name", {0, 110}, {190, 40});
        engine::GameObject& price = TemplateNode(tile, "Price", {0, -100}, {190, 50});
        TemplateNode(price, "Icon", {-70, 0}, {40, 40}).AddComponent<eui::Image>()->raycastTarget = false;
        TemplateLabel(price, "Text", {20, 0}, {140, 50});
        TemplateNode(tile, "BuyArea", {0, -100}, {190, 50});
        // These five overlays are not switched off here, so what a tile shows depends on setters
        // such as SetIsSoldOut and SetIsOwned being called for it.
        Overlay(tile, "SoldOut", false);
        Overlay(tile, "Owned", false);
        Overlay(tile, "Maxed", false);
        Overlay(tile, "Reputation", true);
        Overlay(tile, "Stage", true);
        // The countdowns and the sale badge start hidden, so a tile without a cooldown, time
        // window or discount shows no empty label.
        Overlay(tile, "Cooldown", true).SetActive(false);
        Overlay(tile, "TimeLeft", true).SetActive(false);
        Overlay(tile, "Sale", true).SetActive(false);
        // The effect loops once it runs, but its node starts inactive, so nothing plays until the
        // tile is told to show it.
        engine::GameObject& particle = TemplateNode(tile, "Particle", {0, 0}, {200, 260});
        particle.AddComponent<engine::ParticleSystem>()->loop = true;
        particle.SetActive(false);
        TemplateNode(tile, "Recommended", {70, 110}, {60, 30});
        TemplateNode(tile, "BestValue", {70, 110}, {60, 30});
        engine::GameObject& passive = TemplateNode(tile, "Passive", {-70, 60}, {60, 60});
        engine::GameObject& passiveSlot = TemplateNode(passive, "Slot", {0, 0}, {60, 60});
        auto* slot = passiveSlot.AddComponent<VelkoSkillSlot>();
        auto* icon = TemplateNode(passiveSlot, "Icon", {0, 0}, {50, 50}).AddComponent<eui::Image>();
        icon->raycastTarget = false;
        // The slot is handed its icon directly; the tile itself finds the slot by the path
        // "Passive/Slot".
        slot->IconGraphic = Ref<eui::Graphic>(icon);
        // Added last, so that the children named above already exist when the component looks for
        // them.
        tile.AddComponent<ShopEntry>();
    });
}

// The page is 700 high, the same as the default of ShopUI::PageHeight. SetTab later works out the
// tile size, so no cell size is set here.
engine::Prefab ShopTabTemplate()
{
    return engine::Prefab("ShopTab", [](engine::GameObject& page) {
        page.SetLayer(engine::ui::kUILayer);
        page.AddComponent<eui::RectTransform>()->sizeDelta = {900, 700};
        TemplateNode(page, "TitleBackground", {0, 320}, {600, 60}).AddComponent<eui::Image>();
        TemplateLabel(page, "Title", {0, 320}, {600, 60});
        TemplateNode(page, "Icon", {-340, 320}, {60, 60}).AddComponent<eui::Image>()->raycastTarget = false;
        // Hidden by default; a page shows it when its tab data asks for a refresh, as the vendor's
        // does.
        TemplateButton(page, "Refresh", {380, 320}, {100, 60}).SetActive(false);
        engine::GameObject& entries = TemplateNode(page, "Entries", {0, -30}, {900, 620});
        auto* grid = entries.AddComponent<eui::GridLayoutGroup>();
        // With the row count fixed, further tiles add columns and the page grows sideways: five
        // tiles in two rows take three columns. Two is also the default of ShopTab::Rows.
        grid->constraint = eui::GridLayoutGroup::Constraint::FixedRowCount;
        grid->constraintCount = 2;
        grid->spacing = {10.0f, 10.0f};
        page.AddComponent<ShopTab>();
    });
}

// Builds the nesting "Pages/Viewport/Content" that ShopUI looks up for its page container, and
// hands the screen the templates from which it makes pages, tiles and tab buttons.
engine::Prefab ShopScreenTemplate()
{
    return engine::Prefab("ShopUI", [](engine::GameObject& root) {
        root.SetLayer(engine::ui::kUILayer);
        // Half of 1920 by 1080, which puts the root at the middle of the reference area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        TemplateNode(root, "Background", {0, 0}, {1920, 1080}).AddComponent<eui::Image>();
        TemplateNode(root, "TabButtons", {0, 440}, {1800, 70});
        engine::GameObject& pages = TemplateNode(root, "Pages", {0, -60}, {1800, 760});
        engine::GameObject& viewport = TemplateNode(pages, "Viewport", {0, 0}, {1800, 760});
        engine::GameObject& content = TemplateNode(viewport, "Content", {0, 0}, {1800, 760});
        auto* scroll = pages.AddComponent<eui::ScrollRect>();
        // Pages lie side by side, so the strip scrolls horizontally; FocusRoutine likewise changes
        // just the x of the content's position.
        scroll->horizontal = true;
        scroll->vertical = false;
        scroll->viewport = Ref<eui::RectTransform>(viewport.GetComponent<eui::RectTransform>());
        // This is the same node that the screen fills with pages, so scrolling moves the pages
        // themselves. FocusRoutine gives up when it is not set.
        scroll->content = Ref<eui::RectTransform>(content.GetComponent<eui::RectTransform>());
        TemplateButton(root, "CloseButton", {880, 480}, {100, 80});
        engine::GameObject& credits = TemplateNode(root, "CreditInfo", {-400, 480}, {800, 60});
        auto* bar = credits.AddComponent<CreditInfo>();
        // The bar's counters go straight under the "CreditInfo" node, with no container in
        // between.
        bar->ContentTransform = Ref<engine::Transform>(credits.transform());
        bar->EntryPrefab = CreditEntryTemplate();
        auto* shop = root.AddComponent<ShopUI>();
        shop->ShopTabPrefab = ShopTabTemplate();
        shop->ShopEntryPrefab = ShopEntryTemplate();
        shop->ShopTabButtonPrefab = TabButtonTemplate();
    });
}

// The GUID in the returned reference must match the one registered, or the reference would not
// lead to this template. The page, tile and button templates need no entry of their own here,
// because the screen template carries them.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterShopTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-ShopUI", "UI/ShopUI", ShopScreenTemplate());
    UIManager::RegisterMenuType(typeid(ShopUI));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-ShopUI")};
}

}  // namespace Valdrenn
