// A signed-in player with a game manager and fresh chat channels: the hub's
// sends and the toasts are recorded by the core's stand-ins, what the chat
// shows by a recording presenter, the device store is in memory.
#pragma once

#include "app/tests/GameManagerFixture.h"
#include "platform/engine/PlayerPrefs.h"
#include "playerdata/PlayerRuleServices.h"
#include "social/ChatChannels.h"
#include "social/SocialPresenter.h"
#include "webapi/Dto/Squad.h"

#include <string>
#include <vector>

namespace Valdrenn::testing {

// Records what the chat asks the screen to do and gives the social tests a ready environment.
// SetUp signs a player in, loads the data, routes outgoing messages into a list, then resets and
// initialises the chat singleton. Tests pass records built by Message to Chat and read the outcome
// from the presenter's fields, the sent list or ChatEntries.
struct RecordingPresenter final : ISocialPresenter {
    int changed = 0;
    // Starts at -1 so that a test can tell no report at all from a report of zero unread lines.
    int unread = -1;
    bool badges = false;
    int scrolls = 0;
    int inputCleared = 0;
    std::vector<std::string> friendsRedraws;
    std::string optionsTitle;
    std::vector<PlayerOptionEntry> options;
    std::vector<std::string> reports;
    std::vector<std::string> shownItems;
    void ChatChanged() override { ++changed; }
    void ChatUnread(int count, bool show) override { unread = count, badges = show; }
    void ChatScrollDown() override { ++scrolls; }
    void ChatOpenState(bool) override {}
    bool HasChatInput() override { return true; }
    void SetChatInput(const std::string&, bool) override {}
    void ClearChatInput() override { ++inputCleared; }
    void UpdateFriends(bool fromCache) override { friendsRedraws.push_back(fromCache ? "cache" : "fetch"); }
    void ShowPlayerOptions(const std::string& title, std::vector<PlayerOptionEntry> entries) override
    {
        optionsTitle = title;
        options = std::move(entries);
    }
    void ShowItem(const std::shared_ptr<ItemData>&) override { shownItems.push_back("item"); }
    void CreateSilentReport(const std::string& summary, const std::string& description, const std::string& category) override
    {
        reports.push_back(summary + "|" + description + "|" + category);
    }
};

class ChatFixture : public GameManagerFixture {
protected:
    using WSChatData = HalvaneWebAPIShared::Websocket::WSChatData;
    using WSChat = HalvaneWebAPIShared::Websocket::WSChat;

    void SetUp() override
    {
        // The order matters: the empty store is in place before the manager is created, the
        // manager has to exist before it takes the user and name, and the send hook is set before
        // the chat initialises.
        GameManagerFixture::SetUp();
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        CreateManager();
        manager->SetUser(UserIdentity{42, ""});
        manager->SetUserName("Ana");
        LoadData();
        // Joins event and text into one string such as client-chat|hello; a message without text
        // is recorded with nothing after the bar.
        fake.sendChatMessage = [this](const std::string& evt, const WSChatData& data) {
            sent.push_back(evt + "|" + data.ChatData->Message.value_or(""));
        };
        // The singleton outlives a single test, so without this reset lines and tab choice could
        // carry over.
        ChatChannels::ResetForTests();
        Chat().Initialize();
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        GameManagerFixture::TearDown();
    }
    static ChatChannels& Chat() { return ChatChannels::Instance(); }
    // Equal arguments give equal records, which the duplicate checks rely on. The seconds are
    // added to a fixed UTC time, so 1 gives 03:04:06.
    static WSChatData Message(const std::string& sender, const std::string& text, const std::string& evt = "client-chat",
        int seconds = 0, std::int32_t id = 0)
    {
        WSChatData record;
        record.Evt = evt;
        record.ChatId = id;
        record.ChatData = WSChat{text, std::nullopt, HalvaneWebAPIShared::Dto::UserRole::Member};
        record.Sender = sender;
        record.Time = engine::DateTime(2026, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc).AddSeconds(seconds);
        return record;
    }
    std::size_t Lines(const std::string& channel) const
    {
        // Uses find because operator[] would create the channel being asked about.
        const auto found = Chat().ChatEntries.find(channel);
        return found == Chat().ChatEntries.end() ? 0 : found->second.size();
    }

    // Has to stay above the seam that refers to it: members are destroyed in reverse order, so the
    // seam goes before the presenter.
    RecordingPresenter presenter;
    VelkoCore::ScopedSeam<ISocialPresenter> presenterInstalled{presenter};
    IPlayerRuleServices services;
    VelkoCore::ScopedSeam<IPlayerRuleServices> servicesInstalled{services};
    std::vector<std::string> sent;
};

}  // namespace Valdrenn::testing
