#include "ui/tests/MenuFixture.h"

#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "ui/menus/GameIdleMenu.h"
#include "ui/menus/UserReportMenu.h"
#include "ui/settings/SettingsMenu.h"

namespace Valdrenn {

// The hub's stand-in: a screen the idle fader may fade.
class TestHubMenu final : public engine::CopyableComponent<TestHubMenu, UIMenu> {
public:
    bool AllowGameIdleFade() const override { return true; }
};

namespace {

namespace ui = engine::ui;

class IdleFaderTest : public testing::MenuFixture {
protected:
    // Set in the constructor because GoogleTest calls SetUp after construction, so
    // MenuFixture::SetUp already sees the flag.
    IdleFaderTest() { deferLoad = true; }
    void SetUp() override
    {
        MenuFixture::SetUp();
        StartMenus({ScreenTemplate<TestHubMenu>("TestHubMenu"), ScreenTemplate<SettingsMenu>("SettingsMenu")});
        SetIdleTimes(30.0f, 1.0f);
        idle = ui->FindInstantiatedMenu<GameIdleMenu>();
        sub = idle->IdleModeChangedEvent.Subscribe([this](bool on) { events.push_back(on); });
    }
    float Alpha(UIMenu* menu) { return menu->GetComponent<ui::CanvasGroup>()->alpha(); }
    GameIdleMenu* idle = nullptr;
    std::vector<bool> events;
    // Declared after events, so it is destroyed first and the vector its callback writes to
    // outlives it.
    engine::EventSubscription sub;
};

TEST_F(IdleFaderTest, TheHubFadesAfterTheIdleTimeAndTheFirstTouchBringsItBack)
{
    UIMenu* hub = ui->GetMenu<TestHubMenu>();
    hub->Show();
    Run(29.5);
    EXPECT_FALSE(idle->IsInGameIdleMode());
    // 29.5 + 1.0 = 30.5 seconds: idle mode began at 30 and half of the one-second fade has passed.
    Run(1.0);
    EXPECT_TRUE(idle->IsInGameIdleMode());
    EXPECT_TRUE(idle->BlockerCatchesInput());
    EXPECT_NEAR(Alpha(hub), 0.5f, 0.05f) << "half way through the one-second fade-out";
    Run(1.0);
    EXPECT_EQ(Alpha(hub), 0.0f);
    EXPECT_EQ(events, (std::vector<bool>{true}));
    const auto* titleGroup = ui->FindInstantiatedMenu<MainMenu>()->GetComponent<ui::CanvasGroup>();
    EXPECT_TRUE(titleGroup == nullptr || titleGroup->alpha() == 1.0f) << "the title screen does not allow the fade";

    // The touch lands on the blocker, which ends idle mode.
    EXPECT_TRUE(ui::UITest::Press("IdleBlocker"));
    EXPECT_FALSE(idle->IsInGameIdleMode());
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    // A little longer than the one-second fade-in, so alpha can be compared with exactly 1.
    Run(1.1);
    EXPECT_EQ(Alpha(hub), 1.0f);
    EXPECT_FALSE(idle->BlockerCatchesInput());
}

TEST_F(IdleFaderTest, WithoutAFadeableScreenIdleModeNeverStarts)
{
    // More than three times the idle time, with the hub never shown.
    Run(95.0);
    EXPECT_FALSE(idle->IsInGameIdleMode());
    EXPECT_TRUE(events.empty());
}

TEST_F(IdleFaderTest, HoldingAFingerKeepsTheCountAtZeroAndATouchInterruptsTheFadeOut)
{
    UIMenu* hub = ui->GetMenu<TestHubMenu>();
    hub->Show();
    engine::Input::SetTouchCount(1);
    // Ten seconds past the idle time: without the held finger the mode would have started.
    Run(40.0);
    EXPECT_EQ(idle->CurrentGameIdleTime(), 0.0f);
    engine::Input::SetTouchCount(0);
    Run(30.5);
    ASSERT_TRUE(idle->IsInGameIdleMode());
    EXPECT_GT(Alpha(hub), 0.0f) << "still fading out";
    engine::Input::SetTouchCount(1);
    // The touch has to be down during a step for the idle menu to notice it; it is lifted again
    // right after.
    engine.Step();
    engine::Input::SetTouchCount(0);
    EXPECT_FALSE(idle->IsInGameIdleMode());
    // The fade-out was stopped near one half, so a value under 0.1 shows that the fade-in does not
    // go on from there.
    EXPECT_LT(Alpha(hub), 0.1f) << "the fade-in starts from fully transparent";
    Run(1.1);
    EXPECT_EQ(Alpha(hub), 1.0f);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

// Reuses the idle fixture for its started settings screen and, in the last test, for the idle menu
// pointer.
class IssueReportTest : public IdleFaderTest {};

TEST_F(IssueReportTest, ASilentReportIsSentWithoutTheFormAndKeepsAnUnknownCategory)
{
    auto* report = ui->FindInstantiatedMenu<UserReportMenu>();
    ASSERT_NE(report, nullptr);
    ui::Dropdown* category = report->Widget()->CategoryDropdown();
    // Picks an option other than the first, so that a kept choice can be told from a fall back to
    // option 0.
    category->SetValue(1);
    report->CreateSilentReport({"Chat Report Bob", "the reported message", "No Such Category"});
    engine.StepFrames(4);
    ASSERT_EQ(ui::IssueReportService::sent().size(), 1u);
    const ui::IssueReport& sent = ui::IssueReportService::sent().front();
    EXPECT_EQ(sent.summary, "Chat Report Bob");
    EXPECT_EQ(sent.description, "the reported message");
    EXPECT_EQ(sent.category, "Performance") << "no option matched: the current choice stays";
    EXPECT_TRUE(sent.silent);

    // The service's list keeps growing, so the second report is read at index 1.
    report->CreateSilentReport({"Chat Report Eve", "spam", "Chat Report"});
    engine.StepFrames(4);
    ASSERT_EQ(ui::IssueReportService::sent().size(), 2u);
    EXPECT_EQ(ui::IssueReportService::sent()[1].category, "Chat Report");
}

TEST_F(IssueReportTest, TheFormHidesTheSettingsScreenAndShowsItTwoSecondsAfterSending)
{
    UIMenu* settings = ui->GetMenu<SettingsMenu>();
    settings->Show();
    auto* report = ui->FindInstantiatedMenu<UserReportMenu>();
    report->CreateReport();
    // The settings screen closes inside CreateReport, before a frame has passed; the form itself
    // is checked two frames later.
    EXPECT_FALSE(settings->IsOpen());
    engine.StepFrames(2);
    ASSERT_TRUE(report->Widget()->isFormShown());
    Run(5.0);
    EXPECT_FALSE(settings->IsOpen()) << "the form waits for the player";
    EXPECT_TRUE(report->Widget()->Submit());
    engine.Step();
    // Settings is back one step after the submit. What lasts longer is the running report, which
    // ends within the next 2.1 seconds.
    EXPECT_TRUE(settings->IsOpen());
    EXPECT_TRUE(report->ReportRunning());
    Run(2.1);
    EXPECT_FALSE(report->ReportRunning());
}

TEST_F(IssueReportTest, PointerOverTheInterfaceSpecialButtonAndUnparent)
{
    // A tap on a screen's button counts as over the interface; the empty
    // world beside it (the city) does not.
    ui->ShowOnly<MainMenu>();
    // These two menus are hidden so that they cannot answer the pointer check in place of the
    // title screen.
    idle->Hide();
    ui->FindInstantiatedMenu<UserReportMenu>()->Hide();
    engine::Input::SetMousePosition(ui::UITest::CenterOf(*ui::UITest::Find("StartButton")));
    EXPECT_TRUE(EventSystemHelper::IsPointerOverUIElement());
    ui->CloseAll();
    EXPECT_FALSE(EventSystemHelper::IsPointerOverUIElement());

    engine::GameObject* node = engine::GameObject::Create("Special");
    node->SetLayer(ui::kUILayer);
    node->transform()->SetPosition({100, 100, 0});
    // A 50 by 50 image at (100, 100) takes the pointer there and not at (300, 300).
    node->AddComponent<ui::RectTransform>()->sizeDelta = {50, 50};
    node->AddComponent<ui::Image>();
    node->AddComponent<engine::AudioSource>()->SetOwnedClip(engine::AudioClip::Make("unused", 0.1f));
    auto* sounds = node->AddComponent<ButtonSounds>();
    sounds->pressedSound = "press";
    sounds->rolloverSound = "hover";
    auto* special = node->AddComponent<SpecialButton>();
    // The sound log is shared, so the checks count from its present size.
    const std::size_t before = engine::AudioSource::log().size();
    ui::EventSystem::PointerMove({100, 100});
    EXPECT_EQ(engine::AudioSource::log().size(), before + 1) << "hover sound";
    ui::EventSystem::PointerDown({100, 100});
    ui::EventSystem::PointerUp({100, 100});
    EXPECT_EQ(engine::AudioSource::log().size(), before + 2) << "press sound";
    EXPECT_TRUE(special->pointerWasUp);
    // A touch pointer enters again with the next touch, without leaving.
    special->OnPointerEnter({});
    EXPECT_EQ(engine::AudioSource::log().size(), before + 2) << "back over it right after a release: no hover sound";
    EXPECT_FALSE(special->pointerWasUp);
    ui::EventSystem::PointerMove({300, 300});
    // The silent enter above used up pointerWasUp, so a real leave and return plays the hover
    // sound: hover, press, hover makes three.
    ui::EventSystem::PointerMove({100, 100});
    EXPECT_EQ(engine::AudioSource::log().size(), before + 3) << "a later hover sounds again";

    engine::GameObject* parent = engine::GameObject::Create("Parent");
    parent->transform()->SetPosition({5, 0, 0});
    engine::GameObject* child = engine::GameObject::Create("Child", parent->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    child->AddComponent<UnparentOnStart>();
    engine.Step();
    EXPECT_EQ(child->transform()->parent(), parent->transform()) << "one frame after it starts";
    engine.Step();
    EXPECT_EQ(child->transform()->parent(), nullptr);
    // The world position survives the detach: (5, 0, 0) + (1, 2, 3) = (6, 2, 3).
    EXPECT_EQ(child->transform()->position(), glm::vec3(6, 2, 3));
}

} // namespace
} // namespace Valdrenn
