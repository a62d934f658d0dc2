/*
 * Tests the menu manager on real templates with a manual clock. MenuManagerTest adds two test
 * screens and a tooltip controller before the screens load, then checks showing, hiding, saved
 * states, sounds, logout and the request overlay. MenuLoadFailureTest creates the manager itself
 * in most tests, scripts asset failures and steps through the retries. Both set deferLoad, so the
 * base SetUp stops before StartMenus.
 */
#include "ui/tests/MenuFixture.h"

#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Tooltip.h"
#include "ui/menus/GameIdleMenu.h"
#include "ui/menus/LoadingMenu.h"
#include "ui/menus/UIRequestLoadingOverlay.h"
#include "ui/menus/UserReportMenu.h"

namespace Valdrenn {

// Screens of these tests. Each counts its hooks.
class TestShopMenu : public engine::CopyableComponent<TestShopMenu, UIMenu> {
public:
    // Records the two start-up hooks in the order they ran, so a test can check order and number
    // in one comparison.
    std::vector<std::string> calls;
    int logouts = 0;
    void AddressablesAwake() override
    {
        // The base version runs first, so "awake" is recorded only after the screen's own set-up
        // is done.
        UIMenu::AddressablesAwake();
        calls.push_back("awake");
    }
    void AddressablesStart() override { calls.push_back("start"); }
    void OnLogout() override { ++logouts; }
};

class TestNeverOpenedMenu final : public engine::CopyableComponent<TestNeverOpenedMenu, UIMenu> {
public:
    // Static, because the hook is called on the template, of which the test holds no instance. It
    // outlives a test, so SetUp sets it back to 0.
    static inline int templateLogouts = 0;
    void OnLogout() override { ++templateLogouts; }
};

namespace {

namespace ui = engine::ui;

class MenuManagerTest : public testing::MenuFixture {
protected:
    MenuManagerTest() { deferLoad = true; }
    void SetUp() override
    {
        MenuFixture::SetUp();
        TestNeverOpenedMenu::templateLogouts = 0;
        // The scene's tooltip controller, found when the manager starts.
        tooltips = engine::GameObject::Create("Tooltips")->AddComponent<ui::TooltipController>();
        // These references are loaded along with the framework's own, which raises the number of
        // templates from 9 to 11.
        StartMenus({ScreenTemplate<TestShopMenu>("TestShopMenu",
                        [](engine::GameObject& root, TestShopMenu&) {
                            engine::GameObject* button = engine::GameObject::Create("Buy", root.transform());
                            button->AddComponent<ui::Button>();
                            engine::GameObject* hidden = engine::GameObject::Create("Hidden", root.transform());
                            hidden->AddComponent<ui::Toggle>();
                            // Left inactive on purpose: the click sound test checks that widgets
                            // which are off get the sound as well.
                            hidden->SetActive(false);
                        }),
            ScreenTemplate<TestNeverOpenedMenu>("TestNeverOpenedMenu")});
    }
    static std::string Name(const UIMenu& menu)
    {
        // typeid on a reference gives the real type of the screen, not UIMenu.
        const std::string full = VelkoCore::SingletonTypeName(typeid(menu));
        // Cuts the namespace: in "Valdrenn::TestShopMenu" the last colon is at index 9, so the
        // name starts at 10. Without a colon, npos + 1 wraps to 0 and the whole name stays.
        return full.substr(full.rfind(':') + 1);
    }
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
    // Called by a test after the loading pass, so the screens shown by that pass are not in the
    // lists.
    void Track()
    {
        showSub = ui->MenuShowEvent.Subscribe([this](UIMenu* menu) { shown.push_back(Name(*menu)); });
        hideSub = ui->MenuHideEvent.Subscribe([this](UIMenu* menu) { hidden.push_back(Name(*menu)); });
    }
    ui::TooltipController* tooltips = nullptr;
    engine::EventSubscription showSub;
    engine::EventSubscription hideSub;
};

TEST_F(MenuManagerTest, TheLoadingPassShowsTheTitleTheReportButtonAndTheIdleFader)
{
    EXPECT_TRUE(ui->FindInstantiatedMenu<MainMenu>()->IsOpen());
    EXPECT_TRUE(ui->FindInstantiatedMenu<UserReportMenu>()->IsOpen());
    EXPECT_TRUE(ui->FindInstantiatedMenu<GameIdleMenu>()->IsOpen());
    // Nine framework templates and the two test screens. A new framework screen changes this
    // number and the 9 in the retry test below.
    EXPECT_EQ(ui->LoadedTemplates().size(), 11u);
    EXPECT_EQ(ui->FindInstantiatedMenu<LoadingMenu>(), nullptr) << "screens are created on first use only";
}

TEST_F(MenuManagerTest, GetMenuCreatesOneHiddenInstancePerExactType)
{
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(ui->GetMenu<TestShopMenu>(), shop);
    EXPECT_EQ(ui->GetMenuByName("TestShopMenu"), shop);
    EXPECT_EQ(ui->GetMenuByName("Valdrenn::TestShopMenu"), shop);
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"awake", "start"})) << "once each, in that order";
    EXPECT_EQ(shop->transform()->parent(), ui->transform());

    // Cleared so that the error count below covers only these two lookups: one error from the type
    // lookup, none from the name lookup.
    logs.Clear();
    EXPECT_EQ(ui->GetMenu<UIMenu>(), nullptr) << "a base class is not a registered type";
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "The Menu of type Valdrenn::UIMenu doesn't exists!"));
    EXPECT_EQ(ui->GetMenuByName("NoSuchMenu"), nullptr);
    EXPECT_EQ(logs.errorCount(), 1) << "an unknown name answers none silently";
}

