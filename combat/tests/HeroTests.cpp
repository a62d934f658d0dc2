// The hero: the floating texts of what it collects, the field of view around
// casts, the camera switch, the quality and hide-helmet settings, the swirl,
// the level-up show and the reload sound.
#include "abilities/UnitAbility.h"
#include "app/GameCamera.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/tests/HeroFixture.h"
#include "items/CurrencyKinds.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "playerdata/PlayerSaveData.h"
#include "ui/audio/MusicManager.h"
#include "ui/settings/GameLocalSettings.h"

#include <algorithm>

namespace Valdrenn::testing {
namespace {

std::vector<engine::FloatingTextRecord> TextsOfStyle(const std::string& prefix)
{
    std::vector<engine::FloatingTextRecord> texts;
    for (const auto& record : engine::FloatingText::log()) {
        // Searching backwards from position 0 can match only at the start of the key, which makes
        // this a prefix test. An empty prefix would match every record.
        if (record.styleKey.rfind(prefix, 0) == 0) texts.push_back(record);
    }
    return texts;
}

// Starts each test with a placed hero and an empty text log, so texts shown during set-up cannot
// enter the counts.
class HeroTextTest : public HeroTest {
protected:
    HeroTextTest()
    {
        hero = MakeHero({0, 0, 0});
        Place(hero, {0, 0, 0});
        engine::FloatingText::ClearLog();
    }
    void StepSeconds(double seconds)
    {
        // Advances in sixtieths of a second. The small margin keeps rounding in the running sum
        // from adding a frame: 0.1 s gives 6 steps and 0.55 s gives 33.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) engine.Step();
    }
    FixedHero* hero = nullptr;
};

TEST_F(HeroTextTest, PickupsOfOneCurrencyWithinHalfASecondShowOneSum)
{
    // The pickups arrive at 0, 0.1 and 0.2 s, all inside one waiting window, so a single text
    // shows 5 + 7 + 8 = 20.
    Gold first(5), second(7), third(8);
    hero->AddCurrency(first);
    StepSeconds(0.1);
    hero->AddCurrency(second);
    StepSeconds(0.1);
    hero->AddCurrency(third);
    EXPECT_TRUE(hero->TextRoutineRunning());
    StepSeconds(1.0);
    const auto texts = TextsOfStyle("Currency");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text.rfind("+20 ", 0), 0u) << texts[0].text;
    EXPECT_NE(texts[0].text.find("<color="), std::string::npos) << "the coloured currency name";
    EXPECT_TRUE(hero->CurrencyReceived.empty());
    EXPECT_FALSE(hero->TextRoutineRunning());
}

TEST_F(HeroTextTest, LateExperienceWaitsForTheNextRoutineWhileLateItemsJoinTheRunningOne)
{
    // Set before AddCurrency, whose call gets the text routine going, so that the routine finds
    // this experience at its start.
    hero->XpToGain = 10;
    Gold gold(3);
    hero->AddCurrency(gold);
    StepSeconds(0.55);  // the experience text is out, the currency one is due at 0.7 s
    ASSERT_EQ(TextsOfStyle("Experience").size(), 1u);
    EXPECT_EQ(TextsOfStyle("Experience")[0].text, "+10 EXP");
    hero->XpToGain = 7;
    ItemData item;
    hero->AddItem(item);
    // Brings the clock to about 1.15 s, past the currency text at 0.7 s and far enough for the
    // item text, while the late experience is still pending.
    StepSeconds(0.6);
    EXPECT_EQ(TextsOfStyle("Item").size(), 1u) << "an item that came during the currency texts is shown by the same routine";
    EXPECT_EQ(TextsOfStyle("Experience").size(), 1u) << "the late experience is not shown by the running routine";
    // The late experience needs this further second, because it goes out with a new routine after
    // the running one has finished.
    StepSeconds(1.0);
    ASSERT_EQ(TextsOfStyle("Experience").size(), 2u);
    EXPECT_EQ(TextsOfStyle("Experience")[1].text, "+7 EXP");
    EXPECT_EQ(hero->XpToGain, 0);
}

TEST_F(HeroTextTest, FieldOfViewWidensForACastWithAFinishClipAndNarrowsAtItsEnd)
{
    engine::VirtualCamera* camera = hero->UnitCameraThirdPerson.get();
    // This is the resting value: EndCasting is expected to set 40 as its target again further
    // down.
    camera->fieldOfView = 40;
    auto* skill = hero->gameObject()->AddComponent<UnitAbility>();
    hero->CurrentActiveAbility = engine::Ref<UnitAbility>(skill);
    hero->StartCasting();
    engine.Step();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40) << "no finish-cast clip: no move";

