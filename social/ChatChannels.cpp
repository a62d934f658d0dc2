/*
 * Sorts incoming chat records into one list of lines per channel and tells the presenter what
 * changed. A record's event name is reduced to a channel key, its line is built by the ChatLine
 * functions, and the list is then trimmed and its lines counted or marked as read. The tab methods
 * choose which list is shown through ActiveTab, so its key must be spelled as GetEvent and
 * GenerateSquadChannel spell it. Mutes are a separate list of names, which must be loaded after
 * sign-in because logout empties it.
 */
#include "social/ChatChannels.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataAccessors.h"
#include "framework/JsonExtensions.h"
#include "framework/RESTGameHost.h"
#include "framework/VelkoEngine.h"
#include "items/Blueprint.h"
#include "items/CraftManager.h"
#include "items/ItemData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/RichText.h"
#include "playerdata/PlayerSaveData.h"
#include "social/FriendsRules.h"
#include "webapi/Dto/Squad.h"
#include "webapi/Websocket/ChatText.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using HalvaneWebAPIShared::Websocket::ChatTextVerdict;
using HalvaneWebAPIShared::Websocket::CleanChatMessage;

// Instance and ResetForTests share this one slot. A reset destroys the old object, so a reference
// taken earlier must not be used after it.
std::unique_ptr<ChatChannels>& Slot()
{
    static std::unique_ptr<ChatChannels> instance;
    return instance;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty text is found at every position and
    // the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string RemoveAll(std::string text, std::string_view what) { return ReplaceAll(std::move(text), what, ""); }

void ChatToast(const std::string& text) { VelkoCore::Seam<IGameScreens>::Get().ShowNotification(text, 4.0f); }

engine::Routine ScrollNextFrame()
{
    co_yield nullptr;
    // The instance is looked up after the wait, so a reset during that frame does not leave the
    // routine with a dead object.
    ChatChannels::Instance().ScrollDown();
}

void StartScrollDown() { StartOnGameManager(ScrollNextFrame()); }

}  // namespace

ChatChannels::ChatChannels()
{
    // The squad key still holds its placeholder here; its list is made by GenerateSquadChannel
    // once an id is given.
    for (const Tab& tab : Tabs)
        if (tab.Key.find("squad") == std::string::npos) ChatEntries[tab.Key] = {};
}

ChatChannels& ChatChannels::Instance()
{
    std::unique_ptr<ChatChannels>& slot = Slot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new ChatChannels());
    return *slot;
}

void ChatChannels::ResetForTests() { Slot().reset(new ChatChannels()); }

// ---------------------------------------------------------------- intake

std::string ChatChannels::GetEvent(const std::optional<std::string>& evt)
{
    std::string key = evt.value_or(std::string());
    // Order matters: the form with the trailing dash goes first, otherwise "client-chat-squad-7"
    // would become "-squad-7" instead of "squad-7". The "2" forms likewise go before the plain
    // ones, or removing "client-item" would leave a stray "2". A bare "client-chat" ends up empty
    // and so means "global".
    key = RemoveAll(key, "client-chat-");
    key = RemoveAll(key, "client-chat");
    key = ReplaceAll(key, "client-blueprint2-", "loot");
    key = ReplaceAll(key, "client-blueprint2", "loot");
    key = ReplaceAll(key, "client-item2-", "loot");
    key = ReplaceAll(key, "client-item2", "loot");
    key = RemoveAll(key, "client-blueprint-");
    key = RemoveAll(key, "client-blueprint");
    key = RemoveAll(key, "client-item-");
    key = RemoveAll(key, "client-item");
    return key.empty() ? std::string("global") : key;
}

std::vector<ChatLine>* ChatChannels::GetChatEntries(const WSChatData& record)
{
    // A lookup with find adds no list for an unknown channel, as operator[] would.
    const auto found = ChatEntries.find(GetEvent(record.Evt));
    return found == ChatEntries.end() ? nullptr : &found->second;
}

