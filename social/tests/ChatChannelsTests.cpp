// The chat channels: event to channel, duplicates, the channel limit,
// unread counts, removals, the squad channel, tabs and sending, and the
// item history of item links.
#include "social/tests/ChatFixture.h"

#include "framework/JsonExtensions.h"
#include "platform/engine/Debug.h"
#include "items/ItemData.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

using HalvaneWebAPIShared::Websocket::WSItemData;
using HalvaneWebAPIShared::Websocket::ItemPullType;

// Drives the chat singleton through the fixture and checks what it keeps, shows and sends. An
// event name is resolved to a channel key, the line joins that key's list in ChatEntries, and the
// presenter is told the unread count; the selected tab decides where submitted text goes. A squad
// channel has to be generated before its lines are accepted. Item records also feed a capped
// history in which item links look up their item.
TEST(ChatEvents, EveryHubEventMapsToItsChannel)
{
    const std::pair<std::optional<std::string>, std::string> table[] = {
        {std::nullopt, "global"},
        {"", "global"},
        {"client-chat", "global"},
        {"client-item", "global"},
        {"client-blueprint", "global"},
        {"client-chat-squad-12", "squad-12"},
        {"client-item-squad-12", "squad-12"},
        {"client-blueprint-squad-12", "squad-12"},
        {"client-chat-loot", "loot"},
        {"client-item2", "loot"},
        {"client-item2-", "loot"},
        {"client-blueprint2", "loot"},
        {"client-blueprint2-", "loot"},
    };
    for (const auto& [evt, channel] : table) EXPECT_EQ(ChatChannels::GetEvent(evt), channel) << evt.value_or("(none)");
}

class ChatChannelsTest : public ChatFixture {};

TEST_F(ChatChannelsTest, DuplicatesAreDroppedAndEachChannelStaysAtItsLimit)
{
    const auto chat = GameDataManager::LiveConfigGroup<GameManagerData::ChatGroup>();
    // A configured limit counts only when it is positive; a missing group, zero or a negative
    // value falls back to the default, so the test holds for whatever configuration is loaded.
    const std::size_t limit = chat && chat->MaxChatEntries > 0 ? static_cast<std::size_t>(chat->MaxChatEntries)
                                                               : ChatChannels::kDefaultMaxEntries;
    // A replayed history of the same records leaves one line per record.
    for (int replay = 0; replay < 2; ++replay)
        for (int i = 0; i < 5; ++i) Chat().AddChatEntry(Message("Bo", "hi " + std::to_string(i), "client-chat", i));
    // The second pass repeats the same sender, texts, times and id, so five lines remain instead
    // of ten.
    EXPECT_EQ(Lines("global"), 5u);
    // The texts are equal here, and only the seconds keep the records from being duplicates.
    // Seconds 5 up to the limit bring the total to one more than fits: with a limit of 100, 5 + 96
    // = 101 lines.
    for (int i = 5; i < static_cast<int>(limit) + 1; ++i) Chat().AddChatEntry(Message("Bo", "more", "client-chat", i));
    EXPECT_EQ(Lines("global"), limit) << "the oldest line went";
    // The line of second 0 was the oldest, so after one eviction the front has to be the line of
    // second 1. The time alone identifies it.
    EXPECT_EQ(Chat().ChatEntries["global"].front().ChatData->Time, Message("Bo", "", "", 1).Time);
    EXPECT_EQ(Lines("loot"), 0u) << "other channels untouched";
}

TEST_F(ChatChannelsTest, LinesOfAChannelWithoutAListAreDroppedUntilTheSquadChannelExists)
{
    Chat().AddChatEntry(Message("Bo", "early", "client-chat-squad-7"));
    EXPECT_EQ(Lines("squad-7"), 0u);
    // Lines gives 0 for a missing channel as well as for an empty one, so the key itself is
    // counted. Unlike operator[], count does not create the entry it asks about.
    EXPECT_EQ(Chat().ChatEntries.count("squad-7"), 0u) << "dropped, not kept outside every list";
    {
        engine::LogCapture log;
        Chat().GenerateSquadChannel(7);
        EXPECT_EQ(log.Count(engine::LogType::Log, "GenerateSquadChannel: squad-7"), 1);
    }
    Chat().AddChatEntry(Message("Bo", "now", "client-chat-squad-7"));
    EXPECT_EQ(Lines("squad-7"), 1u);
}

