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
#include "battle/DriverBattleContext.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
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
#include "items/ItemData.h"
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
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/stages/Stage.h"
#include "screens/shop/PetData.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/MenuTemplates.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

namespace Valdrenn::testing {

using namespace headless;

namespace {

engine::AnimationClipPtr Clip(const char* name) { return std::make_shared<const engine::AnimationClip>(name, 1.0f, true); }

template <class T>
engine::Ref<T> RefOf(T* object)
{
    return engine::Ref<T>(object);
}

engine::VirtualCamera* Camera(const char* name, engine::Transform* parent)
{
    return engine::GameObject::Create(name, parent)->AddComponent<engine::VirtualCamera>();
}

// The hero template: the headless battle's hero with its cameras and pet point.
engine::Prefab HeroTemplate()
{
    return engine::Prefab("Hero", [](engine::GameObject& root) {
        root.SetLayer(engine::LayerMask::Unit);
        for (const char* solver : {"AimIK", "LookAtIK", "LimbIK"}) {
            engine::GameObject::Create(solver, root.transform())->AddComponent<engine::IKSolver>();
        }
        auto* gun = engine::GameObject::Create("GunRight", root.transform());
        gun->transform()->SetLocalPosition({0.3f, 1.4f, 0.8f});
        gun->AddComponent<WeaponVisual>();
        auto* capsule = root.AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0, 1, 0});
        capsule->SetRadius(0.4f);
        capsule->SetHeight(2.0f);
        root.AddComponent<engine::AIPath>();
        root.AddComponent<engine::AnimancerComponent>();
        auto* hero = root.AddComponent<Hero>();
        hero->IdleClip = Clip("idle");
        hero->MoveClip = Clip("move");
        hero->AimIdle = Clip("aim-idle");
        hero->AimClips = {Clip("aim-low"), Clip("aim-high")};
        for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
            hero->AimMoveClips.push_back(Clip(clip));
        }
        root.AddComponent<HeroBehavior>();
        auto* chest = engine::GameObject::Create("UpperChest", root.transform());
        chest->transform()->SetLocalPosition({0, 1.3f, 0});
        hero->UpperChestTransform = RefOf(chest->transform());
        engine::VirtualCamera* third = Camera("ThirdPersonCamera", root.transform());
        third->gameObject()->AddComponent<engine::CameraFollow>();
        hero->UnitCameraThirdPerson = RefOf(third);
        hero->UnitCameraFirstPerson = RefOf(Camera("FirstPersonCamera", root.transform()));
        hero->IntroCamera = RefOf(Camera("IntroCamera", root.transform()));
        auto* petPoint = engine::GameObject::Create("PetPosition", root.transform());
        petPoint->transform()->SetLocalPosition({1, 0, -1});
        hero->PetPosition = RefOf(petPoint->transform());
        hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kHeroGuid));
    });
}

engine::Prefab ProjectileTemplate(const char* name)
{
    return engine::Prefab(name, [](engine::GameObject& root) {
        root.AddComponent<HeroProjectile>();
        auto* volume = root.AddComponent<engine::SphereCollider>();
        volume->SetIsTrigger(true);
        volume->SetRadius(0.2f);
    });
}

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

void RecordingBattleScreens::HeroCreated(Hero& hero) { calls.push_back("GameMenu.HeroCreated(" + hero.gameObject()->name() + ")"); }

void RecordingBattleScreens::GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats)
{
    lastStats = gameStats;
    calls.emplace_back("GameOverMenu.Victory");
}

void RecordingBattleScreens::GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    lastStats = gameStats;
    calls.push_back(std::string("GameOverMenu.Defeat(") + (surrendered ? "surrendered" : "lost") + ")");
}

engine::Routine RecordingBattleScreens::WaitForStart()
{
    calls.emplace_back("GameMenu.WaitForStart");
    co_return;
}

void RecordingBattleScreens::StageStarted(const std::shared_ptr<Stage>& stage, GameMode mode)
{
    (void)mode;
    calls.push_back("GPSMenu.StageStarted(" + std::to_string(stage ? stage->Level : -1) + ")");
}