TEST_F(MenuManagerTest, ShowHideAndTheBackRoadWithSavedStates)
{
    Track();
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    shop->Show();
    shop->Show();
    EXPECT_EQ(shown, (std::vector<std::string>{"TestShopMenu"})) << "Show on an open screen raises nothing";
    const float shownAt = shop->LastShowTime;
    // Time must pass here; otherwise a second Show that wrongly renewed LastShowTime would write
    // the same value and go unnoticed.
    engine.Step(1.0);
    shop->Show();
    EXPECT_EQ(shop->LastShowTime, shownAt);

    // A screen that takes over the display parks the open ones and brings
    // them back when it closes: no events, no open-flag changes.
    auto* loading = ui->GetMenu<LoadingMenu>();
    loading->Show();
    shown.clear();
    // Saving switches off the objects only. IsOpen stays true, so code that asks for open screens
    // still sees the parked ones.
    ui->SaveStates();
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_TRUE(ui->FindInstantiatedMenu<GameIdleMenu>()->gameObject()->activeSelf()) << "always-on-top stays";
    // Closed while parked. RestoreStates brings back the saved active flag but not the open flag,
    // so the two differ afterwards.
    loading->Hide();
    ui->RestoreStates();
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(loading->gameObject()->activeSelf()) << "hidden in between: back active";
    EXPECT_FALSE(loading->IsOpen()) << "but not open";
    EXPECT_TRUE(shown.empty());
    // Only the explicit Hide is listed. Had parking the shop raised the event, its name would be
    // here too.
    EXPECT_EQ(hidden, (std::vector<std::string>{"LoadingMenu"}));

    // CloseAll leaves the always-on-top screens; ShowOnly shows one.
    ui->CloseAll();
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(ui->FindInstantiatedMenu<MainMenu>()->IsOpen());
    EXPECT_TRUE(ui->FindInstantiatedMenu<GameIdleMenu>()->IsOpen());
    EXPECT_TRUE(ui->FindInstantiatedMenu<UserReportMenu>()->IsOpen());
    ui->ShowOnly<MainMenu>();
    EXPECT_TRUE(ui->FindInstantiatedMenu<MainMenu>()->IsOpen());
    hidden.clear();
    shop->Hide();
    EXPECT_TRUE(hidden.empty()) << "Hide on a closed screen raises nothing";
}

TEST_F(MenuManagerTest, TheWidthFollowsTheAspectRatioAndHideRestoresSortingAndRenderScale)
{
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    struct Case {
        int w, h;
        float width;
    };
    // The height stays 1080 and the width is 1080 * w / h: 2048 by 1536 gives 1080 * 4 / 3 = 1440.
    for (const Case& c : {Case{2400, 1080, 2400.0f}, Case{1920, 1080, 1920.0f}, Case{2048, 1536, 1440.0f}}) {
        engine::Screen::SetSize(c.w, c.h);
        shop->Show();
        EXPECT_NEAR(shop->GetComponent<ui::RectTransform>()->sizeDelta.x, c.width, 0.01f) << c.w << "x" << c.h;
        EXPECT_EQ(shop->GetComponent<ui::RectTransform>()->sizeDelta.y, 1080.0f);
        shop->Hide();
    }
    // A screen without a height keeps the last width instead of dividing by zero.
    for (const auto& [w, h] : {std::pair{2400, 0}, std::pair{0, 0}}) {
        engine::Screen::SetSize(w, h);
        shop->Show();
        EXPECT_NEAR(shop->GetComponent<ui::RectTransform>()->sizeDelta.x, 1440.0f, 0.01f) << w << "x" << h;
        shop->Hide();
    }
    engine::Screen::SetSize(1920, 1080);

    shop->FixRenderScale = true;
    // An open screen with FixRenderScale holds the scale at 1 or more: 0.75 is raised to 1, 1.2
    // stays. Hide puts the earlier value back in both rows.
    for (const auto& [before, whileOpen] : {std::pair{0.75f, 1.0f}, std::pair{1.2f, 1.2f}}) {
        engine::services::GraphicsSettings::RenderScale = before;
        shop->Show();
        // Changed while open so that the reset by Hide can be told from a value that never moved.
        shop->GetComponent<ui::Canvas>()->sortingOrder = 42;
        EXPECT_EQ(engine::services::GraphicsSettings::RenderScale, whileOpen);
        shop->Hide();
        EXPECT_EQ(engine::services::GraphicsSettings::RenderScale, before);
        EXPECT_EQ(shop->GetComponent<ui::Canvas>()->sortingOrder, shop->StartingSortingOrder());
    }
    EXPECT_FALSE(shop->AllowGameIdleFade()) << "only the hub and the chat allow the idle fade";
}