    // Moves from 40 to 45 over half a second. The first step only applies the start value and the
    // second adds 0.25 s, half of the move, which gives 40 + 0.5 * 5 = 42.5.
    hero->SetCameraFOV(45, 0.5f);
    engine.Step(0.25);  // first step of the move starts at its start value
    engine.Step(0.25);
    EXPECT_NEAR(camera->fieldOfView, 42.5f, 1e-4f) << "half-way after a quarter second of a half-second move";
    // Two more quarter seconds carry the move past its end, where the value must stop at 45 and
    // not overshoot.
    engine.StepFrames(2, 0.25);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45);
    hero->EndCasting();
    EXPECT_FLOAT_EQ(hero->TargetWeight, 40);
    EXPECT_FLOAT_EQ(hero->TargetWeightLerpTime, 0.1f);
    // Ten frames are about 0.17 s, longer than the 0.1 s of the return move, so the camera has
    // arrived by then.
    engine.StepFrames(10);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
}

TEST_F(HeroTextTest, SwirlTakesTheAttributeColourAndHidesWhenNeutral)
{
    // Only Red is given a colour; the neutral cases below are about hiding the swirl and need no
    // entry.
    configuration->Game->AttributeColor = std::map<UnitAttributeType, Color>{{UnitAttributeType::Red, Color{1, 0, 0, 1}}};
    hero->UpdateSwirl(UnitAttributeType::Red);
    EXPECT_TRUE(hero->Swirl->gameObject()->activeSelf());
    // The argument includes inactive children, so a particle system that is switched off must
    // carry the colour too.
    for (auto* system : hero->Swirl->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        EXPECT_EQ(system->startColor, glm::vec4(1, 0, 0, 1)) << system->gameObject()->name();
    }
    hero->UpdateSwirl(UnitAttributeType::Neutral);
    EXPECT_FALSE(hero->Swirl->gameObject()->activeSelf());
    // Shows the swirl again first; otherwise the last check would pass on the hidden state left by
    // the Neutral call.
    hero->UpdateSwirl(UnitAttributeType::Red);
    hero->UpdateSwirl();
    EXPECT_FALSE(hero->Swirl->gameObject()->activeSelf()) << "a snapshot without skin data reads as Neutral";
}

// A game manager (no modules) with a main camera brain, for the switch.
class HeroCameraTest : public HeroTest {
protected:
    HeroCameraTest()
    {
        // Set before the component is created, so that the manager comes up with the empty list
        // instead of its usual modules.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
        auto* main = engine::GameObject::Create("MainCamera");
        main->AddComponent<GameCamera>()->IsMain = true;
        brain = main->AddComponent<engine::CameraBrain>();
        // The one-second blend sets the time scale of the switch test: its routine holds the
        // button lock for about 60 frames.
        brain->defaultBlend = 1.0f;
        hero = MakeHero({0, 0, 0});
        // Leaves the third-person camera as the active one. The step and the query below let the
        // brain pick it before a test starts, so a later switch has a camera to blend from.
        hero->UnitCameraFirstPerson->gameObject()->SetActive(false);
        engine.Step();
        brain->ActiveVirtualCamera();
    }
    ~HeroCameraTest() override
    {
        // These are process-wide values that outlive the test; left as they are, a changed
        // quality, module list or save instance would reach whichever test runs next.
        GameLocalSettings::Settings().Quality = 0;
        GameManager::CustomModuleList = nullptr;
        PlayerSaveData::DestroyInstance();
    }
    engine::CameraBrain* brain = nullptr;
    FixedHero* hero = nullptr;
};

