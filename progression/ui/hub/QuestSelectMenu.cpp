/*
 * Runs the hub screen: its buttons, its arrival sequence and the taps on objects in the city
 * behind it. AddressablesAwake finds the widgets by name and subscribes to player data, presence
 * and menu events; from then on these events redraw single parts of the screen. Show opens the
 * screen and works through the arrival steps, from music and city to store review, tutorial, daily
 * reward and contract board, while Hide turns the city and the pending music off again. Other
 * screens are mostly reached through HubScreenHooks, looked up at the moment of use. Routines run
 * on the game manager's object and callbacks hold a Ref, because either can outlast the screen.
 */
#include "progression/ui/hub/QuestSelectMenu.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/GameCamera.h"
#include "app/modules/GameSettingsVelkoGameModule.h"
#include "battle/LevelManager.h"
#include "dimensions/ui/CompassNode.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Audio.h"
#include "platform/media/Cameras.h"
#include "platform/physics/Physics.h"
#include "platform/services/StoreReview.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerRuleServices.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/HubScreenHooks.h"
#include "progression/ui/hub/LeaderboardMapObject.h"
#include "online/SignalRVelkoGameModule.h"
#include "social/ui/SquadEntry.h"
#include "social/ui/SquadMenu.h"
#include "webapi/Dto/Squad.h"
#include "tutorials/Tutorial.h"
#include "tutorials/TutorialManager.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/GameIdleMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/BoostBonusInfo.h"
#include "ui/widgets/GameLockButton.h"
#include "ui/widgets/SmallControls.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;

namespace {

constexpr const char* kTimePlayedKey = "TimePlayed";
constexpr const char* kRequestRatingKey = "RequestRating";
constexpr const char* kContractTutorial = "ContractTutorial";

// Fetched anew at each use rather than kept, so a button handler sees the hooks that are current
// when it is pressed, not those from set-up.
HubScreenHooks& Hooks() { return HubScreenHooks::Current(); }

void Run(const HubScreenHooks::Action& action, const char* slot, const char* screen)
{
    HubScreenHooks::Run(action, slot, screen);
}

bool Ask(const HubScreenHooks::Query& query, const char* slot, const char* screen)
{
    return HubScreenHooks::Ask(query, slot, screen);
}

// A missing clip or music manager only means silence; the click that asked for the sound still
// goes on.
void PlayOnce(const std::shared_ptr<engine::AudioClip>& clip)
{
    MusicManager* music = MusicManager::Instance();
    if (clip && music != nullptr) {
        music->PlayOneShot(clip.get(), 1.0f);
    }
}

// The open squad screen, when the player has squad information.
SquadMenu* OpenSquadScreen()
{
    // The null tests on the squad record here are what lets SquadMemberNamed read `squad_info`
    // without testing it again.
    const auto& squad = PlayerSaveData::Instance().UserSquadData;
    SquadMenu* screen = SquadMenu::Current();
    return screen != nullptr && screen->IsOpen() && squad && squad->squad_info ? screen : nullptr;
}

// ASCII case folding: player names are ASCII.
bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The squad screen is open and `name` is one of the squad's members.
bool SquadMemberNamed(const std::string& name)
{
    if (OpenSquadScreen() == nullptr) return false;
    const auto& members = PlayerSaveData::Instance().UserSquadData->squad_info->squad_member;
    return members && std::any_of(members->begin(), members->end(), [&name](const auto& member) {
        return member.PlayerName && SameNameIgnoringCase(*member.PlayerName, name);
    });
}

// The squad screen is open and a row's online state differs from the one it drew.
bool SquadOnlineStateChanged()
{
    const SquadMenu* screen = OpenSquadScreen();
    if (screen == nullptr) return false;
    // Compares each row's present state with the one stored when it was drawn, so a presence event
    // that touches nobody in the squad causes no reload. Empty row references are skipped.
    return std::any_of(screen->SquadEntries.begin(), screen->SquadEntries.end(),
        [](const Ref<SquadEntry>& row) { return row && row->IsOnline() != row->LastOnlineState; });
}

// Does not test whether the screen is open. Both presence handlers do so first, through
// SquadMemberNamed or SquadOnlineStateChanged, and a new caller has to do the same.
void ReloadOpenSquadScreen()
{
    if (SquadMenu* screen = SquadMenu::Current()) StartOnGameManager(SquadMenu::RefreshView(Ref<SquadMenu>(screen), false));
}

// Null both for a missing button and for a button without a lock. The callers differ in how they
// read that: IsGPSUnlocked takes it as unlocked, ShowBountyUI as a reason not to open the board.
const GameLockButton* LockOf(const Ref<ui::Button>& button)
{
    return button ? button->gameObject()->GetComponent<GameLockButton>() : nullptr;
}

} // namespace

