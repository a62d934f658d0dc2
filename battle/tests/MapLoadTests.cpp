// A code-built stage loaded by the stage driver up to the wait for the
// player: the loading steps, admission, unload and retry, pool sizing, the
// heroes, and the loads that cannot finish.

#include "battle/testing/StageWorld.h"

#include "app/AddressablesManager.h"
#include "app/DynamicMonoVelkoPool.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "app/GameCamera.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "framework/Seam.h"
#include "battle/CollectTarget.h"
#include "battle/HordeData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "battle/BattleQueries.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/GetSetT.h"
#include "items/ItemData.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "platform/engine/GameObject.h"
#include "platform/media/Cameras.h"
#include "platform/media/Feedback.h"
#include "combat/units/AttributeValueFloat.h"
#include "platform/physics/Collider.h"
#include "platform/serializer/Json.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "ui/menus/LoadingMenu.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Valdrenn::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Holds one StageWorld per test and loads nothing by itself, so a test can change data, screens or
// hooks before it calls Load. Derived fixtures only pass other options, because the world is built
// from them in the constructor.
class MapLoad : public ::testing::Test {
protected:
    explicit MapLoad(StageWorld::Options options = {}) : world(options) {}

    LoadingMenu* Loading() { return UIManager::Instance()->GetMenu<LoadingMenu>(); }
    GameManager& Game() { return *GameManager::Instance(); }
    // Joins title and description as "Title: Description". Without a popup, or with one that is
    // switched off, the result is empty, so comparing with a message also proves that the popup is
    // showing.
    std::string PopupText()
    {
        ModalPopupMenu* popup = ModalPopupMenu::Current();
        return popup != nullptr && popup->gameObject()->activeSelf() ? popup->Title() + ": " + popup->Description()
                                                                    : std::string();
    }
    StageWorld world;
};