TEST_F(HeroCameraTest, ASecondSwitchTogglesTheCamerasButStartsNoSecondRoutine)
{
    // The head's only use here is its child, whose layer tells which of the two switches the
    // routine carried out.
    engine::GameObject* hair = hero->HeadTransform->GetChild(0)->gameObject();
    hero->SwitchCamera(false);
    EXPECT_TRUE(hero->UnitCameraFirstPerson->gameObject()->activeSelf());
    EXPECT_FALSE(hero->UnitCameraThirdPerson->gameObject()->activeSelf());
    ASSERT_TRUE(hero->SwitchRoutineRunning());
    engine.StepFrames(2);
    EXPECT_EQ(screen.buttonClickable, std::vector<bool>{false});

    hero->SwitchCamera(true);  // while the first routine waits for its blend
    EXPECT_TRUE(hero->UnitCameraThirdPerson->gameObject()->activeSelf()) << "the cameras toggle at once";
    EXPECT_FALSE(hero->UnitCameraFirstPerson->gameObject()->activeSelf());
    // 32 frames have passed since the first switch, about 0.53 s, so its one-second blend is still
    // under way.
    engine.StepFrames(30);
    EXPECT_EQ(screen.buttonClickable, std::vector<bool>{false}) << "still locked while the routine runs";
    // At 92 frames, about 1.53 s, the blend is over and the routine has had time to unlock the
    // button.
    engine.StepFrames(60);
    EXPECT_FALSE(hero->SwitchRoutineRunning());
    EXPECT_EQ(screen.buttonClickable, (std::vector<bool>{false, true})) << "one routine, unlocked once at its end";
    // The hidden layer is expected even though the third-person camera is active by now, since the
    // second call did not replace the routine's own target.
    EXPECT_EQ(hair->layer(), engine::LayerMask::CameraHidden) << "the routine finishes its own (first-person) switch";
}

TEST_F(HeroCameraTest, QualityIndexWithinTheFarPlaneListSetsBothCameras)
{
    // Two entries make 0 and 1 the valid quality indexes.
    configuration->Game->FarClippingPlanes = std::vector<std::int32_t>{150, 300};
    LocalSettingsData& settings = GameLocalSettings::Settings();
    struct Case {
        std::int32_t quality;
        float expected;
    };
    // Index 1 comes first and takes both cameras to 300, so index 0 has to bring them back to 150.
    // Indexes 2 and 5 lie past the end of the list and are expected to show 150 as well.
    for (const Case& c : {Case{1, 300}, Case{0, 150}, Case{2, 150}, Case{5, 150}}) {
        settings.Quality = c.quality;
        hero->ChangeQualityLevel();
        EXPECT_FLOAT_EQ(hero->UnitCameraFirstPerson->farClipPlane, c.expected) << "quality " << c.quality;
        EXPECT_FLOAT_EQ(hero->UnitCameraThirdPerson->farClipPlane, c.expected) << "quality " << c.quality;
    }
}

TEST_F(HeroCameraTest, SettingSubscriptionsExistOncePerHeroAndEndWithIt)
{
    LocalSettingsData& settings = GameLocalSettings::Settings();
    // The settings object is shared and may already have listeners, so the checks compare against
    // these starting counts rather than against fixed numbers.
    const std::size_t quality = settings.QualitySettings.ListenerCount();
    const std::size_t helmet = settings.HideHelmetSettings.ListenerCount();
    Place(hero, {0, 0, 0});
    hero->Init();
    // The second Init is the point of the test: the counts must still rise by one, not two.
    hero->Init();
    EXPECT_EQ(settings.QualitySettings.ListenerCount(), quality + 1);
    EXPECT_EQ(settings.HideHelmetSettings.ListenerCount(), helmet + 1) << "the player's hero only";
    EXPECT_EQ(screen.abilityBinds.size(), 2u) << "the battle screen binds the player's hero's slots";

    configuration->Game->FarClippingPlanes = std::vector<std::int32_t>{150, 300};
    // Index 1 selects 300 from the list above. No call to ChangeQualityLevel follows, so the new
    // plane can only come through the subscription.
    settings.QualitySettings.SetValue(1, true);
    EXPECT_FLOAT_EQ(hero->UnitCameraThirdPerson->farClipPlane, 300) << "a change of the setting applies at once";

    engine::Object::Destroy(hero->gameObject());
    // Destroy takes effect during the next step, so the listener counts are read only after it.
    engine.Step();
    EXPECT_EQ(settings.QualitySettings.ListenerCount(), quality);
    EXPECT_EQ(settings.HideHelmetSettings.ListenerCount(), helmet);
}

