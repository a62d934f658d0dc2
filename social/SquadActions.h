// SquadActions: the squad changes a player makes (create, invite, kick,
// join, decline, leave, the automatic search) and the notices that tell the
// other players concerned. Each change is a server request; its notice is a
// game sync sent once the request has answered, only while player data is
// loaded. Notices carry no authority: the receivers only fetch their squad
// again.
//
// Every routine here is meant to run on the game manager's object
// (StartOnGameManager), so it finishes when the row or screen that started
// it is closed meanwhile. Toasts go through IGameScreens::ShowNotification
// for 4 seconds (player names in them escaped, so they show as they came);
// questions through PopupNotices(). An answer is the
// server's integer, 0 when the request failed or the body is no number
// (the transport then shows its own error popup). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "playerdata/RequestHelperArgs.h"
#include "webapi/Dto/Squad.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {

namespace SquadActions {

using Squad = HalvaneWebAPIShared::Dto::Squad;
using UserSquad = HalvaneWebAPIShared::Dto::UserSquad;

inline constexpr const char* NewPath = "v2/user/squad/new";
inline constexpr const char* InvitePath = "v2/user/squad/invite";
inline constexpr const char* KickPath = "v2/user/squad/kick";
inline constexpr const char* JoinPath = "v2/user/squad/join";
inline constexpr const char* DeclinePath = "v2/user/squad/decline_invite";
inline constexpr const char* LeavePath = "v2/user/squad/leave";
inline constexpr const char* FindPath = "v2/user/squad/find";
// How long a squad toast stays.
inline constexpr float ToastSeconds = 4.0f;
// Least time between two starts of the automatic search.
inline constexpr double FindSquadThrottleSeconds = 60.0;

// Posts `path` through the save operation of a fresh RequestHelperArgs for
// UserSquad: "partial" = "1" and, with arguments, "cparam". `onAnswer` gets
// the integer answer once.
engine::Routine Post(std::string path, ParamArgs cparam, std::function<void(int)> onAnswer);

// Sends the game sync `syncType` to `userIds` while player data is loaded;
// otherwise nothing.
void SendNotice(const std::string& syncType, std::vector<std::int32_t> userIds);

// The user ids of the squad's listed members, in list order (none listed:
// empty).
std::vector<std::int32_t> MemberIds(const Squad& squad);

// The signed-in user's id, 0 when nobody is signed in.
std::int32_t SignedInUserId();

// Whether the player may kick `member`: the player's cached squad record has
// a squad that the signed-in user leads, and the member is someone else.
bool CanKick(const Squad::SquadMember& member);

// Whether joining another squad must be confirmed first: the cached record
// holds a squad whose mission progression is above 1.
std::optional<std::int32_t> ProgressionToAbandon();

// The invitation of a friend: fetches the squad record (from the cache);
// without a record it stops without a request and `done` gets false.
// Without a squad, creates one first ("Failed to create a new squad!" when
// refused, going on either way), fetches the record from the server, then
// invites. A positive answer toasts "<name> has been invited to the squad!";
// the notice "squad-invite" goes to the friend whatever the answer. `done`
// gets true once the invitation was asked.
engine::Routine Invite(std::int32_t friendId, std::string friendName, std::function<void(bool)> done = nullptr);

// Kicks the member: logs "KickFromSquad: {0}"; a positive answer toasts
// "<name> has been kicked from the squad!"; "squad-kick" to the member.
engine::Routine Kick(Squad::SquadMember member);

// Joins the invitation's squad: logs "JoinSquad: {0}"; an answer of 1 or
// more toasts "Squad invitation accepted!", another answer "Failed to
// accept the squad invitation!"; "squad-join" to the squad's members.
engine::Routine Join(Squad squad);

// Declines the invitation: logs "DeclineSquad: {0}"; an answer of 1 or more
// toasts "Squad invitation declined!", another answer "Failed to decline
// the squad invitation!"; "squad-decline-invite" to the squad's members.
engine::Routine Decline(Squad squad);

// Leaves the player's squad, fetched from the server first. Without a
// record: no request and no toast. Without a squad: "You are not in a
// squad...". Otherwise posts the leave: "Failed to leave squad!" below 1,
// else "You left the squad!" and "squad-leave" to the old members.
// `done` gets the record fetched at the start (null without one).
engine::Routine Leave(std::function<void(std::shared_ptr<UserSquad>)> done);

// Switches the automatic search, after the squad record (from the cache):
// without a record nothing is asked and `done` gets false; in a squad
// "You are already in a squad..." and false. Otherwise `searchStarted`
// runs (the caller's throttle starts) and the search is asked with param
// {"find": "True" | "False"}; an answer listing players sends them
// "squad-find" without a toast, else "Auto Finding a new squad..." or
// "Find squad disabled..." is shown. `done` gets true once asked.
engine::Routine Find(bool findSquad, std::function<void()> searchStarted, std::function<void(bool)> done);

}  // namespace SquadActions

}  // namespace Valdrenn
