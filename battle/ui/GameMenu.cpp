/*
 * Drives the battle screen from binding the hero to the end of the battle. HeroCreated stores the
 * hero and raises _animateText; the next Show lowers that flag and starts the wait coroutine,
 * which plays the intro shots, reveals MainGamePanel and starts LevelManager::StartGame.
 * HeroCreated therefore has to run before Show, or Show only resets the buttons. Button handlers
 * then go through SetAutoMode and SetPerspective, which change the hero and the icons together,
 * while the toggles also write the device keys that the next battle reads.
 */
#include "battle/ui/GameMenu.h"

#include "app/GameManager.h"
#include "abilities/UnitAbility.h"
#include "app/PopupNotices.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "social/ui/ChatMenu.h"
#include "tutorials/TutorialManager.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/settings/SettingsMenu.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/SmallControls.h"

namespace Valdrenn {

namespace {

// A device key read as a switch: any non-zero integer is on; a missing key,
// or one that holds no integer, gives the default.
bool StoredSwitch(const char* key, bool defaultValue)
{
    if (!engine::PlayerPrefs::HasKey(key)) {
        return defaultValue;
    }
    // The sentinel comes back when GetInt finds no integer, which keeps an unreadable key apart
    // from a stored 0: a stored 2 gives true, 0 gives false, and the sentinel gives defaultValue.
    constexpr int kUnreadable = -0x7fffffff;
    const int value = engine::PlayerPrefs::GetInt(key, kUnreadable);
    return value == kUnreadable ? defaultValue : value != 0;
}

// Accepts null because callers pass the raw pointer of cameras that a hero or map may not have.
void Activate(engine::VirtualCamera* camera, bool active)
{
    if (camera != nullptr) {
        camera->gameObject()->SetActive(active);
    }
}

// Regeneration of health and energy of the alive player-team units.
void Regeneration(bool on)
{
    TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr || !teams->PlayerTeam()) {
        return;
    }
    for (const engine::Ref<Unit>& unit : teams->PlayerTeam()->AliveUnits) {
        if (!unit) continue;
        if (unit->Health()) unit->Health()->SetCanUpdate(on);
        if (unit->Energy()) unit->Energy()->SetCanUpdate(on);
    }
}

// Regeneration walks only the player team, so the arena opponent is switched on its own through
// this.
void UnitRegeneration(Unit* unit, bool on)
{
    if (unit == nullptr) return;
    if (unit->Health()) unit->Health()->SetCanUpdate(on);
    if (unit->Energy()) unit->Energy()->SetCanUpdate(on);
}

// Tells whether an automatic run is on, which is separate from the hero's automatic casting set by
// SetAutoMode. Without a GameManager the answer is false.
bool AutoBattleActive()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->AutoBattleActive();
}

void SetBlendTime(float seconds)
{
    if (GameManager* game = GameManager::Instance()) game->SetBlendTime(seconds);
}

void SetInteractable(const engine::Ref<engine::ui::Button>& button, bool value)
{
    if (button) button->SetInteractable(value);
}

void SetVisible(const engine::Ref<engine::GameObject>& object, bool value)
{
    if (object) object->SetActive(value);
}

void HideScreenTooltip()
{
    if (UIManager* ui = UIManager::Instance()) ui->HideToolTip();
}

// The hub's overview camera gives way to the battle's cameras while the
// battle screen is up.
void SetOverviewPriority(int priority)
{
    if (QuestSelectMenu* hub = QuestSelectMenu::Current(); hub != nullptr && hub->OverviewCamera) {
        hub->OverviewCamera->SetPriority(priority);
    }
}

}  // namespace

Hero* GameMenu::BoundHero() const { return _hero.get(); }

// Returns null without a UIManager or before its menus are loaded, so callers have to test the
// result.
GameMenu* GameMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded()) {
        return manager->GetMenu<GameMenu>();
    }
    return nullptr;
}