TEST_F(HeroCameraTest, LevelUpKillsOnlyUnitsTypedExactlyEnemyInRange)
{
    levels->LevelUpKillRange = 10;
    struct Kind {
        const char* guid;
        UnitType type;
        bool dies;
    };
    // The last entry sets the Enemy and Elite bits together. It contains Enemy but does not equal
    // it, so a bit test in place of an exact comparison would kill this unit and fail the test.
    const std::vector<Kind> kinds = {
        {"guid-enemy", UnitType::Enemy, true},
        {"guid-boss", UnitType::Boss, false},
        {"guid-elite", UnitType::Elite, false},
        {"guid-elite-enemy", static_cast<UnitType>(static_cast<int>(UnitType::Enemy) | static_cast<int>(UnitType::Elite)), false},
    };
    std::vector<PlainUnit*> units;
    for (const Kind& kind : kinds) {
        UnitData data;
        data.UnitType = kind.type;
        AddKind(kind.guid, data);
        PlainUnit* unit = Dummy({3, 0, 0}, kind.guid);
        // The guid links the unit to the UnitData added above; its type is read from there and not
        // from the unit itself.
        unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kind.guid));
        units.push_back(unit);
    }
    // Has the same type as the unit that dies, so its distance of 30 against a range of 10 is the
    // only thing that spares it.
    UnitData far;
    far.UnitType = UnitType::Enemy;
    AddKind("guid-far", far);
    PlainUnit* distant = Dummy({30, 0, 0}, "guid-far");
    distant->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>("guid-far"));
    Place(hero, {0, 0, 0});
    hero->VisualizeLevelUp();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(!units[i]->IsAlive(), kinds[i].dies) << kinds[i].guid;
    }
    EXPECT_TRUE(distant->IsAlive()) << "beyond the kill range";
    // Also guards the call to back() below, which needs a non-empty log.
    ASSERT_FALSE(engine::ImpulseSource::log().empty()) << "the live camera shakes";
    EXPECT_FLOAT_EQ(engine::ImpulseSource::log().back().duration, 0.4f);
}

TEST_F(HeroCameraTest, LevelUpShowsItsVisualPlacedOnTheHeroAndPlaysOneOfItsSounds)
{
    engine::AssetCatalog::RegisterTemplate("guid-level-up", "Effects/LevelUp", engine::Prefab("LevelUp", [](engine::GameObject& root) {
        // An offset that is deliberately not zero: only real placement on the hero can produce the
        // zero position checked below.
        root.transform()->SetLocalPosition({4, 5, 6});
    }));
    engine::AssetCatalog::RegisterAsset("guid-fanfare", "Audio/Fanfare", [] { return engine::AudioClip::Make("fanfare", 0.5f); });
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    auto entry = std::make_shared<VelkoAudio>();
    // Must equal the id in SpawnAudios below, which is how the visual finds its sound.
    entry->UniqueId = 41;
    entry->ClipAssetReference.AssetGUID = "guid-fanfare";
    music->Audios = {entry};
    music->OnGameDataUpdate(configuration);
    VelkoStandardAssetData visual;
    visual.Asset.AssetGUID = "guid-level-up";
    visual.SpawnAudios = {VelkoAudioId{41}};
    visual.OverrideObjectScale = glm::vec3(2, 2, 2);
    levels->LevelUpAssetData = visual;
    Place(hero, {0, 0, 0});
    // Cleared right before the call under test, so sounds from set-up or placement are not
    // counted.
    engine::AudioSource::ClearLog();
    // Taken before the visual appears; the new child is appended, so this count is also its index.
    const int children = hero->transform()->childCount();

    hero->VisualizeLevelUp();
    // Gives the visual and its sound some frames to load and start before the checks.
    engine.StepFrames(10);
    ASSERT_EQ(hero->transform()->childCount(), children + 1) << "the visual hangs on the hero";
    engine::Transform* shown = hero->transform()->GetChild(children);
    EXPECT_EQ(shown->localPosition(), glm::vec3(0.0f)) << "placed at the hero";
    EXPECT_EQ(shown->localScale(), glm::vec3(2.0f));
    EXPECT_EQ(shown->localEulerAngles(), glm::vec3(0.0f)) << "no rotation given: the template's";
    const auto& plays = engine::AudioSource::log();
    EXPECT_EQ(std::count_if(plays.begin(), plays.end(), [](const engine::AudioPlay& p) { return p.clipId == "fanfare"; }), 1);

    // The first visual still hangs on the hero, so the expected count stays at children + 1 and
    // does not fall back.
    levels->LevelUpAssetData.reset();
    hero->VisualizeLevelUp();
    engine.StepFrames(10);
    EXPECT_EQ(hero->transform()->childCount(), children + 1) << "no visual in the design data: nothing shown";
}