TEST_F(ChatChannelsTest, UnreadLinesOfTheActiveTabAreCountedWhileCollapsed)
{
    // The chat has to be collapsed first: a line that arrives in the active tab while the chat is
    // open is marked read at once, as the end of this test shows, and would not raise the count.
    Chat().CloseClicked();
    Chat().AddChatEntry(Message("Bo", "one", "client-chat", 1, 11));
    Chat().AddChatEntry(Message("Bo", "two", "client-chat", 2, 12));
    EXPECT_EQ(presenter.unread, 2);
    EXPECT_TRUE(presenter.badges);
    Chat().AddChatEntry(Message("Bo", "loot talk", "client-chat-loot", 3, 13));
    EXPECT_EQ(presenter.unread, 2) << "another channel's lines never count";

    // The removal record carries nothing but the id of the second line, so the id is enough to
    // find it. The removed line was unread, so the count falls from 2 to 1 along with the list.
    Chat().RemoveChatEntry(Message("", "", "", 0, 12));
    EXPECT_EQ(presenter.unread, 1);
    EXPECT_EQ(Lines("global"), 1u);
    Chat().RemoveChatEntry(Message("", "", "", 0, 999));  // no such line
    EXPECT_EQ(Lines("global"), 1u);

    Chat().OpenClicked();
    EXPECT_FALSE(presenter.badges);
    for (const ChatLine& line : Chat().ChatEntries["loot"]) EXPECT_TRUE(line.Read) << "opening reads every channel";
    Chat().AddChatEntry(Message("Bo", "while open", "client-chat", 4, 14));
    EXPECT_TRUE(Chat().ChatEntries["global"].back().Read);
    // Scrolling is deferred, so the engine has to step frames before the counter can be expected
    // to move.
    engine.StepFrames(2);
    EXPECT_GT(presenter.scrolls, 0) << "scrolled to the end a frame later";
}

TEST_F(ChatChannelsTest, ARemovalOfIdZeroChangesNothing)
{
    Chat().AddChatEntry(Message("Bo", "no id yet", "client-chat", 1, 0));
    // The stored line has id 0 as well, so a plain comparison of ids would remove it. Zero stands
    // for a line without an id and must match nothing.
    Chat().RemoveChatEntry(Message("", "", "", 0, 0));
    EXPECT_EQ(Lines("global"), 1u);
}

