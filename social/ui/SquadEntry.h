// The rows through which the player changes squad membership:
// - SquadEntry, one member slot of the squad screen: a member (name, level,
//   paragon level, leader mark, online state, pass mark) whose button opens
//   the options (profile; kick for the leader), or an empty place whose add
//   button invites a friend.
// - SquadInviteEntry, one received invitation in the friends screen: the
//   inviting squad's members as SquadMemberEntry rows, join and decline.
// The requests and notices are SquadActions'; they run on the game
// manager's object. Names from outside are shown literally (rich-text
// markup escaped). Widgets are found by child name (SquadTemplates.cpp).
// Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "webapi/Dto/Squad.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class SquadEntry final : public engine::CopyableComponent<SquadEntry> {
public:
    using SquadMember = HalvaneWebAPIShared::Dto::Squad::SquadMember;

    engine::Ref<engine::ui::TextLabel> PlayerNameText;   // "Taken/PlayerNameText"
    engine::Ref<engine::ui::TextLabel> LevelText;        // "Taken/LevelText"
    engine::Ref<engine::ui::TextLabel> ParagonLevelText; // "Taken/ParagonLevelText"
    engine::Ref<engine::GameObject> IsLeaderImage;       // "Taken/IsLeaderImage"
    engine::Ref<engine::GameObject> OnlineStatus;        // "Taken/OnlineStatus"
    engine::Ref<engine::GameObject> OfflineStatus;       // "Taken/OfflineStatus"
    engine::Ref<engine::GameObject> PassObject;          // "Taken/PassObject"
    engine::Ref<engine::ui::Button> AddButton;           // "AddButton"
    engine::Ref<engine::ui::Button> TakenButton;         // "Taken/TakenButton"
    engine::Ref<engine::GameObject> TakenTransform;      // "Taken"
    engine::Ref<engine::GameObject> EmptyTransform;      // "Empty"

    std::optional<SquadMember> Data;
    bool LastOnlineState = false;

    void Awake() override;
    // Draws the member, or the empty place (with its add button) without.
    void SetData(const std::optional<SquadMember>& member, bool leader);
    // Data is set, a user is signed in, and the hub lists the member's name
    // online or it is the signed-in user's own name.
    bool IsOnline() const;

    struct PlayerOption {
        std::string LocalizationId;  // "SHOW_PROFILE", "KICK_PLAYER"
        std::function<void()> Action;
    };
    // The options offered for `member`, in order.
    std::vector<PlayerOption> ShowOptionsForPlayer(const SquadMember& member);
    // The filled slot's button: the option list titled with the name.
    void TakenMember();
    // The empty slot's button: the friends screen in invite mode.
    void AddMember();

private:
    // Finds the widgets and wires the buttons, once (also before Awake, for
    // a slot drawn under a closed screen).
    void Resolve();
    WidgetSubscriptions _clicks;
    bool _resolved = false;
};

class SquadMemberEntry final : public engine::CopyableComponent<SquadMemberEntry> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText;   // "PlayerNameText"
    engine::Ref<engine::ui::TextLabel> LevelText;        // "LevelText"
    engine::Ref<engine::ui::TextLabel> ParagonLevelText; // "ParagonLevelText"

    void Awake() override;
    void SetData(const HalvaneWebAPIShared::Dto::Squad::SquadMember& member);

private:
    void Resolve();
    bool _resolved = false;
};

class SquadInviteEntry final : public engine::CopyableComponent<SquadInviteEntry> {
public:
    engine::Ref<engine::Transform> SquadMemberEntryRectTransform;  // "Members"
    engine::Prefab SquadMemberEntryPrefab;
    engine::Ref<engine::ui::Button> DeclineButton;                  // "DeclineButton"
    engine::Ref<engine::ui::Button> JoinButton;                     // "JoinButton"

    HalvaneWebAPIShared::Dto::Squad Squad;

    void Awake() override;
    void SetData(const HalvaneWebAPIShared::Dto::Squad& squad);
    // The member rows drawn, in list order.
    std::vector<SquadMemberEntry*> MemberEntries() const;
    void JoinSquad();
    void DeclineSquad();

private:
    void Resolve();
    std::vector<engine::Ref<SquadMemberEntry>> _members;
    WidgetSubscriptions _clicks;
    bool _resolved = false;
};

// Templates of the rows.
engine::Prefab SquadEntryTemplate();
engine::Prefab SquadMemberEntryTemplate();
engine::Prefab SquadInviteEntryTemplate();

}  // namespace Valdrenn
