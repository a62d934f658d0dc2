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
#include "playerdata/CurrencySaveDataHelper.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/RequestChangelog.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/pass/PassSeason.h"
#include "progression/quests/QuestRecords.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/contracts/BountyMenu.h"
#include "progression/ui/events/GameEventUI.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/pass/PassUI.h"
#include "progression/ui/quests/ChallengesMenu.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardMenuScreen.h"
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
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/GameNotification.h"
#include "webapi/Dto/Squad.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace Valdrenn::testing {
namespace {

namespace ui = engine::ui;

// Drives the running client mostly by tapping its own controls and notes what it sees for checks
// made after the run. SetUp drops the client's process-wide state and seeds a player on the dev
// server; a test hands Run a coroutine that walks the screens over many frames and writes into a
// result struct on the test's stack. The assertions follow once RunClient has returned. A step
// that is not reached leaves its field at a default that fails the check.
class HubNavigation : public devserver::testing::DevServerFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the patch routes and the seeded tables both need its
        // server. The singleton and the cached changelogs are dropped before the client starts, or
        // it would meet what an earlier test left in them.
        DevServerFixture::SetUp();
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        patch = std::make_unique<devserver::PatchRoutes>(Server());
        // Zero minutes puts the last claim at this moment, so no offline reward has piled up. A
        // test that wants one seeds again before it calls Run.
        SeedPlayer(0.0);
    }

    // A player past the first-run tutorials and pickers, who claimed today's
    // login reward already and last claimed the offline reward `afkMinutes`
    // ago.
    void SeedPlayer(double afkMinutes)
    {
        UserDataSaveData user;
        user.Level = 3;
        user.CurrentStageLevel = 3;
        user.StarterSkinPicked = true;
        user.CompletedTutorials = std::vector<std::string>{"BlueprintTutorial", "ChangeSkillTutorial",
            "ClickSkillSlotTutorial", "ContractTutorial", "CraftTutorial", "DirectGameIntroTutorial", "EquipTutorial",
            "EquipmentTutorial", "GPSTutorial", "IntroTutorial", "SellTutorial", "SkillTutorial", "SummonIntroTutorial",
            "UpgradeTutorial"};
        // The field holds an absolute UTC time in ticks, so the age is taken off the present:
        // 120.0 puts the claim two hours back.
        user.AfkRewardsLastClaimTicks = engine::DeviceClock::UtcNow().AddMinutes(-afkMinutes).Ticks();
        devserver::routes::SetPlayerTable(Server(), kUser, "user_data", engine::serializer::ToJson(user).dump(), 3);
        const engine::DateTime today = engine::DeviceClock::UtcNow().Date();
        UserDailyQuestSaveData daily;
        // Both login fields come from the same UTC midnight. On the 17th of a month this one holds
        // the 1st and the list below holds just the 17th, so today's login counts as claimed.
        daily.DailyLoginFirstDayOfMonth =
            engine::serializer::ToJson(engine::DateTime(today.Year(), today.Month(), 1, engine::DateTimeKind::Utc));
        daily.DailyLoginTimes = TableJson::array({engine::serializer::ToJson(today)});
        devserver::routes::SetPlayerTable(Server(), kUser, "user_quest_data", engine::serializer::ToJson(daily).dump(), 3);
    }

    void TearDown() override
    {
        // PlayerPrefs keeps its store statically, so a new in-memory one stops this run's
        // preferences from reaching the next test.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        PlayerSaveData::DestroyInstance();
        RequestChangelog::CachedChangelogs().clear();
        // The routes were built on the server and have to go while it still exists, hence before
        // the base's TearDown.
        patch.reset();
        DevServerFixture::TearDown();
    }

    // Blocks until the client's run is over. This is why the tests' coroutines may write to locals
    // of the test through references.
    ClientResult Run(std::function<engine::Routine()> afterLoad)
    {
        ClientOptions options;
        options.frames = 200000;
        options.userDir = userDir.path().string();
        options.server = &Server();
        options.afterLoad = std::move(afterLoad);
        return RunClient(options);
    }

    // The seeds are written under this id, and the guest who signs in has to get the same one, or
    // the client would load a player without them.
    static constexpr std::int64_t kUser = 1;
    engine::TemporaryFolder userDir;
    std::unique_ptr<devserver::PatchRoutes> patch;
};