TEST_F(MenuManagerTest, OneTapPlaysOneClickSoundAndTheThrottleIsATenthOfASecond)
{
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    auto* buy = shop->FindWidget<ui::Button>("Buy");
    ASSERT_NE(buy, nullptr);
    // With this, one press asks for the sound twice, from the manager's own listener and from this
    // one. The throttle must let just one through.
    buy->onClick.AddListener([this] { ui->PlayButtonAudio(); }); // the screen's own handler plays it too
    shop->Show();
    engine.Step(1.0);
    const std::size_t before = engine::AudioSource::log().size();
    buy->Press();
    EXPECT_EQ(engine::AudioSource::log().size(), before + 1);
    engine.Step(0.05);
    buy->Press();
    EXPECT_EQ(engine::AudioSource::log().size(), before + 1) << "0.05 s later: still one";
    // 0.05 + 0.15 = 0.2 s after the sound that played, which is past the tenth of a second.
    engine.Step(0.15);
    buy->Press();
    EXPECT_EQ(engine::AudioSource::log().size(), before + 2);
    // The inactive toggle got the sound too.
    auto* toggle = shop->GetComponentInChildren<ui::Toggle>(true);
    ASSERT_NE(toggle, nullptr);
    EXPECT_GE(toggle->onValueChanged.listenerCount(), 1u);
}

TEST_F(MenuManagerTest, LogoutReachesEveryScreenTypeOnce)
{
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    ui->GetMenu<MainMenu>();
    // Started so that the last check means something: the clock must be running for the logout to
    // stop it.
    StartLoginClock();
    ui->Logout();
    EXPECT_EQ(shop->logouts, 1);
    EXPECT_EQ(ui->FindInstantiatedMenu<MainMenu>()->LogoutCount, 1);
    EXPECT_EQ(TestNeverOpenedMenu::templateLogouts, 1) << "never opened: its template is told";
    // Telling the template must not create an instance as a side effect.
    EXPECT_EQ(ui->FindInstantiatedMenu<TestNeverOpenedMenu>(), nullptr);
    EXPECT_FALSE(LoginClockRunning());
}

TEST_F(MenuManagerTest, HidingAScreenHidesTheTooltipBeforeItsHideEvent)
{
    TestShopMenu* shop = ui->GetMenu<TestShopMenu>();
    std::vector<int> hidesAtEvent;
    // Notes the tooltip count at the moment of the event. If the tooltip were hidden after it, the
    // value would be `before`; if Show hid it too, `before + 2`.
    auto sub = ui->MenuHideEvent.Subscribe([&](UIMenu*) { hidesAtEvent.push_back(tooltips->hideCount()); });
    const int before = tooltips->hideCount();
    shop->Show();
    shop->Hide();
    EXPECT_EQ(hidesAtEvent, (std::vector<int>{before + 1}));
}

TEST_F(MenuManagerTest, TheManagersOwnRequestOverlayIsACountedPair)
{
    // A hide with nothing running must not take the count below zero. At -1, two shows and one
    // hide would give 0, and the overlay would unblock while a request still runs.
    ui->HideRequestOverlay();  // creates the instance, unblocked
    UIRequestLoadingOverlay* overlay = ui->RequestOverlayInstance();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->Blocked());
    ui->ShowRequestOverlay();
    ui->ShowRequestOverlay();
    EXPECT_TRUE(overlay->Blocked());
    ui->HideRequestOverlay();
    EXPECT_TRUE(overlay->Blocked()) << "one request still runs";
    ui->HideRequestOverlay();
    EXPECT_FALSE(overlay->Blocked());
    // 90 frames, enough for the fade-out to reach exactly 0.
    Run(1.5);
    EXPECT_EQ(overlay->Alpha(), 0.0f);
    EXPECT_EQ(overlay->GetComponent<ui::CanvasGroup>()->alpha(), 0.0f) << "its canvas group follows";
}

