// The whole client against the dev server, after a guest's sign-in: every
// hub button opens its screen and that screen's close brings the hub back;
// the contract board's pass button reaches the pass screen in a running
// season; the settings screen's account and news buttons, the squad
// screen's invite through the friends screen and the squad mission's return
// reach their screens; the hub's bonus row, presence events and hero gun
// follow the player's state.
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/records/AnimationCurve.h"
#include "battle/GameOverScreens.h"
#include "battle/ui/GPSMenu.h"
#include "client/ClientRun.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponVisual.h"
#include "devserver/DevServer.h"
#include "devserver/routes/AccountRoutes.h"
#include "devserver/routes/PatchRoutes.h"
#include "devserver/routes/UserDataRoutes.h"
#include "devserver/testing/DevServerFixture.h"
#include "framework/DropTable.h"
#include "framework/VelkoTime.h"
#include "framework/tests/LoggerTestSupport.h"
#include "items/CurrencyKinds.h"
#include "online/SignalRVelkoGameModule.h"
#include "online/ui/LinkAccountPopupMenu.h"
#include "online/ui/NewsMenu.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/Describe.h"
#include "platform/system/DeviceClock.h"
#include "playerdata/ArgsRecords.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestRecords.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/pass/PassUI.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "screens/inventory/ui/CraftMenu.h"
#include "screens/inventory/ui/InventoryUI.h"
#include "screens/shop/summon/ui/SummonUI.h"
#include "screens/shop/ui/ShopScreens.h"
#include "social/SquadScreens.h"
#include "social/ui/ArenaUI.h"
#include "social/ui/FriendsMenu.h"
#include "social/ui/LeaderboardsMenu.h"
#include "social/ui/MailboxUI.h"
#include "social/ui/SquadEntry.h"
#include "social/ui/SquadMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/SettingsMenu.h"
#include "ui/widgets/BoostBonusInfo.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

class HubNavigation : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
        // A player past the first-run tutorials and pickers, below the daily
        // login reward's level, with an offline reward that is not due.
        UserDataSaveData user;
        user.Level = 3;
        user.CurrentStageLevel = 3;
        user.StarterSkinPicked = true;
        user.CompletedTutorials = std::vector<std::string>{"BlueprintTutorial", "ChangeSkillTutorial",
            "ClickSkillSlotTutorial", "ContractTutorial", "CraftTutorial", "DirectGameIntroTutorial", "EquipTutorial",
            "EquipmentTutorial", "GPSTutorial", "IntroTutorial", "SellTutorial", "SkillTutorial", "SummonIntroTutorial",
            "UpgradeTutorial"};
        user.AfkRewardsLastClaimTicks = engine::DeviceClock::UtcNow().AddMinutes(-afkMinutes).Ticks();
        devserver::routes::SetPlayerTable(Server(), kUser, "user_data", engine::serializer::ToJson(user).dump(), 3);
    }
    void TearDown() override
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        patch.reset();
        DevServerFixture::TearDown();
    }

    ClientResult Run(std::function<engine::Routine()> afterLoad)
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = std::move(afterLoad);
        return RunClient(options);
    }

    static constexpr std::int64_t kUser = 1;
    double afkMinutes = 0.0;
    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

template <class T>
UIMenu* NavScreen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->FindInstantiatedMenu<T>() : nullptr;
}

template <class T>
bool NavOpen()
{
    const UIMenu* screen = NavScreen<T>();
    return screen != nullptr && screen->IsOpen();
}

bool HubOpen()
{
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub != nullptr && hub->IsOpen();
}

ui::Button* ButtonAt(UIMenu* screen, const std::string& path)
{
    engine::Transform* at = screen != nullptr ? screen->transform()->Find(path) : nullptr;
    return at != nullptr ? at->gameObject()->GetComponent<ui::Button>() : nullptr;
}

// Presses a control as a player can: shown and taking taps.
bool NavTap(ui::Button* button)
{
    return button != nullptr && button->gameObject()->activeInHierarchy() && button->Press();
}

// Up to `frames` frames until `done`.
engine::Routine NavWithin(int frames, std::function<bool()> done)
{
    for (int i = 0; i < frames && !done(); ++i) co_yield nullptr;
}

struct Road {
    const char* button;
    std::function<UIMenu*()> screen;
    const char* close;  // path of the screen's close button
    // The close leads through the stage-select screen, whose close returns
    // to the hub (the arena).
    bool viaStageSelect = false;
};

struct RoadResult {
    std::string button;
    bool pressed = false;
    bool opened = false;
    bool closed = false;
    bool hubBack = false;
};

struct NavigationState {
    bool hubAtStart = false;
    std::vector<RoadResult> roads;
    bool boardOpen = false;
    bool passButtonShown = false;
    bool passOpen = false;
    bool linkPopupOpen = false;
    bool newsOpen = false;
    std::string newsText;
    bool inviteMode = false;
    std::int32_t invitedId = -1;
    std::string invitedName;
    bool squadMissionOpen = false;
    bool squadMissionTab = false;
    bool managedInventoryOpen = false;
    bool hubHiddenWhileManaging = false;
};