// The shared path of the three kinds of line. `same` is the ChatLine test that recognises a record
// already listed, and `fill` builds the line or returns false to give it up. Nothing is stored
// until `fill` has succeeded.
template <class Fill>
void ChatChannels::Add(const WSChatData& record, bool (ChatLine::*same)(const WSChatData&) const, Fill fill)
{
    std::vector<ChatLine>* list = GetChatEntries(record);
    // A line of a channel without a list is dropped: it would live outside
    // every list, never trimmed, counted or cleared.
    if (list == nullptr) return;
    // Testing for a duplicate before `fill` saves looking up a blueprint or decoding an item a
    // second time.
    if (std::any_of(list->begin(), list->end(), [&](const ChatLine& line) { return (line.*same)(record); })) return;
    ChatLine line;
    if (!fill(line)) return;
    list->push_back(std::move(line));
    // Trimming comes before the notice, so the presenter is told about a list already cut to its
    // limit.
    CheckEntries();
    SocialPresenter().ChatChanged();
}

void ChatChannels::AddChatEntry(const WSChatData& record)
{
    Add(record, &ChatLine::IsChatEntry, [&](ChatLine& line) {
        SetChatEntry(line, record, ChatLineStyle::Live());
        return true;
    });
}

void ChatChannels::AddBlueprintEntry(const WSChatData& record)
{
    // The lambda below reads BlueprintData without a test of its own.
    if (!record.BlueprintData) return;
    Add(record, &ChatLine::IsBlueprintEntry, [&](ChatLine& line) {
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const auto craft = data ? data->CraftManager() : nullptr;
        if (!craft) return false;
        const auto& all = craft->AllBlueprints();
        const auto found = std::find_if(all.begin(), all.end(), [&](const std::shared_ptr<Blueprint>& bp) {
            return bp && bp->InternalBlueprintId == record.BlueprintData->BlueprintId;
        });
        if (found == all.end()) return false;
        SetBlueprintEntry(line, record, found->get(), ChatLineStyle::Live());
        return true;
    });
}

void ChatChannels::AddItemDataEntry(const WSChatData& record)
{
    if (!record.ItemData) return;
    Add(record, &ChatLine::IsItemDataEntry, [&](ChatLine& line) {
        std::shared_ptr<ItemData> item;
        try {
            // The payload comes from another player, so a decoding error costs just this one line
            // and does not reach the caller.
            item = std::make_shared<ItemData>(VelkoCore::JsonExtensions::DeserializeJsonBase64<ItemData>(
                record.ItemData->ItemData.value_or(std::string())));
        } catch (const std::exception& error) {
            engine::Debug::LogWarning(std::string("Chat item line dropped: the item data does not decode (")
                + error.what() + ")");
            return false;
        }
        item->ClampForeignLevels();  // another player's item: its levels are outside input
        // An item enters the history only when its line received a link, because the history is
        // there to resolve such links.
        if (SetItemDataEntry(line, record, item.get(), ChatLineStyle::Live())) RegisterItemHistory(item);
        return true;
    });
}

void ChatChannels::RemoveChatEntry(const WSChatData& record)
{
    // An id of 0 names no particular line, and matching on it could remove unrelated ones.
    if (record.ChatId == 0) return;
    bool removed = false;
    // Every channel is searched by id alone; the channel named in the record is not consulted.
    for (auto& [key, list] : ChatEntries) {
        const auto found = std::find_if(list.begin(), list.end(), [&](const ChatLine& l) { return l.ChatId == record.ChatId; });
        if (found == list.end()) continue;
        list.erase(found);
        removed = true;
    }
    if (!removed) return;
    // The removed line may have been an unread one.
    CountUnread();
    SocialPresenter().ChatChanged();
    if (!_closed) StartScrollDown();
}

void ChatChannels::ScrollDown() { SocialPresenter().ChatScrollDown(); }

void ChatChannels::GenerateSquadChannel(std::optional<std::int32_t> squadId)
{
    for (const Tab& tab : Tabs) {
        if (tab.Key.find("squad") == std::string::npos) continue;
        const std::string key = ReplaceAll(tab.Key, "{squad_id}", squadId ? std::to_string(*squadId) : std::string());
        // An existing list keeps its lines when the same squad is announced again. Squad 7 gives
        // the key "squad-7", and no squad gives "squad-".
        ChatEntries.try_emplace(key);
        engine::Debug::Log("GenerateSquadChannel: " + key);
    }
}