QuestSelectMenu::QuestSelectMenu() = default;

// Gives the screen only if it has been instantiated, so callers must be ready for null.
QuestSelectMenu* QuestSelectMenu::Current()
{
    UIManager* manager = UIManager::Instance();
    return manager != nullptr ? manager->FindInstantiatedMenu<QuestSelectMenu>() : nullptr;
}

// ------------------------------------------------------------------ set-up

void QuestSelectMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    // The names must match those in the screen's template. A name that is not found leaves its
    // reference empty, and the code that uses these widgets tests for that, so a layout may leave
    // out a button.
    auto button = [this](const char* name) { return Ref<ui::Button>(FindWidget<ui::Button>(name)); };
    ShopButton = button("ShopButton");
    QuestButton = button("QuestButton");
    HomeButton = button("HomeButton");
    MailboxButton = button("MailboxButton");
    InventoryButton = button("InventoryButton");
    EventsButton = button("EventsButton");
    CraftButton = button("CraftButton");
    BlueprintButton = button("BlueprintButton");
    SettingsButton = button("SettingsButton");
    ArenaButton = button("ArenaButton");
    BountyButton = button("BountyButton");
    FriendsButton = button("FriendsButton");
    GPSButton = button("GPSButton");
    LeaderboardsButton = button("LeaderboardsButton");
    SquadButton = button("SquadButton");
    ChallengesButton = button("ChallengesButton");
    InventoryText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("InventoryText"));
    HeroExpBar = Ref<XPBar>(FindWidget<XPBar>("HeroExpBar"));
    if (engine::Transform* run = transform()->Find("RunInfoPanel")) {
        RunInfoPanel = Ref<engine::GameObject>(run->gameObject());
    }
    CurrentRepeatCountText = Ref<ui::TextLabel>(FindWidget<ui::TextLabel>("RunInfoPanel/CurrentRepeatCount"));
    // Emptied first, so that a second set-up does not list the same widgets twice.
    BoostBonuses.clear();
    if (engine::Transform* bonuses = transform()->Find("BoostBonuses")) {
        for (BoostBonusInfo* info : bonuses->gameObject()->GetComponentsInChildren<BoostBonusInfo>(true)) {
            BoostBonuses.emplace_back(info);
        }
    }

    PlayerSaveData& save = PlayerSaveData::Instance();
    const Ref<QuestSelectMenu> self(this);
    // 1. The inventory counter follows the inventory.
    auto counter = [self](InventorySaveData&, ItemData&) {
        if (QuestSelectMenu* hub = self.get()) hub->RefreshInventoryText();
    };
    _subscriptions.Add(save.InventoryItemAddedEvent.Subscribe(counter));
    _subscriptions.Add(save.InventoryItemRemovedEvent.Subscribe(counter));
    // The item events report changes only, so this call puts the first count on screen once the
    // data is there.
    save.InvokeOnDataLoaded(Ref<engine::Object>(this), [self] {
        if (QuestSelectMenu* hub = self.get()) hub->RefreshInventoryText();
    });
    // 2. Any screen closing blocks world clicks for a second.
    if (UIManager* manager = UIManager::Instance()) {
        _subscriptions.Add(manager->MenuHideEvent.Subscribe([self](UIMenu*) {
            QuestSelectMenu* hub = self.get();
            if (hub == nullptr) return;
            // WorldClick compares against this time. If a screen closes at 12.0, taps on the city
            // count again only after 13.0, so the tap that closed the screen cannot also hit the
            // leaderboard behind it.
            hub->BlockRaycastHitWorldObjectClickTime = engine::Time::time() + 1.0f;
            // The frame rate is set from the current quality setting, which is applied only once
            // the player data is loaded.
            if (PlayerSaveData::Instance().DataLoaded()) {
                GameSettingsVelkoGameModule::UpdateTargetFramerate(
                    GameSettingsVelkoGameModule::CurrentQualitySetting(), true);
            }
        }));
    }
    // 3. The buttons.
    BindButtons();
    if (GPSButton) {
        GPSButton->gameObject()->SetActive(false);
    }
    // 4. First sight of the player's play time on this device; the bar.
    save.InvokeOnDataLoaded(Ref<engine::Object>(this), [self] {
        QuestSelectMenu* hub = self.get();
        if (hub == nullptr) return;
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        // Stored only when the key is absent, so the value stays at the play time first seen on
        // this device. RequestStoreReviewWhenDue measures from it; overwriting it at each load
        // would start that count again.
        if (user && !engine::PlayerPrefs::HasKey(kTimePlayedKey)) {
            engine::PlayerPrefs::SetFloat(kTimePlayedKey, user->TimePlayed);
        }
        hub->RefreshExperienceBar();
    });
    // 5. Experience gains redraw the bar.
    auto bar = [self](int) {
        if (QuestSelectMenu* hub = self.get()) hub->RefreshExperienceBar();
    };
    _subscriptions.Add(save.ExperienceUpdateEvent.Subscribe(bar));
    _subscriptions.Add(save.RestedExperienceUpdateEvent.Subscribe(bar));
    // 6. The hub connection's presence: the bonuses follow the online list;
    // a squad member coming online or going offline redraws the open squad screen.
    if (SignalRVelkoGameModule* presence = SignalRVelkoGameModule::Active()) {
        // Without an active presence module none of these three handlers exists, and the bonuses
        // are then refreshed only by Show and by the end of idle mode.
        _subscriptions.Add(presence->PlayersOnlineChangeEvent.Subscribe([self] {
            if (QuestSelectMenu* hub = self.get(); hub != nullptr && hub->IsOpen()) hub->UpdateBoostBonuses();
        }));
        _subscriptions.Add(presence->PlayersAddedEvent.Subscribe([](const std::string& name) {
            if (!name.empty() && SquadMemberNamed(name)) ReloadOpenSquadScreen();
        }));
        // This event carries no name, so the rows are compared with their drawn state instead of
        // looking up one member.
        _subscriptions.Add(presence->PlayersRemoveEvent.Subscribe([] {
            if (SquadOnlineStateChanged()) ReloadOpenSquadScreen();
        }));
    }
    // 7. The bar is part of the layout.
    if (!HeroExpBar) {
        engine::Debug::LogError("HeroExpBar is null");
    } else if (HeroExpBar->transform()->parent() == nullptr) {
        engine::Debug::LogError("HeroExpBar parent is null");
    }
}

