// The reward claim with the real reward screen behind the claim road: the
// player records and fakes of RewardFixture, the screen built from its
// template (set up as the menu manager sets up a screen), a music manager
// whose one-shot source records the sounds, reveal timings of 0.1 s per
// step for every rarity, an experience curve of 100 per level, and the
// level-up hook feeding the screen's level-up queue. The level-up screen is
// a recorder in the services fake.
#pragma once

#include "app/gamedata/GameDataRecords.h"
#include "app/records/AnimationCurve.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/media/Audio.h"
#include "playerdata/PlayerRulesHooks.h"
#include "rewards/ui/RewardMenuScreen.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/ui/RewardScreenPresenter.h"
#include "rewards/tests/RewardFixture.h"
#include "screens/hero/ui/LevelUpMenu.h"
#include "screens/shop/summon/SummonFlow.h"
#include "ui/audio/MusicManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// Overrides a single service, so the other reward services keep the behaviour of
// FakeRewardServices.
class LevelUpScreenRecorder : public FakeRewardServices {
public:
    struct Shown {
        bool isParagon;
        std::int32_t from, to;
        // Only the number of drops is kept, so a test can check how many were passed but not which
        // ones.
        std::size_t rewards;
    };
    std::vector<Shown> levelUpScreens;
    void ShowLevelUpMenu(bool isParagon, std::int32_t from, std::int32_t to, const RewardMenu::DropList& rewards) override
    {
        levelUpScreens.push_back({isParagon, from, to, rewards.size()});
    }
};

// The members at the end install the fakes when the fixture is constructed, which is before SetUp
// runs, and they are released only after TearDown. SetUp then works in order of dependence: player
// records, design data, audio and last the screen.
class RewardScreenFixture : public RewardFixture {
protected:
    void SetUp() override
    {
        RewardFixture::SetUp();
        uiData = manager->UIManager();
        // A UI record is created only when the base set-up left none, so uiData can be written
        // through in both cases.
        if (!uiData) {
            uiData = std::make_shared<UIManagerData>();
            manager->InternalUpdate(uiData);
        }
        for (Rarities r : {Rarities::None, Rarities::Common, Rarities::Rare, Rarities::Epic, Rarities::Legendary,
                 Rarities::Mythic}) {
            // At the 60 frames a second that Run assumes, each step lasts about six frames.
            uiData->RewardPanelAnimationTimings[r] = {0.1f, 0.1f, 0.1f};
        }
        Game().XPCurveLevel = std::make_shared<AnimationCurve>();
        // A gain of 40 from zero therefore ends at 40 / 100, the text the battle test expects.
        Game().XPCurveLevel->keys.push_back(Keyframe{0.0f, 100.0f, 0.0f, 0.0f});
        inventory->InventorySlotsUnlocked = 20;
        inventoryTable->SaveData(inventory);
        CleanTables();

        music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        music->OneShotAudioSource = engine::Ref<engine::AudioSource>(
            engine::GameObject::Create("OneShot", music->transform())->AddComponent<engine::AudioSource>());
        // SoundsPlayed reads this log, so clearing it here makes its counts start after the
        // set-up.
        engine::AudioSource::ClearLog();

        screenObject = engine::Object::Instantiate(RewardMenuScreenTemplate());
        // The object is switched off before InternalInit, so initialization runs on an inactive
        // screen and a test opens it through Present or a claim.
        screenObject->SetActive(false);
        screen = screenObject->GetComponent<RewardMenuScreen>();
        screen->InternalInit();
    }

    void TearDown() override
    {
        // The level-up queue is static and outlives the screen. Without the reset, its runner and
        // queued levels would carry over into the next test.
        RewardMenuScreen::ResetLevelUpQueue();
        // TearDown also runs after a set-up that stopped early, when no screen exists yet.
        if (screen != nullptr) {
            screen->OnLogout();
        }
        RewardFixture::TearDown();
    }

    // The condition is tested before each frame, so one that already holds costs no frame. It is
    // tested once more at the end to give the result, so it must tolerate repeated calls. The
    // default limit of 1200 frames is 20 s at 60 frames a second.
    bool StepUntil(const std::function<bool()>& done, int frames = 1200)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            engine.Step();
        }
        return done();
    }
    // Adding 0.5 rounds to the nearest frame, so a product just below a whole number loses no
    // frame: 0.25 s gives 15 frames.
    void Run(double seconds) { engine.StepFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    std::vector<bool> Revealed() const
    {
        std::vector<bool> out;
        // A destroyed entry counts as not revealed and keeps its place, so the indexes still match
        // RewardPanels.
        for (const auto& entry : screen->RewardPanels()) out.push_back(entry && entry->IsRevealed);
        return out;
    }
    bool AllRevealed() const
    {
        const auto r = Revealed();
        // all_of is true for an empty list, so without the first test a wait for the reveals would
        // end before a page has entries.
        return !r.empty() && std::all_of(r.begin(), r.end(), [](bool b) { return b; });
    }
    bool Shown(const engine::Ref<engine::ui::Button>& button) const
    {
        // activeSelf is the object's own flag, so a button below a hidden parent still counts as
        // shown.
        return button && button->gameObject()->activeSelf();
    }
    bool Shown(const engine::Ref<engine::GameObject>& go) const { return go && go->activeSelf(); }
    bool CounterShown() const
    {
        return screen->ItemsLeftCounterText && screen->ItemsLeftCounterText->gameObject()->activeSelf();
    }
    std::string Counter() const { return screen->ItemsLeftCounterText ? screen->ItemsLeftCounterText->text() : ""; }
    int SoundsPlayed(const std::string& clip) const
    {
        const auto& log = engine::AudioSource::log();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const engine::AudioPlay& p) { return p.clipId == clip; }));
    }

    // The recorder is declared before the seam that refers to it. Members are destroyed in reverse
    // order, so the seam goes first and never refers to a dead recorder.
    LevelUpScreenRecorder levelUps;
    VelkoCore::ScopedSeam<IRewardServices> levelUpSeam{levelUps};
    RewardScreenPresenter presenter;
    VelkoCore::ScopedSeam<IRewardScreen> presenterSeam{presenter};
    ScopedPlayerRulesHooks hooks{[] {
        PlayerRulesHooks h;
        h.ShowLevelUpReward = [](std::vector<std::int32_t> levels, std::vector<std::int32_t> paragon) {
            LevelUpMenu::VisualizeLevelUpMenu(levels, paragon);
        };
        return h;
    }()};
    std::shared_ptr<UIManagerData> uiData;
    MusicManager* music = nullptr;
    engine::GameObject* screenObject = nullptr;
    RewardMenuScreen* screen = nullptr;
};

}  // namespace Valdrenn::testing