GameMode GameMenu::CurrentMode()
{
    // Falls back to Story while no map is loaded, so early callers take the branches for ordinary
    // battles, not those for squads or the arena.
    const LevelManager* levels = LevelManager::Instance();
    return levels != nullptr && levels->CurrentMap ? levels->CurrentMap->GameMode : GameMode::Story;
}

bool GameMenu::UseJoystick()
{
    return LiveGameGroup().JoystickEnabled && GameLocalSettings::Settings().MoveMode == ManualMoveMode::Joystick;
}

void GameMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    namespace ui = engine::ui;
    // Later code here tests every one of these references before use, so new code that touches a
    // widget should do the same.
    const auto button = [this](const char* path) { return engine::Ref<ui::Button>(FindWidget<ui::Button>(path)); };
    const auto object = [this](const char* path) { return engine::Ref<engine::GameObject>(FindObjectAt(path)); };
    MainGamePanel = object("MainGamePanel");
    SettingsButton = button("MainGamePanel/SettingsButton");
    AutoButton = button("MainGamePanel/AutoButton");
    PerspectiveButton = button("MainGamePanel/PerspectiveButton");
    SurrenderButton = button("MainGamePanel/SurrenderButton");
    // Takes the image from the same object as the button, so that SetAutoMode can swap the icon
    // the player taps.
    AutoButtonImage = engine::Ref<ui::Image>(FindWidget<ui::Image>("MainGamePanel/AutoButton"));
    PerspectiveButtonImage = engine::Ref<ui::Image>(FindWidget<ui::Image>("MainGamePanel/PerspectiveButton"));
    Joystick = object("MainGamePanel/Joystick");
    JoystickZone = object("MainGamePanel/JoystickZone");
    ObjectiveHolder = object("ObjectiveHolder");
    CollectText = engine::Ref<ui::MeshText>(FindWidget<ui::MeshText>("ObjectiveHolder/CollectText"));
    StageText = engine::Ref<ui::MeshText>(FindWidget<ui::MeshText>("MainGamePanel/StageText"));
    TrialPanel = object("TrialPanel");
    FindHudWidgets();

    // Dropping the old handlers first keeps a repeated awake from subscribing twice. With two
    // handlers on AutoButton, one tap would flip automatic mode on and straight off again.
    _subscriptions.Clear();
    // Handlers capture a Ref and test it instead of capturing this, because an event source such
    // as the player's save can outlive the screen.
    const engine::Ref<GameMenu> self(this);
    if (SurrenderButton) _subscriptions.Add(SurrenderButton->onClick.Subscribe([self] { if (self) self->AskSurrender(); }));
    if (AutoButton) _subscriptions.Add(AutoButton->onClick.Subscribe([self] { if (self) self->ToggleAutoMode(); }));
    if (PerspectiveButton) {
        _subscriptions.Add(PerspectiveButton->onClick.Subscribe([self] { if (self) self->TogglePerspective(); }));
    }
    if (SettingsButton) _subscriptions.Add(SettingsButton->onClick.Subscribe([self] { if (self) self->ShowSettings(); }));
    BindInput();
    // The panel stays hidden until the start-of-battle wait shows it.
    SetVisible(MainGamePanel, false);
    PlayerSaveData& save = PlayerSaveData::Instance();
    const auto experience = [self](int gain) {
        if (self) self->UpdateExperience(gain);
    };
    _subscriptions.Add(save.ExperienceUpdateEvent.Subscribe(experience));
    _subscriptions.Add(save.RestedExperienceUpdateEvent.Subscribe(experience));
}

