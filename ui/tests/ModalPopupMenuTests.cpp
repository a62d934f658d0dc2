/*
 * Drives the modal popups through the fixture's menu manager. A request shows at once when no
 * popup is open and otherwise waits in a queue; answering the shown popup brings up the next
 * waiting one within the same call. The tests make requests through static functions, then read
 * and press whatever Popup() returns, and answers come back through the callbacks. One popup
 * object serves successive requests, so a test has to answer the current one before it can check
 * the next on screen. Later tests cover the length limit, updaters, logout, outside text and the
 * popup with a list of options.
 */
#include "ui/tests/MenuFixture.h"

#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/RichText.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/menus/UIGameScreens.h"

namespace Valdrenn {
namespace {

namespace ui = engine::ui;

class ModalPopupMenuTest : public testing::MenuFixture {
protected:
    // Returns the popup object whether it is open or closed, so a test can still ask IsOpen()
    // after the answer has hidden it.
    ModalPopupMenu* Popup() { return ui->GetMenu<ModalPopupMenu>(); }
};

TEST_F(ModalPopupMenuTest, EachKindShowsItsButtons)
{
    // An expected text of nullopt means the button is hidden, while an empty string means it is
    // shown without a label. The yes/no row relies on this: its cancel label is "" and the button
    // can still be pressed.
    struct Case {
        std::function<void()> request;
        std::optional<std::string> cancel, confirm, confirm2;
    };
    const Case cases[] = {
        {[] { ModalPopupMenu::ShowOkModal("Error", "Something failed", "Ok"); }, std::nullopt, "Ok", std::nullopt},
        {[] { ModalPopupMenu::ShowYesNoModal("Leave?", "", "Yes", ""); }, "", "Yes", std::nullopt},
        {[] { ModalPopupMenu::ShowButtonsModal("Pick", "", {"One", nullptr}, {"Two", nullptr}, {std::nullopt, nullptr}); },
            "One", "Two", std::nullopt},
        {[] { ModalPopupMenu::ShowButtonsModal("Pick", "", {"One", nullptr}, {"Two", nullptr}, {"Three", nullptr}); },
            "One", "Two", "Three"},
    };
    // Each row must leave the popup closed. If one stayed open, the next request would go to the
    // queue and the checks would read the old popup.
    for (const Case& c : cases) {
        c.request();
        ModalPopupMenu* popup = Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsOpen());
        EXPECT_EQ(popup->CancelButtonText(), c.cancel) << popup->Title();
        EXPECT_EQ(popup->ConfirmButtonText(), c.confirm) << popup->Title();
        EXPECT_EQ(popup->Confirm2ButtonText(), c.confirm2) << popup->Title();
        EXPECT_EQ(popup->PressCancel(), c.cancel.has_value()) << "a hidden button cannot be pressed";
        // Where cancel exists, pressing it has already closed the popup and confirm is skipped. In
        // the Ok row cancel is hidden, so the popup is still open here and confirm has to close
        // it.
        if (popup->IsOpen()) {
            EXPECT_TRUE(popup->PressConfirm());
        }
        EXPECT_FALSE(popup->IsOpen());
    }
}

TEST_F(ModalPopupMenuTest, APopupIsAnsweredByPressingItsButtonOnScreen)
{
    int yes = 0;
    int no = 0;
    // The confirm action comes before the cancel action in the argument list. Two separate
    // counters show that the press ran the right one and not the other.
    ModalPopupMenu::ShowYesNoModal("Leave?", "Really?", "Yes", "No", [&] { ++yes; }, [&] { ++no; });
    EXPECT_FALSE(ui::UITest::Press("Confirm2Button")) << "the hidden button is not under the pointer";
    EXPECT_TRUE(ui::UITest::Press("CancelButton"));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_EQ(engine::AudioSource::log().size() > 0, true) << "buttons of screens play the click sound";
}

TEST_F(ModalPopupMenuTest, ARequestEqualToTheHeadOfTheQueueIsDropped)
{
    ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    // The first "A" is on screen and no longer in the queue, so the first pass of this loop still
    // queues its "A". The second and third passes find that entry at the head and are dropped,
    // which leaves one.
    for (int i = 0; i < 3; ++i) {
        ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    }
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u) << "equal to the one shown: queued once";
    ModalPopupMenu::ShowOkModal("Error", "B", "Ok");
    // The queue is now A, B. This "A" equals the head and is dropped; the "B" that follows differs
    // from the head and is queued although a B is already waiting, giving A, B, B.
    ModalPopupMenu::ShowOkModal("Error", "A", "Ok");
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 2u) << "only the head is compared";
    ModalPopupMenu::ShowOkModal("Error", "B", "Ok");
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 3u) << "equal to a later entry, not the head: queued";

    std::vector<std::string> shown;
    // PressConfirm() hides the popup and shows the next queued one before it returns, so IsOpen()
    // turns false once the queue is drained. The result is the shown A followed by the queued A,
    // B, B.
    while (Popup()->IsOpen()) {
        shown.push_back(Popup()->Description());
        Popup()->PressConfirm();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "A", "B", "B"}));
}