TEST_F(MapLoad, AStageLoadsUpToTheWaitForThePlayer)
{
    std::vector<std::pair<float, std::string>> progress;
    ASSERT_NE(Loading(), nullptr);
    // Keeps only the reports that carry a text, so bare value changes do not appear in the list.
    // The hook captures progress by reference and is valid only while the test body runs.
    Loading()->LoadingHook = [&](float value, const std::string& text) {
        if (!text.empty()) progress.emplace_back(value, text);
    };
    // A true result does not mean that the stage was accepted: the refused and failed loads
    // further down return true as well. What became of the load has to be read from the
    // LevelManager.
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    // Gathered into one string, so that a failure prints the messages themselves and not just a
    // count.
    std::string errors;
    for (const engine::LogMessage& message : world.Log().messages()) {
        if (message.type == engine::LogType::Error || message.type == engine::LogType::Exception) {
            errors += message.message + "\n";
        }
    }
    EXPECT_EQ(errors, "") << "no step logged an error";

    // Compared as a whole, so order, values and texts all count. "Pooling objects" stands twice on
    // purpose: once before the player is spawned, at 0.55, and once after the first wave is
    // generated, at 0.93.
    const std::vector<std::pair<float, std::string>> expected = {
        {0.1f, "Unload Pathfinding"},   {0.2f, "Loading Map"},     {0.3f, "Loading Partial Map"},
        {0.35f, "Spawning Objectives"}, {0.4f, "Scanning Map"},    {0.55f, "Pooling objects"},
        {0.7f, "Spawn Player"},         {0.8f, "Creating Enemies"}, {0.9f, "Generate First Wave"},
        {0.93f, "Pooling objects"},     {0.97f, "Spawning units..."}};
    EXPECT_EQ(progress, expected);

    LevelManager& levels = world.Levels();
    ASSERT_TRUE(levels.CurrentMap);
    Map& map = *levels.CurrentMap;
    EXPECT_TRUE(levels.IsInGame);
    EXPECT_FALSE(levels.CanSaveGame) << "no saves while a battle is loaded";
    EXPECT_FALSE(levels.CombatStarted);
    EXPECT_EQ(levels.CurrentWave, map.Waves[0]);
    EXPECT_TRUE(levels.IsFirstWave());
    ASSERT_TRUE(map.CurrentStage);
    EXPECT_EQ(map.CurrentStage->Level, 12);

    ASSERT_TRUE(Game().PlayerHero);
    Hero& hero = *Game().PlayerHero;
    // The wave names a unit joining a team; the load adds the team after the name.
    EXPECT_EQ(hero.gameObject()->name(), "[Team1] Active: Tester Team:1");
    EXPECT_TRUE(hero.PlayerControlled);
    EXPECT_FALSE(hero.CanDropLoot);
    EXPECT_TRUE(hero.GameStatistics) << "statistics recording started";
    ASSERT_TRUE(map.PlayerVirtualCamera);
    EXPECT_EQ(map.PlayerVirtualCamera->follow.get(), hero.transform());
    EXPECT_TRUE(map.PlayerVirtualCamera->gameObject()->activeSelf());
    EXPECT_FALSE(hero.UnitCameraThirdPerson->gameObject()->activeSelf());

    ASSERT_TRUE(map.VelkoMapExporter);
    EXPECT_EQ(map.VelkoMapExporter->InstantiatedPrefabs.size(), 4u);
    ASSERT_TRUE(map.Waves[1]->CollectTarget) << "the objective joined its wave";
    EXPECT_EQ(map.Waves[1]->CollectTarget->transform()->parent(), map.Waves[1]->transform());
    // Both colliders are checked, since either one left on could react before the wave starts.
    EXPECT_FALSE(map.Waves[1]->CollectTarget->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(map.Waves[1]->CollectTarget->GetComponent<engine::SphereCollider>()->enabled())
        << "its trigger stays off until its wave starts";

    auto pool = ObjectPoolManager::Instance()->GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                                                      UIManager::Instance()->StatusEffectPanelAssetReference);
    // The pool is looked up first and measured three frames later, which leaves time for panels
    // that are made over several frames.
    world.Step(3);
    EXPECT_EQ(pool->PoolSize(), 30) << "Game.StatusEffectPanelPoolCount panels";
    // ElementsAre allows no extra call and no other order: the stage is announced first, then the
    // hero, and the menu is shown last.
    EXPECT_THAT(world.Screens().calls,
                ElementsAre("GPSMenu.StageStarted(12)", "GameMenu.HeroCreated([Team1] Active: Tester Team:1)", "GameMenu.Show"));
    EXPECT_FALSE(Loading()->gameObject()->activeSelf()) << "the loading screen is hidden";
}

TEST_F(MapLoad, AdmissionDuringAutomaticRepeatNamesTheRepeat)
{
    LevelManager& levels = world.Levels();
    EXPECT_TRUE(levels.CanLoadMap());
    // The same question was answered with yes just above, with no map loaded either time, so this
    // flag alone causes the refusal.
    world.Screens().autoBattle = true;
    EXPECT_FALSE(levels.CanLoadMap()) << "automatic repeat on, no map loaded";
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.Step(2);
    EXPECT_EQ(PopupText(), "Error: Unable to start another battle while the GPS is in use.");
    // The refusal must come before any state is touched: there is no map, saves are still allowed
    // and no screen was called.
    EXPECT_FALSE(levels.CurrentMap);
    EXPECT_TRUE(levels.CanSaveGame);
    EXPECT_TRUE(world.Screens().calls.empty()) << "a refused load changes nothing";
}

TEST_F(MapLoad, TheStageDriverAsksTheGameManagerWhetherTheRepeatRuns)
{
    // Whoever answers the game-wide screens (the client, here a double)
    // decides for the stage driver too: one answer, never two.
    struct Running final : IGameScreens {
        bool AutoBattleActive() override { return true; }
    } running;
    // Declared after running and therefore destroyed before it, so the seam does not outlive the
    // object it was given.
    VelkoCore::ScopedSeam<IGameScreens> installed(running);
    // The world's own double says no, so a yes in the checks below can only come from Running.
    ASSERT_FALSE(world.Screens().autoBattle);
    ASSERT_TRUE(GameManager::Instance()->AutoBattleActive());
    EXPECT_TRUE(BattleQueries::AutoBattleActive()) << "units in battle ask the same";
    EXPECT_FALSE(world.Levels().CanLoadMap());
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.Step(2);
    EXPECT_EQ(PopupText(), "Error: Unable to start another battle while the GPS is in use.");
    EXPECT_FALSE(world.Levels().CurrentMap);
}

