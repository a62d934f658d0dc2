// ChatChannels: the chat's channels and what arrives in them. One ordered
// list of lines per known channel ("global", "loot", the squad channel),
// filled by the hub module's handlers with player messages, shared items
// and blueprints and emptied by removals; each list is trimmed to the chat
// design data's limit; unread lines of the selected tab are counted while
// the chat box is collapsed; the player's messages go out through
// GameManager::SendChatMessage. The mute list lives here too, stored per
// signed-in user on the device.
//
// The lines are kept here; the chat screen only draws them, through
// ISocialPresenter. One instance per process (Instance()); tests reset it
// with ResetForTests(). Main thread only.
#pragma once

#include "social/ChatLine.h"
#include "social/SocialPresenter.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class ItemData;

class ChatChannels {
public:
    using WSChatData = HalvaneWebAPIShared::Websocket::WSChatData;

    // One channel tab: the name shown in the title ("<Name> Chat") and the
    // channel key, or for the squad tab its template with "{squad_id}".
    struct Tab {
        std::string Name;
        std::string Key;
    };

    // Lines a channel keeps when the design data's limit is 0.
    static constexpr std::int32_t kDefaultMaxEntries = 40;
    // Items kept for item links, the oldest dropped first: several times
    // the default channel limit, so every item still in a channel has its
    // entry.
    static constexpr std::size_t kItemHistoryLimit = 5 * kDefaultMaxEntries;

    static ChatChannels& Instance();
    // A fresh instance in place of the process's one (tests, and a client
    // run started as a fresh launch in the same process).
    static void ResetForTests();

    // ------------------------------------------------------------ intake ---
    // The channel key of a hub event ("global" for none or empty).
    static std::string GetEvent(const std::optional<std::string>& evt);
    // The stored list of the record's channel; none when the channel has no list.
    std::vector<ChatLine>* GetChatEntries(const WSChatData& record);
    void AddChatEntry(const WSChatData& record);
    void AddBlueprintEntry(const WSChatData& record);
    void AddItemDataEntry(const WSChatData& record);
    void RemoveChatEntry(const WSChatData& record);
    void ScrollDown();
    // The squad channel's list for `squadId` (none: the template with the
    // placeholder emptied).
    void GenerateSquadChannel(std::optional<std::int32_t> squadId);
    void RegisterItemHistory(std::shared_ptr<ItemData> item);
    // The first item of the history with both ids; none when not held.
    std::shared_ptr<ItemData> FindHistoryItem(std::int32_t uniqueInstanceId, std::int32_t itemId) const;

    // ------------------------------------------------------ tabs and box ---
    // Empties every list (keys stay), makes the non-squad lists and selects tab 0.
    void Initialize();
    void SelectTab(std::size_t index);
    void OpenClicked();
    void CloseClicked();
    void OnLogout();
    // The player's text: refused (false, with a toast) when it is not valid
    // UTF-8 or too long; ignored (true, nothing sent) when blank; otherwise
    // sent cleaned on the active tab's channel. The input is emptied unless
    // the text was blank.
    bool Submit(const std::string& text);
    // The lines of the selected tab.
    const std::vector<ChatLine>* ActiveLines() const;
    // Switches the line at `index` of the selected tab between its text as
    // sent and its translation; false when there is no such message line.
    bool ToggleTranslation(std::size_t index);
    // The selected tab's index, or npos.
    std::size_t ActiveTabIndex() const { return _activeTabIndex; }
    bool Closed() const { return _closed; }
    int UnreadCount() const { return _unread; }
    // The message input is shown on every tab but "loot".
    bool InputShown() const { return ActiveTab != "loot"; }

    // ------------------------------------------------------------- mutes ---
    // "{user id}_ChatMuteKey" (0 without a user record).
    static std::string LocalMuteKey();
    bool IsMuted(const WSChatData& record) const;
    // Reads the stored list when the key exists (a value that is not a list
    // of texts leaves the list empty).
    void LoadMuteList();
    void SaveMuteList() const;
    // Mutes or unmutes `player` by the pressed row's id ("MUTE" or
    // "UNMUTE"); the new id, or none for another id.
    std::optional<std::string> ToggleMute(const std::string& player, const std::string& rowId);
    void Unmute(const std::string& player);

    // ----------------------------------------------------- player options ---
    // The option-list entries for a tapped player name; `chat` is the line's
    // text without tags.
    std::vector<PlayerOptionEntry> ShowOptionsForPlayer(const std::string& player, const std::string& chat);
    // The profile of a player by name (GET ProfileInfoPath, "name"), for the
    // option rows of chat, friends and squads, shown on the profile screen;
    // the pressed row is disabled while the request runs. A failure shows the
    // standard error popup and opens nothing.
    static constexpr const char* ProfileInfoPath = "v2/user/profile/info";
    static void ShowProfile(PlayerOptionEntry::Row& row, const std::string& player);
    // The contract board's tab of the monthly card (the first products tab
    // selling a subscription) or of the pass; none without one.
    static std::optional<std::string> ContractTabFor(bool monthlyCard);
    // The action of a tapped link id: the player's options, a shared item or
    // blueprint, or the offer to visit the monthly card or the pass.
    bool OpenLink(const std::string& linkId, const std::string& plainText);

    std::map<std::string, std::vector<ChatLine>> ChatEntries;
    std::vector<Tab> Tabs{{"Global", "global"}, {"Squad", "squad-{squad_id}"}, {"Loot", "loot"}};
    std::string ActiveTab;
    std::vector<std::string> MuteNames;
    std::vector<std::shared_ptr<ItemData>> ChatItemDataHistory;
    bool CanRequestChatHistory = true;
    bool CanRequestChatHistorySquad = true;

private:
    // The lists of the channels that need no squad exist from the start:
    // the hub may deliver lines before the chat screen is made.
    ChatChannels();
    template <class Fill>
    void Add(const WSChatData& record, bool (ChatLine::*same)(const WSChatData&) const, Fill fill);
    void CheckEntries();
    void CountUnread();
    std::int32_t MaxEntries() const;

    bool _closed = false;
    int _unread = 0;
    std::size_t _activeTabIndex = static_cast<std::size_t>(-1);
};

}  // namespace Valdrenn
