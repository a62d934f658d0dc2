// The layouts of the talent-point tree screen and its node popup, built in
// code: the names the screens find their widgets by.
#include "screens/hero/ui/HeroTemplates.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "screens/hero/ui/PointEntryPopupMenu.h"
#include "screens/hero/ui/UtilityTreeUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// The builder runs after this function has returned, so it captures the size and the fill function
// by value. The fill argument is a plain function pointer, which is why the lambdas handed in
// below cannot capture anything.
engine::Prefab Root(const char* name, glm::vec2 size, void (*fill)(engine::GameObject&))
{
    return engine::Prefab(name, [size, fill](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = size;
        fill(root);
    });
}

engine::Prefab ScreenRoot(const char* name, int order, void (*fill)(engine::GameObject&))
{
    return engine::Prefab(name, [order, fill](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        // Half of the 1920 by 1080 size set below, so the root sits in the middle of that area and
        // the layouts give widget positions as positive and negative offsets.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = order;
        fill(root);
    });
}

}  // namespace

engine::Prefab UtilityTreeEntryTemplate()
{
    return Root("TalentEntry", {120, 120}, [](engine::GameObject& root) {
        auto* widget = root.AddComponent<UtilityTreeEntryWidget>();
        engine::GameObject& icon = TemplateNode(root, "Icon", {0, 0}, {100, 100});
        auto* image = icon.AddComponent<eui::Image>();
        // The icon covers 100 of the entry's 120 units each way, so it must not take the pointer
        // hits meant for the widget under it.
        image->raycastTarget = false;
        // Stays hidden until Assign finds a valid icon key and turns it on, so a fresh entry whose
        // node has no icon shows no blank square.
        icon.SetActive(false);
        widget->IconGraphic = Ref<eui::Graphic>(image);
        widget->TooltipEnabled = false;
        widget->TalentPointText = Ref<eui::TextLabel>(&TemplateLabel(root, "TalentPointText", {0, -50}, {120, 30}));
    });
}

engine::Prefab UtilityTreeUITemplate()
{
    // Order 30 is below the 40 of the popup template, so a popup opened from an entry is drawn
    // over the tree.
    return ScreenRoot("UtilityTreeUI", 30, [](engine::GameObject& root) {
        engine::GameObject& content = TemplateNode(root, "Content", {0, 0}, {1400, 900});
        // The fill image shares Content with the rows and lines made at run time, and
        // UtilityTreeUI looks it up as Content/FillImage. Moving it breaks that lookup and the
        // sibling order DrawLines restores.
        engine::GameObject& fill = TemplateNode(content, "FillImage", {0, 0}, {1400, 900});
        fill.AddComponent<eui::Image>()->type = eui::ImageType::Filled;
        TemplateNode(root, "Tabs", {0, 480}, {1400, 80});
        TemplateLabel(root, "TalentTreeText", {-700, 480}, {400, 80});
        TemplateButton(root, "CloseButton", {880, 480}, {120, 60});
        TemplateButton(root, "ResetButton", {880, -480}, {160, 60});
        auto* screen = root.AddComponent<UtilityTreeUI>();
        screen->TalentTabPrefab = Root("TalentTab", {200, 70}, [](engine::GameObject& tab) {
            TemplateButton(tab, "Button", {0, 0}, {200, 70});
            TemplateLabel(tab, "Label", {0, 0}, {200, 70});
        });
        // An empty container: PerformCaching puts the entries of one tier into each copy.
        screen->TalentRootPrefab = Root("TalentRoot", {1400, 160}, [](engine::GameObject&) {});
        screen->TalentEntryPrefab = UtilityTreeEntryTemplate();
        // Only the height of 8 lasts, because DrawLine replaces the width of 100 with the distance
        // between two entries.
        screen->TalentEntrySeparatorPrefab = Root("Separator", {100, 8}, [](engine::GameObject& line) {
            line.AddComponent<eui::Image>();
        });
    });
}

engine::Prefab UtilityEntryPopupMenuTemplate()
{
    return ScreenRoot("UtilityEntryPopupMenu", 40, [](engine::GameObject& root) {
        engine::GameObject& info = TemplateNode(root, "DescriptionTooltip", {0, 0}, {500, 10});
        info.AddComponent<eui::Image>();
        info.AddComponent<eui::LayoutElement>();
        for (const char* name : {"_left", "_right"}) TemplateLabel(info, name, {0, 0}, {250, 40});
        info.AddComponent<VelkoSTController>();
        info.AddComponent<VelkoSimpleTooltip>();
        // Inactive from the start, so the empty tooltip box does not show until something turns it
        // on.
        info.SetActive(false);
        engine::GameObject& slider = TemplateNode(root, "PointSlider", {0, -200}, {400, 30});
        slider.AddComponent<eui::Slider>()->wholeNumbers = true;
        TemplateLabel(root, "PointSliderText", {250, -200}, {100, 40});
        TemplateLabel(root, "TalentNameText", {0, 300}, {500, 60});
        TemplateLabel(root, "TalentDescriptionText", {0, 100}, {500, 300});
        TemplateNode(root, "TalentImage", {-300, 300}, {100, 100}).AddComponent<eui::Image>();
        TemplateButton(root, "CancelButton", {-150, -300}, {200, 60});
        TemplateButton(root, "CloseButton", {300, 300}, {60, 60});
        TemplateButton(root, "SelectButton", {150, -300}, {200, 60});
        root.AddComponent<UtilityEntryPopupMenu>();
    });
}

}  // namespace Valdrenn
