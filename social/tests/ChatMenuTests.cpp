// The chat screen built from its template, driven by pressing its controls
// and tapping its lines: lines of the selected tab, tabs, open and close,
// badges, sending, the translate button, a tap on a name and the link
// highlight under the pointer.
#include "social/tests/ChatFixture.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/TextMesh.h"
#include "platform/engine/ui/TouchScreenKeyboard.h"
#include "platform/engine/ui/UIElements.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/LevelUnlock.h"
#include "app/gamedata/GameDataAccessors.h"
#include "social/ui/ChatMenu.h"
#include "social/ui/OpenHyperlinks.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

// Draws through the screen under test, recording the option popup.
struct ScreenPresenter final : ISocialPresenter {
    // Null while no screen exists. The forwarding calls below check it and drop the call, so the
    // chat rules can run before a screen is made and after it is destroyed.
    ChatMenu* screen = nullptr;
    std::string optionsTitle;
    void ChatChanged() override
    {
        if (screen) screen->Redraw();
    }
    void ChatUnread(int count, bool show) override
    {
        if (screen) screen->ShowUnread(count, show);
    }
    // Does nothing, so these tests do not see scroll requests.
    void ChatScrollDown() override {}
    void ChatOpenState(bool open) override
    {
        if (screen) screen->ShowOpen(open);
    }
    // Reports an input for as long as a screen is attached. The rules ask this through the
    // interface and never see the screen itself.
    bool HasChatInput() override { return screen != nullptr; }
    void SetChatInput(const std::string& placeholder, bool interactable) override
    {
        if (screen) screen->SetInput(placeholder, interactable);
    }
    void ClearChatInput() override
    {
        if (screen) screen->ClearInput();
    }
    // Keeps the title and drops the entries: a filled title is enough to show that a tap reached
    // the options popup, and for which player.
    void ShowPlayerOptions(const std::string& title, std::vector<PlayerOptionEntry>) override { optionsTitle = title; }
};

// Puts a real ChatMenu between the chat rules and the test. Rules call the presenter, the
// presenter calls the screen, and the tests read the result back from the screen's own objects.
class ChatMenuTest : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        screenObject = engine::Object::Instantiate(ChatMenuTemplate());
        screen = screenObject->GetComponent<ChatMenu>();
        // The presenter gets the screen before InternalInit runs. In the other order, a redraw or
        // open state sent during the initialisation would meet a null screen and be lost.
        screens.screen = screen;
        screen->InternalInit();
    }
    void TearDown() override
    {
        // Detached before the object is destroyed, so that a chat call made during the rest of the
        // teardown finds null and not a dangling pointer.
        screens.screen = nullptr;
        if (screenObject != nullptr) engine::Object::DestroyImmediate(screenObject);
        ChatFixture::TearDown();
    }
    ui::Button& ButtonAt(const std::string& path)
    {
        auto* button = screen->transform()->Find(path)->gameObject()->GetComponent<ui::Button>();
        EXPECT_NE(button, nullptr) << path;
        return *button;
    }
    // Reads the object's own flag and not its parents'. A tab can therefore count as active while
    // the InnerBox around it is collapsed, which is why the tests check Press() separately.
    bool Active(const std::string& path) { return screen->transform()->Find(path)->gameObject()->activeSelf(); }
    // The drawn lines in entry order, without their markup: a line whose name is a link still
    // reads "Bo: global hi".
    std::vector<std::string> Shown()
    {
        std::vector<std::string> out;
        for (ChatEntry* entry : screen->Entries()) out.push_back(ui::RichText::VisibleText(entry->MessageText->text()));
        return out;
    }

    engine::GameObject* screenObject = nullptr;
    ChatMenu* screen = nullptr;
    ScreenPresenter screens;
    // Declared after the presenter it installs. Members are destroyed in reverse order, so the
    // seam goes first and does not outlast the object it refers to.
    VelkoCore::ScopedSeam<ISocialPresenter> screensInstalled{screens};
};

