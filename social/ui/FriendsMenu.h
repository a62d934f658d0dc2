// FriendsMenu: the friends screen. Each redraw rebuilds every row from the
// fetched friend list (FriendsRules for the order and the counters): friends
// (online first), received and sent requests, the squad invitations' count
// and the muted names. Rows accept, decline, invite (in squad-invite mode)
// and open the options (profile, remove). The search button asks for a
// name and sends a request. Requests run on the game manager's object.
// Widgets are found by child name (FriendsTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "playerdata/ArgsRecords.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class SquadInviteEntry;

// One row of the friends screen.
class FriendsEntry final : public engine::CopyableComponent<FriendsEntry> {
public:
    std::shared_ptr<FriendsDB> Row;
    engine::Ref<engine::ui::TextLabel> PlayerNameText, LevelText, ParagonLevelText, OnlineStatusText, AlreadyInASquadText;
    engine::Ref<engine::ui::Button> DeclineButton, AcceptButton, InviteButton, OptionsButton;

    bool IsOnline(const std::vector<std::string>& online) const;
    void SetDataFriendList(std::shared_ptr<FriendsDB> row, bool canSquadInvite, bool online);
    void SetDataRequest(std::shared_ptr<FriendsDB> row);

private:
    void Resolve();
    void Bind();
    WidgetSubscriptions _subscriptions;
};

// One muted name with its unmute button.
class MuteListEntry final : public engine::CopyableComponent<MuteListEntry> {
public:
    engine::Ref<engine::ui::TextLabel> NameText;
    engine::Ref<engine::ui::Button> UnmuteButton;
    void SetName(const std::string& name);
    void Unmute();

private:
    WidgetSubscriptions _subscriptions;
};

class FriendsMenu final : public engine::CopyableComponent<FriendsMenu, UIMenu> {
public:
    engine::Prefab FriendsEntryPrefab;
    engine::Prefab SquadInviteEntryPrefab;
    engine::Prefab MuteListEntryPrefab;
    // The parent of the squad-invitation rows ("Groups/Group3").
    engine::Ref<engine::Transform> SquadInvitesRectTransform;

    // Squad-invite mode, set by the squad screen before Show.
    bool CanSquadInvite = false;
    std::function<void(std::shared_ptr<FriendsDB>)> InviteCallback;
    // The names of the players online (default: the hub's list).
    std::function<std::vector<std::string>()> OnlineNames;

    engine::Ref<engine::ui::TextLabel> FriendsOnlineText;
    engine::Ref<engine::ui::TextLabel> FriendListCountText, RequestsCountText, SquadInvitesCountText;
    engine::Ref<engine::GameObject> FriendListCountRoot, RequestCountRoot, SquadInvitesCountRoot;

    static FriendsMenu* Current();
    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    // Redraws in a routine on the game manager's object (fromCache: no
    // request while a list is held).
    void UpdateFriends(bool fromCache);
    bool Drawing() const { return _drawing; }
    // Shows the group of tab `index` (0 friends, 1 requests, 2 sent, 3 squad
    // invitations, 4 muted).
    void ShowGroup(std::size_t index);
    // A request by name; an empty name asks for one first.
    static void AddFriendByName(const std::string& playerName, bool silent, std::function<void(std::string)> callback);

    // The rows of a group, in order.
    std::vector<FriendsEntry*> Rows(std::size_t group) const;
    std::vector<MuteListEntry*> MutedRows() const;
    // The squad-invitation rows, in the answer's order.
    std::vector<SquadInviteEntry*> SquadInviteRows() const;

private:
    engine::Routine DrawFriends(bool fromCache);
    engine::Transform* Group(std::size_t index) const;
    void Clear(std::size_t group);

    WidgetSubscriptions _subscriptions;
    bool _drawing = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

std::vector<engine::AssetReferenceGameObjectPtr> RegisterFriendsMenuTemplates();
engine::Prefab FriendsMenuTemplate();

}  // namespace Valdrenn
