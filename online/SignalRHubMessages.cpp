// The hub's messages: the server's methods, handed from the hub client to
// the main dispatch queue and read there, and the client's sends with the
// game-sync callbacks.
#include "online/SignalRVelkoGameModule.h"

#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "framework/JsonExtensions.h"
#include "framework/Logger.h"
#include "framework/VelkoEngine.h"
#include "online/SignalRExtensions.h"
#include "social/ChatChannels.h"
#include "social/SocialPresenter.h"
#include "social/SquadScreens.h"
#include "platform/net/HubConnection.h"
#include "platform/net/HubProtocol.h"
#include "platform/tasks/CancellationToken.h"
#include "playerdata/PlayerSaveData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace Valdrenn {

namespace {

namespace hub = engine::net::hub;
using HalvaneWebAPIShared::Websocket::WSChatHistory;
using HalvaneWebAPIShared::Websocket::WSChatData;
using HalvaneWebAPIShared::Websocket::WSGameSync;
using Arguments = std::vector<std::string>;

VelkoCore::Logger& HubLog() { return VelkoCore::Logger::Network(); }

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal reads as many characters from `b` as `a` has.
    // The unsigned char parameters keep bytes above 127 valid for std::tolower, which is undefined
    // for negative values other than EOF. "Bob" equals "BOB", while "Bob" and "Bobby" differ by
    // size.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The JSON text of a record sent to the hub: compact, null members left
// out, every other member written (default values too, by the JSON module's
// global setting).
template <class T>
std::string HubText(const T& record)
{
    return VelkoCore::JsonExtensions::SerializeToJson(record, false, false);
}

// Has to run before a handler indexes its arguments. The exception ends in OnPlain's catch, so a
// message with the wrong count is logged and dropped.
void ExpectCount(const Arguments& args, std::size_t count)
{
    if (args.size() != count)
        throw hub::HubProtocolError(fmt::format("{} arguments where {} were expected", args.size(), count));
}

}  // namespace

// A handler of plain arguments: read on the main thread; arguments that do
// not read are logged and the message dropped.
static void OnPlain(engine::net::HubConnection& connection, const std::string& method,
    std::function<void(const Arguments&)> handler, std::weak_ptr<int> life)
{
    // Everything the queued action needs is captured by value, since it runs after this callback
    // has returned.
    connection.On(method, [method, handler, life](const Arguments& args) {
        VelkoCore::VelkoEngine::SimpleDispatch([method, handler, life, args] {
            // The handlers hold a raw `this`. This test keeps them from running on a module that
            // was destroyed while the action was queued.
            if (life.expired()) return;
            try {
                handler(args);
            } catch (const std::exception& error) {
                HubLog().LogError(fmt::format("[{}] dropped: {}", method, error.what()));
            }
        });
    });
}

// Runs from BuildConnection for each new connection, before that connection is started, so no
// message can arrive without its handler. Two styles are used: records that arrive as JSON text go
// through OnFromString, and plain integers and strings go through OnPlain. A record that does not
// read still reaches its handler as nullopt, while a plain message that does not read never
// reaches one.
void SignalRVelkoGameModule::Register()
{
    engine::net::HubConnection& c = *_connection;
    const std::weak_ptr<int> life = _life;
    SignalRExtensions::OnFromString<WSGameSync>(c, "SendGameSync", [this](const auto& r) { GameSyncHandler(r); }, life);
    SignalRExtensions::OnFromString<WSChatData>(c, "SendChatMessage", [this](const auto& r) { ChatMessageHandler(r); }, life);
    SignalRExtensions::OnFromString<WSChatData>(c, "SendItemDataPull", [this](const auto& r) { ItemDataMessageHandler(r); }, life);
    SignalRExtensions::OnFromString<WSChatData>(c, "SendBlueprintPull", [this](const auto& r) { BlueprintMessageHandler(r); }, life);
    OnPlain(c, "SendRemoveChatId", [this](const Arguments& a) {
        ExpectCount(a, 1);
        RemoveChatById(hub::ReadInt32(a[0]));
    }, life);
    SignalRExtensions::OnFromString<std::vector<WSChatHistory>>(c, "SynchronizeChatHistory", [this](const auto& r) { ChatHistoryHandler(r); }, life);
    OnPlain(c, "AddPlayer", [this](const Arguments& a) {
        ExpectCount(a, 2);
        AddPlayer(hub::ReadInt32(a[0]), hub::ReadString(a[1]));
    }, life);
    OnPlain(c, "RemovePlayer", [this](const Arguments& a) {
        ExpectCount(a, 2);
        RemovePlayer(hub::ReadInt32(a[0]), hub::ReadString(a[1]));
    }, life);
    OnPlain(c, "LogoutPlayer", [this](const Arguments& a) {
        ExpectCount(a, 1);
        LogoutPlayer(hub::ReadString(a[0]));
    }, life);
    OnPlain(c, "PopupMessage", [this](const Arguments& a) {
        ExpectCount(a, 1);
        PopupMessage(hub::ReadString(a[0]));
    }, life);
    // Names and ids arrive as two parallel lists. If either text does not read, the handler gets
    // nullopt for both.
    SignalRExtensions::OnFromString<std::vector<std::string>, std::vector<std::int32_t>>(
        c, "GetPlayersOnline", [this](const auto& names, const auto& ids) { GetPlayersOnline(names, ids); }, life);
}

