// The shared parts of the skin screens' layouts, built in code.
#include "screens/hero/ui/HeroSkinMenu.h"

#include "items/ui/SkinSocketPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

// The slot component goes on the root and each child widget is stored in one of its fields as it
// is created, so code holding the slot needs no lookup for those parts.
engine::Prefab SkinSlotTemplate()
{
    return engine::Prefab("SkinSlot", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {140, 140};
        // This image keeps its default raycast setting, while the four child images below switch
        // theirs off so that they don't take pointer hits meant for the slot.
        root.AddComponent<eui::Image>();
        auto* slot = root.AddComponent<VelkoSkinSlot>();
        auto* icon = TemplateNode(root, "Icon", {0, 0}, {120, 120}).AddComponent<eui::Image>();
        icon->raycastTarget = false;
        slot->IconGraphic = Ref<eui::Graphic>(icon);
        auto* frame = TemplateNode(root, "Frame", {0, 0}, {140, 140}).AddComponent<eui::Image>();
        frame->raycastTarget = false;
        slot->SlotImage = Ref<eui::Image>(frame);
        // At 150 against the frame's 140, the border shows 5 units beyond the frame on each side.
        auto* border = TemplateNode(root, "SelectedBorder", {0, 0}, {150, 150}).AddComponent<eui::Image>();
        border->raycastTarget = false;
        slot->SelectedBorder = Ref<eui::Image>(border);
        auto* tag = TemplateNode(root, "TagImage", {-50, 50}, {30, 30}).AddComponent<eui::Image>();
        tag->raycastTarget = false;
        slot->TagImage = Ref<eui::Image>(tag);
        slot->PullAmountText = Ref<eui::TextLabel>(&TemplateLabel(root, "PullAmount", {50, -50}, {40, 40}));
        // No slot field is set to this node here, so its name and parent are what identify it. It
        // spans 45 to 75 on both axes, reaching 5 units past the slot's corner at 70.
        TemplateNode(root, "IsNew", {60, 60}, {30, 30});
        root.AddComponent<GameLockButton>();
    });
}

// Serves two uses in BuildSkinMenuLayout: the main panel is instantiated from it at once, and the
// menu keeps it as the prefab for its sub panels. A change to the layout here therefore shows in
// both.
engine::Prefab SkinSocketPanelTemplate()
{
    return engine::Prefab("SkinSocketPanel", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {500, 200};
        auto* panel = root.AddComponent<SkinSocketPanel>();
        panel->StarText = Ref<eui::TextLabel>(&TemplateLabel(root, "StarText", {0, 70}, {500, 50}));
        panel->ToolTipText = Ref<eui::TextLabel>(&TemplateLabel(root, "ToolTipText", {0, -30}, {500, 140}));
        engine::GameObject& exp = TemplateNode(root, "ExpRoot", {200, 70}, {100, 50});
        panel->ExpRoot = Ref<engine::GameObject>(&exp);
        // The text is a child of ExpRoot, so switching that root off hides it too.
        panel->ExpText = Ref<eui::TextLabel>(&TemplateLabel(exp, "ExpText", {0, 0}, {100, 50}));
        engine::GameObject& upgrade = TemplateButton(root, "TryUpgradeButton", {0, -90}, {240, 70});
        panel->TryUpgradeButton = Ref<eui::Button>(upgrade.GetComponent<eui::Button>());
        // A new panel starts with its upgrade button hidden, and it stays so until other code
        // activates it.
        upgrade.SetActive(false);
    });
}