TEST_F(ChatMenuTest, TheSelectedTabsLinesAreDrawnAndTheTabsSwitchThem)
{
    EXPECT_FALSE(Active("InnerBox")) << "collapsed at creation";
    // One line for each of two channels while global is selected. Both are stored, but only the
    // global one may be drawn.
    Chat().AddChatEntry(Message("Bo", "global hi", "client-chat", 1));
    Chat().AddChatEntry(Message("Cy", "loot talk", "client-chat-loot", 2));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bo: global hi"});
    EXPECT_FALSE(ButtonAt("InnerBox/Tabs/Tab2").Press()) << "the tabs sit in the collapsed box";
    // Opening makes the tabs pressable. The same Press() that returned false above has to succeed
    // now, so the refusal came from the collapsed box and not from the tab.
    ASSERT_TRUE(ButtonAt("OpenButton").Press());
    ASSERT_TRUE(ButtonAt("InnerBox/Tabs/Tab2").Press());
    EXPECT_EQ(Chat().ActiveTab, "loot");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Cy: loot talk"});
    EXPECT_FALSE(Active("InnerBox/ChatInput")) << "nobody writes in loot";
    EXPECT_EQ(screen->TitleText->text(), "Loot Chat");
    // The selected tab's own button is switched off, so it cannot be pressed a second time.
    EXPECT_FALSE(ButtonAt("InnerBox/Tabs/Tab2").interactable());
    // Going back to global has to restore both things that loot changed: the input field and the
    // list of lines.
    ButtonAt("InnerBox/Tabs/Tab0").Press();
    EXPECT_TRUE(Active("InnerBox/ChatInput"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bo: global hi"});

    // The squad tab shows only with a squad.
    EXPECT_FALSE(Active("InnerBox/Tabs/Tab1"));
    Save().UserSquadData = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    // The id is the same 4 that the channel is generated with below, and it returns in the name of
    // the active tab, "squad-4".
    Save().UserSquadData->squad_id = 4;
    Chat().GenerateSquadChannel(4);
    // The new squad alone does not bring up the tab in an open chat. Closing and opening runs the
    // update that reads it.
    ButtonAt("InnerBox/CloseButton").Press();
    ButtonAt("OpenButton").Press();
    ASSERT_TRUE(Active("InnerBox/Tabs/Tab1")) << "the tabs are updated on every open and close";
    ASSERT_TRUE(ButtonAt("InnerBox/Tabs/Tab1").Press());
    EXPECT_EQ(Chat().ActiveTab, "squad-4");
}

TEST_F(ChatMenuTest, OpeningAndClosingMoveTheBadgesAndSubmittingSends)
{
    ButtonAt("OpenButton").Press();
    EXPECT_TRUE(Active("InnerBox"));
    // Closed again before the lines arrive, because lines that come in while the chat is open
    // would not show the unread badge being counted up.
    ButtonAt("InnerBox/CloseButton").Press();
    EXPECT_FALSE(Active("InnerBox"));
    Chat().AddChatEntry(Message("Bo", "one", "client-chat", 1));
    Chat().AddChatEntry(Message("Bo", "two", "client-chat", 2));
    EXPECT_TRUE(Active("NotificationIcon"));
    // Two lines arrived while closed, so the badge reads 2. Opening the chat counts as reading
    // them and hides the icon.
    EXPECT_EQ(screen->NewEntryCountText->text(), "2");
    ButtonAt("OpenButton").Press();
    EXPECT_FALSE(Active("NotificationIcon"));

    // The spaces around the text are deliberate: the line is trimmed before it goes out, so "
    // hello there " is recorded as "client-chat|hello there".
    screen->ChatInput->TypeText("  hello there ");
    screen->ChatInput->Submit();
    EXPECT_EQ(sent, std::vector<std::string>{"client-chat|hello there"});
    // Submitting also empties the field, which reaches the screen through the presenter's
    // ClearChatInput.
    EXPECT_EQ(screen->ChatInput->text(), "");
}

TEST_F(ChatMenuTest, TheTranslateButtonTogglesAndATapOnTheNameOpensTheOptions)
{
    // An empty list stands for a player without friends, as opposed to a list that is not there at
    // all.
    services.SetFriendList(IPlayerRuleServices::FriendRows{});
    ASSERT_TRUE(ButtonAt("OpenButton").Press());
    WSChatData record = Message("Bo", "hola", "client-chat", 1);
    // A translation on the record is what gives a line its translate button. The second message
    // carries none, so its button stays hidden.
    record.ChatData->TranslatedMessage = "hello";
    Chat().AddChatEntry(record);
    Chat().AddChatEntry(Message("Cy", "plain", "client-chat", 2));
    ASSERT_EQ(screen->Entries().size(), 2u);
    EXPECT_TRUE(screen->Entries()[0]->AutoTranslateButton->gameObject()->activeSelf());
    EXPECT_FALSE(screen->Entries()[1]->AutoTranslateButton->gameObject()->activeSelf());
    EXPECT_EQ(Shown()[0], "Bo: hello");
    // The translation is shown first, and a press goes back to the text as it was sent: "hello"
    // becomes "hola".
    ASSERT_TRUE(screen->Entries()[0]->AutoTranslateButton->Press());
    EXPECT_EQ(Shown()[0], "Bo: hola");

    EXPECT_FALSE(screen->Entries()[1]->TapAt(3)) << "the message is no link";
    // In the visible text "Cy: plain" index 0 is the C of the name, which is a link. Index 3
    // already lies behind the colon, outside it.
    EXPECT_TRUE(screen->Entries()[1]->TapAt(0));
    EXPECT_EQ(screens.optionsTitle, "Cy");
}

}  // namespace
}  // namespace Valdrenn::testing

