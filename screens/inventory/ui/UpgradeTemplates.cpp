/*
 * Builds the node trees of the upgrade screen and the crafting screen, together with the row and
 * cell prefabs they are given. Small helpers create the recurring pieces (plain nodes, tabs, cost
 * displays, the root canvas), and each template nests them inside a builder that receives an empty
 * root. Widgets are tied to their components in two ways: rows and cells mostly get direct
 * references, while the two screens get only prefabs and one sound, and find their widgets by node
 * name. A renamed or moved node therefore has to be changed in the screen's code too.
 */
#include "screens/inventory/ui/UpgradeTemplates.h"

#include "items/ui/CraftRows.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryTemplates.h"
#include "screens/inventory/ui/PowerUpUI.h"
#include "ui/menus/MenuTemplates.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/widgets/CreditInfo.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

// Every plain node is 100 x 100 at its parent's origin. The returned reference lets calls nest, so
// that a child can be added to a node made in the same expression.
engine::GameObject& Node(engine::GameObject& parent, const char* name) { return TemplateNode(parent, name, {0, 0}, {100, 100}); }

engine::GameObject& Tab(engine::GameObject& parent, const char* name)
{
    engine::GameObject& node = TemplateButton(parent, name, {0, 0}, {200, 60});
    // The marker starts inactive, so a freshly built screen shows no tab as selected until code
    // switches one on.
    Node(node, "Selected").SetActive(false);
    node.AddComponent<TabButtonEntry>();
    return node;
}

engine::GameObject& Costed(engine::GameObject& parent)
{
    // The same name is used under Powerup, Reforge and ReperkGroup, so a search for Cost has to
    // start at the group and not at the screen's root.
    engine::GameObject& cost = Node(parent, "Cost");
    TemplateLabel(cost, "Text", {0, 0}, {100, 40});
    return cost;
}

void Screen(engine::GameObject& root, int sortingOrder)
{
    root.SetLayer(ui::kUILayer);
    // Half of 1920 x 1080, which puts the root at the centre of the reference area; children at
    // {0, 0} are then centred too.
    root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
    root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
    root.AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
}

// A cost cell: a reward slot and its "have / need" text.
template <class Cell>
engine::Prefab CostCell(const char* name)
{
    // Cell can be any component with the fields CostRewardPanelEntry and CostText. The upgrade
    // screen uses it for artifact costs and the crafting screen for blueprint costs, so a change
    // in layout here affects both.
    return engine::Prefab(name, [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {120, 160};
        engine::GameObject* reward = engine::Object::Instantiate(RewardPanelEntryTemplate(), root.transform());
        // The instance gets a fixed name, so the cell's tree does not depend on what the reward
        // template calls its root.
        reward->SetName("Reward");
        auto* cell = root.AddComponent<Cell>();
        cell->CostRewardPanelEntry = Ref<RewardPanelEntry>(reward->GetComponent<RewardPanelEntry>());
        cell->CostText = Ref<ui::TextLabel>(&TemplateLabel(root, "CostText", {0, -70}, {120, 30}));
    });
}

engine::Prefab ArtifactRow()
{
    return engine::Prefab("ArtifactRecipeEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 100};
        root.AddComponent<ui::Image>();
        auto* button = root.AddComponent<ui::Button>();
        auto* row = root.AddComponent<ArtifactRecipeEntry>();
        row->Button = Ref<ui::Button>(button);
        row->TitleText = Ref<ui::TextLabel>(&TemplateLabel(root, "Title", {0, 20}, {500, 40}));
        row->DescriptionText = Ref<ui::TextLabel>(&TemplateLabel(root, "Description", {0, -20}, {500, 40}));
        row->Icon = Ref<ui::Image>(Node(root, "Icon").AddComponent<ui::Image>());
        // The reference is stored before the node is switched off, so the row can still reach the
        // inactive outline and show it later.
        row->Outline = Ref<engine::GameObject>(&Node(root, "Outline"));
        row->Outline->SetActive(false);
    });
}

