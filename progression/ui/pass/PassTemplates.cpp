// The layout of the pass screen and the golden pass popup, built in code.
#include "progression/ui/pass/PassUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Shared root setup of both screens. The position (960, 540) is half of the 1920 by 1080 size,
// which puts the root's centre in the middle of that area. The two callers differ only in the
// sorting order they pass.
void Screen(engine::GameObject& root, int sortingOrder)
{
    root.SetLayer(ui::kUILayer);
    root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
    root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
    root.AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
}

// Fills the column of a tier without a reward, so that the rewards after it keep their place in
// the row. BuildTrack gives each copy the preferred size of its track: by default 160 by 160 on
// the free one, 200 by 200 on the golden one.
engine::Prefab Spacer()
{
    return engine::Prefab("PassSpacer", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {160, 160};
    });
}

// The width of 270 equals the default PassUI::WidthPerEntry, the step at which GenerateUI places
// these labels, so neighbours meet edge to edge. Change both together.
engine::Prefab LevelLabel()
{
    return engine::Prefab("PassLevel", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {270, 50};
        TemplateLabel(root, "Text", {0, 0}, {270, 50});
    });
}

// PassPopupMenu finds the image by path, as "BuyButton/Icon" or "BuyForFriendButton/Icon", so the
// node has to keep the name "Icon".
void PriceButton(engine::GameObject& root, const char* name, glm::vec2 at)
{
    engine::GameObject& button = TemplateButton(root, name, at, {300, 100});
    TemplateNode(button, "Icon", {-110, 0}, {60, 60}).AddComponent<ui::Image>();
}

} // namespace

// The node names are a contract with PassUI::AddressablesAwake, which looks up each part by its
// path. Renaming or moving a node leaves that reference null: a button lost this way gets no click
// handler, and no error is raised.
engine::Prefab PassUITemplate()
{
    return engine::Prefab("PassUI", [](engine::GameObject& root) {
        Screen(root, 22);
        TemplateButton(root, "ReturnButton", {-860, 460}, {100, 100});
        TemplateButton(root, "CloseButton", {860, 460}, {100, 100});
        TemplateButton(root, "NextSlayerButton", {600, -460}, {300, 100});
        TemplateButton(root, "ClaimAllButton", {200, -460}, {300, 100});
        TemplateButton(root, "GoldenPassButton", {-800, -100}, {200, 200});
        TemplateButton(root, "ActivateGoldenPassButton", {-200, -460}, {300, 100});
        TemplateLabel(root, "HeaderSeason", {0, 460}, {600, 80});
        TemplateLabel(root, "SeasonTimeLeft", {400, 460}, {400, 80});
        engine::GameObject& level = TemplateNode(root, "CurrentLevel", {-800, 300}, {200, 200});
        TemplateLabel(level, "Text", {0, 0}, {200, 100});
        TemplateNode(level, "Fill", {0, -80}, {200, 30}).AddComponent<ui::Image>();
        engine::GameObject& scroll = TemplateNode(root, "Scroll", {100, 0}, {1600, 700});
        scroll.AddComponent<ui::ScrollRect>()->vertical = false;
        engine::GameObject& content = TemplateNode(scroll, "Content", {0, 0}, {1600, 700});
        TemplateNode(content, "Free", {0, -200}, {1600, 200}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateNode(content, "Golden", {0, 100}, {1600, 220}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateNode(content, "Levels", {0, 300}, {1600, 50}).AddComponent<ui::HorizontalLayoutGroup>();
        TemplateNode(content, "LevelBar", {0, 250}, {1600, 50}).AddComponent<ui::Slider>();
        engine::GameObject& skip = TemplateButton(root, "SkipButton", {0, -50}, {200, 100});
        TemplateLabel(skip, "Cost", {0, -40}, {200, 40});
        auto* screen = root.AddComponent<PassUI>();
        // GenerateUI instantiates these three prefabs for every tier it builds, so they have to be
        // set before the screen is first shown.
        screen->RewardEntryPrefab = RewardPanelEntryTemplate();
        screen->SpacerPrefab = Spacer();
        screen->LevelEntryPrefab = LevelLabel();
    });
}

engine::Prefab PassPopupMenuTemplate()
{
    return engine::Prefab("PassPopupMenu", [](engine::GameObject& root) {
        // 30 is above the pass screen's 22, so the popup is drawn over the screen that opens it.
        Screen(root, 30);
        TemplateButton(root, "CloseButton", {400, 300}, {100, 100});
        PriceButton(root, "BuyButton", {-200, -200});
        PriceButton(root, "BuyForFriendButton", {200, -200});
        root.AddComponent<PassPopupMenu>();
    });
}

// Each catalog key is written twice, once to register the template and once in the returned
// reference. The two spellings must match, or the reference names a key without a template.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterPassMenuTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-PassUI", "UI/PassUI", PassUITemplate());
    engine::AssetCatalog::RegisterTemplate("ui-PassPopupMenu", "UI/PassPopupMenu", PassPopupMenuTemplate());
    UIManager::RegisterMenuType(typeid(PassUI));
    UIManager::RegisterMenuType(typeid(PassPopupMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-PassUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-PassPopupMenu")};
}

} // namespace Valdrenn