TEST_F(ChatChannelsTest, TabsChooseTheChannelAndSendingGoesToIt)
{
    // The save's squad id and the generated channel have to agree, since tab 1 is expected to
    // resolve to squad-7.
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    Save().UserSquadData->squad_id = 7;
    Chat().GenerateSquadChannel(7);
    struct Case {
        std::size_t tab;
        std::string active;
        bool input;
        std::string typed;
        std::vector<std::string> sent;
    };
    // Text is trimmed before sending: the spaces around hello go, and so do the tab and the space
    // around the squad text. Text of spaces alone sends nothing, yet Submit still returns true.
    // The loot tab has no input field.
    const Case cases[] = {
        {0, "global", true, "  hello  ", {"client-chat|hello"}},
        {1, "squad-7", true, "\tsquad hi ", {"client-chat-squad-7|squad hi"}},
        {0, "global", true, "   ", {}},
        {2, "loot", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sent.clear();
        Chat().SelectTab(c.tab);
        EXPECT_EQ(Chat().ActiveTab, c.active);
        EXPECT_EQ(Chat().InputShown(), c.input);
        // The presenter's counter runs on through the cases, so each case compares it with the
        // value from before its own Submit.
        const int cleared = presenter.inputCleared;
        EXPECT_TRUE(Chat().Submit(c.typed));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(presenter.inputCleared - cleared, c.sent.empty() ? 0 : 1) << "blank text leaves the input";
    }
}

TEST_F(ChatChannelsTest, TextsTheServerWouldRefuseAreRefusedWithAToast)
{
    Chat().SelectTab(0);
    // The explicit length keeps four bytes: three letters and 0xC3, which begins a two-byte UTF-8
    // sequence whose second byte is absent.
    const std::string invalid("caf\xC3", 4);
    for (const std::string& text : {invalid, std::string(201, 'x')}) {
        fake.notifications.clear();
        EXPECT_FALSE(Chat().Submit(text));
        EXPECT_TRUE(sent.empty());
        ASSERT_EQ(fake.notifications.size(), 1u);
        EXPECT_NE(fake.notifications[0].find("Message not sent"), std::string::npos);
    }
    // The length limit is inclusive: 200 characters are sent, while the 201 above were refused.
    EXPECT_TRUE(Chat().Submit(std::string(200, 'x')));
    EXPECT_EQ(sent.size(), 1u);
}

// A hostile player shares an item with levels near the 32-bit limit: the
// line keeps an item with levels the game reaches.
TEST_F(ChatChannelsTest, ASharedItemsLevelsAreClampedOnArrival)
{
    ItemData item;
    item.UniqueInstanceId = 6;
    item.ItemId = 9;
    // This is the largest 32-bit signed value, so adding any positive level to it unclamped would
    // overflow.
    item.ItemLevel = 2147483647;
    item.PowerUpItemLevel = 2147483647;
    WSChatData record;
    record.Evt = "client-item2";
    record.Sender = "Mallory";
    // The item travels as Base64 of its JSON, so its levels can only be clamped once the record
    // has been decoded.
    record.ItemData = WSItemData{VelkoCore::JsonExtensions::SerializeToJsonBase64(item),
        HalvaneWebAPIShared::Dto::UserRole::Member, ItemPullType::Receive};
    Chat().AddItemDataEntry(record);
    const std::shared_ptr<ItemData> kept = Chat().FindHistoryItem(6, 9);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ItemLevel, ItemData::MaxForeignItemLevel);
    EXPECT_LE(kept->PowerUpItemLevel, ItemData::MaxForeignItemLevel);
    EXPECT_LT(kept->TotalItemLevel(), 3 * ItemData::MaxForeignItemLevel) << "no overflow in the sum";
}