TEST_F(MapLoad, AdmissionWithAMapLoadedRefuses)
{
    LevelManager& levels = world.Levels();
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    EXPECT_FALSE(levels.CanLoadMap()) << "a map is loaded";
    // Remembered to show that the refused second load left the first map in place instead of
    // replacing it with an equal one.
    Map* before = levels.CurrentMap.get();
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.Step(2);
    // The popup does not mention the GPS here, which tells this refusal from the one for automatic
    // repeat.
    EXPECT_EQ(PopupText(), "Error: Unable to start another battle.");
    EXPECT_EQ(levels.CurrentMap.get(), before);
}

TEST_F(MapLoad, UnloadTakesTheBattleDownAndKeepsTheSaveSwitchAndDrops)
{
    LevelManager& levels = world.Levels();
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    // Only the number of entries matters here, so an empty one will do. Unloading must leave the
    // list alone.
    levels.CollectedItems.push_back(nullptr);
    // Moved away from 0, as the reset could not be seen otherwise.
    levels.CurrentWaveIndex = 2;
    // A copy of the reference, because CurrentMap itself is cleared. It reads as false once the
    // map object is gone, which is how the test sees the destruction after the next frame.
    const engine::Ref<Map> map = levels.CurrentMap;
    levels.UnloadCurrentMap();
    world.Step();
    EXPECT_FALSE(map) << "the map object is destroyed";
    EXPECT_FALSE(levels.CurrentMap);
    EXPECT_FALSE(Game().PlayerHero);
    EXPECT_FALSE(levels.IsInGame);
    EXPECT_EQ(levels.CurrentWaveIndex, 0);
    EXPECT_FALSE(levels.CanSaveGame) << "only the end of a battle allows saves again";
    EXPECT_EQ(levels.CollectedItems.size(), 1u);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Log, "[UnloadCurrentMap] Unloading map."));
}

TEST_F(MapLoad, AutomaticRepeatReusesTheMapAndSkipsTheLoadingScreen)
{
    LevelManager& levels = world.Levels();
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    // These references are taken before the second load, so that each object can later be
    // recognised as the same one or as destroyed.
    const engine::Ref<Map> map = levels.CurrentMap;
    const engine::Ref<Hero> firstHero = Game().PlayerHero;
    const engine::Ref<CollectTarget> objective = map->Waves[1]->CollectTarget;
    // auto makes a copy of the list, so its first entry still names the scenery of the first load
    // even if the exporter's own list were rebuilt.
    const auto placed = map->VelkoMapExporter->InstantiatedPrefabs;
    // Puts the stage into the state of a running battle, so that each reset by ResetMapForRetry
    // shows up as a change.
    levels.CombatStarted = true;
    levels.WaitForDeadUnits = true;
    levels.CurrentWaveIndex = 1;

    levels.ResetMapForRetry();
    EXPECT_TRUE(levels.IsInGame) << "the map and the heroes stay";
    EXPECT_FALSE(levels.CombatStarted);
    EXPECT_FALSE(levels.WaitForDeadUnits);
    EXPECT_EQ(levels.CurrentWaveIndex, 0);
    EXPECT_TRUE(map->SkipScanAStar) << "nothing was disabled";

    world.Screens().autoBattle = true;
    // The recorded calls, and the log further down, are emptied so that the checks see the second
    // load alone.
    world.Screens().calls.clear();
    int progressCalls = 0;
    Loading()->LoadingHook = [&](float, const std::string&) { ++progressCalls; };
    world.Log().Clear();
    // The third argument marks a retry. With it the load goes through although automatic repeat is
    // on and a map is present, two conditions that each refuse an ordinary load.
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story, true));
    EXPECT_EQ(levels.CurrentMap, map) << "the same map object";
    EXPECT_EQ(progressCalls, 0) << "no loading screen during automatic repeat";
    EXPECT_FALSE(world.Log().Contains(engine::LogType::Log, "[UnloadCurrentMap]"));
    EXPECT_EQ(map->Waves[1]->CollectTarget, objective) << "the objective is kept";
    EXPECT_EQ(map->VelkoMapExporter->InstantiatedPrefabs.size(), placed.size());
    EXPECT_TRUE(placed.front()) << "the scenery is kept";
    // One frame lets the old hero's destruction take effect before its reference is checked.
    world.Step();
    EXPECT_FALSE(firstHero) << "the player hero is made anew";
    EXPECT_TRUE(Game().PlayerHero);
    // Same announcements as in a first load, but the menu is told to wait for the start instead of
    // being shown.
    EXPECT_THAT(world.Screens().calls, ElementsAre("GPSMenu.StageStarted(12)", "GameMenu.HeroCreated([Team1] Active: Tester Team:1)",
                                                   "GameMenu.WaitForStart"));
}