// Refreshes the bonuses when idle mode ends. If the idle screen has not been instantiated at this
// point, nothing is subscribed and this refresh does not take place.
void QuestSelectMenu::AddressablesStart()
{
    UIManager* manager = UIManager::Instance();
    GameIdleMenu* idle = manager != nullptr ? manager->FindInstantiatedMenu<GameIdleMenu>() : nullptr;
    if (idle == nullptr) {
        return;
    }
    const Ref<QuestSelectMenu> self(this);
    _subscriptions.Add(idle->IdleModeChangedEvent.Subscribe([self](bool idleMode) {
        engine::Debug::LogFormat("OnIdleModeChangedEvent: idle={0}", idleMode ? "True" : "False");
        if (QuestSelectMenu* hub = self.get(); hub != nullptr && !idleMode) hub->UpdateBoostBonuses();
    }));
}

// Connects each button that the layout has to its action. The handlers capture a Ref instead of
// `this`; those that only open another screen need neither and capture nothing.
void QuestSelectMenu::BindButtons()
{
    // Skips a button that was not found, and keeps the subscription together with the others in
    // `_subscriptions`.
    auto bind = [this](const Ref<ui::Button>& button, std::function<void()> handler) {
        if (button) _subscriptions.Add(button->onClick.Subscribe(std::move(handler)));
    };
    const Ref<QuestSelectMenu> self(this);
    bind(ShopButton, [self] {
        // Only the sound depends on the hub still existing; the shop opens either way.
        if (self) PlayOnce(self->OpenShopAudio);
        Run(Hooks().ShowShopMainTab, "HubScreenHooks::ShowShopMainTab", "the shop screen");
    });
    bind(CraftButton, [self] {
        if (self) PlayOnce(self->OpenShopAudio);
        Run(Hooks().ShowCrafting, "HubScreenHooks::ShowCrafting", "the crafting screen");
    });
    bind(BlueprintButton, [self] {
        if (self) PlayOnce(self->OpenShopAudio);
        Run(Hooks().ShowSummon, "HubScreenHooks::ShowSummon", "the summon screen");
    });
    bind(InventoryButton, [self] {
        QuestSelectMenu* hub = self.get();
        if (hub == nullptr) return;
        hub->ResetCameras();
        Run(Hooks().ShowInventory, "HubScreenHooks::ShowInventory", "the inventory screen");
        hub->Hide();
        // Hide has just switched the city off, so it is switched on again here to stay visible
        // behind the inventory. This line must come after Hide.
        hub->ShowCity(true);
    });
    bind(EventsButton, [] { Run(Hooks().ShowGameEvents, "HubScreenHooks::ShowGameEvents", "the game event screen"); });
    bind(LeaderboardsButton,
        [] { Run(Hooks().ShowLeaderboards, "HubScreenHooks::ShowLeaderboards", "the leaderboards screen"); });
    bind(SquadButton, [] { Run(Hooks().ShowSquad, "HubScreenHooks::ShowSquad", "the squad screen"); });
    bind(ChallengesButton,
        [] { Run(Hooks().ShowChallenges, "HubScreenHooks::ShowChallenges", "the daily quests screen"); });
    bind(SettingsButton, [] { Run(Hooks().ShowSettings, "HubScreenHooks::ShowSettings", "the settings screen"); });
    bind(MailboxButton, [] { Run(Hooks().ShowMailbox, "HubScreenHooks::ShowMailbox", "the mailbox screen"); });
    bind(QuestButton,
        [] { Run(Hooks().ShowStageSelect, "HubScreenHooks::ShowStageSelect", "the stage-select screen"); });
    bind(HomeButton, [self] {
        if (QuestSelectMenu* hub = self.get()) hub->HomeClicked();
    });
    bind(ArenaButton, [self] {
        // The hub closes before the arena opens. Unlike the inventory button, this one leaves the
        // city off.
        if (QuestSelectMenu* hub = self.get()) hub->Hide();
        Run(Hooks().ShowArena, "HubScreenHooks::ShowArena", "the arena screen");
    });
    bind(BountyButton,
        [] { Run(Hooks().ShowContractBoard, "HubScreenHooks::ShowContractBoard", "the contract board"); });
    bind(FriendsButton, [] { Run(Hooks().ShowFriends, "HubScreenHooks::ShowFriends", "the friends screen"); });
    bind(GPSButton,
        [] { Run(Hooks().ShowAutoBattle, "HubScreenHooks::ShowAutoBattle", "the automatic-battle screen"); });
    // A tap on the experience bar opens the level rewards overview.
    if (HeroExpBar) {
        // The bar is tappable only if its object also carries a button; without one the bind is
        // skipped.
        bind(Ref<ui::Button>(HeroExpBar->gameObject()->GetComponent<ui::Button>()), [self] {
            if (QuestSelectMenu* hub = self.get()) hub->ClickOnXpBar();
        });
    }
}