// ---------------------------------------------------------------- sends

void SignalRVelkoGameModule::Invoke(const char* method, std::vector<std::string> arguments, std::function<void(bool)> done)
{
    // Without a connection `done` runs before this method returns, so a caller must be ready for
    // its callback inside the call itself.
    if (!WebsocketConnected()) {
        if (done) done(false);
        return;
    }
    const std::weak_ptr<int> life = _life;
    // A stop of our own (a restart, a logout, the quit) cancels this start's
    // source before it closes the connection: what it cancels is no fault.
    const std::shared_ptr<engine::tasks::CancellationTokenSource> start = _tokenSource;
    _connection->Invoke(method, std::move(arguments),
        [method = std::string(method), done, life, start](engine::net::HubInvocationResult r) {
        // The captured source is the one that was current when the call was sent. StartAsync may
        // have put a new source in `_tokenSource` by the time the result comes, and that one would
        // not show that this start was cancelled.
        if (r.Error && start && start->IsCancellationRequested()) {
            HubLog().Log(fmt::format("[{}] {} (the connection was stopped)", method, *r.Error));
        } else if (r.Error) {
            HubLog().LogError(fmt::format("[{}] {}", method, *r.Error));
        }
        // `done` receives true when the call ended without an error. It may refer to the module,
        // so it is skipped once the module is gone.
        if (done && !life.expired()) done(!r.Error);
    });
}

void SignalRVelkoGameModule::SendGetChatHistory(const std::string& channel)
{
    // Each element of the argument list is itself a JSON text, hence JsonString around strings.
    // Integers need only std::to_string, as their decimal digits are already valid JSON.
    Invoke("ClientGetChatHistory", {hub::JsonString(channel)});
}

void SignalRVelkoGameModule::SendItemDataPull(const std::string& data, std::int32_t pullType)
{
    Invoke("ClientSendItemDataPull", {hub::JsonString(data), std::to_string(pullType)});
}

void SignalRVelkoGameModule::SendBlueprintPull(std::int32_t blueprintId)
{
    Invoke("ClientSendBlueprintPull", {std::to_string(blueprintId)});
}

void SignalRVelkoGameModule::SendChatMessage(const std::string& evt, const WSChatData& chatData)
{
    // The record is encoded twice: HubText makes its JSON, and JsonString turns that JSON into one
    // string argument. A record {"a":1} therefore travels as "{\"a\":1}", the same
    // record-in-a-string form that OnTexts decodes for incoming messages.
    Invoke("ClientSendChatMessage",
        {hub::JsonString(evt), hub::JsonString(HubText(chatData))});
}