TEST_F(ChatChannelsTest, ItemLinesKeepTheirItemsForLinksAndUndecodableItemsAreDropped)
{
    ItemData item;
    item.UniqueInstanceId = 5;
    item.ItemId = 9;
    WSChatData record;
    record.Evt = "client-item2";
    record.Sender = "Bo";
    record.ItemData = WSItemData{VelkoCore::JsonExtensions::SerializeToJsonBase64(item),
        HalvaneWebAPIShared::Dto::UserRole::Member, ItemPullType::Receive};
    Chat().AddItemDataEntry(record);
    ASSERT_EQ(Lines("loot"), 1u);
    ASSERT_EQ(Chat().ChatItemDataHistory.size(), 1u);
    // A history lookup needs both numbers to match: instance 5 with item 8 finds nothing although
    // instance 5 is held.
    EXPECT_NE(Chat().FindHistoryItem(5, 9), nullptr);
    EXPECT_EQ(Chat().FindHistoryItem(5, 8), nullptr);

    // Not Base64, or not an item: no line, no crash, a warning each.
    {
        engine::LogCapture log;
        for (const char* bad : {"%%%not base64", "bm90IGpzb24="}) {
            WSChatData broken = record;
            // The bad text doubles as the sender, so the two broken records differ from each other
            // and from the accepted one, and each should reach the decoder and log its own
            // warning.
            broken.Sender = bad;
            broken.ItemData->ItemData = bad;
            Chat().AddItemDataEntry(broken);
        }
        EXPECT_EQ(log.Count(engine::LogType::Warning, "does not decode"), 2);
    }
    EXPECT_EQ(Lines("loot"), 1u);

    // Another pull type: a line with no item kept.
    WSChatData other = record;
    // A new sender sets this record apart from the accepted one, so the unchanged history size
    // reflects the pull type and not a repeated record.
    other.Sender = "Cy";
    other.ItemData->PullType = static_cast<ItemPullType>(7);
    Chat().AddItemDataEntry(other);
    EXPECT_EQ(Chat().ChatItemDataHistory.size(), 1u);

    // The history is capped, the oldest going first.
    for (std::size_t i = 0; i < ChatChannels::kItemHistoryLimit + 3; ++i)
        Chat().RegisterItemHistory(std::make_shared<ItemData>());
    // One item was already held, so adding the limit plus 3 overruns the cap by four: item 5_9
    // goes first, then three of the new ones.
    EXPECT_EQ(Chat().ChatItemDataHistory.size(), ChatChannels::kItemHistoryLimit);
    EXPECT_EQ(Chat().FindHistoryItem(5, 9), nullptr) << "a link to an item no longer held does nothing";
    EXPECT_FALSE(Chat().OpenLink("item:5_9", ""));
}

TEST_F(ChatChannelsTest, OddRecordsFromTheServerNeverBreakTheLists)
{
    // Missing fields, unknown events, a huge history with duplicate ids.
    WSChatData bare;
    // The message body exists but the event is unset, and a missing event maps to global, so this
    // record leaves the one line counted below.
    bare.ChatData = WSChat{};
    Chat().AddChatEntry(bare);
    WSChatData unknown = Message("Bo", "x", "client-chat-nowhere");
    Chat().AddChatEntry(unknown);
    WSChatData noBlueprint;
    noBlueprint.Evt = "client-blueprint";
    Chat().AddBlueprintEntry(noBlueprint);
    WSChatData noItem;
    noItem.Evt = "client-item";
    noItem.ItemData = WSItemData{};
    Chat().AddItemDataEntry(noItem);
    EXPECT_EQ(Lines("global"), 1u) << "only the bare message";
    EXPECT_EQ(Chat().ChatEntries.count("nowhere"), 0u);
    // The seconds wrap after 300 while the id stays 7, so the list meets repeated records as well
    // as different lines that share an id.
    for (int i = 0; i < 5000; ++i) Chat().AddChatEntry(Message("Bo", "spam", "client-chat", i % 300, 7));
    EXPECT_LE(Lines("global"), static_cast<std::size_t>(ChatChannels::kDefaultMaxEntries));
    Chat().RemoveChatEntry(Message("", "", "", 0, 7));
    EXPECT_LE(Lines("global"), static_cast<std::size_t>(ChatChannels::kDefaultMaxEntries) - 1) << "one line per removal";
}

TEST_F(ChatChannelsTest, LogoutEmptiesTheListsAndTheMuteListButKeepsTheKeys)
{
    Chat().AddChatEntry(Message("Bo", "hi"));
    Chat().MuteNames = {"Cy"};
    // Set to the opposite of its expected value, so that the check after logout proves a reset and
    // not an untouched default.
    Chat().CanRequestChatHistorySquad = false;
    Chat().OnLogout();
    EXPECT_EQ(Lines("global"), 0u);
    // A line count of 0 would also hold for an erased channel, so the key is checked separately.
    EXPECT_EQ(Chat().ChatEntries.count("global"), 1u);
    EXPECT_TRUE(Chat().MuteNames.empty());
    EXPECT_TRUE(Chat().CanRequestChatHistorySquad);
    EXPECT_EQ(Chat().ActiveTab, "global");
}

}  // namespace
}  // namespace Valdrenn::testing