// Returns to the plain hub view: the cameras are reset in any case, but the chat opens only when
// neither the contract board nor the arena fight popup is open, so it does not come up over them.
void QuestSelectMenu::HomeClicked()
{
    ResetCameras();
    const bool boardOpen = Ask(Hooks().ContractBoardOpen, "HubScreenHooks::ContractBoardOpen", "the contract board");
    const bool fightPopupOpen =
        Ask(Hooks().ArenaFightPopupOpen, "HubScreenHooks::ArenaFightPopupOpen", "the arena fight popup");
    if (!boardOpen && !fightPopupOpen) {
        Run(Hooks().ShowChat, "HubScreenHooks::ShowChat", "the chat screen");
    }
}

void QuestSelectMenu::RefreshInventoryText()
{
    // Each step down to the cached record may be missing before the data is loaded; the old text
    // then stays. With 12 items and 40 unlocked slots the text reads "12/40".
    InventoryDB* table = PlayerSaveData::Instance().Inventory().CurrentData().get();
    const std::shared_ptr<InventorySaveData> record = table != nullptr ? table->Cached : nullptr;
    if (InventoryText && record) {
        InventoryText->SetText(engine::StringFormat("{0}/{1}", record->InventorySize, record->InventorySlotsUnlocked));
    }
}

