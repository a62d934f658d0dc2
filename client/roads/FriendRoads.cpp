// The two-player roads, each with another player made for it (RoadCompanion,
// a guest that signs in on the same server and answers from its own client).
// friends: the hub's friends button opens the friends screen, whose search
// button asks for a name; the other player's name is typed and confirmed,
// the other player accepts, and its notice makes the friend list show them.
// squad: the same friendship first; then the hub's squad button opens the
// squad screen, an empty slot's add button opens the friends screen in
// squad-invite mode and the friend's invite button invites them (the squad
// is made on the way); the friend joins, the slots show both, and the
// squad's Missions tab shows the squad mission, entered from its info panel
// and won in automatic mode.
#include "client/PendingSaves.h"
#include "client/StageRun.h"
#include "client/StartOfPlayRun.h"
#include "client/roads/RoadCompanion.h"
#include "client/roads/RoadFamilies.h"
#include "client/roads/RoadKit.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "dimensions/DimensionData.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/SquadMissionsMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ui/FriendsMenu.h"
#include "social/ui/SquadEntry.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/GameNotificationMenu.h"
#include "ui/menus/InputPopupMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <vector>

namespace Valdrenn {

namespace {

// A label as the player reads it: shown, rich-text tags left out.
std::string Read(const engine::Ref<engine::ui::TextLabel>& label)
{
    if (!label || !label->gameObject()->activeInHierarchy()) return {};
    return engine::ui::RichText::VisibleText(label->text());
}

FriendsMenu* OpenFriends()
{
    FriendsMenu* screen = FriendsMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

SquadMenu* OpenSquad()
{
    SquadMenu* screen = SquadMenu::Current();
    return ScreenOpen(screen) ? screen : nullptr;
}

// The toasts shown now, as read; each kept once in `seen`.
void ReadToasts(std::vector<std::string>& seen)
{
    GameNotificationMenu* toasts = ShownMenu<GameNotificationMenu>();
    if (toasts == nullptr) return;
    for (GameNotificationEntry* entry : toasts->Entries()) {
        const std::string text = engine::ui::RichText::VisibleText(entry->Text());
        if (!text.empty() && std::find(seen.begin(), seen.end(), text) == seen.end()) seen.push_back(text);
    }
}

// The row of `name` in a group of the open friends screen, or none.
FriendsEntry* RowOf(std::size_t group, const std::string& name)
{
    FriendsMenu* screen = OpenFriends();
    if (screen == nullptr || screen->Drawing()) return nullptr;
    for (FriendsEntry* row : screen->Rows(group)) {
        if (row->gameObject()->activeInHierarchy() && Read(row->PlayerNameText) == name) return row;
    }
    return nullptr;
}

std::int32_t OwnId()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->User() ? game->User()->id : 0;
}

struct Friendship {
    std::string failure;
    // What the road did, for its line.
    std::string shown;
};

// From the hub: the friends screen opened with the hub's friends button, a
// request to the companion sent through its search button and the input
// popup, the companion's acceptance awaited until the friend list shows
// them. Ends on the friends screen.
engine::Routine Befriend(std::shared_ptr<RoadCompanion> companion, std::shared_ptr<RoadBudget> budget,
    std::shared_ptr<Friendship> result)
{
    const auto met = std::make_shared<bool>(false);
    engine::Routine ready = WaitFor([companion] { return companion->Ready() || !companion->Failure().empty(); }, budget, met);
    co_yield std::move(ready);
    if (!companion->Ready()) {
        result->failure = companion->Failure().empty() ? "the other player did not sign in" : companion->Failure();
        co_return;
    }
    const std::string other = companion->Name();
    engine::Routine open = WaitFor([] {
        if (FriendsMenu* screen = OpenFriends()) return !screen->Drawing();
        AnswerPopup(true);
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && HubShown()) Tap(hub->FriendsButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        const QuestSelectMenu* hub = QuestSelectMenu::Current();
        result->failure = hub != nullptr && !Pressable(hub->FriendsButton.get())
            ? "the hub's friends button cannot be pressed"
            : "the hub's friends button did not open the friends screen (open: " + OpenScreens() + ")";
        co_return;
    }
    const std::string online = Read(OpenFriends()->FriendsOnlineText);

    // The search button's name popup, the other player's name typed in.
    InputPopupMenu* popup = nullptr;
    engine::Routine asked = WaitFor([&popup] {
        popup = ShownMenu<InputPopupMenu>();
        if (popup != nullptr) return popup->Field() != nullptr && popup->Field()->IsInteractable();
        if (FriendsMenu* screen = OpenFriends()) Tap(screen->gameObject(), "SearchFriendButton");
        return false;
    }, budget, met);
    co_yield std::move(asked);
    if (!*met || popup == nullptr) {
        result->failure = "the friends screen's search button asked for no name";
        co_return;
    }
    popup->Field()->ActivateInputField();
    const int typed = popup->Field()->TypeText(other);
    if (typed != static_cast<int>(other.size()) || !popup->ConfirmInteractable() || !popup->PressConfirm()) {
        result->failure = fmt::format("the name popup did not take \"{}\" ({} characters typed, shows \"{}\")", other, typed,
            popup->Field()->text());
        co_return;
    }

    // The other player accepts from its own client; its notice makes the
    // list fetch again.
    companion->AcceptFriendRequestFrom(OwnId());
    std::vector<std::string> toasts;
    engine::Routine listed = WaitFor([&toasts, companion, other] {
        ReadToasts(toasts);
        if (!companion->Failure().empty()) return true;
        return companion->Answered() && RowOf(0, other) != nullptr;
    }, budget, met);
    co_yield std::move(listed);
    if (!companion->Failure().empty()) {
        result->failure = companion->Failure();
        co_return;
    }
    if (!*met) {
        result->failure = companion->Answered()
            ? fmt::format("{} accepted, but the friend list does not show them (toasts: {})", other, fmt::join(toasts, " | "))
            : fmt::format("{} saw no friend request (toasts: {})", other, fmt::join(toasts, " | "));
        co_return;
    }
    const FriendsEntry* row = RowOf(0, other);
    result->shown = fmt::format("the hub's friends button opened the friends screen (\"{}\"); its search asked for a name, "
                                "\"{}\" typed and sent ({}); {}, and the friend list shows {} ({}, {}), \"{}\"",
        online, other, toasts.empty() ? std::string("no toast") : fmt::format("toast \"{}\"", fmt::join(toasts, "\", \"")),
        companion->Answer(), other, Read(row->LevelText), Read(row->OnlineStatusText), Read(OpenFriends()->FriendsOnlineText));
}

// The friends screen closed with its back button.
bool FriendsClosed()
{
    FriendsMenu* screen = OpenFriends();
    if (screen == nullptr) return true;
    if (!AnswerPopup(true)) Tap(screen->gameObject(), "BackButton");
    return false;
}

engine::Routine PlayFriendsRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const std::shared_ptr<RoadCompanion> companion = RoadCompanion::SignIn();
    const auto friendship = std::make_shared<Friendship>();
    engine::Routine befriend = Befriend(companion, budget, friendship);
    co_yield std::move(befriend);
    if (!friendship->failure.empty()) {
        outcome->failure = friendship->failure;
        companion->Stop();
        co_return;
    }
    const auto met = std::make_shared<bool>(false);
    engine::Routine close = WaitFor(FriendsClosed, budget, met);
    co_yield std::move(close);
    const bool closed = *met;
    engine::Routine home = ReturnToHub(budget, met);
    co_yield std::move(home);
    companion->Stop();
    outcome->clause = friendship->shown + (closed ? "" : "; the friends screen did not close");
}

// The squad screen's slots that show a member, as "name (Level n)".
std::vector<std::string> Members(const SquadMenu& screen)
{
    std::vector<std::string> members;
    for (const engine::Ref<SquadEntry>& slot : screen.SquadEntries) {
        if (slot && slot->Data && Read(slot->PlayerNameText) != "")
            members.push_back(fmt::format("{} ({})", Read(slot->PlayerNameText), Read(slot->LevelText)));
    }
    return members;
}

SquadEntry* EmptySlot(const SquadMenu& screen)
{
    for (const engine::Ref<SquadEntry>& slot : screen.SquadEntries) {
        if (slot && !slot->Data && Pressable(slot->AddButton.get())) return slot.get();
    }
    return nullptr;
}

// One step towards an empty slot when earlier runs filled the squad: the
// player leaves it (the exit button and its question), and the leave's
// notice, which reaches the player too, redraws the slots. True once a slot
// is empty; `left` tells whether the player left.
bool RoomMade(bool& left)
{
    SquadMenu* screen = OpenSquad();
    if (screen == nullptr) return false;
    if (EmptySlot(*screen) != nullptr) return true;
    if (AnswerPopup(true)) {
        left = true;
        return false;
    }
    if (!left) Tap(screen->ExitButton.get());
    return false;
}

TabButtonEntry* SquadTab(const SquadMenu& screen, SquadMenu::Tabs which)
{
    for (TabButtonEntry* tab : screen.TabEntries()) {
        if (tab->GetData<SquadInfoData>().SquadTab == which) return tab;
    }
    return nullptr;
}

DimensionInfoPanel* MissionPanel()
{
    SquadMissionsMenu* missions = ShownMenu<SquadMissionsMenu>();
    if (missions == nullptr || !missions->SquadMissionUpdated) return nullptr;
    DimensionInfoPanel* panel = missions->DimensionInfoPanel.get();
    return panel != nullptr && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

bool SquadBattleRunning()
{
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap && levels->IsInGame
        && levels->CurrentMap->GameMode == GameMode::SquadDimension;
}

// Reads the toasts every frame until `stop`: what the game tells while the
// road waits on something else (a battle and the way back from it).
engine::Routine WatchToasts(std::shared_ptr<std::vector<std::string>> seen, std::shared_ptr<bool> stop)
{
    while (!*stop) {
        ReadToasts(*seen);
        co_yield engine::WaitForNextFrame{};
    }
}

engine::Routine PlaySquadRoad(RoadOptions options, std::shared_ptr<RoadOutcome> outcome)
{
    const auto budget = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    const std::shared_ptr<RoadCompanion> companion = RoadCompanion::SignIn();
    const auto friendship = std::make_shared<Friendship>();
    engine::Routine befriend = Befriend(companion, budget, friendship);
    co_yield std::move(befriend);
    if (!friendship->failure.empty()) {
        outcome->failure = "befriending the other player: " + friendship->failure;
        companion->Stop();
        co_return;
    }
    const std::string other = companion->Name();
    const auto met = std::make_shared<bool>(false);
    const auto fail = [&outcome, &companion](std::string why) {
        outcome->failure = std::move(why);
        companion->Stop();
    };

    // Back at the hub; its squad button opens the squad screen.
    engine::Routine close = WaitFor(FriendsClosed, budget, met);
    co_yield std::move(close);
    engine::Routine open = WaitFor([] {
        // Open once its slots are drawn from the squad record.
        if (SquadMenu* screen = OpenSquad()) return !screen->SquadEntries.empty() && screen->SquadEntries.front()
            && screen->SquadEntries.front()->Data.has_value();
        AnswerPopup(true);
        if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && HubShown()) Tap(hub->SquadButton.get());
        return false;
    }, budget, met);
    co_yield std::move(open);
    if (!*met) {
        fail("the hub's squad button did not open the squad screen (open: " + OpenScreens() + ")");
        co_return;
    }
    // A squad filled by earlier runs: the player leaves it first.
    const std::vector<std::string> full = Members(*OpenSquad());
    bool left = false;
    engine::Routine room = WaitFor([&left] { return RoomMade(left); }, budget, met);
    co_yield std::move(room);
    if (!*met) {
        fail(left ? fmt::format("the player left the full squad ({}), but the squad screen shows no empty slot",
                        fmt::join(full, ", "))
                  : "the squad is full and its exit button could not be used");
        co_return;
    }
    const std::vector<std::string> before = Members(*OpenSquad());
    const std::string amountBefore = Read(OpenSquad()->SquadMemberAmountText);

    // The empty slot's add button: the friends screen in squad-invite mode,
    // and the friend's invite button.
    companion->JoinSquadWhenInvited();
    bool slotTapped = false, inviteTapped = false;
    engine::Routine invite = WaitFor([&slotTapped, &inviteTapped, other] {
        if (inviteTapped) return OpenFriends() == nullptr;
        if (FriendsEntry* row = RowOf(0, other); row != nullptr && OpenFriends()->CanSquadInvite) {
            inviteTapped = Tap(row->InviteButton.get());
            return false;
        }
        if (OpenFriends() == nullptr && !slotTapped) {
            if (SquadMenu* screen = OpenSquad()) {
                if (SquadEntry* slot = EmptySlot(*screen)) slotTapped = Tap(slot->AddButton.get());
            }
        }
        return false;
    }, budget, met);
    co_yield std::move(invite);
    if (!*met) {
        fail(!slotTapped ? "the squad screen's empty slot could not be tapped"
                : OpenFriends() == nullptr ? "the empty slot's add button did not open the friends screen"
                : inviteTapped ? "the friends screen stayed open after the invite"
                               : fmt::format("the friends screen in squad-invite mode offers no invite for {}", other));
        co_return;
    }

    // The friend joins from their own client; its notice redraws the slots.
    std::vector<std::string> toasts;
    engine::Routine joined = WaitFor([&toasts, companion, other] {
        ReadToasts(toasts);
        if (!companion->Failure().empty()) return true;
        const SquadMenu* screen = OpenSquad();
        if (screen == nullptr || !companion->Answered()) return false;
        const std::vector<std::string> members = Members(*screen);
        return std::any_of(members.begin(), members.end(), [&other](const std::string& m) { return m.starts_with(other + " ("); });
    }, budget, met);
    co_yield std::move(joined);
    if (!companion->Failure().empty() || !*met) {
        fail(!companion->Failure().empty() ? companion->Failure()
                : companion->Answered() ? fmt::format("{} joined, but the squad screen does not show them (toasts: {})", other,
                                              fmt::join(toasts, " | "))
                                        : fmt::format("{} got no squad invitation (toasts: {})", other, fmt::join(toasts, " | ")));
        co_return;
    }
    const std::vector<std::string> members = Members(*OpenSquad());
    const std::string amount = Read(OpenSquad()->SquadMemberAmountText);

    // The Missions tab: the squad mission on its info panel, entered.
    engine::Routine missions = WaitFor([] {
        if (DimensionInfoPanel* panel = MissionPanel()) return Pressable(panel->EnterDimensionButton.get());
        if (SquadMenu* screen = OpenSquad()) {
            if (TabButtonEntry* tab = SquadTab(*screen, SquadMenu::Tabs::SquadMission)) Tap(tab->Button.get());
        }
        return false;
    }, budget, met);
    co_yield std::move(missions);
    if (!*met) {
        const SquadMenu* screen = OpenSquad();
        SquadMissionsMenu* shown = ShownMenu<SquadMissionsMenu>();
        fail(screen != nullptr && SquadTab(*screen, SquadMenu::Tabs::SquadMission) == nullptr
                ? "the squad screen has no Missions tab"
                : shown != nullptr && Read(shown->NotInSquadText) != ""
                ? "the Missions tab shows \"" + Read(shown->NotInSquadText) + "\""
                : "the Missions tab showed no squad mission to enter");
        co_return;
    }
    DimensionInfoPanel* panel = MissionPanel();
    const std::string mission = fmt::format("{} (level {})", Read(panel->DimensionNameText),
        panel->DimensionData() ? panel->DimensionData()->Level : 0);
    bool entered = false;
    engine::Routine enter = WaitFor([&entered] {
        if (SquadBattleRunning()) return true;
        if (AnswerPopup(true)) return false;
        if (DimensionInfoPanel* shown = MissionPanel(); shown != nullptr && !entered)
            entered = Tap(shown->EnterDimensionButton.get());
        return false;
    }, budget, met);
    co_yield std::move(enter);
    if (!*met) {
        fail(fmt::format("the mission's enter button did not start a squad battle ({}; open: {})",
            entered ? "tapped" : "not pressable", OpenScreens()));
        co_return;
    }
    companion->Stop();
    const auto after = std::make_shared<std::vector<std::string>>();
    const auto watched = std::make_shared<bool>(false);
    StartOnGameManager(WatchToasts(after, watched));
    const auto report = std::make_shared<StageRunReport>();
    engine::Routine fight = FinishRunningBattle(StageToWin(0, 0, options), report);
    co_yield std::move(fight);
    if (const std::string why = NotWon(*report); !why.empty()) {
        *watched = true;
        outcome->failure = fmt::format("the squad mission {} was not won: {}", mission, why);
        co_return;
    }
    engine::Routine hub = WaitForTheHub(options.seconds);
    co_yield std::move(hub);
    const auto back = std::make_shared<RoadBudget>(options.frameBudget, options.seconds);
    // The won mission reaches the server, which answers with the squad's
    // next one; the toast tells how it went.
    const auto toldOutcome = [after] {
        return std::any_of(after->begin(), after->end(), [](const std::string& toast) {
            return toast.starts_with("Squad Mission level advanced") || toast.starts_with("Failed to upgrade squad")
                || toast.starts_with("You are not in a squad");
        });
    };
    engine::Routine home = WaitFor(toldOutcome, back, met);
    co_yield std::move(home);
    *watched = true;
    const bool advanced = std::any_of(
        after->begin(), after->end(), [](const std::string& toast) { return toast.starts_with("Squad Mission level advanced"); });
    if (!advanced) {
        outcome->failure = fmt::format("after the squad mission {} was won, the squad did not advance (toasts: {})", mission,
            after->empty() ? std::string("none") : fmt::format("\"{}\"", fmt::join(*after, "\", \"")));
        co_return;
    }
    engine::Routine settle = ReturnToHub(back, met);
    co_yield std::move(settle);
    const auto saved = std::make_shared<PendingSavesWait>();
    engine::Routine wait = WaitForPendingSaves(options.saveWaitSeconds, saved);
    co_yield std::move(wait);
    if (!saved->settled) {
        outcome->failure = "the save after the squad mission did not end: " + saved->left.Describe();
        co_return;
    }
    outcome->clause = fmt::format("{}; the hub's squad button opened the squad screen ({}: {}{}); the empty slot's add button "
                                  "opened the friends screen in squad-invite mode, {} invited ({}); {}, the slots show {} "
                                  "({}); the Missions tab showed the squad mission {}, entered and {} in automatic mode{}",
        friendship->shown, amountBefore, fmt::join(before, ", "), left ? fmt::format("; the full squad of {} left first", fmt::join(full, ", ")) : std::string(),
        other,
        toasts.empty() ? std::string("no toast") : fmt::format("\"{}\"", fmt::join(toasts, "\", \"")), companion->Answer(),
        fmt::join(members, ", "), amount, mission, report->result,
        after->empty() ? std::string() : fmt::format(" (\"{}\")", fmt::join(*after, "\", \"")));
}

}  // namespace

std::vector<RoadEntry> FriendRoadFamily()
{
    return {{"friends", "a friend request sent from the friends screen's search to another player, who accepts it",
                PlayFriendsRoad, true, false},
        {"squad", "a friend invited from the squad screen's empty slot, who joins; the squad mission entered from the "
                  "Missions tab and won",
            PlaySquadRoad, true, false}};
}

}  // namespace Valdrenn