// ---- loads that cannot finish ----

TEST_F(MapLoad, AMapIdWithoutTemplateGoesBackToTheHub)
{
    auto stage = world.MakeStage();
    // Fails at the map step, before any map exists. The stage is otherwise an ordinary one, so the
    // id is the only cause.
    stage->MapId = 99;
    ASSERT_TRUE(world.Load(stage, GameMode::Story));
    world.Step(2);
    LevelManager& levels = world.Levels();
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Error, "Unable to load map with id 99. Object not found"));
    EXPECT_FALSE(levels.CurrentMap);
    EXPECT_FALSE(levels.IsInGame);
    EXPECT_TRUE(levels.CanSaveGame);
    EXPECT_FALSE(Loading()->gameObject()->activeSelf()) << "the loading screen is not left up";
    EXPECT_EQ(PopupText(), std::string("Error: ") + LevelManager::kLoadFailedText);
    EXPECT_EQ(world.Screens().calls.back(), "Hub");
    // The way back is complete only if the next load would be admitted. A leftover map or flag
    // would lock the player out.
    EXPECT_TRUE(levels.CanLoadMap());
}

// The objective is switched off along with the waves, because it joins a wave and here there is
// none to take it.
class NoWaves : public MapLoad {
protected:
    NoWaves() : MapLoad(StageWorld::Options{.waves = 0, .objective = false}) {}
};

// Unlike an unknown map id, this failure comes when the map is already there, so the driver has to
// remove it again. Otherwise CanLoadMap would keep refusing because a map is loaded.
TEST_F(NoWaves, AMapWithoutWavesIsTakenBackAndSavesGoOn)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.Step(2);
    LevelManager& levels = world.Levels();
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Error, "No waves set"));
    EXPECT_FALSE(levels.CurrentMap) << "a later load is not refused";
    EXPECT_FALSE(levels.IsInGame);
    EXPECT_TRUE(levels.CanSaveGame) << "saves are not blocked until logout";
    EXPECT_FALSE(Loading()->gameObject()->activeSelf());
    EXPECT_EQ(PopupText(), std::string("Error: ") + LevelManager::kLoadFailedText);
    EXPECT_TRUE(levels.CanLoadMap());
}

TEST_F(MapLoad, AHeroTemplateThatDeliversNoHeroEndsTheLoadWithinItsBound)
{
    // No template is registered under this id, so the driver waits for a hero that does not
    // arrive.
    Game().HeroAssetAddressable = std::make_shared<engine::AssetReferenceGameObject>("guid-not-registered");
    // The frame limit lies 600 frames above the driver's own wait for the hero. The driver
    // therefore gives up first, and the test sees its clean-up and not its own limit.
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story, false, LevelManager::kHeroWaitFrames + 600));
    world.Step(2);
    LevelManager& levels = world.Levels();
    EXPECT_FALSE(levels.CurrentMap);
    EXPECT_TRUE(levels.CanSaveGame);
    EXPECT_FALSE(levels.IsInGame);
    EXPECT_EQ(PopupText(), std::string("Error: ") + LevelManager::kLoadFailedText);
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Error, "no player hero"));
}