void ChatChannels::RegisterItemHistory(std::shared_ptr<ItemData> item)
{
    // Null is refused here because FindHistoryItem dereferences the entries without a test.
    if (!item) return;
    ChatItemDataHistory.push_back(std::move(item));
    if (ChatItemDataHistory.size() > kItemHistoryLimit)
        ChatItemDataHistory.erase(ChatItemDataHistory.begin(),
            ChatItemDataHistory.begin() + static_cast<std::ptrdiff_t>(ChatItemDataHistory.size() - kItemHistoryLimit));
}

std::shared_ptr<ItemData> ChatChannels::FindHistoryItem(std::int32_t uniqueInstanceId, std::int32_t itemId) const
{
    for (const auto& item : ChatItemDataHistory)
        if (item->UniqueInstanceId == uniqueInstanceId && item->ItemId == itemId) return item;
    return nullptr;
}

std::int32_t ChatChannels::MaxEntries() const
{
    const auto chat = GameDataManager::LiveConfigGroup<GameManagerData::ChatGroup>();
    const std::int32_t limit = chat ? chat->MaxChatEntries : 0;
    // The result is always positive, which the cast to an unsigned size in CheckEntries relies on.
    return limit <= 0 ? kDefaultMaxEntries : limit;
}

void ChatChannels::CheckEntries()
{
    const auto limit = static_cast<std::size_t>(MaxEntries());
    // Dropping one line from the front is enough to keep pace, since Add appends one line per
    // call.
    for (auto& [key, list] : ChatEntries)
        if (list.size() > limit) list.erase(list.begin());
    // While the box is collapsed new lines stay unread and are counted. While it is open the lines
    // of the selected tab are marked as read at once.
    if (_closed) {
        CountUnread();
        return;
    }
    if (auto it = ChatEntries.find(ActiveTab); it != ChatEntries.end())
        for (ChatLine& line : it->second) line.Read = true;
    StartScrollDown();
}

void ChatChannels::CountUnread()
{
    int count = 0;
    if (const auto it = ChatEntries.find(ActiveTab); it != ChatEntries.end())
        count = static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const ChatLine& l) { return !l.Read; }));
    _unread = count;
    SocialPresenter().ChatUnread(count, count > 0);
}

// ---------------------------------------------------------- tabs and box

void ChatChannels::Initialize()
{
    for (auto& [key, list] : ChatEntries) list.clear();
    for (const Tab& tab : Tabs)
        if (tab.Key.find("squad") == std::string::npos) ChatEntries[tab.Key] = {};
    if (!Tabs.empty()) SelectTab(0);
    SocialPresenter().ChatChanged();
}

void ChatChannels::SelectTab(std::size_t index)
{
    if (index >= Tabs.size()) return;
    const Tab& tab = Tabs[index];
    _activeTabIndex = index;
    const auto& squad = PlayerSaveData::Instance().UserSquadData;
    // Without squad data the key keeps its literal placeholder. No list is made under that name,
    // so ActiveLines then returns null.
    ActiveTab = squad ? ReplaceAll(tab.Key, "{squad_id}", std::to_string(squad->squad_id.value_or(0))) : tab.Key;
    SocialPresenter().ChatChanged();
    StartScrollDown();
}

void ChatChannels::OpenClicked()
{
    _closed = false;
    SocialPresenter().ChatOpenState(true);
    // The false hides the unread mark, which CountUnread shows when its count is above 0.
    SocialPresenter().ChatUnread(_unread, false);
    for (auto& [key, list] : ChatEntries)
        for (ChatLine& line : list) line.Read = true;
    StartScrollDown();
}

void ChatChannels::CloseClicked()
{
    // From here on CheckEntries counts unread lines instead of marking them as read.
    _closed = true;
    SocialPresenter().ChatOpenState(false);
}

