// The options of a tapped player name and the mute list: entries for
// friends, other players and developers, mute storage per signed-in user,
// the report question and the player link.
#include "social/tests/ChatFixture.h"

#include "app/PopupNotices.h"
#include "app/gamedata/GameDataAccessors.h"
#include "progression/ContractShopProductData.h"
#include "playerdata/ArgsRecords.h"
#include "framework/JsonExtensions.h"
#include "platform/engine/ui/RichText.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Answers within ShowYesNo itself, so whatever the answer sets off has already happened when the
// click that asked returns. No frame has to be stepped.
struct AnsweringPopups final : IPopupNotices {
    // The answer given to every question until a test changes it.
    bool yes = true;
    std::vector<std::string> asked;
    void ShowYesNo(std::optional<std::string> title, std::optional<std::string> text, std::optional<std::string>,
        std::optional<std::string>, Action yesAction, Action noAction) override
    {
        // Kept as "title|text", with an absent part written as nothing, so one comparison covers
        // both.
        asked.push_back(title.value_or("") + "|" + text.value_or(""));
        if (yes && yesAction) yesAction();
        if (!yes && noAction) noAction();
    }
};

class ChatOptionsTest : public ChatFixture {
protected:
    // Only held here. A test that expects a question installs it through its own seam.
    AnsweringPopups popups;
    // Gives the rules a loaded list in which each name is an accepted friend. Friends({}) is a
    // loaded but empty list, which the rules treat differently from having no list.
    void Friends(std::vector<std::string> names)
    {
        IPlayerRuleServices::FriendRows rows;
        for (const std::string& name : names) {
            auto row = std::make_shared<FriendsDB>();
            row->friend_name = name;
            row->accepted = true;
            rows.push_back(row);
        }
        services.SetFriendList(rows);
    }
    // Keeps the order, so comparing the ids also checks the order in which the options appear.
    static std::vector<std::string> IdsOf(const std::vector<PlayerOptionEntry>& entries)
    {
        std::vector<std::string> ids;
        for (const auto& e : entries) ids.push_back(e.LocalizationId);
        return ids;
    }
};

