/*
 * Signs a guest player in over REST, opens a hub connection for it and runs its answers as
 * coroutines on the game manager. The public calls return at once; the routines write through
 * pointers into the companion's own fields, which the caller reads back later. Inside a routine,
 * an inner routine is yielded, then the shared failure text is tested, and a text that is not
 * empty ends the work. Ready has to be true before an answer is asked for, because the session,
 * the token and the hub come from the sign-in.
 */
#include "client/roads/RoadCompanion.h"

#include "app/GameManager.h"
#include "framework/JsonExtensions.h"
#include "framework/RESTHelper.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HubConnection.h"
#include "platform/net/HubProtocol.h"
#include "platform/net/Url.h"
#include "webapi/Websocket/WSRecords.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include <random>
#include <vector>

namespace Valdrenn {

namespace {

using Json = nlohmann::json;
using engine::net::HttpRequestInfo;
using engine::net::QueryParams;

// Seconds between two looks at the server while an answer waits.
constexpr float kLookEvery = 0.2f;

std::string NewDeviceId()
{
    // Two 32-bit values, padded to eight hex digits each, give a suffix of sixteen digits: a first
    // value of 26 prints as 0000001a. The fixed width keeps two different pairs from printing the
    // same text.
    std::random_device random;
    return fmt::format("road-companion-{:08x}{:08x}", random(), random());
}

}  // namespace

// State the routines share through a raw pointer. `session` and `token` stay empty until the
// sign-in answer is read and `hub` stays null until after that, so code that can run earlier tests
// for it. `stopped` goes from false to true once and is not set back.
struct RoadCompanion::Impl {
    engine::net::HttpClient http;
    std::unique_ptr<engine::net::HubConnection> hub;
    std::string session, token;
    bool stopped = false;

    std::string Url(std::string_view path) const { return VelkoCore::RESTHelper::Settings().UrlFor(path); }

