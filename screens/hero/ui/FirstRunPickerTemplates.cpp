// The layouts of the first-run pickers, built in code.
#include "screens/hero/ui/HeroTemplates.h"

#include "combat/hero/Hero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "items/ui/CraftRows.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/hero/ui/CharacterPickerUI.h"
#include "screens/hero/ui/ClassPickerUI.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/ItemInfoPanel.h"
#include "screens/hero/ui/PetPickerUI.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/StyledTooltip.h"

namespace Valdrenn {

namespace eui = engine::ui;
using engine::Ref;

namespace {

// Builds the frame the pickers share, then lets fill add the screen's own parts. The root sits at
// (960, 540), the middle of its 1920 x 1080 size, so the parts are placed from the centre: x runs
// from -960 to 960 and y from -540 to 540. fill is a plain function pointer, so a lambda passed
// here must capture nothing.
engine::Prefab PickerScreen(const char* name, void (*fill)(engine::GameObject&))
{
    return engine::Prefab(name, [fill](engine::GameObject& root) {
        root.SetLayer(eui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<eui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<eui::Canvas>()->sortingOrder = 30;
        // Runs last, so the parts go under a root that already has its rect and canvas.
        fill(root);
    });
}

// The size is fixed at 300 x 120, so callers must leave that much room: the pet picker's pair at x
// = -400 and 400 has a gap of 800 - 300 = 500 between the buttons.
eui::Button* PickerButton(engine::GameObject& root, const char* name, glm::vec2 position)
{
    return TemplateButton(root, name, position, {300, 120}).GetComponent<eui::Button>();
}

// The 100 x 100 icon centred in the 120 x 120 slot leaves a rim of 10 on each side. The position
// is relative to the parent passed in, so moving that parent moves the slot.
VelkoSkillSlot* PickerPassiveSlot(engine::GameObject& parent)
{
    engine::GameObject& node = TemplateNode(parent, "PassiveSlot", {0, -300}, {120, 120});
    auto* slot = node.AddComponent<VelkoSkillSlot>();
    auto* icon = TemplateNode(node, "Icon", {0, 0}, {100, 100}).AddComponent<eui::Image>();
    // The icon takes no pointer hits, so it cannot catch a tap meant for something beneath it.
    icon->raycastTarget = false;
    slot->IconGraphic = Ref<eui::Graphic>(icon);
    return slot;
}

// The image, layout element and both labels are in place before the two tooltip components are
// added. Each label is 250 wide, half of the node's 500.
VelkoSimpleTooltip* PickerTooltip(engine::GameObject& parent)
{
    engine::GameObject& info = TemplateNode(parent, "Tooltip", {0, -420}, {500, 10});
    info.AddComponent<eui::Image>();
    info.AddComponent<eui::LayoutElement>();
    for (const char* name : {"_left", "_right"}) TemplateLabel(info, name, {0, 0}, {250, 40});
    info.AddComponent<VelkoSTController>();
    return info.AddComponent<VelkoSimpleTooltip>();
}

}  // namespace

// A side's button and name share one x, -400 or 400, and have to be moved together.
engine::Prefab PetPickerUITemplate()
{
    return PickerScreen("PetPickerUI", [](engine::GameObject& root) {
        auto* menu = root.AddComponent<PetPickerUI>();
        menu->LeftButton = Ref<eui::Button>(PickerButton(root, "LeftButton", {-400, 0}));
        menu->RightButton = Ref<eui::Button>(PickerButton(root, "RightButton", {400, 0}));
        menu->SelectButton = Ref<eui::Button>(PickerButton(root, "SelectButton", {0, -450}));
        menu->LeftName = Ref<eui::TextLabel>(&TemplateLabel(root, "LeftName", {-400, -100}, {300, 50}));
        menu->RightName = Ref<eui::TextLabel>(&TemplateLabel(root, "RightName", {400, -100}, {300, 50}));
        menu->TopText = Ref<eui::TextLabel>(&TemplateLabel(root, "TopText", {0, 450}, {900, 60}));
        menu->PassiveSlot = Ref<VelkoSkillSlot>(PickerPassiveSlot(root));
        menu->Tooltip = Ref<VelkoSimpleTooltip>(PickerTooltip(root));
        // The two indices differ, so the sides start on different pets.
        menu->LeftPetIndex = 0;
        menu->RightPetIndex = 1;
    });
}

// The name and description hang under HeroDescriptionRoot and the slot under PassiveSlotRoot, so
// hiding a root hides its content too. The hero, spawn point and camera lists stay empty in the
// template.
engine::Prefab CharacterPickerUITemplate()
{
    return PickerScreen("CharacterPickerUI", [](engine::GameObject& root) {
        auto* menu = root.AddComponent<CharacterPickerUI>();
        // Three skins, which by the picker's i + 1 numbering stand at PlayerSpawnPoint1 to
        // PlayerSpawnPoint3.
        menu->StarterSkinIndices = {0, 1, 2};
        menu->SelectButton = Ref<eui::Button>(PickerButton(root, "SelectButton", {700, -450}));
        menu->CloseButton = Ref<eui::Button>(PickerButton(root, "CloseButton", {-800, 450}));
        menu->SelectYourHeroText = Ref<engine::GameObject>(TemplateLabel(root, "SelectYourHeroText", {0, 450}, {900, 60}).gameObject());
        engine::GameObject& description = TemplateNode(root, "HeroDescriptionRoot", {700, 0}, {400, 600});
        menu->HeroDescriptionRoot = Ref<engine::GameObject>(&description);
        menu->HeroNameText = Ref<eui::TextLabel>(&TemplateLabel(description, "HeroNameText", {0, 200}, {400, 60}));
        menu->HeroDescriptionText = Ref<eui::TextLabel>(&TemplateLabel(description, "HeroDescriptionText", {0, 0}, {400, 300}));
        menu->RightSideBackground = Ref<engine::GameObject>(&TemplateNode(root, "RightSideBackground", {700, 0}, {10, 10}));
        engine::GameObject& passiveRoot = TemplateNode(root, "PassiveSlotRoot", {700, -250}, {10, 10});
        menu->PassiveSlotRoot = Ref<engine::GameObject>(&passiveRoot);
        menu->PassiveSlot = Ref<VelkoSkillSlot>(PickerPassiveSlot(passiveRoot));
    });
}

// The node names under the root double as the paths that ClassPickerUI::AddressablesAwake looks
// up, such as "Classes/PistolButton"; rename them in both places.
engine::Prefab ClassPickerUITemplate()
{
    return PickerScreen("ClassPickerUI", [](engine::GameObject& root) {
        engine::GameObject& classes = TemplateNode(root, "Classes", {-600, 0}, {400, 900});
        // Builds one class cell. Cells are 200 high and 200 apart, so those at 300, 100, -100 and
        // -300 touch without overlapping and take up 800 of the column's 900.
        auto cell = [&classes](const char* name, float y) {
            engine::GameObject& row = TemplateNode(classes, name, {0, y}, {160, 200});
            row.AddComponent<eui::Image>();
            auto* button = row.AddComponent<eui::Button>();
            engine::GameObject* reward = engine::Object::Instantiate(RewardPanelEntryTemplate(), row.transform());
            reward->SetName("Reward");
            auto* entry = row.AddComponent<BlueprintPanelEntry>();
            // ClassPickerUI subscribes to taps through this reference and skips a cell that lacks
            // it.
            entry->EntryButton = Ref<eui::Button>(button);
            entry->CraftRewardPanelEntry = Ref<RewardPanelEntry>(reward->GetComponent<RewardPanelEntry>());
            entry->RewardPanelCanvasGroup = Ref<eui::CanvasGroup>(reward->AddComponent<eui::CanvasGroup>());
            entry->BlueprintNameText = Ref<eui::TextLabel>(&TemplateLabel(row, "Name", {0, -90}, {160, 30}));
            return Ref<BlueprintPanelEntry>(entry);
        };
        auto* menu = root.AddComponent<ClassPickerUI>();
        menu->PistolButton = cell("PistolButton", 300);
        menu->UmbButton = cell("UmbButton", 100);
        menu->SniperButton = cell("SniperButton", -100);
        menu->ShotgunButton = cell("ShotgunButton", -300);
        engine::GameObject& info = TemplateNode(root, "ItemInfo", {600, 0}, {600, 800});
        // Has to come before the GetComponent below, since nothing else here gives the node its
        // ItemInfoPanel.
        BuildItemInfoPanel(info);
        menu->ItemInfoPanelObject = Ref<ItemInfoPanel>(info.GetComponent<ItemInfoPanel>());
        menu->ConfirmButton = Ref<eui::Button>(PickerButton(root, "ConfirmButton", {0, -450}));
        menu->SelectYourClassText = Ref<eui::TextLabel>(&TemplateLabel(root, "SelectYourClassText", {0, 450}, {900, 60}));
        menu->ClassNameText = Ref<eui::TextLabel>(&TemplateLabel(root, "ClassNameText", {0, 350}, {600, 60}));
        menu->ClassDescriptionText = Ref<eui::TextLabel>(&TemplateLabel(root, "ClassDescriptionText", {0, 250}, {600, 120}));
    });
}

// Registers each layout under a key and its menu type by typeid, then returns references that
// repeat those keys. A key changed in only one of the two places would leave its reference without
// the template registered here. The references come back as pet, character, class, the reverse of
// the registration order.
std::vector<engine::AssetReferenceGameObjectPtr> RegisterFirstRunPickerTemplates()
{
    engine::AssetCatalog::RegisterTemplate("ui-ClassPickerUI", "UI/ClassPickerUI", ClassPickerUITemplate());
    UIManager::RegisterMenuType(typeid(ClassPickerUI));
    engine::AssetCatalog::RegisterTemplate("ui-CharacterPickerUI", "UI/CharacterPickerUI", CharacterPickerUITemplate());
    UIManager::RegisterMenuType(typeid(CharacterPickerUI));
    engine::AssetCatalog::RegisterTemplate("ui-PetPickerUI", "UI/PetPickerUI", PetPickerUITemplate());
    UIManager::RegisterMenuType(typeid(PetPickerUI));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-PetPickerUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-CharacterPickerUI"),
        std::make_shared<engine::AssetReferenceGameObject>("ui-ClassPickerUI")};
}

}  // namespace Valdrenn