namespace Valdrenn::testing {
namespace {

// The hub may deliver the history before the chat screen is made: a screen
// made after the player's data loaded shows those lines; the next load (a
// new sign-in) starts the channels afresh.
TEST_F(ChatMenuTest, AScreenMadeAfterTheLoadKeepsTheLinesDeliveredBeforeIt)
{
    // The screen from SetUp is taken away first, presenter link before object, to get a state in
    // which chat lines arrive with no screen to draw them.
    screens.screen = nullptr;
    engine::Object::DestroyImmediate(screenObject);
    // Starts from new channels, so the one line counted below can only be the one added next.
    ChatChannels::ResetForTests();
    Chat().AddChatEntry(Message("Bo", "before the screen", "client-chat", 1));
    ASSERT_EQ(Chat().ChatEntries["global"].size(), 1u) << "the global list exists before any screen";

    screenObject = engine::Object::Instantiate(ChatMenuTemplate());
    screen = screenObject->GetComponent<ChatMenu>();
    // The same order as in SetUp: attached first, then initialised, so that the stored line is
    // drawn on the new screen.
    screens.screen = screen;
    screen->InternalInit();
    EXPECT_EQ(Chat().ActiveTab, "global");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bo: before the screen"});

    // The counterpart to the check above: making a screen keeps the stored lines, loading the
    // player's data drops them.
    LoadData();
    EXPECT_TRUE(Shown().empty()) << "a new load starts afresh";
}

TEST_F(ChatMenuTest, TheOpenButtonGoesOneFrameAfterOpening)
{
    ButtonAt("OpenButton").Press();
    EXPECT_TRUE(Active("OpenButton")) << "still there in the frame of the press";
    // The button is hidden by the frame after the press and not by the press itself, so one step
    // has to pass before the check.
    engine.Step();
    EXPECT_FALSE(Active("OpenButton"));
    ButtonAt("InnerBox/CloseButton").Press();
    EXPECT_TRUE(Active("OpenButton")) << "back at once on closing";

    // Opened and closed again within one frame: the button stays.
    ButtonAt("OpenButton").Press();
    ButtonAt("InnerBox/CloseButton").Press();
    // The hiding that the press left waiting comes due in this step. It must not take effect,
    // because the chat has been closed in the meantime.
    engine.Step();
    EXPECT_TRUE(Active("OpenButton"));
}

TEST_F(ChatMenuTest, TheInputIsLeftWhenTheKeyboardLosesFocusOrIsCancelled)
{
    using Status = ui::TouchScreenKeyboard::Status;
    ButtonAt("OpenButton").Press();
    struct Case {
        Status status;
        bool stillFocused;
    };
    // Done keeps the focus just as Visible does. Only LostFocus and Canceled make the field give
    // it up.
    const Case cases[] = {{Status::Visible, true}, {Status::Done, true}, {Status::LostFocus, false},
        {Status::Canceled, false}};
    for (const Case& c : cases) {
        // Activated anew for each case, since a case that drops the focus would otherwise leave
        // the next one starting without it.
        screen->ChatInput->ActivateInputField();
        ASSERT_TRUE(screen->ChatInput->isFocused());
        ui::TouchScreenKeyboard::Report(c.status);
        EXPECT_EQ(screen->ChatInput->isFocused(), c.stillFocused) << static_cast<int>(c.status);
    }
}

TEST_F(ChatMenuTest, TheHeaderFollowsBattleOrHubWhileTheChatIsUnlocked)
{
    screen->SetState(true);
    EXPECT_TRUE(Active("GameHeader"));
    EXPECT_FALSE(Active("HomeHeader"));
    screen->SetState(false);
    EXPECT_FALSE(Active("GameHeader"));
    EXPECT_TRUE(Active("HomeHeader"));

    // Replaces the unlock entry for the chat so that it counts as locked. From here on neither
    // header may show, whichever state is passed in.
    data->UIManager()->LevelUnlockDict["CHAT"] = LevelUnlock{LevelUnlockType::LevelUnlock, 99};
    for (const bool inGame : {true, false}) {
        screen->SetState(inGame);
        EXPECT_FALSE(Active("GameHeader")) << "locked";
        EXPECT_FALSE(Active("HomeHeader")) << "locked";
    }
}


// The middle of a character's box on the label's mesh.
glm::vec2 Centre(ui::TextLabel& label, std::size_t character)
{
    // at() throws for an index past the last character, so a wrong index ends the test instead of
    // yielding a point somewhere else. A box at x 10 with width 8 gives 14.
    const ui::Rect box = ui::TextMesh::Of(label)->characters().at(character).box;
    return {box.x + box.width * 0.5f, box.y + box.height * 0.5f};
}

// One colour per character, taken from the first corner. The order is that of the mesh, so
// position i in the result is character i of the label.
std::vector<ui::Color32> Corners(ui::TextLabel& label)
{
    std::vector<ui::Color32> out;
    for (const auto& character : ui::TextMesh::Of(label)->characters()) out.push_back(character.colors[0]);
    return out;
}

// The colour the link component is expected to paint. The expectations compare whole colours,
// alpha included.
constexpr ui::Color32 kHover{60, 120, 255, 255};

TEST_F(ChatMenuTest, TheNameUnderThePointerIsHighlightedUntilItLeavesAndATapOnItOpensTheOptions)
{
    services.SetFriendList(IPlayerRuleServices::FriendRows{});
    ASSERT_TRUE(ButtonAt("OpenButton").Press());
    engine.Step();
    Chat().AddChatEntry(Message("Bo", "hi", "client-chat", 1));
    ASSERT_EQ(screen->Entries().size(), 1u);
    ui::TextLabel& label = *screen->Entries()[0]->MessageText;
    auto* links = label.GetComponent<OpenHyperlinks>();
    ASSERT_NE(links, nullptr) << "the line template carries the link component";
    const std::vector<ui::RichText::Link> found = ui::RichText::Links(label.text());
    ASSERT_FALSE(found.empty());
    const ui::RichText::Link name = found[0];
    ASSERT_EQ(name.text, "Bo");
    // Taken before the pointer comes near, as the state that must return once it has left the
    // name.
    const std::vector<ui::Color32> before = Corners(label);
    // A link's begin and end count in the marked-up text, while the mesh numbers characters. This
    // turns one into the other: two characters for "Bo".
    const std::vector<std::size_t> nameCharacters = ui::TextMesh::Of(label)->CharactersIn(name.begin, name.end);
    ASSERT_EQ(nameCharacters.size(), 2u);

    // Points at the second letter, so the check also shows that the whole link lights up and not
    // just the character under the pointer.
    engine::Input::SetMousePosition(Centre(label, nameCharacters[1]));
    engine.Step();
    // The position of the link among the links of the text, so 0 is the name. With no link under
    // the pointer it is -1.
    EXPECT_EQ(links->pCurrentLink, 0);
    std::vector<ui::Color32> expected = before;
    for (const std::size_t i : nameCharacters) expected[i] = kHover;
    EXPECT_EQ(Corners(label), expected) << "only the name's characters take the hover colour";
    EXPECT_EQ(ui::TextMesh::Of(label)->vertexPushes(), 1);
    // A second frame with the pointer at rest. The count must stay at 1, since painting every
    // frame would push the mesh again each time.
    engine.Step();
    EXPECT_EQ(ui::TextMesh::Of(label)->vertexPushes(), 1) << "a link stays highlighted without repainting";

    // The last character belongs to the message "hi", so the pointer is still on the label but no
    // longer on a link.
    engine::Input::SetMousePosition(Centre(label, ui::TextMesh::Of(label)->characters().size() - 1));
    engine.Step();
    EXPECT_FALSE(links->isLinkHighlighted()) << "the message is no link";
    EXPECT_EQ(Corners(label), before);

    const glm::vec2 onName = Centre(label, nameCharacters[0]);
    // A tap is a press and a release at the same point, sent through the event system and not
    // through TapAt, so finding the entry under the pointer is covered too.
    ui::EventSystem::PointerDown(onName);
    ui::EventSystem::PointerUp(onName);
    EXPECT_EQ(screens.optionsTitle, "Bo");
}

// Tests the link component on a bare label, where each test can choose its own markup instead of
// the one a chat line gets.
class LinkHoverTest : public ChatMenuTest {
protected:
    // A label 400 wide at the origin with the link component.
    ui::MeshText& Label(const std::string& text)
    {
        engine::GameObject* node = engine::GameObject::Create("Line");
        node->SetLayer(ui::kUILayer);
        node->AddComponent<ui::RectTransform>()->sizeDelta = {400, 40};
        auto* label = node->AddComponent<ui::MeshText>();
        label->SetText(text);
        hyperlinks = node->AddComponent<OpenHyperlinks>();
        return *label;
    }
    void PointAt(ui::TextLabel& label, std::size_t character)
    {
        // Moving the pointer changes nothing by itself. The component looks at it in its frame
        // update, so the step belongs to the move.
        engine::Input::SetMousePosition(Centre(label, character));
        engine.Step();
    }
    OpenHyperlinks* hyperlinks = nullptr;
};

TEST_F(LinkHoverTest, MovingStraightOntoAnotherLinkGivesTheFirstItsColoursBackFirst)
{
    // Five characters: a and b form link 0, and c, the space and d form link 1. The second link is
    // inside a colour tag, so the two links have different colours to get back.
    ui::MeshText& label = Label("<link=\"a\">ab</link><color=#00FF00><link=b>c d</link></color>");
    const ui::Color32 white{255, 255, 255, 255};
    const ui::Color32 green{0, 255, 0, 255};
    PointAt(label, 0);
    EXPECT_EQ(Corners(label), (std::vector<ui::Color32>{kHover, kHover, green, green, green}));
    // Goes from link 0 to link 1 with no frame in between off both. In that one update a and b
    // must turn white again and c and d take the hover colour.
    PointAt(label, 2);
    EXPECT_EQ(hyperlinks->pCurrentLink, 1);
    EXPECT_EQ(Corners(label), (std::vector<ui::Color32>{white, white, kHover, green, kHover}))
        << "the space between c and d is not drawn, so keeps its colour";
    PointAt(label, 3);
    EXPECT_EQ(hyperlinks->pCurrentLink, 1) << "the space belongs to the link";

    // Off the label: every colour comes back.
    engine::Input::SetMousePosition({-1000.0f, -1000.0f});
    engine.Step();
    // -1 means no link. The second link gets its green back, not the label's white.
    EXPECT_EQ(hyperlinks->pCurrentLink, -1);
    EXPECT_EQ(Corners(label), (std::vector<ui::Color32>{white, white, green, green, green}));
}

TEST_F(LinkHoverTest, NoHighlightWhenSwitchedOffAndANewTextWhileHighlightedKeepsItsOwnColours)
{
    ui::MeshText& label = Label("<link=a>ab</link> <color=#FF0000>xy</color>");
    hyperlinks->doesColorChangeOnHover = false;
    PointAt(label, 0);
    EXPECT_FALSE(hyperlinks->isLinkHighlighted());
    // Switched off means that nothing is painted at all, so the mesh was never pushed.
    EXPECT_EQ(ui::TextMesh::Of(label)->vertexPushes(), 0);

    hyperlinks->doesColorChangeOnHover = true;
    // The pointer has not moved since the check above. Switching the option on is enough for the
    // next frame to highlight the link beneath it.
    engine.Step();
    ASSERT_TRUE(hyperlinks->isLinkHighlighted());
    // The new text is as long as the highlighted link was: two characters. If the colours
    // remembered for "ab" were written back now, x and y would turn white instead of staying red.
    label.SetText("<color=#FF0000>xy</color>");
    PointAt(label, 1);
    EXPECT_FALSE(hyperlinks->isLinkHighlighted());
    EXPECT_EQ(Corners(label), (std::vector<ui::Color32>(2, ui::Color32{255, 0, 0, 255})));
}

}  // namespace
}  // namespace Valdrenn::testing