TEST_F(HeroCameraTest, ReloadPlaysTheBodyWeaponsReloadSound)
{
    engine::AssetCatalog::RegisterAsset("guid-reload-clip", "Audio/Reload", [] { return engine::AudioClip::Make("reload", 0.5f); });
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    auto entry = std::make_shared<VelkoAudio>();
    entry->UniqueId = 77;
    entry->ClipAssetReference.AssetGUID = "guid-reload-clip";
    music->Audios = {entry};
    music->OnGameDataUpdate(configuration);  // the pool of sources
    auto body = EquipBody(*hero, WeaponTypes::Pistol);
    // Matches the UniqueId of the entry above, which resolves to the reload clip.
    body->ReloadAudio.Id = 77;
    body->ClipSize = 5;
    Place(hero, {0, 0, 0});
    // An empty magazine against a clip size of 5 leaves something to reload; a full one might not
    // start the reload at all.
    hero->UnitWeapon().SetMaxClipSize(5);
    hero->UnitWeapon().Ammo = 0;
    engine::AudioSource::ClearLog();
    engine::Routines::StartFree(hero->Reload());
    engine.StepFrames(20);
    const auto& plays = engine::AudioSource::log();
    // Checks that the clip was played at least once, without fixing how often.
    EXPECT_TRUE(std::any_of(plays.begin(), plays.end(), [](const engine::AudioPlay& p) { return p.clipId == "reload"; }))
        << "the reload sound plays through the music manager";
}

TEST_F(HeroCameraTest, InteractingSwitchesToFirstPersonAndBackAndTheLastDeathZoomsIn)
{
    // Uses HeroBehavior instead of the fixture's default, because here the camera changes have to
    // follow from the behaviour's own state changes.
    FixedHero* talker = MakeHero<HeroBehavior>({5, 0, 0}, true, "Talker");
    Place(talker, {5, 0, 0});
    auto* behavior = dynamic_cast<HeroBehavior*>(talker->Behavior());
    ASSERT_NE(behavior, nullptr);
    behavior->SetUnitState(UnitState::Interacting);
    EXPECT_TRUE(talker->UnitCameraFirstPerson->gameObject()->activeSelf());
    EXPECT_FALSE(talker->UnitCameraThirdPerson->gameObject()->activeSelf());
    // Leaving the Interacting state is what restores the third-person camera; nobody calls
    // SwitchCamera here.
    behavior->SetUnitState(UnitState::Idle);
    EXPECT_TRUE(talker->UnitCameraThirdPerson->gameObject()->activeSelf()) << "leaving the interaction";
    EXPECT_FALSE(talker->UnitCameraFirstPerson->gameObject()->activeSelf());

    Place(hero, {0, 0, 0});  // a team mate still stands
    // Health drops to 0 before the Death state is entered, so the hero no longer counts as alive
    // when the state change looks for living team mates.
    talker->Health()->SetValue(0);
    behavior->SetUnitState(UnitState::Death);
    EXPECT_EQ(talker->UnitCameraThirdPerson->priority(), 0) << "the camera gives way to the living";

    FixedHero* last = MakeHero<HeroBehavior>({8, 0, 0}, true, "Last");
    Place(last, {8, 0, 0});
    // With `talker` already dead, this takes away the last living team mate, so the death below is
    // handled as the team's final one.
    hero->Health()->SetValue(0);
    last->Health()->SetValue(0);
    dynamic_cast<HeroBehavior*>(last->Behavior())->SetUnitState(UnitState::Death);
    // TargetWeight is the field of view to reach, as in the cast test: the camera narrows to 10
    // over 3 seconds and keeps priority 10, where the earlier death dropped it to 0.
    EXPECT_FLOAT_EQ(last->TargetWeight, 10);
    EXPECT_FLOAT_EQ(last->TargetWeightLerpTime, 3);
    EXPECT_EQ(last->UnitCameraThirdPerson->priority(), 10);
}

}  // namespace
}  // namespace Valdrenn::testing