// ---- pools ----

TEST(AbilityPoolSize, FromTheFireRateWithinItsBound)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool defaultWeapon;
        float useRate;
        // Empty stands for a missing body item, which counts as one shot.
        std::optional<int> fireCount;
        int size;
    };
    // The size is the shots per use plus the whole uses per second: 1 / 0.3 is 3.33, cut to 3, so
    // 2 shots give 5 and a missing item gives 1 + 3 = 4. Rates that cannot be divided by sensibly
    // fall back to 1. A rate of 1e-9 would ask for about a billion objects, which is why the upper
    // bound exists.
    const Case cases[] = {
        {"2 shots + floor(1 / 0.3)", true, 0.3f, 2, 5},
        {"no body item fires once", true, 0.3f, std::nullopt, 4},
        {"not the weapon ability", false, 0.3f, 2, 1},
        {"use rate 0", true, 0, 2, 1},
        {"negative use rate", true, -1, 2, 1},
        {"non-finite use rate", true, nan, 2, 1},
        {"a tiny rate is capped", true, 1e-9f, 1, LevelManager::kMaxPreloadPoolSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LevelManager::AbilityPoolSize(c.defaultWeapon, c.useRate, c.fireCount), c.size);
    }
}

// The id given here must equal the HordeId that the test registers, or the stage would not find
// its horde.
class HordeMap : public MapLoad {
protected:
    HordeMap() : MapLoad(StageWorld::Options{.hordeId = 55}) {}
};

TEST_F(HordeMap, HordePoolsTakeTheSmallestCountOfATemplate)
{
    auto horde = std::make_shared<HordeData>();
    horde->HordeId = 55;
    auto spawns = std::make_shared<HordeSpawnData>();
    // Only this id gets a template. The other horde id stays unregistered, and its pool must still
    // end at 0.
    engine::AssetCatalog::RegisterTemplate("guid-horde-unit", "Enemies/HordeUnit", engine::Prefab("HordeUnit", [](engine::GameObject& root) {
        root.AddComponent<DynamicMonoVelkoPool>();
    }));
    const AssetReference zombie{"guid-horde-unit"};
    const AssetReference other{"guid-horde-other"};
    // One time entry with three groups. The first template is listed with 5 and with 3, so its
    // pool takes 3. The entry with an empty reference is skipped with a warning in spite of its
    // count of 9, and -4 is raised to 0.
    spawns->SpawnInfoByTime.push_back(
        {0.0f, {{{zombie, 5}, {AssetReference{}, 9}}, {{zombie, 3}}, {{other, -4}}}});
    horde->SpawnDatas.push_back({glm::ivec2(1, 50), spawns});
    // Has to be in the data before Load, which sizes the pools from it.
    world.Data().LevelManager()->HordeData.push_back(horde);

    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    world.Step(5);
    ObjectPoolManager& pools = *ObjectPoolManager::Instance();
    // Builds a new reference object on each call. It still reaches the pool filled by the load,
    // because pools are found by the id and not by the reference object.
    const auto pool = [&](const char* guid) {
        return pools.GetAssetReferencePool(AddressableGroupType::ReleaseOnDestroy,
                                           std::make_shared<engine::AssetReferenceGameObject>(guid));
    };
    EXPECT_EQ(pool("guid-horde-unit")->PoolSize(), 3);
    EXPECT_EQ(pool("guid-horde-other")->PoolSize(), 0) << "a negative count counts as 0";
    EXPECT_TRUE(world.Log().Contains(engine::LogType::Warning, "without template: skipped"));
}

// ---- heroes ----

