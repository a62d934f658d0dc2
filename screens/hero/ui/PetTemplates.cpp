// The pet screen's layout and its catalogue entry, built in code.
#include "screens/hero/ui/PetUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

// VelkoPetSlot and GameLockButton must both sit on the entry's root object: PetUI::ShowCatalogue
// looks for them there with GetComponent and skips an entry that has no VelkoPetSlot.
engine::Prefab PetSlotTemplate()
{
    return engine::Prefab("PetSlot", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.AddComponent<eui::RectTransform>()->sizeDelta = {140, 140};
        root.AddComponent<eui::Image>();
        auto* slot = root.AddComponent<VelkoPetSlot>();
        auto* icon = TemplateNode(root, "Icon", {0, 0}, {120, 120}).AddComponent<eui::Image>();
        // The icon, frame and border lie over the root's own Image. With raycasts off on all
        // three, a press goes to the root, where the slot component is.
        icon->raycastTarget = false;
        slot->IconGraphic = Ref<eui::Graphic>(icon);
        auto* frame = TemplateNode(root, "Frame", {0, 0}, {140, 140}).AddComponent<eui::Image>();
        frame->raycastTarget = false;
        slot->SlotImage = Ref<eui::Image>(frame);
        // At 150 against the slot's 140, the border reaches 5 units past each edge when both share
        // a centre.
        auto* border = TemplateNode(root, "SelectedBorder", {0, 0}, {150, 150}).AddComponent<eui::Image>();
        border->raycastTarget = false;
        slot->SelectedBorder = Ref<eui::Image>(border);
        slot->PullAmountText = Ref<eui::TextLabel>(&TemplateLabel(root, "PullAmount", {50, -50}, {40, 40}));
        TemplateNode(root, "IsNew", {60, 60}, {30, 30});
        root.AddComponent<GameLockButton>();
    });
}

engine::Prefab PetUITemplate()
{
    return engine::Prefab("PetUI", [](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        // Half of the 1920 by 1080 size, so a rect centred here runs from 0 to 1920 and from 0 to
        // 1080.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        auto* menu = root.AddComponent<PetUI>();
        // The names of the root's parts must match the strings PetUI::AddressablesAwake passes to
        // its lookups. Rename one on one side only and that lookup finds nothing.
        engine::GameObject& content = TemplateNode(root, "PetSlots", {-600, 0}, {600, 900});
        content.AddComponent<eui::GridLayoutGroup>();
        menu->PetSlotPrefabContent = Ref<engine::Transform>(content.transform());
        menu->PetSlotPrefab = PetSlotTemplate();
        menu->NameText = Ref<eui::TextLabel>(&TemplateLabel(root, "NameText", {300, 400}, {600, 60}));
        // The same words as kNoPet in the screen's code, here for the time before the first load
        // reports back.
        menu->NameText->SetText("No pet");
        menu->SelectButton = Ref<eui::Button>(TemplateButton(root, "SelectButton", {600, -450}, {300, 100}).GetComponent<eui::Button>());
        menu->CloseButton = Ref<eui::Button>(TemplateButton(root, "CloseButton", {-850, 450}, {120, 100}).GetComponent<eui::Button>());
        engine::GameObject& passive = TemplateNode(root, "PassiveSlot", {300, -250}, {120, 120});
        auto* slot = passive.AddComponent<VelkoSkillSlot>();
        auto* icon = TemplateNode(passive, "Icon", {0, 0}, {100, 100}).AddComponent<eui::Image>();
        icon->raycastTarget = false;
        slot->IconGraphic = Ref<eui::Graphic>(icon);
        menu->PassiveSlot = Ref<VelkoSkillSlot>(slot);
        engine::GameObject& info = TemplateNode(root, "Tooltip", {300, -380}, {500, 10});
        info.AddComponent<eui::Image>();
        info.AddComponent<eui::LayoutElement>();
        // Two columns of 250 make up the tooltip's width of 500; Refresh supplies their texts as
        // infoLeft and infoRight.
        for (const char* name : {"_left", "_right"}) TemplateLabel(info, name, {0, 0}, {250, 40});
        info.AddComponent<VelkoSTController>();
        menu->Tooltip = Ref<VelkoSimpleTooltip>(info.AddComponent<VelkoSimpleTooltip>());
    });
}

// The key appears twice and has to stay identical, because the returned reference names the
// template by it. Registration comes first, so whoever receives the reference finds the template
// already in the catalogue.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterPetScreenTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-PetUI", "UI/PetUI", PetUITemplate());
    UIManager::RegisterMenuType(typeid(PetUI));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-PetUI")};
}

}  // namespace Valdrenn
