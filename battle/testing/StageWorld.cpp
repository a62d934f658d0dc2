/*
 * Builds a whole battle world for tests: design data, asset templates, managers, menus and player,
 * all from code. The constructor resets the global state, installs the screen doubles, fills the
 * catalog and then steps the world until the menu is loaded. A test then takes a stage from
 * MakeStage, passes it to Load and calls StartBattle. Templates, design data and stage are tied
 * together by shared ids and guids, so these must agree. The destructor undoes the global changes,
 * so that worlds can follow one another in one process.
 */
#include "battle/testing/StageWorld.h"

#include "app/AddressablesManager.h"
#include "app/DynamicMonoVelkoPool.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/SubsystemSeams.h"
#include "battle/CameraEffects.h"
#include "battle/CollectTarget.h"
#include "battle/CollectTargetData.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/StageTemplates.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "battle/ui/GPSMenu.h"
#include "battle/ui/GPSMenuPresenter.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/hero/Pet.h"
#include "combat/units/SpawnInfo.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoEngine.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/stages/Stage.h"
#include "screens/shop/PetData.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn::testing {

using namespace headless;

namespace {

template <class T>
engine::Ref<T> RefOf(T* object)
{
    return engine::Ref<T>(object);
}

// The hero template: the battle hero under the headless battle's reference.
engine::Prefab HeroTemplate()
{
    return engine::Prefab("Hero", [](engine::GameObject& root) { BuildBattleHero(root, kHeroGuid); });
}

engine::Prefab ProjectileTemplate(const char* name) { return engine::Prefab(name, &BuildProjectile); }

// Four props of double size on the obstacle layer. Two carry instance ids of their own, 3 and 7,
// and two share 0, so both cases reach the exporter.
std::vector<SerializedMapData> Placements()
{
    std::vector<SerializedMapData> placements;
    const auto add = [&](glm::vec3 at, std::int32_t id) {
        SerializedMapData p;
        p.Position = at;
        p.Scale = {2, 2, 2};
        p.Layer = engine::LayerMask::Obstacle;
        p.InstanceId = id;
        placements.push_back(p);
    };
    add({-6, 1, 6}, 3);
    add({6, 1, 6}, 7);
    add({0, 1, 12}, 0);
    add({-10, 1, -6}, 0);
    return placements;
}

}  // namespace

// The recording methods append one text per call to a single list, so a test can check the order
// of calls across different screens as well as their arguments.
void RecordingBattleScreens::HeroCreated(Hero& hero) { calls.push_back("GameMenu.HeroCreated(" + hero.gameObject()->name() + ")"); }

void RecordingBattleScreens::GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats)
{
    lastStats = gameStats;
    calls.emplace_back("GameOverMenu.Victory");
}

// The flag becomes part of the text: "GameOverMenu.Defeat(surrendered)" or
// "GameOverMenu.Defeat(lost)".
void RecordingBattleScreens::GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    lastStats = gameStats;
    calls.push_back(std::string("GameOverMenu.Defeat(") + (surrendered ? "surrendered" : "lost") + ")");
}

// Finishes without yielding, so the battle start is not held up by a player's tap.
engine::Routine RecordingBattleScreens::WaitForStart()
{
    calls.emplace_back("GameMenu.WaitForStart");
    co_return;
}

void RecordingBattleScreens::StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    (void)mode;
    // A missing stage is recorded as level -1; the stage from MakeStage gives
    // "GPSMenu.StageStarted(12)".
    calls.push_back("GPSMenu.StageStarted(" + std::to_string(stage ? stage->Level : -1) + ")");
}

