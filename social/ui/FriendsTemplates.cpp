// The friends screen's layout, as the scene would hold it.
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ui/FriendsMenu.h"
#include "social/ui/SquadEntry.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/UIManager.h"

#include <string>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// The child names are the ones FriendsEntry::Resolve searches for. A renamed child is not
// reported: its reference stays empty and the row simply skips that widget.
engine::Prefab FriendsEntryTemplate()
{
    return engine::Prefab("FriendsEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 120};
        TemplateLabel(root, "PlayerNameText", {-300, 20}, {300, 50});
        TemplateLabel(root, "LevelText", {-300, -30}, {150, 40});
        TemplateLabel(root, "ParagonLevelText", {-150, -30}, {150, 40});
        TemplateLabel(root, "OnlineStatusText", {50, 0}, {250, 50});
        TemplateLabel(root, "AlreadyInASquadText", {50, -40}, {250, 40}).SetText("Already in a squad");
        TemplateButton(root, "DeclineButton", {250, 0}, {100, 80});
        TemplateButton(root, "AcceptButton", {360, 0}, {100, 80});
        // Shares its place with AcceptButton. They do not collide, since friend rows hide accept
        // and request rows hide invite.
        TemplateButton(root, "InviteButton", {360, 0}, {100, 80});
        TemplateButton(root, "OptionsButton", {250, 0}, {100, 80});
        root.AddComponent<FriendsEntry>();
    });
}

// MuteListEntry::SetName finds both children by these names.
engine::Prefab MuteListEntryTemplate()
{
    return engine::Prefab("MuteListEntry", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.AddComponent<ui::RectTransform>()->sizeDelta = {900, 100};
        TemplateLabel(root, "NameText", {-200, 0}, {400, 60});
        TemplateButton(root, "UnmuteButton", {300, 0}, {200, 80});
        root.AddComponent<MuteListEntry>();
    });
}

}  // namespace

// The paths built here, such as Tabs/Tab0 and Groups/Group0, are the ones FriendsMenu looks up, so
// a change of name or nesting must be made in both places.
engine::Prefab FriendsMenuTemplate()
{
    return engine::Prefab("FriendsMenu", [](engine::GameObject& root) {
        root.SetLayer(ui::kUILayer);
        root.transform()->SetLocalPosition({960.0f, 540.0f, 0.0f});
        root.AddComponent<ui::RectTransform>()->sizeDelta = {1920, 1080};
        // Higher than the chat screen's 15, which settles the order of the two canvases when both
        // are up.
        root.AddComponent<ui::Canvas>()->sortingOrder = 20;
        TemplateButton(root, "BackButton", {800, 450}, {120, 120});
        TemplateButton(root, "SearchFriendButton", {600, 450}, {200, 100});
        TemplateLabel(root, "FriendsOnlineText", {0, 450}, {400, 60});
        engine::GameObject& tabs = TemplateNode(root, "Tabs", {0, 350}, {1500, 100});
        // The count must match kGroups in FriendsMenu.cpp. The tabs run from -600 to 600 in steps
        // of 300; at 280 wide, neighbours are 20 apart.
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Tab" + std::to_string(i);
            TemplateButton(tabs, name.c_str(), {-600.0f + 300.0f * static_cast<float>(i), 0}, {280, 90});
        }
        for (const char* badge : {"FriendListCountRoot", "RequestCountRoot", "SquadInvitesCountRoot"}) {
            engine::GameObject& node = TemplateNode(tabs, badge, {0, 40}, {50, 50});
            // The number sits inside its badge node, so switching the node off hides the number
            // too.
            TemplateLabel(node, "Text", {0, 0}, {50, 50});
        }
        engine::GameObject& groups = TemplateNode(root, "Groups", {0, -100}, {1500, 800});
        // All groups cover the same area, and ShowGroup keeps one of them active at a time.
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Group" + std::to_string(i);
            TemplateNode(groups, name.c_str(), {0, 0}, {1500, 800});
        }
        auto* screen = root.AddComponent<FriendsMenu>();
        // The screen creates its rows from these three prefabs during a redraw, so they have to be
        // set before it is first shown.
        screen->FriendsEntryPrefab = FriendsEntryTemplate();
        screen->SquadInviteEntryPrefab = SquadInviteEntryTemplate();
        screen->MuteListEntryPrefab = MuteListEntryTemplate();
    });
}

std::vector<engine::AssetReferenceGameObjectPtr> RegisterFriendsMenuTemplates()
{
    // The returned reference repeats this key; the two must stay equal.
    engine::AssetCatalog::RegisterTemplate("ui-FriendsMenu", "UI/FriendsMenu", FriendsMenuTemplate());
    UIManager::RegisterMenuType(typeid(FriendsMenu));
    return {std::make_shared<engine::AssetReferenceGameObject>("ui-FriendsMenu")};
}

}  // namespace Valdrenn
