// The battle screen on a loaded code-built stage: the start-of-battle wait
// frame by frame, automatic mode and perspective with their device keys,
// and surrender answered both ways through the popup.
#include "battle/WaveTypes.h"
#include "battle/testing/StageWorld.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/GameOverPresenter.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "framework/Seam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/assets/Asset.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/media/Cameras.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <gtest/gtest.h>

namespace Valdrenn::testing {
namespace {

// Overrides a single method so that code asking the installed IGameScreens is told an automatic
// battle is active. It takes effect only while a ScopedSeam has it installed.
class RepeatingScreens : public IGameScreens {
public:
    bool AutoBattleActive() override { return true; }
};

class BattleScreen : public ::testing::Test {
protected:
    static StageWorld::Options Options(GameMode)
    {
        StageWorld::Options options;
        options.objective = false;
        options.battleScreen = true;
        options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
        return options;
    }
    // The preference store is swapped for an empty in-memory one, so a test begins with no "Auto"
    // or "Perspective" key and sees the defaults until it stores something itself.
    BattleScreen() : world(Options(GameMode::Story))
    {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        engine::Time::SetTimeScale(1);
    }
    // A failed ASSERT returns from the test body at once, perhaps while the surrender popup still
    // holds the paused time scale. The destructor runs even then, so the next test gets scale 1
    // and an empty store.
    ~BattleScreen() override
    {
        engine::Time::SetTimeScale(1);
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    }
    // The ASSERT macros return only from this helper: after a failure here the calling test goes
    // on, so the first failure reported is the one to read.
    void Load(GameMode mode = GameMode::Story)
    {
        ASSERT_TRUE(world.Load(world.MakeStage(), mode));
        ASSERT_NE(Screen(), nullptr);
    }
    // Looked up on each call instead of being kept, because the current screen belongs to the
    // loaded battle. Call it after Load, which checks that it is not null.
    GameMenu* Screen() { return GameMenu::Current(); }
    Hero& TheHero() { return *GameManager::Instance()->PlayerHero; }
    LevelManager& Levels() { return world.Levels(); }
    UserDataSaveData& User() { return *PlayerSaveData::Instance().UserRecord(); }
    GameManagerData::GameGroup& Game() { return *world.Data().GameManager()->Game; }
    // Frames until the battle starts (LevelManager::StartGame ran).
    int FramesToStart(int budget = 300)
    {
        // Returns 0 when combat has already started. A result equal to the budget does not prove a
        // start, so a caller that depends on it checks CombatStarted as well.
        int frames = 0;
        while (!Levels().CombatStarted && frames < budget) {
            world.Step();
            ++frames;
        }
        return frames;
    }