TEST_F(ModalPopupMenuTest, AnActionThatOpensAPopupShowsItBeforeQueuedOnes)
{
    // The action makes its request while "Queued" is already waiting. It still comes up first, so
    // the action has to run before the next queue entry is taken.
    ModalPopupMenu::ShowOkModal("First", "", "Ok", [] { ModalPopupMenu::ShowOkModal("From action", "", "Ok"); });
    ModalPopupMenu::ShowOkModal("Queued", "", "Ok");
    Popup()->PressConfirm();
    EXPECT_EQ(Popup()->Title(), "From action");
    Popup()->PressConfirm();
    EXPECT_EQ(Popup()->Title(), "Queued");
}

TEST_F(ModalPopupMenuTest, LongDescriptionsAreCutButSetDescriptionIsNot)
{
    ModalPopupMenu::ShowOkModal("Long", std::string(3000, 'x'), "Ok");
    EXPECT_EQ(Popup()->Description().size(), 2500u);
    // The limit of 2,500 applies to the description of a request. Text set directly on the open
    // popup passes through whole, so callers of SetDescription() get no shortening.
    Popup()->SetDescription(std::string(3000, 'y'));
    EXPECT_EQ(Popup()->Description().size(), 3000u);
}

TEST_F(ModalPopupMenuTest, TheCutCountsCharactersAndNeverSplitsASequence)
{
    // "é" is 2 bytes, "€" 3, "𝄞" 4: each one character.
    struct Case {
        std::string unit;
        std::size_t units;
        std::string shown;
    };
    auto repeat = [](const std::string& unit, std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    // The rows lie on both sides of the limit: 2,501 characters lose one, exactly 2,500 lose none.
    // Counting bytes would fail here, since 2,500 two-byte characters take 5,000 bytes and a cut
    // at byte 2,500 would keep just 1,250 of them.
    const Case cases[] = {
        {"\xC3\xA9", 3000, repeat("\xC3\xA9", 2500)},
        {"\xE2\x82\xAC", 2600, repeat("\xE2\x82\xAC", 2500)},
        {"\xF0\x9D\x84\x9E", 2501, repeat("\xF0\x9D\x84\x9E", 2500)},
        {"\xC3\xA9", 2000, repeat("\xC3\xA9", 2000)},  // 4,000 bytes but 2,000 characters: kept whole
        {"\xC3\xA9", 2500, repeat("\xC3\xA9", 2500)},
    };
    for (const Case& c : cases) {
        ModalPopupMenu::ShowOkModal("Long", repeat(c.unit, c.units), "Ok");
        EXPECT_EQ(Popup()->Description(), c.shown) << c.unit.size() << "-byte characters x " << c.units;
        // Closes the popup so that the next row is shown at once and does not wait behind this
        // one.
        Popup()->PressConfirm();
    }
    // Mixed widths: the 2,500th character is a 3-byte one, cut after it.
    ModalPopupMenu::ShowOkModal("Mixed", std::string(2499, 'a') + "\xE2\x82\xAC" + "b", "Ok");
    // The input has 2,501 characters in 2,503 bytes. Dropping the final "b" leaves 2,500
    // characters in 2,502 bytes, so the result may be longer in bytes than the limit.
    EXPECT_EQ(Popup()->Description(), std::string(2499, 'a') + "\xE2\x82\xAC");
}

TEST_F(ModalPopupMenuTest, TheDescriptionUpdaterGetsTheRawTextAndStopsWhenThePopupHides)
{
    std::string received;
    int ticks = 0;
    // The outer function runs once with the description and returns the routine that then ticks.
    // Splitting the two lets the test check the received text apart from the ticking.
    auto updater = [&](const std::string& description) -> engine::Routine {
        received = description;
        // The counter is passed as a parameter and not captured. This lambda is a temporary that
        // is gone after the call, whereas the coroutine keeps its parameters in its own frame; a
        // capture would dangle at the first resume.
        return [](int& count) -> engine::Routine {
            for (;;) {
                ++count;
                ModalPopupMenu::Current()->SetDescription("left " + std::to_string(count));
                co_yield engine::WaitForSeconds(1.0f);
            }
        }(ticks);
    };
    ModalPopupMenu::ShowOkModal("Timer", "Wait $unknown$", "Ok", nullptr, updater);
    EXPECT_EQ(received, "Wait $unknown$") << "before localization";
    // One tick comes at the start, then one after each full second: about 0, 1 and 2 seconds, so
    // three. The extra 0.05 keeps the last tick clear of the boundary.
    Run(2.05);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(Popup()->Description(), "left 3");
    Popup()->PressConfirm();
    // A routine still running would add about two ticks in this time.
    Run(2.0);
    EXPECT_EQ(ticks, 3) << "hiding stops the updater";
}

TEST_F(ModalPopupMenuTest, RequestsMadeBeforeTheScreensLoadShowThroughTheLoadedPopup)
{
    // A fresh manager: requests wait until its pass has loaded the popup.
    ModalPopupMenu::ShowOkModal("Early", "Before the screens", "Ok");
    EXPECT_TRUE(Popup()->IsOpen()) << "the loaded popup shows requests at once";
    Popup()->PressConfirm();
    EXPECT_GE(ModalPopupMenu::ShownCount(), 1);
}

TEST_F(ModalPopupMenuTest, LogoutEmptiesTheQueueAndClosesThePopupOfTheAccountThatLeft)
{
    int staleActions = 0;
    ModalPopupMenu::ShowOkModal("Reward", "For account 1", "Ok", [&] { ++staleActions; });
    ModalPopupMenu::ShowOkModal("Mail", "For account 1 too", "Ok", [&] { ++staleActions; });
    // The first request is on screen and the second waits, so the logout has both a shown popup
    // and a queued one to remove.
    ASSERT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 1u);
    ui->Logout();
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_FALSE(Popup()->IsOpen());
    // The next account's first popup is its own.
    ModalPopupMenu::ShowOkModal("Welcome", "Account 2", "Ok");
    EXPECT_EQ(Popup()->Title(), "Welcome");
    Popup()->PressConfirm();
    EXPECT_FALSE(Popup()->IsOpen()) << "nothing of account 1 follows";
    // Closing by logout is not an answer: neither the shown popup's action nor the queued one's
    // has run.
    EXPECT_EQ(staleActions, 0);
}