TEST_F(MapLoad, PlayerBuildFromTheCurrentSetup)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    Hero& hero = *Game().PlayerHero;
    const CharacterData& build = *hero.CharacterData;
    // Asserted first, since at() throws when the key is absent.
    ASSERT_EQ(build.OverrideEquippedItems.count(ItemTypes::Body), 1u);
    EXPECT_EQ(build.OverrideEquippedItems.at(ItemTypes::Body)->ItemId, headless::kPistolId);
    // The current setup is taken over at its own length, here two entries, while the squad loadout
    // is filled up to four.
    EXPECT_EQ(build.OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{301, 302})) << "no padding";
    EXPECT_EQ(hero.Level, 10);
    EXPECT_EQ(build.CharacterName, std::optional<std::string>("Tester"));
    EXPECT_EQ(hero.AttributeType, UnitAttributeType::Neutral) << "no skin data";
}

TEST_F(MapLoad, PlayerBuildFromTheSquadLoadoutInSquadDimensions)
{
    // The saved inventory is edited before Load, as the hero's build is put together during it.
    InventorySaveData& inventory = *PlayerSaveData::Instance().Inventory().CurrentData()->GetData(true);
    engine::serializer::Json loadout = engine::serializer::Json::object();
    loadout["ActiveAbilities"] = std::vector<std::int32_t>{11, 12};
    loadout["PassiveAbilities"] = std::vector<std::int32_t>{21};
    loadout["SpentUtils"] = engine::serializer::Json::array();
    // Maps the slot to the instance id of an owned item, not to its ItemId. The load has to look
    // the item up in the inventory.
    loadout["EquippedItems"] = engine::serializer::ToJson(std::map<ItemTypes, std::int32_t>{{ItemTypes::Body, 1}});
    loadout["SelectedPet"] = kStagePetId;
    // SquadLoadout is an index counted from 0: entry 0 is an empty object, so reading the wrong
    // entry would leave the skills and the pet unset.
    inventory.CharacterLoadouts = engine::serializer::Json::array({engine::serializer::Json::object(), loadout});
    inventory.SquadLoadout = 1;

    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::SquadDimension));
    world.Step(3);
    Hero& hero = *Game().PlayerHero;
    const CharacterData& build = *hero.CharacterData;
    // Missing places are filled with 0 at the end: two skills become {11, 12, 0, 0}, and one
    // becomes {21, 0, 0, 0}. The order of the chosen skills is kept.
    EXPECT_EQ(build.OverrideSelectedActiveSkills, (std::vector<std::int32_t>{11, 12, 0, 0})) << "padded to 4";
    EXPECT_EQ(build.OverrideSelectedPassiveSkills, (std::vector<std::int32_t>{21, 0, 0, 0}));
    ASSERT_EQ(build.OverrideEquippedItems.count(ItemTypes::Body), 1u) << "found by its instance id";
    EXPECT_EQ(build.OverrideSelectedPet, std::optional<std::int32_t>(kStagePetId));
    ASSERT_TRUE(Game().PlayerPet) << "the loadout's pet joins the hero";
    EXPECT_EQ(Game().PlayerPet->Owner(), &hero);
}

TEST_F(MapLoad, APetFromTheSameTemplateIsKeptAnotherIsReplaced)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    LevelManager& levels = world.Levels();
    // Both slot functions share this reference, so they stay valid for as long as any copy of the
    // slot exists. It also lets the test see which pet the loader stored.
    auto pet = std::make_shared<engine::Ref<Pet>>();
    GetSetT<Pet*> slot([pet] { return pet->get(); }, [pet](Pet* p) { *pet = engine::Ref<Pet>(p); });
    const auto load = [&](std::optional<std::int32_t> selected) {
        // selected is captured by value, because the setup function may run in a later frame of
        // the coroutine.
        auto routine = levels.LoadHero([selected](Hero& hero) { hero.CharacterData->OverrideSelectedPet = selected; },
                                       slot, glm::vec3(0), glm::quat(1, 0, 0, 0), nullptr, nullptr);
        const engine::Coroutine run = Game().StartCoroutine(std::move(routine));
        // Stops after 100 frames, so a routine that hangs makes the checks below fail instead of
        // blocking the test run.
        for (int i = 0; i < 100 && run.running(); ++i) world.Step();
    };
    load(kStagePetId);
    // One more frame after the routine, so that a pet destroyed at its end is really gone when the
    // references are read.
    world.Step();
    const engine::Ref<Pet> first = *pet;
    ASSERT_TRUE(first) << "the selected pet is created";
    load(kStagePetId);
    world.Step();
    EXPECT_EQ(*pet, first) << "same template: the pet stays";
    load(std::nullopt);
    world.Step();
    EXPECT_FALSE(first) << "no selected pet: the old one goes";
    EXPECT_FALSE(*pet);
}