void QuestSelectMenu::RefreshExperienceBar()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (HeroExpBar && user) {
        HeroExpBar->Set(*user);
    }
}

// ---------------------------------------------------------- show and hide

void QuestSelectMenu::Show()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // The steps below read the player's record and fetch tickets, so a call before the data is
    // loaded does nothing and does not even open the screen.
    if (!save.DataLoaded()) {
        return;
    }
    UIMenu::Show();
    // Tested after UIMenu::Show: with no usable chapter the screen is open, but the city, the
    // music and the arrival steps are left out.
    if (!ChapterImplemented()) {
        return;
    }
    // A second Show within the two-second delay would otherwise leave two routines waiting, and
    // Hide could stop only the one whose handle is kept.
    if (_musicRoutine) {
        engine::Routines::Stop(_musicRoutine);
    }
    _musicRoutine = StartOnGameManager(DelayedMusic());
    ShowCity(true);
    UpdateBoostBonuses();
    save.TryFetchEventTicket();
    save.TryFetchArenaTicket();
    // Looks the hook up when the callback runs, not when the request is made.
    const HubScreenHooks::Action schedule = [] {
        Run(Hooks().ScheduleUnstableEnergyClaim, "HubScreenHooks::ScheduleUnstableEnergyClaim", "the compass screen");
    };
    save.TryFetchUnstableEnergy(schedule, {}, {}, schedule);
    if (!Ask(Hooks().ContractBoardOpen, "HubScreenHooks::ContractBoardOpen", "the contract board")) {
        Run(Hooks().ShowChat, "HubScreenHooks::ShowChat", "the chat screen");
    }
    // Brings the cameras back to their start as well, and checks the fight popup, which the test
    // above does not.
    HomeClicked();
    UpdateTutorialBlockers();
    if (Ask(Hooks().AutoBattleWantsArrival, "HubScreenHooks::AutoBattleWantsArrival", "the automatic-battle screen")) {
        Run(Hooks().ShowAutoBattle, "HubScreenHooks::ShowAutoBattle", "the automatic-battle screen");
    }
    UpdateSkins();
}

// The counterpart of Show. Stopping the routine during its delay keeps the hub's song from
// starting over the next screen; a song that already plays is not touched here.
void QuestSelectMenu::Hide()
{
    UIMenu::Hide();
    ShowCity(false);
    if (_musicRoutine) {
        engine::Routines::Stop(_musicRoutine);
        _musicRoutine = {};
    }
}

void QuestSelectMenu::OnLogout()
{
    UIMenu::OnLogout();
    ReleaseSquadMates();
    HomeClicked();
    Run(Hooks().ShowChat, "HubScreenHooks::ShowChat", "the chat screen");
    // Comes after HomeClicked has called ResetCameras, so 0 is the last priority written by this
    // method.
    if (OverviewCamera) {
        OverviewCamera->SetPriority(0);
    }
}

// Reads no member, so it needs no Ref to the screen across the wait. Whoever starts it must keep
// the handle in `_musicRoutine`, or Hide cannot cancel it.
engine::Routine QuestSelectMenu::DelayedMusic()
{
    co_yield engine::WaitForSeconds(2.0f);
    if (MusicManager* music = MusicManager::Instance()) {
        music->PlaySong("QuestSelectMenu", 0);
    }
}

// Opens the hub at once when the city is loaded and neither the inventory, the hub itself nor a
// running level is in the way. Without the city it leaves the work to ShowWhenMapInitialized and
// returns, so the caller cannot count on an open screen afterwards.
void QuestSelectMenu::ShowIfMapInitialized()
{
    if (!CityLoaded()) {
        StartOnGameManager(ShowWhenMapInitialized(Ref<QuestSelectMenu>(this)));
        return;
    }
    if (VelkoCore::Seam<IGameScreens>::Get().InventoryOpen() || IsOpen()) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    if (level != nullptr && level->IsInGame) {
        return;
    }
    Show();
}