// Gives null both without a manager and when the manager has no such screen yet. It returns the
// base type so that different screens fit the one signature in Road; callers that need members
// cast back to the same T.
template <class T>
UIMenu* NavScreen()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->FindInstantiatedMenu<T>() : nullptr;
}

// A screen that does not exist counts as not open, so this can serve as a wait condition before
// the screen has been built.
template <class T>
bool NavOpen()
{
    const UIMenu* screen = NavScreen<T>();
    return screen != nullptr && screen->IsOpen();
}

// Asks for the current hub on each call, so a wait running over many frames does not depend on a
// pointer taken at its start.
bool HubOpen()
{
    const QuestSelectMenu* hub = QuestSelectMenu::Current();
    return hub != nullptr && hub->IsOpen();
}

// The path names children below the screen, parted by slashes, as in
// "StageSelectRoot/CloseButton". A null screen, an unknown path or an object without a button
// gives null, which NavTap turns into false; a renamed control thus shows up as a failed check and
// not as a crash.
ui::Button* ButtonAt(UIMenu* screen, const std::string& path)
{
    engine::Transform* at = screen != nullptr ? screen->transform()->Find(path) : nullptr;
    return at != nullptr ? at->gameObject()->GetComponent<ui::Button>() : nullptr;
}

// Presses a control as a player can: shown and taking taps.
bool NavTap(ui::Button* button)
{
    // activeInHierarchy also refuses a button whose parent is hidden, such as one on a settings
    // page that is not selected. True means that the press was taken, not that a screen has
    // opened.
    return button != nullptr && button->gameObject()->activeInHierarchy() && button->Press();
}

// Up to `frames` frames until `done`.
engine::Routine NavWithin(int frames, std::function<bool()> done)
{
    // The condition is asked before each yield, so one that already holds costs no frame. The end
    // of the wait does not tell success from timeout, which is why callers ask again afterwards.
    // With a condition that stays false it is a plain pause: 3 gives exactly three frames.
    for (int i = 0; i < frames && !done(); ++i) co_yield nullptr;
}

// The screen is looked up through a function and not held as a pointer, because it may not exist
// until its button has been tapped.
struct Road {
    const char* button;
    std::function<UIMenu*()> screen;
    const char* close;  // path of the screen's close button
    // The close leads through the stage-select screen, whose close returns
    // to the hub (the arena).
    bool viaStageSelect = false;
};

// The flags follow the order of the steps: opened is looked at only after a press, and closed only
// after an opening. The first false one therefore tells where the road stopped.
struct RoadResult {
    std::string button;
    bool pressed = false;
    bool opened = false;
    bool closed = false;
    bool hubBack = false;
};

// snappedAtOnce is the one flag expected to end false, so it starts true; the others start false.
// With that, a part that was skipped cannot pass.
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
    bool gpsStageSelectOpen = false;
    int gpsFirstDrawTiles = -1;
    bool snappedAtOnce = true;
    bool snappedLater = false;
    bool gpsBackAfterStageSelect = false;
};

// A pass season around the server's present.
void StartPassSeason()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<QuestManagerData> quests = data != nullptr ? data->QuestManager() : nullptr;
    // Without quest data nothing is changed, and the test then fails at the pass button.
    if (!quests) return;
    auto season = std::make_shared<PassSeason>();
    season->Season = 7;
    season->TimeRange = std::make_shared<DateTimeRange>();
    season->TimeRange->WithYear = true;
    // The range is laid around the server's clock, ten days back and twenty ahead, so the season
    // is running on whatever day the test is run.
    const engine::DateTime now = VelkoTime::CurrentServerTime();
    season->TimeRange->SetTimeStart(now.AddDays(-10.0));
    season->TimeRange->SetTimeEnd(now.AddDays(20.0));
    // Both lists keep index 0 empty and hold their single reward at index 1.
    season->FreePassRewards = {nullptr, std::make_shared<Gold>(5)};
    season->GoldenPassRewards = {nullptr, std::make_shared<Gold>(50)};
    // A positive setting is kept; zero or less becomes 100, so that a reward costs some points.
    if (quests->RequiredPassPointsPerReward <= 0) quests->RequiredPassPointsPerReward = 100;
    // The list is replaced, not extended, so no configured season can overlap with this one.
    quests->PassSeasons = {season};
}