engine::Prefab StageMapTemplate(const StageWorld::Options& options)
{
    return engine::Prefab("StageMap", [options](engine::GameObject& root) {
        auto* map = root.AddComponent<Map>();
        auto* ground = engine::GameObject::Create("Ground", root.transform());
        ground->SetLayer(engine::LayerMask::Walkable);
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({48, 1, 48});
        for (const float x : {-7.0f, 7.0f}) {
            auto* wall = engine::GameObject::Create("Wall", root.transform());
            wall->SetLayer(engine::LayerMask::Obstacle);
            wall->transform()->SetPosition({x, 1, 4});
            wall->AddComponent<engine::BoxCollider>()->SetSize({5, 2, 1});
        }
        auto* astar = engine::GameObject::Create("Pathfinding", root.transform())->AddComponent<engine::AstarPath>();
        astar->data().width = 20;
        astar->data().depth = 20;
        astar->data().nodeSize = 1.0f;
        astar->data().collisionDiameter = 0.5f;

        auto* spawn = engine::GameObject::Create("PlayerSpawn", root.transform());
        spawn->transform()->SetPosition({0, 0, -14});
        map->PlayerSpawnTransform = RefOf(spawn->transform());
        map->PlayerVirtualCamera = RefOf(Camera("PlayerCamera", root.transform()));
        map->PlayerVirtualCamera->gameObject()->SetActive(false);
        map->OverviewCamera = RefOf(Camera("OverviewCamera", root.transform()));
        map->FocusTargetGroup =
            RefOf(engine::GameObject::Create("FocusGroup", root.transform())->AddComponent<engine::CameraTargetGroup>());
        map->TargetGroupMemberWeight = {2.0f};
        map->TargetGroupMemberRadius = {3.0f};

        for (int i = 0; i < options.waves; ++i) {
            auto* object = engine::GameObject::Create("Wave" + std::to_string(i), root.transform());
            object->transform()->SetPosition({static_cast<float>(i * 4 - 4), 0, 10});
            auto* wave = object->AddComponent<Wave>();
            wave->Radius = options.waveRadius;
            if (static_cast<std::size_t>(i) < options.waveTypes.size()) {
                wave->WaveType = options.waveTypes[static_cast<std::size_t>(i)];
            }
            auto* target = engine::GameObject::Create("MoveTarget", object->transform());
            wave->MoveTarget = RefOf(target->transform());
            if (options.objective && i == 1) {
                wave->CollectId.Id = kStageCollectId;
            }
            if (options.hordeId != 0 && i == options.waves - 1) {
                wave->WaveType = WaveTypes::Horde;
                wave->HordeId.Id = options.hordeId;
            }
            map->Waves.push_back(RefOf(wave));
        }
        if (options.exporter) {
            auto* exporter = root.AddComponent<VelkoMapExporter>();
            exporter->MapDataList.emplace_back(std::make_shared<engine::AssetReferenceGameObject>(kStagePropGuid),
                                               Placements());
        }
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
        if (_screens.autoBattle) return true;
        // The real screen only where the world loaded it (asking for it
        // elsewhere would log that it is missing).
        const UIManager* manager = UIManager::Instance();
        const GPSMenu* screen = manager != nullptr ? manager->FindInstantiatedMenu<GPSMenu>() : nullptr;
        return screen != nullptr && screen->AutoBattleActive;
    }

private:
    RecordingBattleScreens& _screens;
};

struct StageWorld::Impl {
    explicit Impl(RecordingBattleScreens& screens) : gameScreens(screens) {}
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    WorldGameScreens gameScreens;
    std::unique_ptr<VelkoCore::ScopedSeam<IGameScreens>> gameScreensInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IBattleScreens>> screensInstalled;
    DriverBattleContext context;
    std::unique_ptr<VelkoCore::ScopedSeam<IUnitBattleContext>> unitContextInstalled;
    std::unique_ptr<VelkoCore::ScopedSeam<IBehaviorBattle>> behaviorContextInstalled;
    float previousFixedStep = 0.02f;
};

StageWorld::StageWorld(Options options)
    : _options(options), _log(std::make_unique<engine::LogCapture>()), _impl(std::make_unique<Impl>(_screens))
{
    engine::AssetCatalog::Clear();
    ModalPopupMenu::ClearQueue();
    PlayerSaveData::DestroyInstance();
    _impl->gameScreensInstalled = std::make_unique<VelkoCore::ScopedSeam<IGameScreens>>(_impl->gameScreens);
    _impl->screensInstalled = options.battleScreen
                                  ? std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(_gameMenuScreens)
                                  : std::make_unique<VelkoCore::ScopedSeam<IBattleScreens>>(_screens);
    _impl->unitContextInstalled = std::make_unique<VelkoCore::ScopedSeam<IUnitBattleContext>>(_impl->context);
    _impl->behaviorContextInstalled = std::make_unique<VelkoCore::ScopedSeam<IBehaviorBattle>>(_impl->context);
    _impl->previousFixedStep = engine::Time::fixedDeltaTime();
    engine::Time::SetFixedDeltaTime(static_cast<float>(options.step));
    VelkoCore::SeedRandom::Default().SetSeed(1);
    engine::Random::InitState(1);

    _impl->templates = CreateBuiltInHolderTemplates();
    _data = GameDataManager::Create(_impl->templates);
    InstallDesign(*_data, false, HeadlessBattle::Options{});
    std::shared_ptr<LevelManagerData> levels = _data->LevelManager();
    levels->MapAssetReferences[kStageMapId] = AssetReference{kStageMapGuid};
    // Enemies at the stage's level 12 keep the strength of their design
    // data (scale x level = 1).
    levels->HealthScaleNew = AnimationCurve{{{0, 1.0f / 12.0f, 0, 0}}};
    levels->DamageScaleNew = AnimationCurve{{{0, 1.0f / 12.0f, 0, 0}}};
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
        auto* trigger = root.AddComponent<engine::SphereCollider>();
        trigger->SetIsTrigger(true);
        trigger->SetRadius(2);
    }));
    engine::AssetCatalog::RegisterTemplate(kStatusPanelGuid, "UI/StatusPanel", engine::Prefab("StatusPanel", [](engine::GameObject& root) {
        root.AddComponent<DynamicMonoVelkoPool>();
    }));

    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    auto* host = engine::GameObject::Create("Managers");
    host->AddComponent<AddressablesManager>();
    host->AddComponent<ObjectPoolManager>();
    host->AddComponent<TeamManager>();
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
    PlayerSaveData& save = PlayerSaveData::Instance();
    auto user = std::make_shared<UserDataSaveData>();
    user->Level = 10;
    user->SelectedPassiveSkills = std::vector<std::int32_t>{301, 302};
    auto userTable = std::make_shared<UserDataDB>();
    userTable->SaveData(user);
    userTable->SetDirty(false);
    save.UserData().SetCurrentData(userTable);
    auto inventory = std::make_shared<InventorySaveData>();
    ItemData pistol;
    pistol.ItemId = kPistolId;
    pistol.UniqueInstanceId = 1;
    pistol.BlueprintLinkId = kBlueprintId;
    pistol.PowerUpItemLevel = 5;
    inventory->EquippedItems.emplace();
    (*inventory->EquippedItems)[ItemTypes::Body] = pistol;
    auto inventoryTable = std::make_shared<InventoryDB>();
    inventoryTable->SaveData(inventory);
    inventoryTable->SetDirty(false);
    save.Inventory().SetCurrentData(inventoryTable);
    save.SetDataLoaded(true);

    for (int i = 0; i < 600 && !ui->MenuLoaded(); ++i) {
        Step();
    }
}