engine::Routine QuestSelectMenu::ShowWhenMapInitialized(Ref<QuestSelectMenu> self)
{
    // The Ref is tested on each pass, so the loop ends when the screen is destroyed before its
    // city has loaded.
    while (self && !self->CityLoaded()) {
        co_yield nullptr;
    }
    // Something else may have opened the hub during the wait; a second Show would repeat the whole
    // arrival sequence.
    if (self && !self->IsOpen()) {
        self->Show();
    }
}

// ----------------------------------------------------- arrival sequence

bool QuestSelectMenu::ChapterImplemented() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const std::int32_t chapters = VelkoCore::Seam<IPlayerRuleServices>::Get().StoryChapterCount();
    const std::int32_t current = user ? user->CurrentChapter : 0;
    // A player beyond the last chapter is held at it: with 30 chapters and CurrentChapter 42 the
    // index is min(29, 42) = 29, which passes. With no chapters at all the index is -1 and the
    // check fails, as it does for a negative chapter. A missing user record counts as chapter 0.
    const std::int32_t index = std::min(chapters - 1, current);
    if (index < 0 || index >= chapters) {
        engine::Debug::LogWarningFormat("Chapter {0} not implemented yet", index);
        return false;
    }
    return true;
}

void QuestSelectMenu::UpdateTutorialBlockers()
{
    if (!ChapterImplemented()) {
        return;
    }
    RequestStoreReviewWhenDue();
    ShowIntroPopup();
    ShowPreviewHero(true);
}

// Asks for a store rating once the player is far enough and has played long enough on this device.
// The stored key makes it a single request, as long as the preferences are kept.
void QuestSelectMenu::RequestStoreReviewWhenDue()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (!user || engine::PlayerPrefs::HasKey(kRequestRatingKey)) {
        return;
    }
    if (user->CurrentChapter < LiveGameGroup().StoreReviewChapterAt) {
        return;
    }
    // The default of 0 makes the whole play time count if no start value was stored.
    const float firstSeen = engine::PlayerPrefs::GetFloat(kTimePlayedKey, 0.0f);
    // With a start value of 1000, a TimePlayed of 1299 is too early and 1300 triggers the request.
    if (user->TimePlayed - firstSeen >= 300.0f) {
        engine::services::StoreReview::RequestReview();
        engine::PlayerPrefs::SetInt(kRequestRatingKey, 1);
    }
}

void QuestSelectMenu::ShowIntroPopup()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<TutorialManagerData> tutorials = data != nullptr ? data->TutorialManager() : nullptr;
    TutorialManager* manager = TutorialManager::Instance();
    if (tutorials && manager != nullptr) {
        // The list's order is the priority: the first tutorial that can trigger is started and the
        // rest wait for a later arrival.
        for (const std::shared_ptr<Tutorial>& tutorial : tutorials->HubTutorials) {
            if (tutorial && tutorial->CanTrigger()) {
                manager->StartTutorial(tutorial);
                break;
            }
        }
    }
    // Must follow the loop, because the routine looks at the current tutorial to decide whether
    // the daily reward may appear.
    StartOnGameManager(IntroPopupRoutine(Ref<QuestSelectMenu>(this)));
}

engine::Routine QuestSelectMenu::IntroPopupRoutine(Ref<QuestSelectMenu> self)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) {
        co_return;
    }
    TutorialManager* tutorials = TutorialManager::Instance();
    const bool tutorialRunning = tutorials != nullptr && tutorials->CurrentTutorial() != nullptr;
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    std::int32_t logins = 0;
    std::shared_ptr<IDropable> reward;
    // PrepareDailyLogin stands last on purpose of order: the short circuit keeps it from being
    // called during a tutorial or below the required level. It fills `logins` and `reward` for the
    // screen.
    if (!tutorialRunning && user && user->Level >= LiveGameGroup().DailyRewardAvailabilityLevel
        && save.PrepareDailyLogin(logins, reward)) {
        // The day is registered with its grant by the login grid, not here:
        // a client that stops before the grant keeps the day to claim.
        if (Hooks().ShowDailyRewards) {
            Hooks().ShowDailyRewards(logins, reward);
            // Two waits are needed. Without the first, a screen that takes a moment to open would
            // look closed already, and the contract board would come up together with it.
            co_yield engine::WaitUntil([] { return Hooks().DailyRewardsOpen && Hooks().DailyRewardsOpen(); });
            co_yield engine::WaitWhile([] { return Hooks().DailyRewardsOpen && Hooks().DailyRewardsOpen(); });
        } else {
            VelkoCore::SeamNotBuilt("HubScreenHooks::ShowDailyRewards", "the daily reward screen");
        }
    }
    // The daily reward can stay open for long, so the hub may be gone by now.
    if (self) {
        self->ShowBountyUI();
    }
    co_yield engine::WaitWhile([] { return Hooks().ContractBoardOpen && Hooks().ContractBoardOpen(); });
}