engine::Prefab StageMapTemplate(const StageWorld::Options& options)
{
    // The options are captured by value because the builder runs when the map is instantiated,
    // possibly long after the caller's options are gone.
    return engine::Prefab("StageMap", [options](engine::GameObject& root) {
        StageMapLayout layout;
        layout.waves = options.waves;
        layout.waveRadius = options.waveRadius;
        layout.waveTypes = options.waveTypes;
        // Must come first: it creates the Map and the waves that the rest of the builder changes.
        BuildStageMap(root, layout);
        Map* map = root.GetComponent<Map>();
        for (int i = 0; i < static_cast<int>(map->Waves.size()); ++i) {
            Wave* wave = map->Waves[static_cast<std::size_t>(i)].get();
            // Only the second wave gets the objective, so a map with a single wave has none.
            if (options.objective && i == 1) {
                wave->CollectId.Id = kStageCollectId;
            }
            // Turns the last wave into a horde whatever waveTypes said. With 3 waves that is index
            // 2; with 2 waves and an objective, the same wave gets both settings.
            if (options.hordeId != 0 && i == options.waves - 1) {
                wave->WaveType = WaveTypes::Horde;
                wave->HordeId.Id = options.hordeId;
            }
        }
        if (options.exporter) {
            auto* exporter = root.AddComponent<VelkoMapExporter>();
            exporter->MapDataList.emplace_back(std::make_shared<engine::AssetReferenceGameObject>(kStagePropGuid),
                                               Placements());
        }
        // The camera and its dolly body share one object, while the path has its own. The dolly
        // and the body must refer to the same path, here a run of 40 units along z at height 10.
        if (options.introDolly) {
            auto* intro = engine::GameObject::Create("IntroCamera", root.transform());
            auto* dolly = intro->AddComponent<MoveDollyCamera>();
            auto* camera = intro->AddComponent<engine::VirtualCamera>();
            auto* body = intro->AddComponent<engine::TrackedDolly>();
            auto* path = engine::GameObject::Create("DollyPath", root.transform())->AddComponent<engine::SmoothPath>();
            path->waypoints = {{0, 10, -20}, {0, 10, 0}, {0, 10, 20}};
            body->path = RefOf(path);
            dolly->VirtualCamera = RefOf(camera);
            dolly->DollyPath = RefOf(path);
            map->IntroMoveCamera = RefOf(dolly);
        }
    });
}

// The game-wide screens as the world answers them: the automatic-repeat run
// is the real screen's run or the recording double's flag.
class WorldGameScreens final : public IGameScreens {
public:
    explicit WorldGameScreens(RecordingBattleScreens& screens) : _screens(screens) {}
    bool AutoBattleActive() override
    {
        // The double's flag is tested first, so a test can turn the repeat run on without loading
        // the real screen.
        if (_screens.autoBattle) return true;
        // The real screen only where the world loaded it (asking for it
        // elsewhere would log that it is missing).
        const UIManager* manager = UIManager::Instance();
        const GPSMenu* screen = manager != nullptr ? manager->FindInstantiatedMenu<GPSMenu>() : nullptr;
        return screen != nullptr && screen->AutoBattleActive;
    }

private:
    // Not owned: the recording screens must outlive this object.
    RecordingBattleScreens& _screens;
};

// The game screens are declared before the seam that points at them, so the seam is destroyed
// first and never refers to a dead object.
struct StageWorld::Impl {
    explicit Impl(RecordingBattleScreens& screens) : gameScreens(screens) {}
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    WorldGameScreens gameScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameScreens>> gameScreensInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IBattleScreens>> screensInstalled;
    // The engine's step before this world changed it; the destructor puts it back.
    float previousFixedStep = 0.02f;
};