// The parts run in one client session, and most begin with a tap on a hub button, so each has to
// leave the hub open for the next. Only a missing hub at the start ends the walk; later on a tap
// that is not taken skips its own part and leaves the fields of that part at their defaults.
engine::Routine PlayHubRoads(NavigationState& state)
{
    // Either screen ends the wait. Were the hub alone awaited, a board standing in its place would
    // use up all 600 frames.
    co_yield NavWithin(600, [] { return HubOpen() || NavOpen<BountyMenu>(); });
    // After the contract tutorial the board shows itself once on arrival.
    if (NavOpen<BountyMenu>()) {
        NavTap(ButtonAt(NavScreen<BountyMenu>(), "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }
    state.hubAtStart = HubOpen();
    if (!state.hubAtStart) co_return;
    // Placed after the hub's arrival, when the game data is loaded, and before the first tap on
    // the board's button, so that the board finds the season running.
    StartPassSeason();

    // The test expects exactly 15 results, so an entry added or removed here changes that number
    // too.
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
        {"ChallengesButton", [] { return NavScreen<ChallengesMenu>(); }, "CloseButton"},
    };
    for (const Road& road : roads) {
        RoadResult result;
        result.button = road.button;
        // The close of the road before may still be settling. The hub is then fetched anew for
        // this round.
        co_yield NavWithin(120, [] { return HubOpen(); });
        QuestSelectMenu* hub = QuestSelectMenu::Current();
        result.pressed = hub != nullptr && HubOpen() && NavTap(ButtonAt(hub, road.button));
        if (result.pressed) {
            // The reference held by the condition stays valid across the yields, since the list of
            // roads lives in the coroutine's frame.
            co_yield NavWithin(120, [&road] {
                const UIMenu* screen = road.screen();
                return screen != nullptr && screen->IsOpen();
            });
            UIMenu* screen = road.screen();
            result.opened = screen != nullptr && screen->IsOpen();
            if (result.opened) {
                // This records only that the close button took the tap; whether the screen really
                // went away is asked with hubBack.
                result.closed = NavTap(ButtonAt(screen, road.close));
                if (road.viaStageSelect) {
                    co_yield NavWithin(60, [] { return NavOpen<StageSelectMenu>(); });
                    // Both closes have to be taken. The conditions run from left to right, so the
                    // second button is not pressed when the first tap failed or the stage select
                    // did not come up.
                    result.closed = result.closed && NavOpen<StageSelectMenu>()
                        && NavTap(ButtonAt(NavScreen<StageSelectMenu>(), "StageSelectRoot/CloseButton"));
                }
                co_yield NavWithin(120, [] { return HubOpen(); });
                // An open hub alone would not do, as it could be showing beneath a screen that
                // stayed open.
                result.hubBack = HubOpen() && !screen->IsOpen();
            }
        }
        // Stored also when the press failed, so the count stays complete and the failure can name
        // the button.
        state.roads.push_back(result);
    }

    // The automatic-battle screen's stage select: opened without the entries
    // a run cannot repeat from its first draw, its list snapped a frame later,
    // and its close back on the automatic-battle screen.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && NavTap(ButtonAt(hub, "GPSButton"))) {
        co_yield NavWithin(60, [] { return NavOpen<GPSMenu>(); });
        GameDataManager* data = GameDataManager::RuntimeInstance();
        const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
        if (levels && levels->StageSelectDatas) {
            // An arena entry is added so that the filter has one to leave out. It goes to the end
            // of the list, where the pop_back further down takes it off again under the same
            // condition, so nothing else may be appended in between.
            auto arena = std::make_shared<StageSelectData>();
            arena->StageText = "Arena";
            arena->StageType = StageSelectType::Arena;
            levels->StageSelectDatas->push_back(arena);
        }
        if (NavTap(ButtonAt(NavScreen<GPSMenu>(), "StageSelectButton"))) {
            // No frame passes between the tap and these reads, so the tile count is that of the
            // very first draw. An arena tile drawn first and removed a frame later would still be
            // caught.
            auto* select = static_cast<StageSelectMenu*>(NavScreen<StageSelectMenu>());
            state.gpsStageSelectOpen = select != nullptr && select->IsOpen() && !NavOpen<GPSMenu>();
            // -1 stands for no screen at all, which keeps it apart from 0, a screen that drew no
            // tiles.
            state.gpsFirstDrawTiles = select != nullptr ? static_cast<int>(select->StageGroupEntries.size()) : -1;
            ui::RectTransform* content = select != nullptr && select->StageGroupEntryContentTransform
                ? select->StageGroupEntryContentTransform->gameObject()->GetComponent<ui::RectTransform>()
                : nullptr;
            if (content != nullptr && !select->StageGroupEntries.empty() && NavTap(select->StageGroupEntries[0]->Button.get())) {
                // Read in the same frame as the tap, when the list should still be at x = 0, and
                // once more after three frames, when it should have moved. Only the two values
                // together show that the snap comes late: a list that snaps at once fails the
                // first, one that stays put fails the second.
                state.snappedAtOnce = content->anchoredPosition.x != 0.0f;
                co_yield NavWithin(3, [] { return false; });
                state.snappedLater = content->anchoredPosition.x != 0.0f;
                NavTap(select->StageGroupCloseButton.get());  // back to the root list
            }
            // The button goes back one level per tap: the tap above left the region list for the
            // root list, and this one leaves the stage select itself.
            if (select != nullptr) NavTap(select->StageGroupCloseButton.get());
            co_yield NavWithin(60, [] { return NavOpen<GPSMenu>(); });
            state.gpsBackAfterStageSelect = NavOpen<GPSMenu>();
        }
        if (levels && levels->StageSelectDatas) levels->StageSelectDatas->pop_back();
        if (UIMenu* repeat = NavScreen<GPSMenu>(); repeat != nullptr && repeat->IsOpen()) NavTap(ButtonAt(repeat, "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }

    // The contract board's pass button in the running season.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && NavTap(ButtonAt(hub, "BountyButton"))) {
        co_yield NavWithin(60, [] { return NavOpen<BountyMenu>(); });
        state.boardOpen = NavOpen<BountyMenu>();
        BountyMenu* board = BountyMenu::Current();
        // This asks only for the button's own switch, which the season turns on. The tap below
        // also needs its parents to be shown.
        state.passButtonShown = board != nullptr && board->PassButton && board->PassButton->gameObject()->activeSelf();
        if (board != nullptr && NavTap(board->PassButton.get())) {
            co_yield NavWithin(60, [] { return NavOpen<PassUI>(); });
            // The pass screen has to take the board's place, not lie on top of it.
            state.passOpen = NavOpen<PassUI>() && !board->IsOpen();
        }
        if (UIMenu* pass = NavScreen<PassUI>(); pass != nullptr && pass->IsOpen()) NavTap(ButtonAt(pass, "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }

    // The settings screen: account linking and the news.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && NavTap(ButtonAt(hub, "SettingsButton"))) {
        co_yield NavWithin(60, [] { return NavOpen<SettingsMenu>(); });
        UIMenu* settings = NavScreen<SettingsMenu>();
        // The link button sits on the account page, and NavTap refuses a control under a hidden
        // parent, so the tab has to be tapped first. The same goes for the game page below.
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
            // The news comes from the server, so the wait is for the text itself and has no frame
            // limit of its own. It ends at once when there is no news screen. The text stored
            // below is then the server's answer and not what the label held before.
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
        // The hook is called directly, as the squad screen would call it. The function handed over
        // stands in for the squad screen's own and notes whom the invite names.
        invite([&state](std::int32_t id, const std::string& name) {
            state.invitedId = id;
            state.invitedName = name;
        });
        // No frame is awaited here, so the hook has to open the friends screen within the call.
        auto* friends = static_cast<FriendsMenu*>(NavScreen<FriendsMenu>());
        state.inviteMode = friends != nullptr && friends->IsOpen() && friends->CanSquadInvite;
        if (friends != nullptr && friends->InviteCallback) {
            // The two ids differ on purpose of the check: an invite that passed on user_id would
            // give 1 where 42 is expected.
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
    // Read right after the call, so the screen has to be open and on its mission tab without a
    // frame passing.
    auto* squad = static_cast<SquadMenu*>(NavScreen<SquadMenu>());
    state.squadMissionOpen = squad != nullptr && squad->IsOpen();
    state.squadMissionTab = squad != nullptr && squad->ActiveTab == SquadMenuTabs::SquadMission;
    if (squad != nullptr) squad->Hide();
    // The screen was hidden directly and not through its close button, so the hub may have to be
    // shown by hand before the next part.
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && !hub->IsOpen()) hub->Show();

    // A full inventory's offer: the hub alone, then its inventory button.
    InventoryUI::ShowManageInventory();
    co_yield NavWithin(60, [] { return NavOpen<InventoryUI>(); });
    state.managedInventoryOpen = NavOpen<InventoryUI>();
    // Taken while the inventory is still up; after its close the hub is expected back.
    state.hubHiddenWhileManaging = !HubOpen();
    if (UIMenu* inventory = NavScreen<InventoryUI>()) NavTap(ButtonAt(inventory, "CloseInventoryButton"));
    co_yield NavWithin(60, [] { return HubOpen(); });
}

TEST_F(HubNavigation, EveryHubButtonOpensItsScreenAndItsCloseReturnsToTheHub)
{
    NavigationState state;
    // Recording starts before the client does, so the two counts at the end of the test cover
    // messages from start-up as well as from the walk.
    VelkoCore::testing::ScopedRecording log;
    const ClientResult result = Run([&state] { return PlayHubRoads(state); });
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    ASSERT_TRUE(state.hubAtStart) << "the hub after sign-in";
    // Without this check a walk that broke off early would pass, since the loop below looks only
    // at the results that exist.
    ASSERT_EQ(state.roads.size(), 15u);
    for (const RoadResult& road : state.roads) {
        SCOPED_TRACE(road.button);
        EXPECT_TRUE(road.pressed) << "the hub's button takes a tap";
        EXPECT_TRUE(road.opened) << "its screen opens";
        EXPECT_TRUE(road.closed) << "the screen's close takes a tap";
        EXPECT_TRUE(road.hubBack) << "the close returns to the hub";
    }
    EXPECT_TRUE(state.gpsStageSelectOpen) << "the automatic-battle screen's stage select";
    // Story and the dungeons, which the automatic battles reach; the arena,
    // world map and dimensions entries are left out.
    EXPECT_EQ(state.gpsFirstDrawTiles, 2) << "the first draw leaves the arena entry out";
    EXPECT_FALSE(state.snappedAtOnce);
    EXPECT_TRUE(state.snappedLater) << "the region list scrolls to its newest region one frame later";
    EXPECT_TRUE(state.gpsBackAfterStageSelect) << "closing returns to the automatic-battle screen";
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

// The squad counters start at -1 because 0 is the right answer for two of them; starting at 0,
// they would pass even if the squad part had been skipped. The minutes and the item count of the
// offline reward serve the failure message only.
struct HubStateResult {
    bool chestShownOnOnlineChange = false;
    double afkMinutesSeen = -1.0;
    bool rewardScreenSeen = false;
    std::int32_t afkItems = -1;
    bool chestHiddenAfterTap = false;
    std::int32_t goldGained = 0;
    int squadReloadsOnMember = -1;
    int squadReloadsOnStranger = -1;
    int squadReloadsOnStateChange = -1;
    int squadReloadsWithoutChange = -1;
    bool gunBuilt = false;
    bool gunWearsTheGear = false;
    std::vector<std::pair<std::string, bool>> badges;
};

// The server's counter: its request log keeps only the latest requests.
int SquadRequests(devserver::DevServer& server) { return server.RequestCount(PlayerSaveData::SquadPath); }

// A squad of the player and "Brannoc", as the squad screen reads it.
void GiveSquad()
{
    using HalvaneWebAPIShared::Dto::Squad;
    // The squad is put straight into the player's data, with no request to the server, so it does
    // not disturb the request counts taken around it.
    auto squad = std::make_shared<HalvaneWebAPIShared::Dto::UserSquad>();
    squad->squad_id = 9;
    squad->squad_info = Squad{};
    Squad::SquadMember member;
    member.UserId = 77;
    member.PlayerName = "Brannoc";
    squad->squad_info->squad_member = std::vector<Squad::SquadMember>{member};
    PlayerSaveData::Instance().UserSquadData = squad;
}

void SetKeys(std::int32_t common, std::int32_t spiked)
{
    // The helpers offer taking and adding, so the whole balance is consumed first and the wanted
    // value added after: from 5 to 2 means Consume(5), then Add(2). A currency without a helper is
    // passed over.
    for (const auto& [type, value] : {std::pair<std::type_index, std::int32_t>{typeid(CommonKey), common},
             std::pair<std::type_index, std::int32_t>{typeid(SpikedKey), spiked}}) {
        if (ICurrencySaveDataHelper* currency = PlayerSaveData::Instance().GetCurrency(type)) {
            currency->Consume(currency->GetValue());
            currency->Add(value);
        }
    }
}

// Goes through the offline chest, the squad reloads, the gun and the badges in that order. A
// missing hub, presence module or chest ends the whole walk; a missing squad screen or gun skips
// just its own part. The user record taken in the chest part is used again for the badges.
engine::Routine PlayHubState(HubStateResult& state, devserver::DevServer& server)
{
    co_yield NavWithin(600, [] { return HubOpen() || NavOpen<BountyMenu>(); });
    if (NavOpen<BountyMenu>()) {
        NavTap(ButtonAt(NavScreen<BountyMenu>(), "CloseButton"));
        co_yield NavWithin(60, [] { return HubOpen(); });
    }
    QuestSelectMenu* hub = QuestSelectMenu::Current();
    SignalRVelkoGameModule* presence = SignalRVelkoGameModule::Active();
    if (hub == nullptr || !HubOpen() || presence == nullptr) co_return;

    // The offline chest: two items for two hours, of 10 gold each.
    const std::shared_ptr<GameManagerData::GameGroup> game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    // The curve is a straight line from 0 items at 0 minutes to 10 at 600, with both tangents at
    // its slope of 1/60, so each hour is worth one item. The 120 seeded minutes give 2.
    game->OfflineProgressionItemLimitAnimationCurve = std::make_shared<AnimationCurve>(
        AnimationCurve{{Keyframe{0.0f, 0.0f, 1.0f / 60.0f, 1.0f / 60.0f}, Keyframe{600.0f, 10.0f, 1.0f / 60.0f, 1.0f / 60.0f}}});
    game->OfflineProgressionDropTable = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    // As the only entry it is drawn each time, which makes a random table predictable: two items
    // of 10 gold are the 20 the test expects.
    game->OfflineProgressionDropTable->Add(std::shared_ptr<IDropable>(std::make_shared<Gold>(10)), 1.0);
    game->OfflineProgressionAddGold = false;
    // One million minutes is nearly two years, far beyond the two hours this player was away.
    game->XpRestedStartAfterMinute = 1000000;
    AfkBoostBonusInfo* chest = nullptr;
    // The row holds several kinds of bonus behind one base type, and the cast picks out the
    // offline chest.
    for (const engine::Ref<BoostBonusInfo>& info : hub->BoostBonuses) {
        if (auto* afk = dynamic_cast<AfkBoostBonusInfo*>(info.get())) chest = afk;
    }
    if (chest == nullptr) co_return;
    // Hidden as before the reward piled up; the online list's change
    // refreshes the open hub's bonus row.
    chest->gameObject()->SetActive(false);
    // Worked out before the event, so that if the chest stays hidden the failure message tells
    // whether a reward was due at all.
    if (const std::shared_ptr<UserDataSaveData> live = PlayerSaveData::Instance().UserRecord()) {
        const engine::TimeSpan elapsed = VelkoTime::CurrentServerTime()
            - engine::DateTime(live->AfkRewardsLastClaimTicks, engine::DateTimeKind::Utc);
        state.afkMinutesSeen = elapsed.TotalMinutes();
        state.afkItems = AfkBoostBonusInfo::RewardCount(elapsed);
    }
    presence->PlayersOnlineChangeEvent.Invoke();
    // Read straight after Invoke, so the refresh has to happen inside the event and not some
    // frames later.
    state.chestShownOnOnlineChange = chest->gameObject()->activeSelf();
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t goldBefore = user ? user->Gold : 0;
    engine::ui::Button* tap = chest->GetComponent<engine::ui::Button>();
    if (NavTap(tap)) {
        // The reward screen shows the claim; the player steps through it.
        const engine::Ref<engine::GameObject> object(chest->gameObject());
        // The reference is tested in each round because the chest may be destroyed while frames
        // pass; a chest that is gone counts as hidden below. The 3000 frames bound the loop if the
        // claim never completes.
        for (int frame = 0; frame < 3000 && object && object->activeSelf(); ++frame) {
            if (UIMenu* rewards = NavScreen<RewardMenuScreen>(); rewards != nullptr && rewards->IsOpen()) {
                state.rewardScreenSeen = true;
                // At most one button is pressed per frame. The back button gets its turn only when
                // the next button is not shown or refuses the tap.
                if (!NavTap(ButtonAt(rewards, "NextButton"))) NavTap(ButtonAt(rewards, "BackButton"));
            }
            co_yield nullptr;
        }
        state.chestHiddenAfterTap = !object || !object->activeSelf();
        // The condition never holds, so this is a pause of 60 frames before the gold is read.
        co_yield NavWithin(60, [] { return false; });
        const std::shared_ptr<UserDataSaveData> after = PlayerSaveData::Instance().UserRecord();
        state.goldGained = (after ? after->Gold : 0) - goldBefore;
    }

    // The squad screen reloads when a member comes online or a row's state changed.
    UIManager* manager = UIManager::Instance();
    SquadMenu* squad = manager != nullptr ? manager->GetMenu<SquadMenu>() : nullptr;
    if (squad != nullptr) {
        squad->Show();
        // Showing the screen may load the squad itself. That has to be over before the first count
        // is taken, or it would pass for a reload.
        co_yield NavWithin(300, [squad] { return !squad->Busy(); });
        // Fires one event and waits out what it causes; the caller compares the server's counter
        // from before and after. It stays a named local because its coroutine reads the captures
        // through the closure, which has to outlive each wait.
        auto reloadsAfter = [&server, squad](std::function<void()> event) -> engine::Routine {
            (void)squad;
            // Set anew for each event, since a reload may have put the server's answer in its
            // place.
            GiveSquad();
            const int before = SquadRequests(server);
            event();
            // For an event that should cause no reload this runs the full 300 frames, and that
            // silence is what the expected 0 rests on. The second wait lets a started reload
            // finish, so that it does not reach into the next count.
            co_yield NavWithin(300, [&server, before] { return SquadRequests(server) > before; });
            co_yield NavWithin(300, [squad] { return !squad->Busy(); });
            co_return;
        };
        int before = SquadRequests(server);
        // The name differs from the member's in letter case alone, and one reload is expected, so
        // the match has to ignore case.
        co_yield reloadsAfter([presence] { presence->PlayersAddedEvent.Invoke("bRANNOC"); });
        state.squadReloadsOnMember = SquadRequests(server) - before;
        before = SquadRequests(server);
        co_yield reloadsAfter([presence] { presence->PlayersAddedEvent.Invoke("Stranger"); });
        state.squadReloadsOnStranger = SquadRequests(server) - before;
        before = SquadRequests(server);
        // The same event as in the next step, but with the rows untouched. The pair shows that a
        // changed row causes the reload and not the event as such.
        co_yield reloadsAfter([presence] { presence->PlayersRemoveEvent.Invoke(); });
        state.squadReloadsWithoutChange = SquadRequests(server) - before;
        before = SquadRequests(server);
        co_yield reloadsAfter([presence, squad] {
            for (const engine::Ref<SquadEntry>& row : squad->SquadEntries) {
                // Remembering the opposite of the present state makes each row look changed,
                // without anyone really coming or going.
                if (row) row->LastOnlineState = !row->IsOnline();
            }
            presence->PlayersRemoveEvent.Invoke();
        });
        state.squadReloadsOnStateChange = SquadRequests(server) - before;
        squad->Hide();
        if (!HubOpen()) hub->Show();
    }

    // The hub hero's gun, from the worn gear.
    if (hub->HeroPreview && hub->HeroPreview->WeaponVisualRight) {
        WeaponVisual* gun = hub->HeroPreview->WeaponVisualRight.get();
        bool built = false;
        // Subscribed before UpdateSkins, so a gun generated inside that call is noticed as well as
        // one that takes some frames.
        const auto token = gun->OnWeaponGenerated.Subscribe([&built] { built = true; });
        hub->UpdateSkins();
        co_yield NavWithin(120, [&built] { return built; });
        state.gunBuilt = built;
        const std::shared_ptr<InventoryDB> table = PlayerSaveData::Instance().Inventory().CurrentData();
        const std::shared_ptr<InventorySaveData> inventory = table ? table->GetData(true) : nullptr;
        // Slots may be present without an item, so only filled ones count on either side. The
        // numbers are compared, not the items; with no inventory the gun has to show none.
        std::size_t worn = 0, shown = 0;
        if (inventory && inventory->EquippedItems) {
            for (const auto& [slot, item] : *inventory->EquippedItems) {
                if (item) ++worn;
            }
        }
        for (const auto& [slot, item] : gun->prevEquippedItems) {
            if (item) ++shown;
        }
        state.gunWearsTheGear = worn == shown;
    }

    // The summon and base badges read the hub's blueprint lock.
    GameLockButton* blueprint = hub->BlueprintButton ? hub->BlueprintButton->gameObject()->GetComponent<GameLockButton>() : nullptr;
    if (blueprint == nullptr || !user) co_return;
    // Asks for one badge's state through the callback and returns it at once, so the answer has to
    // arrive within the call. If the callback is not invoked the badge counts as not shown.
    auto badge = [](GameNotificationType kind) {
        bool shown = false;
        GameNotification{kind, {}}.UpdateNotification([&shown](bool value) { shown = value; });
        return shown;
    };
    // A copy of the lock as it stood, put back further down for the steps that need the button
    // open again.
    const LevelUnlock open = blueprint->LevelUnlock;
    LevelUnlock locked;
    locked.UnlockType = LevelUnlockType::Locked;
    // With no points and no keys neither badge has a reason to show. From here the steps change
    // the keys, the lock or the points in turn, so a wrong answer points to what was changed last.
    user->ParagonLevel = 0;
    SetKeys(0, 0);
    state.badges.emplace_back("summon, open, no keys", badge(GameNotificationType::BlueprintSummon));
    SetKeys(2, 0);
    state.badges.emplace_back("summon, open, common keys", badge(GameNotificationType::BlueprintSummon));
    blueprint->LevelUnlock = locked;
    state.badges.emplace_back("summon, locked, common keys", badge(GameNotificationType::BlueprintSummon));
    // This takes the common keys away too, leaving the spiked key as the one possible reason for
    // the badge while the button is locked.
    SetKeys(0, 1);
    state.badges.emplace_back("summon, locked, a spiked key", badge(GameNotificationType::BlueprintSummon));
    user->ParagonLevel = 5;
    state.badges.emplace_back("base, locked, paragon points", badge(GameNotificationType::Base));
    blueprint->LevelUnlock = open;
    state.badges.emplace_back("base, open, paragon points", badge(GameNotificationType::Base));
    // The spiked key is still held here, so a hidden badge also shows that it was the points that
    // lit it before.
    user->ParagonLevel = 0;
    state.badges.emplace_back("base, open, nothing to spend", badge(GameNotificationType::Base));
    SetKeys(0, 0);
}

TEST_F(HubNavigation, TheBonusRowPresenceEventsGunAndBadgesFollowThePlayer)
{
    // Replaces the tables written in SetUp, and has to come before Run because the client loads
    // them when it signs in.
    SeedPlayer(120.0);
    HubStateResult state;
    const ClientResult result = Run([&state, this] { return PlayHubState(state, Server()); });
    ASSERT_TRUE(result.ok) << result.SummaryLine();
    EXPECT_TRUE(state.chestShownOnOnlineChange) << "the online list's change refreshed the bonus row; "
                                                << state.afkMinutesSeen << " minutes, " << state.afkItems << " items";
    EXPECT_TRUE(state.rewardScreenSeen) << "the claim shows on the reward screen";
    EXPECT_TRUE(state.chestHiddenAfterTap) << "the claimed chest hides";
    EXPECT_EQ(state.goldGained, 20) << "two hours: two items of 10 gold";
    EXPECT_EQ(state.squadReloadsOnMember, 1) << "a squad member's name, in another case";
    EXPECT_EQ(state.squadReloadsOnStranger, 0);
    EXPECT_EQ(state.squadReloadsWithoutChange, 0);
    EXPECT_EQ(state.squadReloadsOnStateChange, 1);
    EXPECT_TRUE(state.gunBuilt);
    EXPECT_TRUE(state.gunWearsTheGear);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"summon, open, no keys", false},
        {"summon, open, common keys", true},
        {"summon, locked, common keys", false},
        {"summon, locked, a spiked key", true},
        {"base, locked, paragon points", false},
        {"base, open, paragon points", true},
        {"base, open, nothing to spend", false},
    };
    // Labels, answers and order are compared as a whole, so a walk that ended before the badges
    // fails here with a shorter list.
    EXPECT_EQ(state.badges, expected);
}

}  // namespace
}  // namespace Valdrenn::testing