engine::Prefab ReperkRow()
{
    // Has the same size and child names as ArtifactRow, but stores no references on the component:
    // Title, Description, Icon and Outline are left to be found by name.
    return engine::Prefab("ReperkItemEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 100};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Title", {0, 20}, {500, 40});
        TemplateLabel(root, "Description", {0, -20}, {500, 40});
        Node(root, "Icon").AddComponent<ui::Image>();
        Node(root, "Outline").SetActive(false);
        root.AddComponent<ReperkItemEntry>();
    });
}

}  // namespace

engine::Prefab CreditInfoEntryTemplate()
{
    return engine::Prefab("CreditInfoEntry", [](engine::GameObject& entry) {
        entry.SetLayer(ui::kUILayer);
        entry.AddComponent<ui::RectTransform>()->sizeDelta = {200, 60};
        auto* self = entry.AddComponent<CreditInfoEntry>();
        self->Text = Ref<ui::TextLabel>(&TemplateLabel(entry, "Text", {0, 0}, {200, 60}));
        // Kept as a whole object and not as a button, so the plus sign can be shown or hidden as
        // one piece.
        self->AddButtonRoot = Ref<engine::GameObject>(&Node(entry, "Plus"));
    });
}

engine::Prefab PowerUpUITemplate()
{
    return engine::Prefab("PowerUpUI", [](engine::GameObject& root) {
        Screen(root, 30);
        Node(root, "CreditInfo").AddComponent<CreditInfo>()->EntryPrefab = CreditInfoEntryTemplate();
        TemplateButton(root, "CloseButton", {0, 0}, {100, 100});
        engine::GameObject& tabs = Node(root, "Tabs");
        // The four tab names come back as the names of the nodes under Groups below; keep the two
        // sets in step when adding or renaming a tab.
        for (const char* tab : {"Powerup", "Reforge", "Reperk", "Artifact"}) Tab(tabs, tab);
        engine::GameObject& view = Node(root, "ItemView");
        // Main, Secondary and RightSidePanel are filled by the same builder, so a change to the
        // item panel's layout reaches all three.
        BuildItemInfoPanel(Node(view, "Main"));
        BuildItemInfoPanel(Node(view, "Secondary"));
        BuildItemInfoPanel(Node(root, "RightSidePanel"));
        engine::GameObject& groups = Node(root, "Groups");
        engine::GameObject& powerUp = Node(groups, "Powerup");
        TemplateButton(powerUp, "PowerUpButton", {0, 0}, {300, 100});
        Costed(powerUp);
        engine::GameObject& reforge = Node(groups, "Reforge");
        TemplateButton(reforge, "ReforgeButton", {0, 0}, {300, 100});
        Costed(reforge);
        TemplateButton(reforge, "SelectReforgeButton", {0, 0}, {300, 100});
        TemplateLabel(reforge, "SelectReforgeText", {0, 0}, {400, 40}).SetText("Pick the side to keep.");
        engine::GameObject& reperk = Node(groups, "Reperk");
        // The reperk button and its cost share a node of their own, apart from the confirm button,
        // the hint and the candidates, so this step can be switched on or off without touching the
        // others.
        engine::GameObject& reperkGroup = Node(reperk, "ReperkGroup");
        TemplateButton(reperkGroup, "ReperkButton", {0, 0}, {300, 100});
        Costed(reperkGroup);
        TemplateButton(reperk, "ConfirmReperkButton", {0, 0}, {300, 100});
        TemplateLabel(reperk, "SelectReperkText", {0, 0}, {400, 40}).SetText("Pick the perk to replace.");
        engine::GameObject& candidates = Node(reperk, "Candidates");
        Node(candidates, "Content");
        engine::GameObject& artifact = Node(groups, "Artifact");
        engine::GameObject& list = Node(artifact, "List");
        list.AddComponent<ui::ScrollRect>();
        Node(list, "Content").AddComponent<ui::VerticalLayoutGroup>()->padding.top = 10;
        Node(artifact, "Costs");
        TemplateButton(artifact, "ArtifactCraftButton", {0, 0}, {300, 100});
        TemplateLabel(artifact, "ArtifactsText", {0, 0}, {400, 40});
        TemplateLabel(Node(artifact, "NoArtifacts"), "Text", {0, 0}, {600, 80});
        // Added after the whole tree is in place, so the nodes it looks for by name already exist
        // when the component is created.
        auto* screen = root.AddComponent<PowerUpUI>();
        screen->ReperkItemEntryPrefab = ReperkRow();
        screen->ArtifactEntryPrefab = ArtifactRow();
        screen->ArtifactCostEntryPrefab = CostCell<ArtifactCostPanelEntry>("ArtifactCostPanelEntry");
        screen->PowerUpAudio = std::shared_ptr<engine::AudioClip>(engine::AudioClip::Make("item-power-up", 0.5f));
    });
}