void GameMenu::HeroCreated(Hero& hero)
{
    // Releases the previous hero's handlers, including the target ring handler that the
    // start-of-battle wait adds to the same list.
    _heroSubscriptions.Clear();
    const engine::Ref<GameMenu> self(this);
    // A hero who dies in the middle of a cast must not leave movement blocked.
    _heroSubscriptions.Add(hero.DeathEvent.Subscribe([self](Unit*) {
        if (self) self->PlayerCastBlockMovement = false;
    }));
    if (StageText) StageText->SetText(StageTitle());
    _hero = engine::Ref<Hero>(&hero);
    // Asks the next Show to run the start-of-battle wait once.
    _animateText = true;
    BindHeroCasts(hero);
    BindHeroDisplays(hero);
    if (UnitBehavior* behavior = hero.Behavior()) {
        const LocalSettingsData& settings = GameLocalSettings::Settings();
        behavior->EnableAutoAim = settings.AutoAim;
        behavior->EnableAutoFire = settings.AutoFire;
        behavior->CurrentManualMoveMode = settings.MoveMode;
    }
}

void GameMenu::ShowJoystick(bool autoMode)
{
    if (CurrentMode() == GameMode::SquadDimension) {
        SetVisible(Joystick, false);
        SetVisible(JoystickZone, false);
        return;
    }
    // Automatic mode hides the stick even when the player chose it. The zone needs its own switch
    // as well: with the joystick in use, manual mode and JoystickZoneEnabled off, the stick shows
    // without the zone.
    const bool joystick = UseJoystick() && !autoMode;
    SetVisible(Joystick, joystick);
    SetVisible(JoystickZone, joystick && LiveGameGroup().JoystickZoneEnabled);
}

void GameMenu::Show()
{
    if (_animateText) {
        // Lowered at once, so that showing the screen again during the same battle does not replay
        // the intro or start the battle a second time.
        _animateText = false;
        SetVisible(MainGamePanel, false);
        if (UIManager* ui = UIManager::Instance()) {
            ui->StartCoroutine(WaitForStart());
        }
    }
    ShowJoystick(false);
    // Clears queue marks and cooldowns, which would otherwise carry over from the previous battle.
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (!slot) continue;
        slot->Init();
        slot->SetQueued(false);
        slot->ResetCooldown();
    }
    if (DefaultAttackSpellSlot) {
        DefaultAttackSpellSlot->Init();
        DefaultAttackSpellSlot->SetQueued(false);
        DefaultAttackSpellSlot->ResetCooldown();
    }
    const GameMode mode = CurrentMode();
    // Squad and arena battles keep this value: they run automatically, and their button is hidden
    // so the player cannot switch it off.
    bool autoMode = true;
    if (mode == GameMode::SquadDimension || mode == GameMode::Arena) {
        if (AutoButton) AutoButton->gameObject()->SetActive(false);
    } else {
        if (AutoButton) AutoButton->gameObject()->SetActive(true);
        const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
        // The stored key counts only from chapter 1 on. With CurrentChapter 0 and "Auto" stored as
        // 1, the battle still starts in manual mode.
        autoMode = user && user->CurrentChapter >= 1 && StoredSwitch(kAutoKey, false);
    }
    // Passing false for onlyVisual also sets the hero's casting. This call settles the joystick
    // too, replacing the manual-mode guess made above.
    SetAutoMode(autoMode, false);
    UpdateExperience(0);
    SetVisible(ObjectiveHolder, false);
    _hasActiveObjective = false;
    SetOverviewPriority(kOverviewPriorityInBattle);
    UIMenu::Show();
}

void GameMenu::Hide()
{
    UIMenu::Hide();
    // The hub value of 101 lies just above the 100 that the wait gives the hero's third-person
    // camera, so the hub view wins again.
    SetOverviewPriority(kOverviewPriorityInHub);
    // An automatic run keeps the chat up over the hub while it plays.
    if (!AutoBattleActive()) {
        UIManager* manager = UIManager::Instance();
        if (ChatMenu* chat = manager != nullptr ? manager->FindInstantiatedMenu<ChatMenu>() : nullptr;
            chat != nullptr && chat->IsOpen()) {
            chat->Hide();
        }
    }
}

// Passes references by value into a static routine, so the coroutine frame keeps its own copies
// and never relies on a raw this across a suspension.
engine::Routine GameMenu::WaitForStart() { return WaitForStartRoutine(engine::Ref<GameMenu>(this), _hero); }