// Call this once per root: a second call would instantiate another SkinSocketMain beneath it.
void BuildSkinMenuLayout(engine::GameObject& root, HeroSkinMenu& menu)
{
    menu.CloseButton = Ref<eui::Button>(TemplateButton(root, "CloseButton", {-850, 450}, {120, 100}).GetComponent<eui::Button>());
    menu.NameText = Ref<eui::TextLabel>(&TemplateLabel(root, "NameText", {300, 450}, {600, 60}));

    engine::GameObject& slots = TemplateNode(root, "SkinSlots", {-600, 0}, {600, 900});
    slots.AddComponent<eui::GridLayoutGroup>();
    menu.SkinSlotPrefabContent = Ref<engine::Transform>(slots.transform());
    // These two are only stored as prefabs; no slot or sub panel is created here.
    menu.SkinSlotPrefab = SkinSlotTemplate();
    menu.SkinSocketSubPrefab = SkinSocketPanelTemplate();

    engine::GameObject& info = TemplateNode(root, "Tooltip", {300, 300}, {500, 10});
    info.AddComponent<eui::Image>();
    info.AddComponent<eui::LayoutElement>();
    // Both labels, the image and the layout element are in place before the tooltip components are
    // added. Keep that order, so a component that looks for them when it is added can find them.
    for (const char* name : {"_left", "_right"}) TemplateLabel(info, name, {0, 0}, {250, 40});
    info.AddComponent<VelkoSTController>();
    menu.Tooltip = Ref<VelkoSimpleTooltip>(info.AddComponent<VelkoSimpleTooltip>());

    engine::GameObject* main = engine::Object::Instantiate(SkinSocketPanelTemplate(), root.transform());
    main->SetName("SkinSocketMain");
    // The position is local and the panel is already parented to root, so the offset is measured
    // from root.
    main->transform()->SetLocalPosition({300.0f, 150.0f, 0.0f});
    menu.SkinSocketMain = Ref<SkinSocketPanel>(main->GetComponent<SkinSocketPanel>());
    engine::GameObject& content = TemplateNode(root, "SkinSocketContent", {300, -50}, {500, 200});
    content.AddComponent<eui::VerticalLayoutGroup>();
    menu.SkinSocketContentTransform = Ref<engine::Transform>(content.transform());

    auto* tag = TemplateNode(root, "TagImage", {100, 380}, {50, 50}).AddComponent<eui::Image>();
    menu.TagImage = Ref<eui::Image>(tag);
    menu.TagText = Ref<eui::TextLabel>(&TemplateLabel(root, "TagText", {300, 380}, {300, 50}));
    engine::GameObject& focus = TemplateNode(root, "FocusRoot", {300, -200}, {500, 60});
    menu.FocusRoot = Ref<engine::GameObject>(&focus);
    menu.FocusText = Ref<eui::TextLabel>(&TemplateLabel(focus, "FocusText", {0, 0}, {500, 60}));

    engine::GameObject& attributes = TemplateNode(root, "AttributeRoot", {300, -300}, {500, 80});
    menu.AttributeRoot = Ref<engine::GameObject>(&attributes);
    // The loop below appends, so the list is emptied first to hold one entry per attribute.
    menu.AttributeButtons.clear();
    const std::pair<UnitAttributeType, const char*> buttons[] = {{UnitAttributeType::Neutral, "Neutral"},
        {UnitAttributeType::Red, "Red"}, {UnitAttributeType::Green, "Green"}, {UnitAttributeType::Blue, "Blue"}};
    // The centres run -180, -60, 60, 180. With buttons 100 wide, the step of 120 leaves gaps of
    // 20, and the row spans -230 to 230 inside its 500-wide parent. A fifth button at 300 would
    // fall outside it.
    float x = -180.0f;
    for (const auto& [attribute, name] : buttons) {
        engine::GameObject& button = TemplateButton(attributes, name, {x, 0}, {100, 70});
        menu.AttributeButtons.emplace_back(attribute, Ref<eui::Button>(button.GetComponent<eui::Button>()));
        x += 120.0f;
    }
    menu.AwakenRoot = Ref<engine::GameObject>(&TemplateNode(root, "AwakenRoot", {300, 0}, {500, 300}));
}

}  // namespace Valdrenn
