// The squad screen's layout and its rows, as the scene would hold them.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ui/SquadEntry.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/CollectionSlots.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// One tab button. SquadMenu::Show looks up "Text" and "Selected" by these names and gives them to
// the TabButtonEntry, so a renamed child would leave its field empty.
engine::Prefab SquadTabTemplate()
{
    return engine::Prefab("SquadMenuTab", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 80};
        root.AddComponent<ui::Image>();
        root.AddComponent<ui::Button>();
        TemplateLabel(root, "Text", {0, 0}, {300, 80});
        // Starts hidden; ClickCallback marks the chosen tab through SetSelected.
        TemplateNode(root, "Selected", {0, 0}, {300, 80}).SetActive(false);
        root.AddComponent<TabButtonEntry>();
    });
}

} // namespace

// Holds both faces of a slot, "Taken" and "Empty", in one object, so DrawSlots can turn a slot
// from one into the other without making a new one.
engine::Prefab SquadEntryTemplate()
{
    return engine::Prefab("SquadEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {300, 500};
        engine::GameObject& taken = TemplateNode(root, "Taken", {0, 0}, {300, 500});
        TemplateButton(taken, "TakenButton", {0, 0}, {300, 500});
        TemplateLabel(taken, "PlayerNameText", {0, 200}, {280, 60});
        TemplateLabel(taken, "LevelText", {0, 140}, {280, 50});
        TemplateLabel(taken, "ParagonLevelText", {0, 90}, {280, 50});
        TemplateNode(taken, "IsLeaderImage", {-120, 220}, {50, 50}).AddComponent<ui::Image>();
        // The online and offline marks share one spot, so only one of them may be active at a
        // time.
        TemplateNode(taken, "OnlineStatus", {120, 220}, {30, 30}).AddComponent<ui::Image>();
        TemplateNode(taken, "OfflineStatus", {120, 220}, {30, 30}).AddComponent<ui::Image>();
        TemplateNode(taken, "PassObject", {0, -220}, {60, 60}).AddComponent<ui::Image>();
        // A fresh slot starts as an empty place until SetData gives it a member.
        taken.SetActive(false);
        TemplateNode(root, "Empty", {0, 0}, {300, 500});
        // A child of the root and not of "Empty", so hiding "Empty" alone does not hide this
        // button.
        TemplateButton(root, "AddButton", {0, 0}, {200, 200});
        // Added after the children, so its lookups by name find the whole tree even if they run as
        // soon as it is added.
        root.AddComponent<SquadEntry>();
    });
}

engine::Prefab SquadMemberEntryTemplate()
{
    return engine::Prefab("SquadMemberEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {600, 60};
        TemplateLabel(root, "PlayerNameText", {-150, 0}, {300, 60});
        TemplateLabel(root, "LevelText", {100, 0}, {150, 60});
        TemplateLabel(root, "ParagonLevelText", {230, 0}, {110, 60});
        root.AddComponent<SquadMemberEntry>();
    });
}

engine::Prefab SquadInviteEntryTemplate()
{
    return engine::Prefab("SquadInviteEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 300};
        TemplateNode(root, "Members", {-100, 0}, {600, 300});
        TemplateButton(root, "JoinButton", {350, 60}, {180, 90});
        TemplateButton(root, "DeclineButton", {350, -60}, {180, 90});
        // The invitation carries the template of its member rows, as their number is known only
        // once a squad is set.
        root.AddComponent<SquadInviteEntry>()->SquadMemberEntryPrefab = SquadMemberEntryTemplate();
    });
}

engine::Prefab SquadMenuTemplate()
{
    return engine::Prefab("SquadMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        // Half of the 1920 by 1080 size set below, which puts the root at the middle of that area.
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "CloseButton", {850, 470}, {120, 120});
        TemplateNode(root, "Tabs", {0, 450}, {1400, 100});
        // Stage positions for the hub models: one more than the hub's two
        // squad-mate models and its hero.
        engine::GameObject& stage = TemplateNode(root, "Stage", {0, 0}, {1600, 600});
        // Gives x = -600, -200, 200 and 600. The numbers must run from 0 without a gap, because
        // AddressablesAwake stops at the first name it cannot find.
        for (int i = 0; i < 4; ++i) {
            TemplateNode(stage, fmt::format("Position{0}", i).c_str(), {-600.0f + 400.0f * i, 0}, {300, 600});
        }
        engine::GameObject& info = TemplateNode(root, "SquadInfo", {0, 0}, {1800, 900});
        TemplateNode(info, "Slots", {0, 0}, {1600, 500});
        TemplateLabel(info, "MemberAmount", {-700, 400}, {200, 60});
        // The leave button starts hidden while "FindSquad" starts visible, which is the view of a
        // player without a squad. RefreshView sets both once a record is there.
        TemplateButton(info, "ExitButton", {700, -400}, {250, 90}).SetActive(false);
        TemplateButton(info, "SquadMissionButton", {400, -400}, {250, 90});
        engine::GameObject& find = TemplateNode(info, "FindSquad", {-600, -400}, {400, 100});
        engine::GameObject& toggle = TemplateNode(find, "FindSquadToggle", {0, 0}, {120, 80});
        toggle.AddComponent<ui::Image>();
        // The Toggle has to sit on the same object as the VelkoToggle, since SearchToggle gets it
        // from there with GetComponent.
        toggle.AddComponent<ui::Toggle>();
        // "On" and "Off" cover the same area and start in the off state; RedrawToggle later
        // matches them to the toggle's value.
        TemplateNode(toggle, "On", {0, 0}, {120, 80}).SetActive(false);
        TemplateNode(toggle, "Off", {0, 0}, {120, 80});
        toggle.AddComponent<VelkoToggle>();
        auto* screen = root.AddComponent<SquadMenu>();
        // Show makes the tabs from this template and DrawSlots the slots from the next, so both
        // must be set before the screen is used.
        screen->TabButtonEntryPrefab = SquadTabTemplate();
        screen->SquadEntryPrefab = SquadEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterSquadMenuTemplates()
{
    // The first argument is the key that the returned reference uses as well; the two strings must
    // stay equal or the reference would not lead to this template.
    engine::AssetCatalog::RegisterTemplate("ui-SquadMenu", "UI/SquadMenu", SquadMenuTemplate());
    UIManager::RegisterMenuType(typeid(SquadMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-SquadMenu")};
}

} // namespace Valdrenn