engine::Routine GameMenu::WaitForStartRoutine(engine::Ref<GameMenu> screen, engine::Ref<Hero> boundHero)
{
    (void)boundHero;
    if (!screen) co_return;
    // The battle's buttons are locked while it waits.
    SetInteractable(screen->SurrenderButton, false);
    SetInteractable(screen->SettingsButton, false);
    SetVisible(screen->TrialPanel, false);
    HideScreenTooltip();
    // With no blend time the intro shots cut instantly. It goes back to 1 further down, so the
    // move to the hero's own camera is smooth.
    SetBlendTime(0);
    GameManager* game = GameManager::Instance();
    // Looks the manager up again on each poll instead of keeping a pointer across frames.
    const auto playerHero = [] {
        const GameManager* g = GameManager::Instance();
        return g != nullptr ? g->PlayerHero.get() : nullptr;
    };
    const GameMode mode = CurrentMode();
    if (mode == GameMode::SquadDimension) {
        // No intro shot and no target ring: the squad fights on its own.
        SetVisible(screen->MainGamePanel, true);
        StartOnGameManager(screen->Animate());
        Regeneration(true);
    } else {
        {
            engine::WaitUntil heroThere([playerHero] { return playerHero() != nullptr; });
            co_yield heroThere;
        }
        const engine::Ref<Hero> hero(playerHero());
        // Read before the priority is raised to 11, so the arena branch can put it back. Otherwise
        // both intro cameras would sit at 11 during the opponent's shot.
        const int introPriority = hero->IntroCamera ? hero->IntroCamera->priority() : 0;
        // The intro shot.
        const LevelManager* levels = LevelManager::Instance();
        // Disabling the intro camera skips only the shot; the waits below still run.
        const bool introOff = levels != nullptr && levels->CurrentMap && levels->CurrentMap->DisableIntroCamera;
        if (!introOff && hero->IntroCamera) {
            Activate(hero->IntroCamera.get(), true);
            hero->IntroCamera->SetPriority(11);
        }
        Activate(hero->UnitCameraFirstPerson.get(), false);
        // Health and energy stand still during the intro, so nobody gains from its length.
        Regeneration(false);
        if (mode == GameMode::Arena) {
            const engine::Ref<Hero> opponent(game != nullptr ? game->ArenaEnemyHero.get() : nullptr);
            UnitRegeneration(opponent.get(), false);
            // Started without being awaited, so the reload runs alongside the shots.
            if (opponent && game != nullptr) game->StartCoroutine(opponent->Reload());
            // The screen may vanish during a wait, hence the fallback of one second. At the
            // default animateTime the two arena shots take 1 + 1 = 2 seconds.
            co_yield engine::WaitForSeconds(screen ? screen->animateTime : 1.0f);
            if (hero && hero->IntroCamera) hero->IntroCamera->SetPriority(introPriority);
            if (opponent && opponent->IntroCamera) {
                Activate(opponent->IntroCamera.get(), true);
                opponent->IntroCamera->SetPriority(11);
                Activate(opponent->UnitCameraFirstPerson.get(), false);
            }
            co_yield engine::WaitForSeconds(screen ? screen->animateTime : 1.0f);
            if (opponent) Activate(opponent->IntroCamera.get(), false);
            // Fetched again because the level may have changed during the waits above.
            if (const LevelManager* driver = LevelManager::Instance(); driver != nullptr && driver->CurrentMap) {
                Activate(driver->CurrentMap->OverviewCamera.get(), true);
            }
            co_yield nullptr;
        } else if (AutoBattleActive()) {
            // An automatic run skips the intro's seconds here and the 0.7 second pause below.
            co_yield nullptr;
        } else {
            co_yield engine::WaitForSeconds(screen ? screen->animateTime : 1.0f);
            co_yield nullptr;
        }
        // Either object may have been destroyed while suspended. Leaving here means StartGame is
        // not reached.
        if (!hero || !screen) co_return;
        SetBlendTime(1);
        SetVisible(screen->MainGamePanel, true);
        // The battle buttons fade in from wherever the last battle's end
        // left them.
        StartOnGameManager(screen->Animate());
        Activate(hero->IntroCamera.get(), false);
        if (hero->UnitCameraThirdPerson) {
            Activate(hero->UnitCameraThirdPerson.get(), true);
            // 100 outranks the 11 given to the intro cameras.
            hero->UnitCameraThirdPerson->SetPriority(100);
        }
        if (!AutoBattleActive()) {
            // Covers most of the one-second camera blend before regeneration resumes and the
            // battle starts.
            co_yield engine::WaitForSeconds(0.7f);
            if (!hero || !screen) co_return;
        }
        Regeneration(true);
        if (Hero* bound = screen->_hero.get(); bound != nullptr && bound->Behavior() != nullptr) {
            const engine::Ref<GameMenu> ring(screen.get());
            // Kept with the hero's subscriptions, so the next HeroCreated removes it.
            screen->_heroSubscriptions.Add(bound->Behavior()->OnTargetChangedEvent.Subscribe([ring](Unit* target) {
                if (ring) ring->OnTargetChangedEvent(target);
            }));
        }
        if (mode == GameMode::Arena && game != nullptr) UnitRegeneration(game->ArenaEnemyHero.get(), true);
    }
    if (!screen) co_return;
    // The stored perspective counts only while the design data allows first person. With that off,
    // a stored 0 still gives third person.
    const bool thirdPerson = LiveGameGroup().IsFirstPersonCameraEnabled ? StoredSwitch(kPerspectiveKey, true) : true;
    screen->SetPerspective(thirdPerson);
    if (LevelManager* levels = LevelManager::Instance()) {
        // Runs on the level's object, so the battle does not depend on this screen staying active.
        levels->StartCoroutine(levels->StartGame());
    }
    SetInteractable(screen->SurrenderButton, true);
    SetInteractable(screen->SettingsButton, true);
    screen->PlayerCastBlockMovement = false;
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*screen);
    HideScreenTooltip();
}