// The order matters: global state is cleared first, design data and templates are ready before the
// managers that load them, and the steps at the end run only once everything is in place.
StageWorld::StageWorld(Options options)
    : _options(options), _log(std::make_unique<engine::LogCapture>()), _impl(std::make_unique<Impl>(_screens))
{
    // These are process-wide, so whatever an earlier world left behind is dropped before anything
    // new is installed.
    engine::AssetCatalog::Clear();
    ModalPopupMenu::ClearQueue();
    PlayerSaveData::DestroyInstance();
    _impl->gameScreensInstalled = std::make_unique<VelkoCore::ScopedSeam<IGameScreens>>(_impl->gameScreens);
    // Exactly one implementation answers the battle's screen calls: the game menu's when the
    // battle screen is wanted, otherwise the recording double.
    _impl->screensInstalled = options.battleScreen
                                  ? std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(_gameMenuScreens)
                                  : std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(_screens);
    _impl->previousFixedStep = engine::Time::fixedDeltaTime();
    engine::Time::SetFixedDeltaTime(static_cast<float>(options.step));
    // Both generators are used by battle code, for example by the trial boss placement, so both
    // are seeded to make runs repeatable.
    VelkoCore::SeedRandom::Default().SetSeed(1);
    engine::Random::InitState(1);

    _impl->templates = CreateBuiltInHolderTemplates();
    _data = GameDataManager::Create(_impl->templates);
    InstallDesign(*_data, false, HeadlessBattle::Options{});
    std::shared_ptr<LevelManagerData> levels = _data->LevelManager();
    // Links the map id that MakeStage gives its stage to the guid of the map template registered
    // below.
    levels->MapAssetReferences[kStageMapId] = AssetReference{kStageMapGuid};
    // Enemies at the stage's level 12 keep the strength of their design
    // data (scale x level = 1).
    levels->HealthScaleNew = AnimationCurve{{{0, 1.0f / 12.0f, 0, 0}}};
    levels->DamageScaleNew = AnimationCurve{{{0, 1.0f / 12.0f, 0, 0}}};
    // Carries the same id that StageMapTemplate sets on the second wave, and its prefab guid leads
    // to the objective template below.
    auto objective = std::make_shared<CollectTargetData>();
    objective->CollectId = kStageCollectId;
    objective->Prefab.AssetGUID = kStageObjectiveGuid;
    levels->CollectTargetData.push_back(objective);
    if (std::shared_ptr<ShopUIData> shop = _data->ShopUI()) {
        auto pet = std::make_shared<PetData>();
        pet->PetId = kStagePetId;
        pet->PetGameObjectAssetReference.AssetGUID = kStagePetGuid;
        shop->PetObjects.push_back(pet);
    }

    // The guids used by the design data and the managers are looked up in the catalog, so the
    // templates are registered before the first step.
    engine::AssetCatalog::RegisterTemplate(kHeroGuid, "Units/Hero", HeroTemplate());
    engine::AssetCatalog::RegisterTemplate(kBulletGuid, "Projectiles/Bullet", ProjectileTemplate("Bullet"));
    engine::AssetCatalog::RegisterTemplate(kClawGuid, "Projectiles/Claw", ProjectileTemplate("Claw"));
    engine::AssetCatalog::RegisterTemplate(kStageMapGuid, "Maps/StageMap", StageMapTemplate(options));
    engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", ZombieTemplate());
    engine::AssetCatalog::RegisterTemplate(kStagePropGuid, "Maps/Prop", engine::Prefab("Prop", [](engine::GameObject& root) {
        root.AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        root.AddComponent<engine::ParticleSystem>();
    }));
    engine::AssetCatalog::RegisterTemplate(kStagePetGuid, "Pets/Pet", engine::Prefab("Pet", [](engine::GameObject& root) {
        root.AddComponent<Pet>();
    }));
    engine::AssetCatalog::RegisterTemplate(kStageObjectiveGuid, "Game/Objective", engine::Prefab("Objective", [](engine::GameObject& root) {
        root.AddComponent<CollectTarget>();
        root.AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
        // The trigger's radius of 2 reaches well past the solid box, whose half-width is 0.5, so a
        // unit can enter the trigger without touching the box.
        auto* trigger = root.AddComponent<engine::SphereCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetRadius(2);
    }));
    engine::AssetCatalog::RegisterTemplate(kStatusPanelGuid, "UI/StatusPanel", engine::Prefab("StatusPanel", [](engine::GameObject& root) {
        root.AddComponent<DynamicMonoVelkoPool>();
    }));

    // Set before the GameManager is created, so it gets an empty module list from the start. The
    // setting is static and has to be removed again in the destructor.
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    auto* host = engine::GameObject::Create("Managers");
    host->AddComponent<AddressablesManager>();
    host->AddComponent<ObjectPoolManager>();
    host->AddComponent<TeamManager>();
    // Kept because Load and StartBattle run their routines from it.
    _levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    music->OneShotAudioSource =
        RefOf(engine::GameObject::Create("OneShotAudioSource", music->transform())->AddComponent<engine::AudioSource>());
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->HeroAssetAddressable = std::make_shared<engine::AssetReferenceGameObject>(kHeroGuid);
    game->SetUserName("Tester");
    auto* uiRoot = engine::GameObject::Create("UIManager");
    auto* ui = uiRoot->AddComponent<UIManager>();
    ui->UIMenuAssetReferences = RegisterMenuTemplates();
    // Optional screens are added to the list before the first step, so they are known to the UI
    // manager when it starts loading.
    if (options.battleScreen) {
        for (auto& reference : RegisterGameMenuTemplates()) ui->UIMenuAssetReferences.push_back(reference);
    }
    if (options.repeatScreen) {
        for (auto& reference : RegisterGPSMenuTemplates()) ui->UIMenuAssetReferences.push_back(reference);
    }
    for (const auto& screens : options.moreScreens)
        for (auto& reference : screens()) ui->UIMenuAssetReferences.push_back(reference);
    ui->StatusEffectPanelAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kStatusPanelGuid);

    // The player: the pistol in the hand, level 10.
    headless::InstallPlayer(false);

    // Loading needs frames to pass, so the world is stepped here. The limit of 600 steps keeps a
    // menu that never loads from hanging the test program; the constructor then returns with the
    // menu still unloaded.
    for (int i = 0; i < 600 && !ui->MenuLoaded(); ++i) {
        Step();
    }
}