    std::shared_ptr<engine::net::HttpRequest> Send(HttpRequestInfo info)
    {
        // Without retries a failed request reaches Answer as a failure at once, and a save is not
        // sent a second time.
        info.Options.Retries = 0;
        // The sign-in request goes out before there is a token, so it carries no Authorization
        // header.
        if (!token.empty()) info.Headers.emplace_back("Authorization", "Bearer " + token);
        return http.Send(std::move(info));
    }
    std::shared_ptr<engine::net::HttpRequest> Get(std::string_view path)
    {
        // The question mark is added here, so `path` must not bring a query of its own.
        return Send(HttpRequestInfo::Get(Url(path) + "?" + engine::net::EncodeQuery({{"ssid", session}})));
    }
    // A save as a client posts it: "partial" and the arguments as "cparam".
    std::shared_ptr<engine::net::HttpRequest> Post(std::string_view path, const Json& cparam)
    {
        QueryParams form{{"ssid", session}, {"partial", "1"}};
        // A null `cparam` leaves the field out; otherwise it is the JSON as text, such as
        // {"join_id":"57"}.
        if (!cparam.is_null()) form.emplace_back("cparam", cparam.dump());
        return Send(HttpRequestInfo::PostForm(Url(path), form));
    }
};

namespace {

// Waits for the request; the answer's JSON, or discarded on a failure (with
// `failure` set).
engine::Routine Answer(std::shared_ptr<engine::net::HttpRequest> request, std::shared_ptr<Json> out, std::string* failure,
    std::string what)
{
    engine::WaitUntil done([request] { return request->IsDone(); });
    co_yield done;
    // 200 is the one code taken as success; a 204 sets the failure too. A 200 whose body is not
    // JSON sets no failure: the parse below throws nothing and gives a discarded value, so callers
    // test the type before they read a field.
    if (request->IsNetworkError() || request->ResponseCode() != 200) {
        *failure = fmt::format("the other player's {} was refused ({} {})", what, request->ResponseCode(),
            request->IsNetworkError() ? request->Error() : request->Body().substr(0, 200));
        *out = Json::value_t::discarded;
        co_return;
    }
    *out = Json::parse(request->Body(), nullptr, false);
}

}  // namespace

RoadCompanion::RoadCompanion() : _impl(std::make_unique<Impl>()) {}

RoadCompanion::~RoadCompanion() { Stop(); }

void RoadCompanion::Stop()
{
    // The destructor calls this again after an explicit Stop, so a second call does nothing. The
    // hub is still null when the stop comes before the sign-in answer.
    if (_impl->stopped) return;
    _impl->stopped = true;
    if (_impl->hub) _impl->hub->Stop();
}

namespace {

// The hub connection read once a frame while the companion lives.
engine::Routine PollHub(std::shared_ptr<RoadCompanion> self, RoadCompanion::Impl* impl)
{
    // `self` lives in the coroutine's frame and keeps the companion, and with it `impl`, alive
    // while this loop runs. Dropping the other pointers therefore does not end the companion; Stop
    // does, through the flag tested here.
    while (!impl->stopped) {
        if (impl->hub) impl->hub->Poll();
        co_yield engine::WaitForNextFrame{};
    }
    (void)self;
}

// Sends a game-sync notice through the hub and waits for its completion.
engine::Routine Notice(RoadCompanion::Impl* impl, HalvaneWebAPIShared::Websocket::WSGameSync sync, std::string* failure)
{
    // Shared with the callback, so the result has a place to land even when this routine has
    // already ended.
    auto completed = std::make_shared<std::optional<engine::net::HubInvocationResult>>();
    impl->hub->Invoke("ClientSendGameSync",
        {engine::net::hub::JsonString(VelkoCore::JsonExtensions::SerializeToJson(sync, false, false))},
        [completed](engine::net::HubInvocationResult result) { *completed = std::move(result); });
    // A stop has to end the wait as well, since PollHub no longer reads the hub after it.
    engine::WaitUntil done([completed, impl] { return completed->has_value() || impl->stopped; });
    co_yield done;
    if (completed->has_value() && (*completed)->Error)
        *failure = fmt::format("the other player's notice \"{}\" was refused: {}", sync.SyncType.value_or(""), *(*completed)->Error);
}

// Fills the companion's fields in steps: sign-in by REST, then the credentials, then the hub.
// `ready` is set last, so a caller that sees it can rely on the id, the name and a started hub.
engine::Routine SignInRoutine(std::shared_ptr<RoadCompanion> self, RoadCompanion::Impl* impl, bool* ready,
    std::string* failure, std::int32_t* userId, std::string* name)
{
    auto answer = std::make_shared<Json>();
    engine::Routine signIn = Answer(impl->Send(HttpRequestInfo::PostForm(impl->Url("login_platform"),
                                        {{"udid", NewDeviceId()}, {"login_type", "Guest"}})),
        answer, failure, "guest sign-in");
    co_yield std::move(signIn);
    if (!failure->empty()) co_return;
    // A discarded answer is not an object, so a body that was no JSON ends here too.
    if (!answer->is_object() || !answer->contains("session") || !answer->contains("token") || !answer->contains("id")) {
        *failure = "the other player's guest sign-in answered no session";
        co_return;
    }
    impl->session = (*answer)["session"].get<std::string>();
    impl->token = (*answer)["token"].get<std::string>();
    *userId = (*answer)["id"].get<std::int32_t>();
    // A guest that has chosen no name is known by the server's default one.
    *name = fmt::format("Player{}", *userId);
    // A missing, null or empty name keeps the default, so id 42 stays "Player42".
    if (answer->contains("name") && (*answer)["name"].is_string() && !(*answer)["name"].get<std::string>().empty())
        *name = (*answer)["name"].get<std::string>();

    const VelkoCore::RESTSettings& settings = VelkoCore::RESTHelper::Settings();
    engine::net::HubConnectionOptions options;
    // The parts are joined with no separator, so `Protocol` has to bring its own.
    options.Url = settings.Protocol + (settings.BaseUrl ? settings.BaseUrl() : std::string()) + "/hub";
    // The callback gets its own copy of the token and does not depend on `impl`.
    const std::string token = impl->token;
    options.AccessToken = [token] { return token; };
    options.Log = [](std::string_view line) { engine::Debug::Log(fmt::format("Road companion hub: {}", line)); };
    impl->hub = std::make_unique<engine::net::HubConnection>(std::move(options));
    // What the player's client tells it needs no answer of its own: each
    // answer looks at the server.
    for (const char* method : {"SendGameSync", "GetPlayersOnline"}) impl->hub->On(method, [](const std::vector<std::string>&) {});
    // The outer optional tells that the start has finished, the inner one holds its error. Empty
    // outside means still waiting; filled outside and empty inside means connected.
    auto started = std::make_shared<std::optional<std::optional<std::string>>>();
    impl->hub->Start({}, [started](std::optional<std::string> error) { *started = std::move(error); });
    // The poll has to run before the wait below, so that the hub is read while the start is
    // pending.
    StartOnGameManager(PollHub(self, impl));
    engine::WaitUntil connected([started, impl] { return started->has_value() || impl->stopped; });
    co_yield connected;
    // Two ways to fail: stopped before the start finished, which has no error text, or finished
    // with an error, which is added to the message.
    if (!started->has_value() || started->value()) {
        *failure = "the other player could not reach the hub" + (started->has_value() ? ": " + started->value().value_or(std::string()) : std::string());
        co_return;
    }
    engine::Debug::Log(fmt::format("Road companion {} signed in (user {})", *name, *userId));
    *ready = true;
}

}  // namespace

std::shared_ptr<RoadCompanion> RoadCompanion::SignIn()
{
    // The constructor is private, which rules out make_shared. Ownership by a shared_ptr is also
    // what lets shared_from_this work in the later calls.
    std::shared_ptr<RoadCompanion> self(new RoadCompanion());
    StartOnGameManager(SignInRoutine(self, self->_impl.get(), &self->_ready, &self->_failure, &self->_userId, &self->_name));
    return self;
}

namespace {

// Looks at the friend list until the player's request is there, accepts it, then sends the notice.
// `failure` is the companion's one failure text and is not cleared between answers, so a companion
// that has failed stops again after its first look.
engine::Routine AcceptRoutine(std::shared_ptr<RoadCompanion> self, RoadCompanion::Impl* impl, std::int32_t playerId, bool* answered, std::string* answerText, std::string* failure)
{
    // The player's request, as the companion's friend list shows it.
    bool asked = false;
    std::string sender;
    while (!impl->stopped && !asked) {
        auto list = std::make_shared<Json>();
        engine::Routine look = Answer(impl->Get("v2/user/friends"), list, failure, "friend list");
        co_yield std::move(look);
        if (!failure->empty()) co_return;
        if (list->is_array()) {
            for (const Json& row : *list) {
                // A received request names its sender as user_id.
                if (row.value("friend_request", false) && row.value("user_id", 0) == playerId) {
                    sender = row.value("friend_name", std::string());
                    asked = true;
                }
            }
        }
        // Real time, not game time, because the server does not follow the speed of the frames. At
        // 0.2 seconds this makes at most about five looks a second.
        if (!asked) co_yield engine::WaitForSecondsRealtime(kLookEvery);
    }
    // The loop also ends on a stop, when there may be no sender to accept.
    if (impl->stopped) co_return;
    auto accepted = std::make_shared<Json>();
    engine::Routine accept = Answer(impl->Post("v2/user/friends", Json{{"friend_name", sender}}), accepted, failure,
        "acceptance of the friend request");
    co_yield std::move(accept);
    if (!failure->empty()) co_return;
    // Sent after the save has succeeded, so a client that fetches on the notice finds the
    // friendship already stored.
    HalvaneWebAPIShared::Websocket::WSGameSync notice("friend-invite", std::optional<std::vector<std::int32_t>>(std::vector<std::int32_t>{playerId}));
    engine::Routine tell = Notice(impl, std::move(notice), failure);
    co_yield std::move(tell);
    if (!failure->empty()) co_return;
    *answerText = fmt::format("{} accepted the friend request of {}", self->Name(), sender);
    engine::Debug::Log("Road companion: " + *answerText);
    *answered = true;
}

engine::Routine JoinRoutine(std::shared_ptr<RoadCompanion> self, RoadCompanion::Impl* impl, bool* answered,
    std::string* answerText, std::string* failure)
{
    // Null stands for no invitation yet and keeps the loop going.
    Json invitation;
    while (!impl->stopped && invitation.is_null()) {
        auto row = std::make_shared<Json>();
        engine::Routine look = Answer(impl->Get("v2/user/squad"), row, failure, "squad row");
        co_yield std::move(look);
        if (!failure->empty()) co_return;
        // The type tests run left to right and guard the reads after them. With several
        // invitations the first in the list is taken.
        if (row->is_object() && row->contains("invite_list") && (*row)["invite_list"].is_array()
            && !(*row)["invite_list"].empty())
            invitation = (*row)["invite_list"][0];
        else
            co_yield engine::WaitForSecondsRealtime(kLookEvery);
    }
    if (impl->stopped || !invitation.is_object() || !invitation.contains("id")) co_return;
    const std::int64_t squadId = invitation["id"].get<std::int64_t>();
    auto joined = std::make_shared<Json>();
    // The id is read as a number but posted as text: 57 becomes "57".
    engine::Routine join = Answer(impl->Post("v2/user/squad/join", Json{{"join_id", std::to_string(squadId)}}), joined,
        failure, "join of the squad");
    co_yield std::move(join);
    if (!failure->empty()) co_return;
    // The squad's members as the invitation listed them.
    std::vector<std::int32_t> members;
    // The ids address the notice, while the names only fill the answer's text. Without a member
    // list both stay empty.
    std::vector<std::string> names;
    if (invitation.contains("squad_member") && invitation["squad_member"].is_array()) {
        for (const Json& member : invitation["squad_member"]) {
            members.push_back(member.value("user_id", 0));
            names.push_back(member.value("player_name", std::string()));
        }
    }
    HalvaneWebAPIShared::Websocket::WSGameSync notice("squad-join", std::optional<std::vector<std::int32_t>>(members));
    engine::Routine tell = Notice(impl, std::move(notice), failure);
    co_yield std::move(tell);
    if (!failure->empty()) co_return;
    *answerText = fmt::format("{} joined the squad of {}", self->Name(), fmt::format("{}", fmt::join(names, ", ")));
    engine::Debug::Log("Road companion: " + *answerText);
    *answered = true;
}

}  // namespace

// Call it once Ready holds, as the notice uses the hub without a null test. This and
// JoinSquadWhenInvited write the same answer fields, so run one at a time.
void RoadCompanion::AcceptFriendRequestFrom(std::int32_t playerId)
{
    _answered = false;
    StartOnGameManager(AcceptRoutine(shared_from_this(), _impl.get(), playerId, &_answered, &_answer,
        &_failure));
}

void RoadCompanion::JoinSquadWhenInvited()
{
    // Cleared before the routine starts, so the caller does not take the previous answer for this
    // one.
    _answered = false;
    StartOnGameManager(JoinRoutine(shared_from_this(), _impl.get(), &_answered, &_answer, &_failure));
}

}  // namespace Valdrenn