void GameMenu::SetAutoMode(bool value, bool onlyVisual)
{
    Hero* hero = _hero.get();
    if (!onlyVisual && hero != nullptr) {
        hero->SetAutoCast(value);
    }
    if (AutoButtonImage) {
        // The icon shows what a tap would do: pause while automatic mode is on, start while it is
        // off.
        AutoButtonImage->SetSprite(value ? PauseAutoImage.get() : StartAutoImage.get());
    }
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (slot) slot->SetAuto(value);
    }
    if (DefaultAttackSpellSlot) DefaultAttackSpellSlot->SetAuto(value);
    // Clears the marks on the buttons when a skill other than the default attack is queued; the
    // hero's QueuedAbility itself is left alone.
    if (hero != nullptr && hero->QueuedAbility && hero->QueuedAbility != hero->DefaultAbility) {
        for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
            if (slot) slot->SetQueued(false);
        }
        if (DefaultAttackSpellSlot) DefaultAttackSpellSlot->SetQueued(false);
    }
    ShowJoystick(value);
    // Ends movement begun in automatic mode, so the hero waits for the player's input. This also
    // happens with onlyVisual.
    if (CurrentMode() != GameMode::SquadDimension && !value && hero != nullptr) {
        if (UnitBehavior* behavior = hero->Behavior()) behavior->StopMovement();
    }
}

void GameMenu::ToggleAutoMode()
{
    Hero* hero = _hero.get();
    if (CurrentMode() == GameMode::SquadDimension || hero == nullptr) {
        return;
    }
    SetAutoMode(!hero->AutoCast(), false);
    // Stores the hero's state after the change, not the requested value.
    engine::PlayerPrefs::SetInt(kAutoKey, hero->AutoCast() ? 1 : 0);
}