// Opens the contract board on arrival, but only for a player who has finished its tutorial, when
// the board was not already shown by force, and when the button's lock exists and is open. If one
// of these fails it returns quietly, as this is an offer and not an answer to a tap.
void QuestSelectMenu::ShowBountyUI()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    const std::shared_ptr<UserDataSaveData> user = save.DataLoaded() ? save.UserRecord() : nullptr;
    if (!user || !user->CompletedTutorials) {
        return;
    }
    const std::vector<std::string>& done = *user->CompletedTutorials;
    if (std::find(done.begin(), done.end(), kContractTutorial) == done.end()) {
        return;
    }
    if (Ask(Hooks().ContractBoardShownByForce, "HubScreenHooks::ContractBoardShownByForce", "the contract board")) {
        return;
    }
    const GameLockButton* lock = LockOf(BountyButton);
    if (lock != nullptr && lock->IsUnlocked()) {
        Run(Hooks().ShowContractBoard, "HubScreenHooks::ShowContractBoard", "the contract board");
    }
}

void QuestSelectMenu::UpdateBoostBonuses()
{
    for (const Ref<BoostBonusInfo>& info : BoostBonuses) {
        if (info) info->UpdateBoostBonus();
    }
}

// A button without a lock, or no button at all, counts as unlocked: only a lock that is present
// and closed says no.
bool QuestSelectMenu::IsGPSUnlocked() const
{
    const GameLockButton* lock = LockOf(GPSButton);
    return lock == nullptr || lock->IsUnlocked();
}

void QuestSelectMenu::ClickOnXpBar()
{
    if (LiveGameGroup().EnableLevelUpRewardsButton) {
        Run(Hooks().ShowLevelUpRewards, "HubScreenHooks::ShowLevelUpRewards", "the level-up rewards screen");
    }
}

// ------------------------------------------------------------ world click

void QuestSelectMenu::Update()
{
    // Taps reach the city only while the hub is open, although the city may stay visible behind
    // the inventory.
    if (IsOpen()) {
        WorldClick();
    }
}

void QuestSelectMenu::WorldClick()
{
    // Acts on release, not on press. The comparison includes equality, so a tap at exactly the
    // blocking time is still ignored.
    if (engine::Time::time() <= BlockRaycastHitWorldObjectClickTime || !engine::Input::GetMouseButtonUp(0)) {
        return;
    }
    const glm::vec2 pointer = engine::Input::mousePosition();
    GameCamera* camera = GameCamera::Main();
    // A pointer over a widget belongs to the interface; without this test a button press would
    // also hit the object behind it.
    if (ui::EventSystem::IsPointerOverUI(pointer) || camera == nullptr) {
        return;
    }
    glm::vec3 origin;
    glm::vec3 direction;
    camera->ScreenPointToRay(pointer, origin, direction);
    // Room for one hit, and that object alone decides what the tap does.
    engine::RaycastHit hits[1];
    if (engine::Physics::RaycastNonAlloc(origin, direction, hits) < 1 || hits[0].transform() == nullptr) {
        return;
    }
    engine::GameObject* hit = hits[0].transform()->gameObject();
    // Searches upwards from the object that was hit, so the collider may sit on a child of the
    // board. The return keeps one tap from also pressing the compass node.
    if (hit->GetComponentInParent<LeaderboardMapObject>() != nullptr) {
        Run(Hooks().ShowLeaderboards, "HubScreenHooks::ShowLeaderboards", "the leaderboards screen");
        return;
    }
    // The compass node stands in the city: the tap that hits it presses its
    // button, which decides between the compass screen and the lock's message.
    if (CompassNode* node = hit->GetComponentInParent<CompassNode>(); node != nullptr && node->NodeButton) {
        node->NodeButton->Press();
    }
}

} // namespace Valdrenn