void SignalRVelkoGameModule::SendGameSync(const WSGameSync& gameSync, GameSyncCallback gameSyncCallback)
{
    // A callback is kept only when there is a sync type to file it under. Without a type the
    // message is still sent, but the callback is not stored and will not run.
    if (gameSyncCallback && gameSync.SyncType) {
        if (!WebsocketConnected()) {
            // Nothing will answer: the caller hears at once, with no data.
            WSGameSync none;
            none.SyncType = gameSync.SyncType;
            // The callback runs inside the caller's own call here, so an exception from it is
            // logged rather than thrown back through SendGameSync.
            try {
                gameSyncCallback(none);
            } catch (const std::exception& error) {
                HubLog().LogError(fmt::format("[SendGameSync] callback: {}", error.what()));
            }
            return;
        }
        std::lock_guard lock(_gameSyncLock);
        // Stored before the message is sent, so an answer cannot arrive ahead of its callback.
        // Several callbacks may wait under one type, and the next incoming sync of that type runs
        // them all and clears the list. The lock is released before Invoke is called.
        _gameSyncCallbacks[*gameSync.SyncType].push_back(std::move(gameSyncCallback));
    }
    Invoke("ClientSendGameSync", {hub::JsonString(HubText(gameSync))});
}

void SignalRVelkoGameModule::SendDimensionLeaderboardUpdate(const WSDimensionLeaderboardSubmitEntry& submitEntry)
{
    Invoke("ClientSendDimensionLeaderboardUpdate",
        {hub::JsonString(HubText(submitEntry))});
}

// ---------------------------------------------------------------- handlers

namespace {

// The view refresh is yielded first, so the friends update follows it instead of running alongside
// it.
engine::Routine SquadRefresh()
{
    engine::Routine refresh = SquadScreens().RefreshView(false);
    co_yield std::move(refresh);
    SocialPresenter().UpdateFriends(false);
}

}  // namespace

// Works in two steps: it first refreshes the screens that the sync type concerns, then releases
// the callbacks waiting for that type. A type that matches neither screen group skips the refresh
// but can still have callbacks. With nullopt nothing happens, which also makes the second run
// after a failed first one harmless.
void SignalRVelkoGameModule::GameSyncHandler(const std::optional<WSGameSync>& gameSync)
{
    if (!gameSync) return;
    const std::string kind = gameSync->SyncType.value_or(std::string());
    HubLog().Log("HandleGameSync: " + kind);
    if (kind == "friend-invite" || kind == "friend-delete" || kind == "friend-decline") {
        SocialPresenter().UpdateFriends(false);
    } else if (kind == "squad-join" || kind == "squad-decline-invite" || kind == "squad-kick" || kind == "squad-find"
               || kind == "squad-invite" || kind == "squad-leave") {
        StartOnGameManager(SquadRefresh());
    }
    // An absent type became an empty string in `kind`. Returning here keeps it from matching
    // callbacks filed under a type that is present but empty.
    if (!gameSync->SyncType) return;
    std::vector<GameSyncCallback> callbacks;
    {
        std::lock_guard lock(_gameSyncLock);
        const auto found = _gameSyncCallbacks.find(kind);
        if (found == _gameSyncCallbacks.end()) return;
        // The list is moved out and its entry erased under the lock, and the callbacks run after
        // the lock is released. A callback may call SendGameSync, which takes the same lock and
        // changes the same map. What it registers then waits for the next message of its type.
        callbacks = std::move(found->second);
        _gameSyncCallbacks.erase(found);
    }
    for (const GameSyncCallback& callback : callbacks) {
        if (!callback) continue;
        // Caught one by one, so a callback that throws does not keep the later ones from running.
        try {
            callback(*gameSync);
        } catch (const std::exception& error) {
            HubLog().LogError(fmt::format("[HandleGameSync] callback: {}", error.what()));
        }
    }
}

void SignalRVelkoGameModule::ChatMessageHandler(const std::optional<WSChatData>& data)
{
    // A record without its ChatData part is ignored, as is nullopt. The item and blueprint
    // handlers below apply the same rule to their own part.
    if (data && data->ChatData) ChatChannels::Instance().AddChatEntry(*data);
}

void SignalRVelkoGameModule::ItemDataMessageHandler(const std::optional<WSChatData>& data)
{
    if (data && data->ItemData) ChatChannels::Instance().AddItemDataEntry(*data);
}

void SignalRVelkoGameModule::BlueprintMessageHandler(const std::optional<WSChatData>& data)
{
    if (data && data->BlueprintData) ChatChannels::Instance().AddBlueprintEntry(*data);
}