void GameMenu::SetPerspective(bool thirdPerson)
{
    if (Hero* hero = _hero.get()) {
        hero->SwitchCamera(thirdPerson);
        // TogglePerspective negates this field, so it has to follow each camera switch. Without a
        // hero only the icon changes.
        hero->Perspective = thirdPerson;
    }
    if (PerspectiveButtonImage) {
        PerspectiveButtonImage->SetSprite(thirdPerson ? FirstPersonImage.get() : ThirdPersonImage.get());
    }
}

void GameMenu::TogglePerspective()
{
    Hero* hero = _hero.get();
    if (hero == nullptr) {
        return;
    }
    SetPerspective(!hero->Perspective);
    engine::PlayerPrefs::SetInt(kPerspectiveKey, hero->Perspective ? 1 : 0);
}

void GameMenu::ShowSettings()
{
    // Nearly stops the game without reaching zero: at 0.00001, one second of game time takes
    // 100,000 real seconds.
    engine::Time::SetTimeScale(kPausedTimeScale);
    if (UIManager* ui = UIManager::Instance()) {
        if (auto* settings = ui->GetMenu<SettingsMenu>()) settings->Show();
    }
}

void GameMenu::AskSurrender()
{
    engine::Time::SetTimeScale(kPausedTimeScale);
    PopupNotices().ShowYesNo(
        std::string("Surrender?"), std::string("Are you sure you want to surrender?"), std::string("Yes"),
        std::string("No"),
        [] {
            // Normal speed returns before Defeat, so the end of the battle does not run in near
            // standstill. The "No" answer restores it too.
            engine::Time::SetTimeScale(1);
            if (TutorialManager* tutorials = TutorialManager::Instance()) tutorials->StopActiveTutorial();
            if (LevelManager* levels = LevelManager::Instance()) levels->Defeat(true, false);
        },
        [] { engine::Time::SetTimeScale(1); });
}

void GameMenu::GameOver() { SetBlendTime(1); }

void GameMenu::StartObjective(const std::string& text)
{
    if (CollectText) CollectText->SetText(text);
    SetVisible(ObjectiveHolder, true);
    ++ShowObjectiveFeedbacksPlayed;
    _hasActiveObjective = true;
}

void GameMenu::CompleteObjective()
{
    SetVisible(ObjectiveHolder, false);
    // The holder is hidden in any case, but the feedback counts only for an open objective: one
    // start followed by two completions adds one. Show also closes the objective without counting.
    if (!_hasActiveObjective) return;
    ++HideObjectiveFeedbacksPlayed;
    _hasActiveObjective = false;
}

std::string GameMenu::CollectObjectiveText(const CollectTarget& target)
{
    const CollectTargetData* data = target.Data.get();
    const std::string name = data != nullptr ? data->InteractionName.value_or("") : "";
    const std::string friendly = data != nullptr ? data->FriendlyName.value_or("") : "";
    // With the name "Collect", 3 of 5 gathered and the friendly name "Herbs", this gives "Collect
    // 3/5 Herbs". Missing names become empty while the spaces stay.
    return name + " " + std::to_string(target.collectedAmount) + "/" + std::to_string(target.Amount()) + " " + friendly;
}

void GameMenu::StartCollectObjective(CollectTarget& target)
{
    StartObjective(CollectObjectiveText(target));
    // Only the newest target may write the line. If B starts while A is followed, A's updates stop
    // here, and finishing A later changes nothing because _collectTarget is B.
    _collectSubscription.Clear();
    _collectTarget = engine::Ref<CollectTarget>(&target);
    const engine::Ref<GameMenu> self(this);
    _collectSubscription.Add(target.CollectUpdateEvent.Subscribe([self](CollectTarget& updated) {
        if (self && self->CollectText) self->CollectText->SetText(CollectObjectiveText(updated));
    }));
}

void GameMenu::FinishCollectObjective(CollectTarget& target)
{
    // Only the followed target's end unbinds the line.
    if (_collectTarget.get() != &target) return;
    // Ends the updates but leaves the text on screen; CompleteObjective is what hides it.
    _collectSubscription.Clear();
    _collectTarget = nullptr;
}

}  // namespace Valdrenn