TEST_F(MapLoad, TheFloatingCombatTextsFollowTheActiveCamera)
{
    // Starts from no camera, so the one found after the load must have been set by it.
    engine::FloatingText::SetCamera(nullptr);
    auto* main = engine::GameObject::Create("MainCamera")->AddComponent<GameCamera>();
    main->IsMain = true;
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    EXPECT_EQ(engine::FloatingText::Camera(), main->gameObject());
    // Destroys the object within the call, so no frame step is needed before the check.
    engine::Object::DestroyImmediate(main->gameObject());
    EXPECT_EQ(engine::FloatingText::Camera(), nullptr) << "a destroyed camera reads as none";
}

// Adds nothing to MapLoad and only groups the arena tests. The mode is chosen in each call to
// Load.
class ArenaMap : public MapLoad {};

TEST_F(ArenaMap, EveryHeroOfTheFightGetsItsFirstShield)
{
    // With a factor of 0.25 and a maximum of 100, each hero should receive a shield of 25.
    GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>()->ShieldFactorPerWave = 0.25f;
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Arena));
    ASSERT_TRUE(Game().ArenaEnemyHero);
    for (Hero* hero : {Game().PlayerHero.get(), Game().ArenaEnemyHero.get()}) {
        hero->UnitStats.MaxShield = 100;
        // Emptied after the load, so that the 25 comes from PlaceInFocusGroup and not from
        // something the load has already given.
        hero->Shield()->SetValue(0);
    }
    world.Levels().PlaceInFocusGroup();
    EXPECT_NEAR(Game().PlayerHero->Shield()->Value(), 25.0f, 0.01f);
    EXPECT_NEAR(Game().ArenaEnemyHero->Shield()->Value(), 25.0f, 0.01f);
}

TEST_F(ArenaMap, HeroesBeyondTheFocusListsTakeTheLastValues)
{
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Arena));
    LevelManager& levels = world.Levels();
    Map& map = *levels.CurrentMap;
    EXPECT_FALSE(levels.IsFirstWave()) << "never in arena mode";
    // The stage is the same one that the story tests use, so the arena type is put on the waves by
    // the load.
    for (const engine::Ref<Wave>& wave : map.Waves) {
        EXPECT_EQ(wave->WaveType, WaveTypes::Arena);
    }
    // The opponent's hero is the second hero, on the enemy team, beyond the
    // one-entry lists.
    ASSERT_TRUE(Game().ArenaEnemyHero) << "the load places the arena opponent";
    EXPECT_EQ(Game().ArenaEnemyHero->Team(), TeamManager::Instance()->EnemyTeam());
    // Emptied after the load and before placing the heroes again, to reach the fallback for an
    // empty list. The weights keep their single entry, so the second hero at index 1 reuses the
    // value at index 0.
    map.TargetGroupMemberRadius.clear();
    levels.PlaceInFocusGroup();
    const auto& members = map.FocusTargetGroup->targets;
    // Two members after a second placement show that the list is rebuilt and not appended to. It
    // is asserted because the next lines index into it.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].target.get(), Game().ArenaEnemyHero->transform());
    EXPECT_EQ(members[1].weight, 2.0f) << "the last listed weight";
    EXPECT_EQ(members[1].radius, 1.0f) << "an empty list gives 1";
    EXPECT_EQ(map.OverviewCamera->follow.get(), members[0].target.get());
}

}  // namespace
}  // namespace Valdrenn::testing