engine::Prefab CraftMenuTemplate()
{
    return engine::Prefab("CraftMenu", [](engine::GameObject& root) {
        Screen(root, 30);
        TemplateButton(root, "CloseButton", {0, 0}, {100, 100});
        engine::GameObject& tabs = Node(root, "Tabs");
        for (const char* tab : {"Crafting", "Utility", "Slayer"}) Tab(tabs, tab);
        engine::GameObject& groups = Node(root, "Groups");
        engine::GameObject& crafting = Node(groups, "Crafting");
        // Utility and Slayer are bare nodes; in this layout only Crafting is given content.
        Node(groups, "Utility");
        Node(groups, "Slayer");
        Node(Node(crafting, "List"), "Content");
        engine::GameObject& toggle = TemplateNode(crafting, "ShowAll", {0, 0}, {100, 60});
        toggle.AddComponent<ui::Toggle>();
        engine::GameObject& categories = Node(crafting, "Categories");
        // The node name is the only thing here that tells the six category buttons apart, as no
        // type is set on the component. A changed string therefore changes the category's
        // identity.
        for (const char* type : {"Helmet", "Body", "Stock", "Loader", "Barrel", "Handle"}) {
            TemplateButton(categories, type, {0, 0}, {100, 100}).AddComponent<CraftCategoryButton>();
        }
        engine::GameObject& preview = Node(crafting, "Preview");
        // One group covers the info panel, the costs and the craft button, so the preview can be
        // faded or blocked as a unit.
        preview.AddComponent<ui::CanvasGroup>();
        BuildItemInfoPanel(Node(preview, "Info"));
        Node(preview, "Costs");
        TemplateButton(preview, "CraftButton", {0, 0}, {300, 100});
        auto* screen = root.AddComponent<CraftMenu>();
        screen->BlueprintEntryPrefab = engine::Prefab("BlueprintPanelEntry", [](engine::GameObject& row) {
            row.SetLayer(ui::kUILayer);
            row.AddComponent<ui::RectTransform>()->sizeDelta = {160, 200};
            row.AddComponent<ui::Image>();
            auto* button = row.AddComponent<ui::Button>();
            engine::GameObject* reward = engine::Object::Instantiate(RewardPanelEntryTemplate(), row.transform());
            reward->SetName("Reward");
            auto* entry = row.AddComponent<BlueprintPanelEntry>();
            entry->EntryButton = Ref<ui::Button>(button);
            entry->CraftRewardPanelEntry = Ref<RewardPanelEntry>(reward->GetComponent<RewardPanelEntry>());
            // The group sits on this row's reward instance, not on the row, so dimming it leaves
            // the blueprint's name and the button's own image unchanged.
            entry->RewardPanelCanvasGroup = Ref<ui::CanvasGroup>(reward->AddComponent<ui::CanvasGroup>());
            entry->BlueprintNameText = Ref<ui::TextLabel>(&TemplateLabel(row, "Name", {0, -90}, {160, 30}));
        });
        screen->CostRewardPanelEntryPrefab = CostCell<BlueprintCostPanelEntry>("BlueprintCostPanelEntry");
    });
}

}  // namespace Valdrenn