void ChatChannels::OnLogout()
{
    for (auto& [key, list] : ChatEntries) list.clear();
    CanRequestChatHistory = true;
    CanRequestChatHistorySquad = true;
    if (!Tabs.empty()) SelectTab(0);
    // Only the copy in memory is emptied. The stored list stays under the user's own key for the
    // next LoadMuteList.
    MuteNames.clear();
    SocialPresenter().ChatChanged();
}

bool ChatChannels::Submit(const std::string& text)
{
    const auto cleaned = CleanChatMessage(text);
    // Blank text returns before ClearChatInput, so what was typed stays in the box.
    if (cleaned.verdict == ChatTextVerdict::Empty) return true;
    if (cleaned.verdict != ChatTextVerdict::Ok) {
        ChatToast("Message not sent: " + HalvaneWebAPIShared::Websocket::ChatTextVerdictText(cleaned.verdict) + ".");
        return false;
    }
    if (GameManager* manager = GameManager::Instance())
        manager->SendChatMessage(ActiveTab == "global" ? std::string() : ActiveTab, cleaned.text);
    SocialPresenter().ClearChatInput();
    return true;
}

const std::vector<ChatLine>* ChatChannels::ActiveLines() const
{
    const auto it = ChatEntries.find(ActiveTab);
    return it == ChatEntries.end() ? nullptr : &it->second;
}

bool ChatChannels::ToggleTranslation(std::size_t index)
{
    const auto it = ChatEntries.find(ActiveTab);
    // ChatData is set on player messages only, so item and blueprint lines are refused here.
    if (it == ChatEntries.end() || index >= it->second.size() || !it->second[index].ChatData) return false;
    ChatLine& line = it->second[index];
    DrawChatEntry(line, !line.ShowTranslationText, ChatLineStyle::Live());
    SocialPresenter().ChatChanged();
    return true;
}

// ----------------------------------------------------------------- mutes

std::string ChatChannels::LocalMuteKey()
{
    const std::int32_t id = PlayerSaveData::Instance().UserRecord() ? VelkoCore::RESTGameHost().FetchUserId() : 0;
    return std::to_string(id) + "_ChatMuteKey";
}

bool ChatChannels::IsMuted(const WSChatData& record) const
{
    // Names are compared exactly, including case, and a record without a sender is never muted.
    return record.Sender && std::find(MuteNames.begin(), MuteNames.end(), *record.Sender) != MuteNames.end();
}

void ChatChannels::LoadMuteList()
{
    const std::string key = LocalMuteKey();
    if (!engine::PlayerPrefs::HasKey(key)) return;
    try {
        MuteNames = VelkoCore::JsonExtensions::DeserializeJson<std::vector<std::string>>(engine::PlayerPrefs::GetString(key));
    } catch (const std::exception&) {
        MuteNames.clear();
    }
}

void ChatChannels::SaveMuteList() const
{
    engine::PlayerPrefs::SetString(LocalMuteKey(), VelkoCore::JsonExtensions::SerializeToJson(MuteNames));
}

std::optional<std::string> ChatChannels::ToggleMute(const std::string& player, const std::string& rowId)
{
    std::string next;
    std::string suffix;
    if (rowId == "MUTE") {
        // Muting a player twice adds no second entry, so the list holds each name once through
        // this path.
        if (std::find(MuteNames.begin(), MuteNames.end(), player) == MuteNames.end()) MuteNames.push_back(player);
        next = "UNMUTE";
        suffix = "</color> muted.</color>";
    } else if (rowId == "UNMUTE") {
        MuteNames.erase(std::remove(MuteNames.begin(), MuteNames.end(), player), MuteNames.end());
        next = "MUTE";
        suffix = "</color> unmuted.</color>";
    } else {
        return std::nullopt;
    }
    SaveMuteList();
    // Two colours are opened here, the outer one for the sentence and yellow for the name. Each
    // suffix closes yellow right after the name and the outer colour at the end.
    ChatToast("<color=#46cbe3>Player <color=yellow>" + engine::ui::RichText::Escape(player) + suffix);
    return next;
}

void ChatChannels::Unmute(const std::string& player)
{
    MuteNames.erase(std::remove(MuteNames.begin(), MuteNames.end(), player), MuteNames.end());
    SaveMuteList();
}

}  // namespace Valdrenn