TEST_F(ModalPopupMenuTest, TheGamesLogoutReachesThePopupThroughTheScreens)
{
    // Declared before the seam that is built from it, so it is destroyed after the seam.
    UIGameScreens screens;
    VelkoCore::ScopedSeam<IGameScreens> installed(screens);
    ModalPopupMenu::ShowOkModal("Reward", "For account 1", "Ok");
    ModalPopupMenu::ShowOkModal("Mail", "For account 1 too", "Ok");
    // Hides the main menu first, so that finding it open at the end proves the logout brought it
    // back.
    ui->FindInstantiatedMenu<MainMenu>()->Hide();
    GameLogout();
    EXPECT_TRUE(ModalPopupMenu::PopupQueueDatas().empty());
    EXPECT_FALSE(Popup()->IsOpen());
    engine.StepFrames(2);
    EXPECT_TRUE(ui->FindInstantiatedMenu<MainMenu>()->IsOpen()) << "one frame later: the title screen only";
}

TEST_F(ModalPopupMenuTest, OutsideTextIsShownAsItCameNeitherFormattedNorExpanded)
{
    auto* localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    LocalizationManager::LanguagePack english;
    // The pack really contains "gold". If the outside text were expanded by mistake, GOLD would
    // appear in it and the comparison would fail.
    english.Texts = {{"popup.title", "Server notice"}, {"gold", "GOLD"}};
    localization->SetLanguagePacks({{VelkoLanguages::English, english}});

    const std::string fromServer = "<color=red>Admin</color> gives you $gold$";
    // Escaping covers the outside text alone. The title is the game's own and keeps its marker
    // live.
    ModalPopupMenu::ShowOkModal("$popup.title$", ui::RichText::Escape(fromServer), "Ok");
    EXPECT_EQ(Popup()->Title(), "Server notice") << "the game's own markers still expand";
    // Description() holds the escaped form, so the comparison goes through VisibleText(), which
    // gives what the player reads.
    EXPECT_EQ(ui::RichText::VisibleText(Popup()->Description()), fromServer) << "shown exactly as it came";
    EXPECT_FALSE(ui::RichText::ColorAt(Popup()->Description(), 1).has_value()) << "no colour tag took effect";

    // What escaping prevents: the same text unescaped is formatted and
    // expanded.
    Popup()->PressConfirm();
    ModalPopupMenu::ShowOkModal("Error", fromServer, "Ok");
    EXPECT_EQ(ui::RichText::VisibleText(Popup()->Description()), "Admin gives you GOLD");
    // Asks at the same position as the escaped case above, so the escaping alone accounts for the
    // different answer.
    EXPECT_TRUE(ui::RichText::ColorAt(Popup()->Description(), 1).has_value());
}