void SignalRVelkoGameModule::RemoveChatById(std::int32_t chatId)
{
    // Only the id is filled in, so the removal has nothing else to go by.
    WSChatData entry;
    entry.ChatId = chatId;
    ChatChannels::Instance().RemoveChatEntry(entry);
    ChatChannels::Instance().ScrollDown();
}

void SignalRVelkoGameModule::ChatHistoryHandler(const std::optional<std::vector<WSChatHistory>>& history)
{
    if (!history) return;
    ChatChannels& screens = ChatChannels::Instance();
    // Cleared as soon as a history has been read, even an empty one. A history that did not read
    // leaves the flag as it was.
    screens.CanRequestChatHistorySquad = false;
    for (const WSChatHistory& entry : *history) {
        if (!entry.Data || screens.IsMuted(*entry.Data)) continue;
        // The parts are tried in a fixed order, so an entry is added once at most: one with both
        // chat and item data goes in as chat. An entry with none of the three adds nothing.
        if (entry.Data->ChatData) screens.AddChatEntry(*entry.Data);
        else if (entry.Data->BlueprintData) screens.AddBlueprintEntry(*entry.Data);
        else if (entry.Data->ItemData) screens.AddItemDataEntry(*entry.Data);
        screens.ScrollDown();
    }
}

void SignalRVelkoGameModule::AddPlayer(std::int32_t userId, const std::string& name)
{
    (void)userId;
    // The list is updated before the events fire, so a listener that reads PlayersOnline already
    // sees the new name. Names are not compared with those already listed.
    PlayersOnline.push_back(name);
    PlayersAddedEvent.Invoke(name);
    PlayersOnlineChangeEvent.Invoke();
}

void SignalRVelkoGameModule::RemovePlayer(std::int32_t userId, const std::string& name)
{
    (void)userId;
    const auto found = std::find(PlayersOnline.begin(), PlayersOnline.end(), name);
    // Erases the first match only. The events below fire even when the name was not in the list,
    // so listeners cannot take them as proof that it changed.
    if (found != PlayersOnline.end()) PlayersOnline.erase(found);
    PlayersRemoveEvent.Invoke();
    PlayersOnlineChangeEvent.Invoke();
}

void SignalRVelkoGameModule::LogoutPlayer(const std::string& name)
{
    GameManager* manager = GameManager::Instance();
    // The message counts only when player data is loaded, a user is signed in and the name is that
    // user's, in any letter case. Otherwise it is ignored without a log line.
    if (!PlayerSaveData::Instance().DataLoaded() || manager == nullptr || !manager->User()
        || !EqualsIgnoringCase(manager->UserName(), name)) {
        return;
    }
    manager->Logout();
    PopupNotices().ShowOk("Uh oh...", "You have been automatically logged out by the server.", "Ok");
}

void SignalRVelkoGameModule::PopupMessage(const std::string& message)
{
    if (!message.empty()) PopupNotices().ShowOk("", message, "Ok");
}

void SignalRVelkoGameModule::GetPlayersOnline(const std::optional<std::vector<std::string>>& names,
    const std::optional<std::vector<std::int32_t>>& ids)
{
    // If the message did not read, both lists are empty. The code below then clears PlayersOnline
    // and still fires the change event.
    const std::vector<std::string> list = names.value_or(std::vector<std::string>{});
    const std::vector<std::int32_t> idList = ids.value_or(std::vector<std::int32_t>{});
    std::string joined;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) joined += ", ";
        // The id list may be shorter than the name list, and names beyond its end are shown with
        // -1. Names Ana and Bo with the single id 7 give "(7) Ana, (-1) Bo", and the logged line
        // is "(2) Players: (7) Ana, (-1) Bo".
        joined += i < idList.size() ? fmt::format("({}) {}", idList[i], list[i]) : "(-1) " + list[i];
    }
    HubLog().Log(fmt::format("({}) Players: {}", list.size(), joined));
    // The full list: a resend after a reconnect neither doubles names nor
    // keeps a player who left.
    PlayersOnline = list;
    // Walks the local copy, so a listener that changes PlayersOnline does not disturb the loop.
    // The event fires for every name in the list, including those that were listed before.
    for (const std::string& name : list) PlayersAddedEvent.Invoke(name);
    PlayersOnlineChangeEvent.Invoke();
}

}  // namespace Valdrenn