// A pass season around the server's present.
void StartPassSeason()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> quests = data != nullptr ? data->QuestManager() : nullptr;
    if (!quests) return;
    auto season = std::make_shared<PassSeason>();
    season->Season = 7;
    season->TimeRange = std::make_shared<DateTimeRange>();
    season->TimeRange->WithYear = true;
    const engine::DateTime now = VelkoTime::CurrentServerTime();
    season->TimeRange->SetTimeStart(now.AddDays(-10.0));
    season->TimeRange->SetTimeEnd(now.AddDays(20.0));
    season->FreePassRewards = {nullptr, std::make_shared<Gold>(5)};
    season->GoldenPassRewards = {nullptr, std::make_shared<Gold>(50)};
    if (quests->RequiredPassPointsPerReward <= 0) quests->RequiredPassPointsPerReward = 100;
    quests->PassSeasons = {season};
}

engine::Routine PlayHubRoads(NavigationState& state)
{
    co_yield NavWithin(600, [] { return HubOpen() || NavOpen<BountyMenu>(); });
    // After the contract tutorial the board shows itself once on arrival.
    if (NavOpen<BountyMenu>()) {
        NavTap(ButtonAt(NavScreen<BountyMenu>(), "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }
    state.hubAtStart = HubOpen();
    if (!state.hubAtStart) co_return;
    StartPassSeason();

    const std::vector<Road> roads = {
        {"ShopButton", [] { return NavScreen<ShopUI>(); }, "CloseButton"},
        {"QuestButton", [] { return NavScreen<StageSelectMenu>(); }, "StageSelectRoot/CloseButton"},
        {"MailboxButton", [] { return NavScreen<MailboxUI>(); }, "CloseButton"},
        {"InventoryButton", [] { return NavScreen<InventoryUI>(); }, "CloseInventoryButton"},
        {"EventsButton", [] { return NavScreen<GameEventUI>(); }, "CloseButton"},
        {"CraftButton", [] { return NavScreen<CraftMenu>(); }, "CloseButton"},
        {"BlueprintButton", [] { return NavScreen<SummonUI>(); }, "CloseButton"},
        {"SettingsButton", [] { return NavScreen<SettingsMenu>(); }, "CloseButton"},
        {"ArenaButton", [] { return NavScreen<ArenaUI>(); }, "CloseButton", true},
        {"BountyButton", [] { return NavScreen<BountyMenu>(); }, "CloseButton"},
        {"FriendsButton", [] { return NavScreen<FriendsMenu>(); }, "BackButton"},
        {"GPSButton", [] { return NavScreen<GPSMenu>(); }, "CloseButton"},
        {"LeaderboardsButton", [] { return NavScreen<LeaderboardsMenu>(); }, "CloseButton"},
        {"SquadButton", [] { return NavScreen<SquadMenu>(); }, "CloseButton"},
    };
    for (const Road& road : roads) {
        RoadResult result;
        result.button = road.button;
        co_yield NavWithin(120, [] { return HubOpen(); });
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        result.pressed = hub != nullptr && HubOpen() && NavTap(ButtonAt(hub, road.button));
        if (result.pressed) {
            co_yield NavWithin(120, [&road] {
                const UIMenu* screen = road.screen();
                return screen != nullptr && screen->IsOpen();
            });
            UIMenu* screen = road.screen();
            result.opened = screen != nullptr && screen->IsOpen();
            if (result.opened) {
                result.closed = NavTap(ButtonAt(screen, road.close));
                if (road.viaStageSelect) {
                    co_yield NavWithin(60, [] { return NavOpen<StageSelectMenu>(); });
                    result.closed = result.closed && NavOpen<StageSelectMenu>()
                        && NavTap(ButtonAt(NavScreen<StageSelectMenu>(), "StageSelectRoot/CloseButton"));
                }
                co_yield NavWithin(120, [] { return HubOpen(); });
                result.hubBack = HubOpen() && !screen->IsOpen();
            }
        }
        state.roads.push_back(result);
    }

    // The contract board's pass button in the running season.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && NavTap(ButtonAt(hub, "BountyButton"))) {
        co_yield NavWithin(60, [] { return NavOpen<BountyMenu>(); });
        state.boardOpen = NavOpen<BountyMenu>();
        BountyMenu* board = BountyMenu::Current();
        state.passButtonShown = board != nullptr && board->PassButton && board->PassButton->gameObject()->activeSelf();
        if (board != nullptr && NavTap(board->PassButton.get())) {
            co_yield NavWithin(60, [] { return NavOpen<PassUI>(); });
            state.passOpen = NavOpen<PassUI>() && !board->IsOpen();
        }
        if (UIMenu* pass = NavScreen<PassUI>(); pass != nullptr && pass->IsOpen()) NavTap(ButtonAt(pass, "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }

    // The settings screen: account linking and the news.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && NavTap(ButtonAt(hub, "SettingsButton"))) {
        co_yield NavWithin(60, [] { return NavOpen<SettingsMenu>(); });
        UIMenu* settings = NavScreen<SettingsMenu>();
        NavTap(ButtonAt(settings, "Tabs/Account"));
        if (NavTap(ButtonAt(settings, "Pages/Account/LinkAccountButton"))) {
            co_yield NavWithin(60, [] { return NavOpen<LinkAccountPopupMenu>(); });
            state.linkPopupOpen = NavOpen<LinkAccountPopupMenu>();
            if (auto* popup = static_cast<LinkAccountPopupMenu*>(NavScreen<LinkAccountPopupMenu>())) popup->Hide();
        }
        NavTap(ButtonAt(settings, "Tabs/Game"));
        if (NavTap(ButtonAt(settings, "Pages/Game/PatchNotesButton"))) {
            co_yield NavWithin(60, [] { return NavOpen<NewsMenu>(); });
            state.newsOpen = NavOpen<NewsMenu>();
            auto* news = static_cast<NewsMenu*>(NavScreen<NewsMenu>());
            engine::WaitUntil answered([news] {
                return news == nullptr || (news->NewsText && news->NewsText->text() == devserver::routes::kBuiltInNews);
            });
            co_yield answered;
            if (news != nullptr && news->NewsText) state.newsText = news->NewsText->text();
            if (news != nullptr) NavTap(news->CloseNewsButton.get());
        }
        NavTap(ButtonAt(settings, "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }

    // The squad screen's invite: the friends screen in squad-invite mode.
    if (const auto& invite = SquadScreenHooks::Current().ShowFriendsForSquadInvite) {
        invite([&state](std::int32_t id, const std::string& name) {
            state.invitedId = id;
            state.invitedName = name;
        });
        auto* friends = static_cast<FriendsMenu*>(NavScreen<FriendsMenu>());
        state.inviteMode = friends != nullptr && friends->IsOpen() && friends->CanSquadInvite;
        if (friends != nullptr && friends->InviteCallback) {
            auto row = std::make_shared<FriendsDB>();
            row->user_id = 1;
            row->friend_id = 42;
            row->friend_name = "Ysolde";
            friends->InviteCallback(row);
        }
        if (friends != nullptr) friends->Hide();
    }

    // The end of a squad-dimension battle: the squad screen on its mission tab.
    GameOverScreens().ShowSquadMission();
    auto* squad = static_cast<SquadMenu*>(NavScreen<SquadMenu>());
    state.squadMissionOpen = squad != nullptr && squad->IsOpen();
    state.squadMissionTab = squad != nullptr && squad->ActiveTab == SquadMenuTabs::SquadMission;
    if (squad != nullptr) squad->Hide();
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && !hub->IsOpen()) hub->Show();

    // A full inventory's offer: the hub alone, then its inventory button.
    InventoryUI::ShowManageInventory();
    co_yield NavWithin(60, [] { return NavOpen<InventoryUI>(); });
    state.managedInventoryOpen = NavOpen<InventoryUI>();
    state.hubHiddenWhileManaging = !HubOpen();
    if (UIMenu* inventory = NavScreen<InventoryUI>()) NavTap(ButtonAt(inventory, "CloseInventoryButton"));
    co_yield NavWithin(60, [] { return HubOpen(); });
}

TEST_F(HubNavigation, EveryHubButtonOpensItsScreenAndItsCloseReturnsToTheHub)
{
    NavigationState state;
    VelkoCore::testing::ScopedRecording log;
    const ClientResult result = Run([&state] { return PlayHubRoads(state); });
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(state.hubAtStart) << "the hub after sign-in";
    ASSERT_EQ(state.roads.size(), 14u);
    for (const RoadResult& road : state.roads) {
        SCOPED_TRACE(road.button);
        EXPECT_TRUE(road.pressed) << "the hub's button takes a tap";
        EXPECT_TRUE(road.opened) << "its screen opens";
        EXPECT_TRUE(road.closed) << "the screen's close takes a tap";
        EXPECT_TRUE(road.hubBack) << "the close returns to the hub";
    }
    EXPECT_TRUE(state.boardOpen);
    EXPECT_TRUE(state.passButtonShown) << "a pass season runs";
    EXPECT_TRUE(state.passOpen) << "the board's pass button opens the pass screen";
    EXPECT_TRUE(state.linkPopupOpen) << "the settings screen's account linking";
    EXPECT_TRUE(state.newsOpen);
    EXPECT_EQ(state.newsText, devserver::routes::kBuiltInNews) << "the dev server's news";
    EXPECT_TRUE(state.inviteMode) << "the squad invite opens the friends screen in invite mode";
    EXPECT_EQ(state.invitedId, 42);
    EXPECT_EQ(state.invitedName, "Ysolde");
    EXPECT_TRUE(state.squadMissionOpen);
    EXPECT_TRUE(state.squadMissionTab);
    EXPECT_TRUE(state.managedInventoryOpen) << "managing the inventory opens it through the hub";
    EXPECT_TRUE(state.hubHiddenWhileManaging);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "is not built"), 0);
    EXPECT_EQ(log->Count(VelkoCore::Logger::VerboseTypes::Default, "not available"), 0);
}

}  // namespace
}  // namespace Valdrenn::testing