// The seams go first, while the screens they point at still exist. The engine exits before the
// catalog is cleared, so objects shut down with their templates still registered.
StageWorld::~StageWorld()
{
    _impl->screensInstalled.reset();
    _impl->gameScreensInstalled.reset();
    engine::Time::SetFixedDeltaTime(_impl->previousFixedStep);
    GameManager::CustomModuleList = nullptr;
    PlayerSaveData::DestroyInstance();
    ModalPopupMenu::ClearQueue();
    // A test may have shut the engine down already, so the exit is made only when it is still
    // running.
    if (VelkoCore::VelkoEngine::IsInitialized()) {
        VelkoCore::VelkoEngine::Exit();
    }
    engine::AssetCatalog::Clear();
}

std::shared_ptr<Stage> StageWorld::MakeStage() const
{
    auto stage = std::make_shared<Stage>();
    // Must stay in step with the strength curves set in the constructor: 12 x 1/12 = 1 leaves
    // health and damage as designed. Another level would scale the enemies.
    stage->Level = 12;
    stage->MapId = kStageMapId;
    stage->QuestId = "stage-quest";
    // With 0 zombies the stage has no spawn entry at all, which gives a battle without these
    // enemies.
    if (_options.zombiesPerWave > 0) {
        SpawnInfo zombies;
        zombies.UnitAssetReference.AssetGUID = kZombieGuid;
        // Equal minimum and maximum fix the number: 5 zombies per wave become {5, 5}, leaving
        // nothing to chance.
        zombies.Amount = {_options.zombiesPerWave, _options.zombiesPerWave};
        stage->SpawnInfos.push_back(zombies);
    }
    return stage;
}

// Starts the map load as a coroutine and steps the world until it ends or the frame budget is used
// up. False means that it is still running; it is not stopped, so further steps carry it on. True
// only says that the routine has ended.
bool StageWorld::Load(std::shared_ptr<Stage> stage, GameMode mode, bool fromAutoBattle, int frameBudget)
{
    const engine::Coroutine load =
        GameManager::Instance()->StartCoroutine(_levels->LoadMap(std::move(stage), mode, fromAutoBattle));
    // Counts the steps of this load alone, so a second load starts again from 0.
    _loadFrames = 0;
    while (load && load.running() && _loadFrames < frameBudget) {
        Step();
        ++_loadFrames;
    }
    return !(load && load.running());
}

// Only starts the routine and returns at once; the battle advances as the caller steps the world.
// Call it after Load has returned true, since the game starts on the loaded map.
void StageWorld::StartBattle()
{
    _levels->StartCoroutine(_levels->StartGame());
}

}  // namespace Valdrenn::testing
