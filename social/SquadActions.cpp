/*
 * Runs the squad requests as coroutines that yield nested routines and resume once these finish. A
 * change goes through Post, which hands back an integer that the routine keeps in a local and
 * turns into toasts and notices. Invite, Leave and Find load the squad record first, while Kick,
 * Join and Decline work from their arguments alone. CanKick and ProgressionToAbandon fetch
 * nothing: they read the record PlayerSaveData already holds, so they are only as fresh as that
 * record.
 */
#include "social/SquadActions.h"

#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/PopupNotices.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ui/RichText.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/PlayerSaveData.h"

#include <fmt/format.h>

#include <utility>

namespace Valdrenn::SquadActions {

namespace {

void Toast(const std::string& text)
{
    Subsystem<IGameScreens>().ShowNotification(text, ToastSeconds);
}

// The id travels as decimal text: IdArg("kick_id", 42) gives the single pair {"kick_id", "42"}.
ParamArgs IdArg(const char* name, std::int64_t id)
{
    return std::vector<std::pair<std::string, std::string>>{{name, std::to_string(id)}};
}

// The squad record from PlayerSaveData.GetSquad; null without one.
engine::Routine FetchSquad(bool fromCache, std::shared_ptr<UserSquad>& out)
{
    // The callback writes through a reference to the caller's variable, so that variable must
    // outlive this routine. Callers keep it in their own coroutine frame and yield until the fetch
    // ends.
    engine::Routine get = PlayerSaveData::Instance().GetSquad(
        fromCache, [&out](std::shared_ptr<UserSquad> squad) { out = std::move(squad); });
    co_yield std::move(get);
}

// False covers two cases: no record, so membership is unknown, and a record without squad_info, so
// there is no squad. Callers that must tell them apart test for null first.
bool HasSquad(const std::shared_ptr<UserSquad>& record)
{
    return record != nullptr && record->squad_info.has_value();
}

}  // namespace

// Parameters are taken by value because a coroutine copies them into its frame; references to a
// caller's temporaries could dangle after the first yield.
engine::Routine Post(std::string path, ParamArgs cparam, std::function<void(int)> onAnswer)
{
    // The binding lives as long as its request.
    auto binding = std::make_shared<RequestHelperArgs<UserSquadDB>>(path);
    // Stays 0, the failure answer, if the callback never runs.
    int answer = 0;
    engine::Routine save = binding->RequestSaveData(std::nullopt, std::move(cparam), [&answer](int code) { answer = code; });
    co_yield std::move(save);
    // Runs for refused and failed answers as well; judging the number is left to the caller.
    if (onAnswer) {
        onAnswer(answer);
    }
}

void SendNotice(const std::string& syncType, std::vector<std::int32_t> userIds)
{
    if (GameManager* manager = GameManager::Instance()) {
        manager->SendGameSync(HalvaneWebAPIShared::Websocket::WSGameSync(syncType, std::optional(std::move(userIds))));
    }
}

std::vector<std::int32_t> MemberIds(const Squad& squad)
{
    std::vector<std::int32_t> ids;
    if (squad.squad_member) {
        for (const Squad::SquadMember& member : *squad.squad_member) ids.push_back(member.UserId);
    }
    return ids;
}

std::int32_t SignedInUserId()
{
    GameManager* manager = GameManager::Instance();
    // Callers must treat 0 as nobody, not as a user id.
    return manager != nullptr && manager->User() ? manager->User()->id : 0;
}

bool CanKick(const Squad::SquadMember& member)
{
    const std::shared_ptr<UserSquad>& record = PlayerSaveData::Instance().UserSquadData;
    const std::int32_t me = SignedInUserId();
    // The zero test keeps a signed-out player from matching a leader id of 0. With leader 7 signed
    // in as 7, member 9 can be kicked but member 7 cannot.
    return me != 0 && HasSquad(record) && record->squad_info->squad_leader == me && member.UserId != me;
}

std::optional<std::int32_t> ProgressionToAbandon()
{
    const std::shared_ptr<UserSquad>& record = PlayerSaveData::Instance().UserSquadData;
    if (!HasSquad(record) || !record->squad_info->squad_data) {
        return std::nullopt;
    }
    const std::int32_t progression = record->squad_info->squad_data->Progression;
    // Progression 1 gives nullopt and 2 gives 2, so a filled result both asks for the confirmation
    // and carries the number.
    return progression > 1 ? std::optional(progression) : std::nullopt;
}

engine::Routine Invite(std::int32_t friendId, std::string friendName, std::function<void(bool)> done)
{
    std::shared_ptr<UserSquad> record;
    engine::Routine fetch = FetchSquad(true, record);
    co_yield std::move(fetch);
    if (record == nullptr) {
        // Whether a squad must be made first cannot be told: ask nothing.
        if (done) done(false);
        co_return;
    }
    if (!HasSquad(record)) {
        int created = 0;
        engine::Routine create = Post(NewPath, std::nullopt, [&created](int code) { created = code; });
        co_yield std::move(create);
        if (created <= 0) {
            Toast("Failed to create a new squad!");
        }
    }
    // Passing false skips the cache, whose record may predate the squad just created.
    engine::Routine refetch = FetchSquad(false, record);
    co_yield std::move(refetch);
    int answer = 0;
    engine::Routine invite = Post(InvitePath, IdArg("invite_id", friendId), [&answer](int code) { answer = code; });
    co_yield std::move(invite);
    engine::Debug::Log(fmt::format("InviteToSquad: {0}", answer));
    if (answer > 0) {
        Toast(engine::ui::RichText::Escape(friendName) + " has been invited to the squad!");
    }
    SendNotice("squad-invite", {friendId});
    if (done) done(true);
}

// The member is held by value, so its id and name stay readable after the yield even if the list
// it came from changes.
engine::Routine Kick(Squad::SquadMember member)
{
    int answer = 0;
    engine::Routine kick = Post(KickPath, IdArg("kick_id", member.UserId), [&answer](int code) { answer = code; });
    co_yield std::move(kick);
    engine::Debug::Log(fmt::format("KickFromSquad: {0}", answer));
    if (answer > 0) {
        Toast(engine::ui::RichText::Escape(member.PlayerName.value_or(std::string())) + " has been kicked from the squad!");
    }
    SendNotice("squad-kick", {member.UserId});
}

engine::Routine Join(Squad squad)
{
    int answer = 0;
    engine::Routine join = Post(JoinPath, IdArg("join_id", squad.id), [&answer](int code) { answer = code; });
    co_yield std::move(join);
    engine::Debug::Log(fmt::format("JoinSquad: {0}", answer));
    // Only an accepted join is told as one.
    Toast(answer >= 1 ? "Squad invitation accepted!" : "Failed to accept the squad invitation!");
    // The ids come from the squad passed in, not from a new fetch, so the notice reaches the
    // members listed in the invitation.
    SendNotice("squad-join", MemberIds(squad));
}

engine::Routine Decline(Squad squad)
{
    int answer = 0;
    engine::Routine decline = Post(DeclinePath, IdArg("decline_id", squad.id), [&answer](int code) { answer = code; });
    co_yield std::move(decline);
    engine::Debug::Log(fmt::format("DeclineSquad: {0}", answer));
    Toast(answer >= 1 ? "Squad invitation declined!" : "Failed to decline the squad invitation!");
    SendNotice("squad-decline-invite", MemberIds(squad));
}

engine::Routine Leave(std::function<void(std::shared_ptr<UserSquad>)> done)
{
    std::shared_ptr<UserSquad> record;
    engine::Routine fetch = FetchSquad(true, record);
    co_yield std::move(fetch);
    if (record == nullptr) {
        // Without the record nothing can be decided: ask nothing.
    } else if (HasSquad(record)) {
        int answer = 0;
        engine::Routine leave = Post(LeavePath, std::nullopt, [&answer](int code) { answer = code; });
        co_yield std::move(leave);
        if (answer < 1) {
            Toast("Failed to leave squad!");
        } else {
            Toast("You left the squad!");
            // The record was fetched before the leave request, so it still lists the members to
            // tell.
            SendNotice("squad-leave", MemberIds(*record->squad_info));
        }
    } else {
        Toast("You are not in a squad...");
    }
    // Reached on every path, a refused leave and a missing record included, so a waiting caller is
    // always released.
    if (done) done(record);
}

engine::Routine Find(bool findSquad, std::function<void()> searchStarted, std::function<void(bool)> done)
{
    std::shared_ptr<UserSquad> record;
    engine::Routine fetch = FetchSquad(true, record);
    co_yield std::move(fetch);
    if (record == nullptr) {
        if (done) done(false);
        co_return;
    }
    if (HasSquad(record)) {
        Toast("You are already in a squad...");
        if (done) done(false);
        co_return;
    }
    // Runs before the request, so a search that then fails still counts as started; the early
    // returns above never get here.
    if (searchStarted) searchStarted();
    auto binding = std::make_shared<RequestHelperArgs<SquadFindData>>(FindPath);
    std::shared_ptr<SquadFindData> answer;
    const ParamArgs param = std::vector<std::pair<std::string, std::string>>{{"find", findSquad ? "True" : "False"}};
    engine::Routine get = binding->RequestGetData(nullptr, param, true,
        [&answer](std::shared_ptr<SquadFindData> found) { answer = std::move(found); });
    co_yield std::move(get);
    // Three outcomes: listed players get a notice and no toast is shown, an answer without players
    // shows a toast, and a null answer does neither. With findSquad false and no ids, the toast is
    // "Find squad disabled...".
    if (answer != nullptr && answer->UserIds && !answer->UserIds->empty()) {
        SendNotice("squad-find", *answer->UserIds);
    } else if (answer != nullptr) {
        // A failed request has shown the transport's popup: no toast of success.
        Toast(findSquad ? "Auto Finding a new squad..." : "Find squad disabled...");
    }
    // True means the request was made, not that it succeeded or found anyone.
    if (done) done(true);
}

}  // namespace Valdrenn::SquadActions