    StageWorld world;
};

TEST_F(BattleScreen, TheStartOfBattleWaitFrameByFrame)
{
    Load();
    GameMenu& screen = *Screen();
    Hero& hero = TheHero();
    EXPECT_EQ(screen.BoundHero(), &hero) << "bound while the map loaded";
    EXPECT_TRUE(screen.IsOpen());
    EXPECT_FALSE(screen.SurrenderButton->interactable());
    EXPECT_FALSE(screen.SettingsButton->interactable());
    EXPECT_FALSE(screen.MainGamePanel->activeSelf()) << "the battle buttons wait";
    world.Step();
    EXPECT_TRUE(hero.IntroCamera->gameObject()->activeSelf());
    EXPECT_EQ(hero.IntroCamera->priority(), 11);
    EXPECT_FALSE(hero.UnitCameraFirstPerson->gameObject()->activeSelf());
    EXPECT_FALSE(hero.Health()->CanUpdate()) << "no regeneration during the intro";
    world.Step(31);  // one shot of animateTime, then a frame
    EXPECT_TRUE(screen.MainGamePanel->activeSelf());
    EXPECT_FALSE(hero.IntroCamera->gameObject()->activeSelf());
    EXPECT_EQ(hero.UnitCameraThirdPerson->priority(), 100);
    EXPECT_FALSE(Levels().CombatStarted) << "0.7 s before the battle starts";
    // At 30 frames a second 0.7 s is 21 frames; the bounds of 19 and 23 leave two frames of
    // tolerance on either side.
    const int more = FramesToStart();
    EXPECT_GE(more, 19);
    EXPECT_LE(more, 23);
    EXPECT_TRUE(Levels().CombatStarted);
    EXPECT_TRUE(screen.SurrenderButton->interactable());
    EXPECT_TRUE(screen.SettingsButton->interactable());
    EXPECT_TRUE(hero.Health()->CanUpdate());
    EXPECT_TRUE(hero.Perspective) << "third person by default";
}

TEST_F(BattleScreen, TheEndOfBattleFadeLeavesTheScreenOpen)
{
    Load();
    // Sixty frames cover the whole wait: 1 and 31 frames as stepped in the test above, then at
    // most 23 more, makes 55.
    world.Step(60);
    ASSERT_TRUE(Levels().CombatStarted);
    GameMenu& screen = *Screen();
    ASSERT_TRUE(screen.GameButtonsCanvasGroup);
    // Checked before the fade, so that the zero alpha below can only come from
    // FadeOutBattleScreen.
    ASSERT_GT(screen.GameButtonsCanvasGroup->alpha(), 0.0f);
    GameOverScreensPresenter presenter;
    presenter.FadeOutBattleScreen();
    EXPECT_TRUE(screen.IsOpen()) << "faded, not hidden";
    EXPECT_EQ(screen.GameButtonsCanvasGroup->alpha(), 0.0f);
    EXPECT_FALSE(screen.GameButtonsCanvasGroup->interactable);
}

TEST_F(BattleScreen, AutomaticRepeatWaitsOneFrameAndSkipsThePause)
{
    Load();
    world.Step(60);
    ASSERT_TRUE(Levels().CombatStarted);
    // The first start left the flag set, and FramesToStart would return 0 at once. Clearing it
    // makes the count measure the second wait.
    Levels().CombatStarted = false;
    // Declared before the seam so that it is destroyed after it; the seam never refers to a dead
    // object.
    RepeatingScreens repeating;
    VelkoCore::ScopedSeam<IGameScreens> installed(repeating);
    UIManager::Instance()->StartCoroutine(Screen()->WaitForStart());
    // The ordinary wait takes more than 50 frames, so a limit of two shows that both the intro and
    // the pause were skipped.
    EXPECT_LE(FramesToStart(), 2);
}

TEST_F(BattleScreen, AutomaticModeFromTheChapterAndTheAutoKey)
{
    Load();
    struct Case {
        int chapter;
        std::optional<int> stored;
        bool textStored;
        bool automatic;
    };
    const std::vector<Case> cases = {
        {0, 1, false, false},  // a first battle starts in manual mode
        {1, std::nullopt, false, false},
        {1, 0, false, false},
        {1, 1, false, true},
        {1, 7, false, true},  // any non-zero integer is on
        {1, std::nullopt, true, false},  // unreadable: the default
    };
    for (const Case& c : cases) {
        // A new store for each row keeps the previous row's value out; the rows without a stored
        // integer depend on the key being absent or holding text.
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        if (c.stored) engine::PlayerPrefs::SetInt("Auto", *c.stored);
        if (c.textStored) engine::PlayerPrefs::SetString("Auto", "on");
        // The chapter and the key must be in place before Show, because the mode is checked
        // straight after it without stepping a frame.
        User().CurrentChapter = c.chapter;
        Screen()->Show();
        EXPECT_EQ(TheHero().AutoCast(), c.automatic) << c.chapter << " " << c.stored.value_or(-1);
        // The icon shows what a press would do: pause while the mode is automatic, start while it
        // is manual.
        EXPECT_EQ(Screen()->AutoButtonImage->sprite(),
                  c.automatic ? Screen()->PauseAutoImage.get() : Screen()->StartAutoImage.get());
    }
    // The button flips the mode and stores it (once the battle buttons show).
    User().CurrentChapter = 1;
    FramesToStart();
    // The last row left the hero in manual mode with text under the key, so the first press must
    // turn the mode on and replace the text with 1. The fallback of -1 tells a missing key from a
    // stored 0.
    ASSERT_TRUE(Screen()->AutoButton->Press());
    EXPECT_TRUE(TheHero().AutoCast());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Auto", -1), 1);
    ASSERT_TRUE(Screen()->AutoButton->Press());
    EXPECT_FALSE(TheHero().AutoCast());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Auto", -1), 0);
}

TEST_F(BattleScreen, ThePerspectiveFromItsKeyWhenFirstPersonIsEnabled)
{
    struct Case {
        bool firstPersonEnabled;
        std::optional<int> stored;
        bool thirdPerson;
    };
    // The key counts only while first person is enabled: a stored 0 then gives first person, while
    // 3 or a missing key gives third person.
    const std::vector<Case> cases = {
        {false, 0, true},  // first person switched off: always third person
        {true, std::nullopt, true},
        {true, 0, false},
        {true, 3, true},
    };
    Load();
    for (const Case& c : cases) {
        engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
        if (c.stored) engine::PlayerPrefs::SetInt("Perspective", *c.stored);
        Game().IsFirstPersonCameraEnabled = c.firstPersonEnabled;
        // Clearing the flag lets the same battle run its start again. The perspective is read only
        // after FramesToStart, when the restarted wait has applied the row's settings.
        Levels().CombatStarted = false;
        UIManager::Instance()->StartCoroutine(Screen()->WaitForStart());
        FramesToStart();
        EXPECT_EQ(TheHero().Perspective, c.thirdPerson) << c.firstPersonEnabled << " " << c.stored.value_or(-1);
        EXPECT_EQ(Screen()->PerspectiveButtonImage->sprite(),
                  c.thirdPerson ? Screen()->FirstPersonImage.get() : Screen()->ThirdPersonImage.get())
            << "the icon shows the other choice";
    }
    // The last row ends in third person, so the toggle has to give first person and store 0 over
    // the 3.
    const bool before = TheHero().Perspective;
    Screen()->TogglePerspective();
    EXPECT_EQ(TheHero().Perspective, !before);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Perspective", -1), before ? 0 : 1);
}

TEST_F(BattleScreen, SurrenderIsAnsweredThroughThePopup)
{
    Load();
    FramesToStart();
    ASSERT_TRUE(Screen()->SurrenderButton->Press());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GameMenu::kPausedTimeScale);
    // The popup is looked up after a few frames, not directly after the press, so that it has time
    // to open.
    world.Step(3);
    ModalPopupMenu* popup = ModalPopupMenu::Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title(), "Surrender?");
    EXPECT_EQ(popup->Description(), "Are you sure you want to surrender?");
    ASSERT_TRUE(popup->PressCancel());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(TheHero().IsAlive()) << "no changes nothing else";
    // A reference to the recorded calls, not a copy: the search after the confirmation sees
    // entries added since this line.
    const auto& calls = world.ScreensConst().calls;
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "GameOverMenu.Defeat(surrendered)"), calls.end());

    // Pressing again also shows that a cancelled surrender leaves the button usable.
    ASSERT_TRUE(Screen()->SurrenderButton->Press());
    world.Step(3);
    ASSERT_TRUE(ModalPopupMenu::Current()->PressConfirm());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GameOverMenu.Defeat(surrendered)"), calls.end());
}