TEST_F(ModalPopupMenuTest, TheOptionPopupRunsItsChoices)
{
    std::vector<std::string> chosen;
    using Entry = ButtonGroupModalPopupMenu::ButtonGroupEntryData;
    // The fields are label, localization id, action and whether choosing the option hides the
    // popup. Actions write to chosen by reference, so their order can be checked.
    std::vector<Entry> entries = {
        {"Whisper", VelkoLocalizationId::None(), [&](ButtonGroupModalEntry&) { chosen.push_back("whisper"); }, true},
        {"Mute", VelkoLocalizationId::None(), [&](ButtonGroupModalEntry&) { chosen.push_back("mute"); }, false},
        {"Nothing", VelkoLocalizationId::None(), nullptr, true},
    };
    ButtonGroupModalPopupMenu* popup = ButtonGroupModalPopupMenu::ShowButtons("Player", entries);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title(), "Player");
    ASSERT_EQ(popup->Entries().size(), 3u);
    EXPECT_EQ(popup->Entries()[0]->Text->text(), "Whisper");

    EXPECT_TRUE(popup->Entries()[1]->Button->Press());
    EXPECT_TRUE(popup->IsOpen()) << "without AutoHideModal the popup stays";
    // This entry asks for hiding but has no action, and the popup stays open: hiding depends on an
    // action being there as well as on the flag.
    EXPECT_TRUE(popup->Entries()[2]->Button->Press());
    EXPECT_TRUE(popup->IsOpen()) << "an option without an action does nothing";
    EXPECT_TRUE(popup->Entries()[0]->Button->Press());
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(chosen, (std::vector<std::string>{"mute", "whisper"}));

    // Labels from ids: a given text wins over the id; the id alone is
    // looked up; the title overload takes an id.
    auto* localization = engine::GameObject::Create("LocalizationManager")->AddComponent<LocalizationManager>();
    LocalizationManager::LanguagePack english;
    english.Texts = {{"chat.mute", "Mute player"}, {"chat.title", "Chat options"}};
    localization->SetLanguagePacks({{VelkoLanguages::English, english}});
    // The earlier popup pointer stays in use below because ShowButtons() fills the same popup
    // again. An empty label counts as no label, so the first entry falls back to its id.
    ButtonGroupModalPopupMenu::ShowButtons(VelkoLocalizationId("chat.title"),
        {{"", VelkoLocalizationId("chat.mute"), nullptr, true}, {"Own text", VelkoLocalizationId("chat.mute"), nullptr, true}});
    EXPECT_EQ(popup->Title(), "Chat options");
    ASSERT_EQ(popup->Entries().size(), 2u);
    EXPECT_EQ(popup->Entries()[0]->Text->text(), "Mute player");
    EXPECT_EQ(popup->Entries()[1]->Text->text(), "Own text");
    // The id is stored even though the given text won.
    EXPECT_EQ(popup->Entries()[1]->CurrentLocalizationId, VelkoLocalizationId("chat.mute"));
    // Updating by id replaces the given text, so its priority holds just for the first fill.
    popup->Entries()[1]->UpdateText(VelkoLocalizationId("chat.title"));
    EXPECT_EQ(popup->Entries()[1]->Text->text(), "Chat options");

    // Shown again: the old options are gone; the close button hides it.
    ButtonGroupModalPopupMenu::ShowButtons("Again", {entries[0]});
    EXPECT_EQ(popup->Entries().size(), 1u);
    EXPECT_TRUE(popup->PressClose());
    EXPECT_FALSE(popup->IsOpen());
}

} // namespace
} // namespace Valdrenn