StageWorld::~StageWorld()
{
    _impl->screensInstalled.reset();
    _impl->gameScreensInstalled.reset();
    _impl->unitContextInstalled.reset();
    _impl->behaviorContextInstalled.reset();
    engine::Time::SetFixedDeltaTime(_impl->previousFixedStep);
    GameManager::CustomModuleList = nullptr;
    PlayerSaveData::DestroyInstance();
    ModalPopupMenu::ClearQueue();
    if (VelkoCore::VelkoEngine::IsInitialized()) {
        VelkoCore::VelkoEngine::Exit();
    }
    engine::AssetCatalog::Clear();
}

std::shared_ptr<Stage> StageWorld::MakeStage() const
{
    auto stage = std::make_shared<Stage>();
    stage->Level = 12;
    stage->MapId = kStageMapId;
    stage->QuestId = "stage-quest";
    if (_options.zombiesPerWave > 0) {
        SpawnInfo zombies;
        zombies.UnitAssetReference.AssetGUID = kZombieGuid;
        zombies.Amount = {_options.zombiesPerWave, _options.zombiesPerWave};
        stage->SpawnInfos.push_back(zombies);
    }
    return stage;
}

bool StageWorld::Load(std::shared_ptr<Stage> stage, GameMode mode, bool fromAutoBattle, int frameBudget)
{
    const engine::Coroutine load =
        GameManager::Instance()->StartCoroutine(_levels->LoadMap(std::move(stage), mode, fromAutoBattle));
    _loadFrames = 0;
    while (load && load.running() && _loadFrames < frameBudget) {
        Step();
        ++_loadFrames;
    }
    return !(load && load.running());
}

void StageWorld::StartBattle()
{
    _levels->StartCoroutine(_levels->StartGame());
}

}  // namespace Valdrenn::testing