// ---- the loading pass under failure ----

class MenuLoadFailureTest : public testing::MenuFixture {
protected:
    MenuLoadFailureTest() { deferLoad = true; }
};

TEST_F(MenuLoadFailureTest, AFailedTemplateLoadReinitialisesAndLoadsEverythingAgainOneSecondLater)
{
    // One failing template is enough: the pass throws away the templates it did load and starts
    // over.
    engine::AssetCatalog::script().failingKeys.insert("ui-LoadingMenu");
    engine::GameObject* root = engine::GameObject::Create("UIManager");
    ui = root->AddComponent<UIManager>();
    ui->UIMenuAssetReferences = RegisterMenuTemplates();
    const bool retried = StepUntil([this] { return logs.Contains(engine::LogType::Error, "[LoadMenus] Dependency error, retrying..."); });
    ASSERT_TRUE(retried);
    EXPECT_FALSE(ui->MenuLoaded());
    EXPECT_TRUE(ui->LoadedTemplates().empty()) << "the pass is discarded";
    // Lifted before the retry is due, so the second pass can succeed.
    engine::AssetCatalog::script().failingKeys.clear();
    // 54 frames, just short of the one-second wait. A retry without a delay would have finished by
    // now.
    Run(0.9);
    EXPECT_FALSE(ui->MenuLoaded()) << "the retry waits a second";
    const bool loaded = StepUntil([this] { return ui->MenuLoaded(); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ui->LoadedTemplates().size(), 9u);
    EXPECT_TRUE(ui->FindInstantiatedMenu<MainMenu>()->IsOpen());
}

TEST_F(MenuLoadFailureTest, AFailedReinitialisationEndsLoadingWithoutScreens)
{
    engine::AssetCatalog::script().failingKeys.insert("ui-MainMenu");
    engine::GameObject* root = engine::GameObject::Create("UIManager");
    ui = root->AddComponent<UIManager>();
    ui->UIMenuAssetReferences = RegisterMenuTemplates();
    // The asset system came up; it fails only when the pass re-initialises it.
    ASSERT_TRUE(StepUntil([] { return engine::AssetCatalog::counters().loads > 0; }));
    engine::AssetCatalog::script().initializeFails = true;
    ASSERT_TRUE(StepUntil([this] { return logs.Contains(engine::LogType::Error, "[LoadMenus] Failed to initialize addressables..."); }));
    // Three times the retry delay, so a further attempt would have had time to show itself.
    Run(3.0);
    EXPECT_FALSE(ui->MenuLoaded());
    EXPECT_TRUE(ui->GetInstantiatedMenus().empty());
}

TEST_F(MenuLoadFailureTest, PopupsAskedForBeforeTheScreensLoadShowOnceTheyHave)
{
    // The queue is static and needs no manager, so both popups wait there until the screens are
    // loaded.
    ModalPopupMenu::ShowOkModal("Early", "Before the screens", "Ok");
    ModalPopupMenu::ShowOkModal("Second", "Also early", "Ok");
    EXPECT_EQ(ModalPopupMenu::PopupQueueDatas().size(), 2u);
    StartMenus();
    auto* popup = ui->FindInstantiatedMenu<ModalPopupMenu>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(popup->Title(), "Early");
    // Confirming moves the same popup instance on to the next entry, in the order they were asked
    // for.
    popup->PressConfirm();
    EXPECT_EQ(popup->Title(), "Second");
}

TEST_F(MenuLoadFailureTest, AMissingReferenceListIsRetriedEverySecond)
{
    engine::GameObject* root = engine::GameObject::Create("UIManager");
    ui = root->AddComponent<UIManager>();
    Run(3.5);
    // One error per second makes about four in 3.5 s, counting one at the start. Asking for at
    // least 3 leaves room for frame timing.
    EXPECT_GE(logs.Count(engine::LogType::Error, "[LoadMenus] UIMenuAssetReferences is null, trying again 1 sec"), 3);
    // The list is read again on each retry, so setting it late is enough and the manager needs no
    // restart.
    ui->UIMenuAssetReferences = RegisterMenuTemplates();
    ASSERT_TRUE(StepUntil([this] { return ui->MenuLoaded(); }));
}

} // namespace
} // namespace Valdrenn