TEST_F(ChatOptionsTest, TheEntriesDependOnFriendshipAndOnTheLine)
{
    using Ids = std::vector<std::string>;
    // The short list, shared by the friend case and the case without a list.
    const Ids few{"SHOW_PROFILE", "CHAT_REPORT"};
    struct Case {
        const char* what;
        // nullopt means that there is no friend list, which the loop passes on as such. An empty
        // vector is a list with nobody in it.
        std::optional<std::vector<std::string>> friends;
        std::string chat;
        Ids expected;
    };
    // The tapped player is Bo in every case. With a list that lacks him, adding a friend is
    // offered; without any list it is not, as he may already be one. Muting is offered only for
    // the ordinary "Bo: hi", not for the line marked (DEV) or the one from the server.
    const Case cases[] = {
        {"a friend", std::vector<std::string>{"Bo"}, "Bo: hi", few},
        {"no friend list at all", std::nullopt, "Bo: hi", few},
        {"another player", std::vector<std::string>{}, "Bo: hi", {"SHOW_PROFILE", "FRIENDSMENU_ADD_FRIENDS", "MUTE", "CHAT_REPORT"}},
        {"a developer's line", std::vector<std::string>{"Cy"}, "(DEV) Bo: hi", {"SHOW_PROFILE", "FRIENDSMENU_ADD_FRIENDS", "CHAT_REPORT"}},
        {"the server", std::vector<std::string>{}, "Server", {"SHOW_PROFILE", "FRIENDSMENU_ADD_FRIENDS", "CHAT_REPORT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.friends) {
            Friends(*c.friends);
        } else {
            services.SetFriendList(std::nullopt);
        }
        EXPECT_EQ(IdsOf(Chat().ShowOptionsForPlayer("Bo", c.chat)), c.expected);
    }
}

TEST_F(ChatOptionsTest, MutingTwiceMutesThenUnmutesAndIsStoredPerUser)
{
    // Nobody is a friend, so the full list of four entries comes back and MUTE is at index 2.
    Friends({});
    EXPECT_EQ(ChatChannels::LocalMuteKey(), "42_ChatMuteKey");
    auto entries = Chat().ShowOptionsForPlayer("Bo", "Bo: hi");
    PlayerOptionEntry& mute = entries[2];
    ASSERT_EQ(mute.LocalizationId, "MUTE");
    EXPECT_FALSE(mute.AutoHideModal) << "the popup stays open";
    std::vector<std::string> labels;
    // Stands in for the popup's row. Its first member receives the new label, which is how an
    // entry that stays open changes its own text.
    PlayerOptionEntry::Row row{[&](const std::string& id) { labels.push_back(id); }, nullptr, mute.LocalizationId};
    mute.Click(row);
    EXPECT_TRUE(Chat().IsMuted(Message("Bo", "x")));
    // The stored form is a plain JSON array of names under the signed-in user's key.
    EXPECT_EQ(engine::PlayerPrefs::GetString("42_ChatMuteKey"), R"(["Bo"])");
    // The same entry and row again: the second click undoes the first, so the labels run UNMUTE,
    // then MUTE.
    mute.Click(row);
    EXPECT_FALSE(Chat().IsMuted(Message("Bo", "x")));
    EXPECT_EQ(labels, (std::vector<std::string>{"UNMUTE", "MUTE"}));
    ASSERT_EQ(fake.notifications.size(), 2u);
    EXPECT_EQ(fake.notifications[0], "<color=#46cbe3>Player <color=yellow>Bo</color> muted.</color>");
    EXPECT_EQ(fake.notifications[1], "<color=#46cbe3>Player <color=yellow>Bo</color> unmuted.</color>");

    // Another account on the device keeps its own list; the first one's
    // comes back at its next sign-in.
    Chat().ToggleMute("Bo", "MUTE");
    manager->SetUser(UserIdentity{43, ""});
    // The names in memory are still those of user 42. Without clearing them, it would not be clear
    // that the empty list comes from what user 43 has stored.
    Chat().MuteNames.clear();
    Chat().LoadMuteList();
    EXPECT_TRUE(Chat().MuteNames.empty());
    manager->SetUser(UserIdentity{42, ""});
    // Bo can only come from storage here, as the list in memory was empty before this load.
    Chat().LoadMuteList();
    EXPECT_EQ(Chat().MuteNames, std::vector<std::string>{"Bo"});
    // A stored value that is not a list of names reads as an empty list.
    engine::PlayerPrefs::SetString("42_ChatMuteKey", "{broken");
    // Bo is in the list at this point, so the empty result shows that an unreadable value replaces
    // the names and does not leave them standing.
    Chat().LoadMuteList();
    EXPECT_TRUE(Chat().MuteNames.empty());
}

TEST_F(ChatOptionsTest, AReportIsAskedFirstThenSentSilently)
{
    VelkoCore::ScopedSeam<IPopupNotices> installed{popups};
    // First refused, then confirmed. Both rounds ask, but only the second sends, hence two
    // questions and one report below.
    for (const bool yes : {false, true}) {
        popups.yes = yes;
        auto entries = Chat().ShowOptionsForPlayer("Bo", "Bo: rude words");
        PlayerOptionEntry::Row row;
        // The report is the last entry in every list of options, so back() finds it whatever the
        // friend list holds.
        entries.back().Click(row);
    }
    EXPECT_EQ(popups.asked, (std::vector<std::string>(2, "Report Player|Report player?")));
    // The tapped line goes along in full, so the report shows what was said as well as who said
    // it.
    EXPECT_EQ(presenter.reports, std::vector<std::string>{"Chat Report Bo|Bo: rude words|Chat Report"});
    ASSERT_EQ(fake.notifications.size(), 1u);
    EXPECT_EQ(fake.notifications[0], "<color=#46cbe3>Player <color=yellow>Bo</color> reported!</color>");
}

TEST_F(ChatOptionsTest, AMutedSendersHistoryIsLeftOutAndTheNameLinkOpensTheOptions)
{
    Friends({});
    Chat().AddChatEntry(Message("Bo", "hello", "client-chat", 1));
    const std::string text = Chat().ChatEntries["global"].front().Text;
    // The first link of a chat line is the sender's name. Its id is taken from the stored text, so
    // the test follows the same id that a tap would.
    const auto link = engine::ui::RichText::Links(text).at(0);
    EXPECT_TRUE(Chat().OpenLink(link.id, text));
    EXPECT_EQ(presenter.optionsTitle, "Bo");
    // Four entries, because Bo is not a friend and the line is an ordinary one.
    EXPECT_EQ(presenter.options.size(), 4u);
    EXPECT_FALSE(Chat().OpenLink("'player:%%%", text)) << "a bad name opens nothing";
    EXPECT_FALSE(Chat().OpenLink("bp:0", text));
}

TEST_F(ChatOptionsTest, TheMonthlyCardAndPassLinksOfferTheirContractTab)
{
    struct BoardPresenter final : ISocialPresenter {
        std::vector<std::string> boards;
        // A board opened without a tab is recorded as "(none)", so it cannot pass for one opened
        // at a named tab.
        void ShowContractBoard(const std::optional<std::string>& tab) override { boards.push_back(tab.value_or("(none)")); }
    } board;
    VelkoCore::ScopedSeam<IPopupNotices> popupsInstalled{popups};
    VelkoCore::ScopedSeam<ISocialPresenter> boardInstalled{board};
    const auto quests = data->QuestManager();
    ASSERT_TRUE(quests);
    // Builds a shop tab with one product. The action and the subscription flag are the two things
    // by which the links tell the tabs apart.
    auto tab = [](const char* name, ContractShopTabAction action, bool subscription) {
        auto t = std::make_shared<ContractShopTabData>();
        t->TabName = name;
        t->TabAction = action;
        auto product = std::make_shared<ContractShopProductData>();
        product->IsSubscription = subscription;
        t->ShopProducts = std::vector<std::shared_ptr<ContractShopProductData>>{product};
        return t;
    };
    // Deals and Cards have the same action, and Deals comes first. Only the subscription product
    // in Cards makes it the right tab for the monthly card, so taking the first products tab would
    // fail. The pass is found by its action.
    quests->ContractShopTabs = std::vector<std::shared_ptr<ContractShopTabData>>{
        tab("Deals", ContractShopTabAction::Products, false), tab("Cards", ContractShopTabAction::Products, true),
        tab("Pass", ContractShopTabAction::SeasonPass, false)};
    struct Case {
        const char* id;
        bool visit;
        std::string asked;
        std::vector<std::string> boards;
    };
    // Confirming opens the matching tab, and refusing asks the same question but opens nothing. An
    // id with a second colon is not accepted as a monthly card link: no question, no board.
    const Case cases[] = {
        {"monthlycard:gold", true, "Monthly Card|View the Monthly Card deals in the shop?", {"Cards"}},
        {"monthlycard:gold", false, "Monthly Card|View the Monthly Card deals in the shop?", {}},
        {"slayerpass", true, "Ziduze Vuro|View the Ziduze Vuro in the shop?", {"Pass"}},
        {"monthlycard:a:b", true, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Both records are emptied for each case, since the comparisons are for exact lists.
        popups.asked.clear();
        board.boards.clear();
        popups.yes = c.visit;
        Chat().OpenLink(c.id, "");
        // An empty text in the table means that no question is expected at all, not a question
        // without words.
        EXPECT_EQ(popups.asked, c.asked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.asked});
        EXPECT_EQ(board.boards, c.boards);
    }
}

}  // namespace
}  // namespace Valdrenn::testing