TEST_F(BattleScreen, TheWaitFadesTheButtonsInAndBindsTheTargetRingOutsideSquadBattles)
{
    struct Case {
        GameMode mode;
        bool ring;
    };
    for (const Case c : {Case{GameMode::Story, true}, Case{GameMode::SquadDimension, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The second pass still has the first pass's map, which must go before the next stage is
        // loaded.
        if (Levels().CurrentMap) Levels().UnloadCurrentMap();
        Load(c.mode);
        GameMenu& screen = *Screen();
        // The last battle's end left the buttons faded out.
        screen.FadeOut();
        FramesToStart();
        ASSERT_TRUE(Levels().CombatStarted);
        // The fade's seconds turned into frames at 30 a second, plus two spare: a duration of 0.5
        // would give 15 + 2 = 17 frames.
        world.Step(static_cast<int>(screen.FadeInDuration * 30.0f) + 2);
        EXPECT_FLOAT_EQ(screen.GameButtonsCanvasGroup->alpha(), 1.0f);
        EXPECT_TRUE(screen.GameButtonsCanvasGroup->interactable);
        EXPECT_TRUE(screen.SurrenderButton->IsInteractable());
        // Raised by hand with a null target, so the check needs no enemy on the stage.
        TheHero().Behavior()->OnTargetChangedEvent.Invoke(nullptr);
        EXPECT_EQ(screen.TargetRing() != nullptr, c.ring) << "the ring follows the hero's target";
    }
}

TEST_F(BattleScreen, TheObjectiveLineFollowsTheWaves)
{
    Load();
    // The fixture's options turn the objective off, so the test sets the line itself and completes
    // it without playing a wave.
    Screen()->StartObjective("Defeat enemies");
    EXPECT_TRUE(Screen()->ObjectiveHolder->activeSelf());
    EXPECT_EQ(Screen()->CollectText->text(), "Defeat enemies");
    Screen()->CompleteObjective();
    EXPECT_FALSE(Screen()->ObjectiveHolder->activeSelf());
}

}  // namespace
}  // namespace Valdrenn::testing
