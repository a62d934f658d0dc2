/*
 * Plays a seeded fight of one hero against waves of zombies, frame by frame, on the real managers,
 * units and physics. Construction sets the clock and seeds, then the design data, managers, map,
 * hero and spawn entry, in that order. A step spawns a wave that is due, advances the engine and
 * judges the frame, while handlers on the units' events record hits, kills and grants. Two flags,
 * for a wave asked for and a wave still arriving, keep an empty enemy team from passing for a
 * cleared one. Borrowed driver state and player records go back when the fight ends, or at
 * destruction.
 */
#include "combat/testing/HeadlessBattle.h"

#include "abilities/records/CharacterData.h"
#include "abilities/weapons/WeaponItemRules.h"
#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "platform/engine/Coroutine.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/EnemyUnits.h"
#include "combat/units/HitInfo.h"
#include "combat/units/SpawnInfo.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoEngine.h"
#include "items/Currency.h"
#include "items/ItemData.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "platform/media/Feedback.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "ui/audio/MusicManager.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn::testing {

using namespace headless;

namespace {

engine::AnimationClipPtr Clip(const char* name) { return std::make_shared<const engine::AnimationClip>(name, 1.0f, true); }

engine::Prefab ProjectileTemplate(const char* name)
{
    return engine::Prefab(name, [](engine::GameObject& root) {
        root.AddComponent<HeroProjectile>();
        auto* volume = root.AddComponent<engine::SphereCollider>();
        volume->SetIsTrigger(true);
        volume->SetRadius(0.2f);
    });
}

// The manager already running, or none.
template <class T>
T* Existing()
{
    return T::Instance();
}

}  // namespace

// Holds what the battle creates or borrows, with the means to give it back. Both give-back methods
// clear their flag first, so the end of the battle and the destructor can each call them and only
// the first call acts.
struct HeadlessBattle::Impl {
    // `hosted`: the engine, the catalog and the design data belong to the
    // caller; the configuration record already running is filled in.
    explicit Impl(bool hosted) : hosted(hosted)
    {
        // With its own engine the battle starts and ends on an empty catalog, so templates
        // registered by one battle do not reach the next.
        if (!hosted) {
            engine::AssetCatalog::Clear();
        }
        // A host without a running data manager yields null here and gets the built-in one below.
        dataManager = hosted ? GameDataManager::RuntimeInstance() : nullptr;
        if (dataManager == nullptr) {
            templates = CreateBuiltInHolderTemplates();
            dataManager = GameDataManager::Create(templates);
        }
    }
    ~Impl()
    {
        if (!hosted) {
            engine::AssetCatalog::Clear();
        }
    }

    bool hosted = false;
    bool madeGameManager = false;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* dataManager = nullptr;
    TeamManager* teams = nullptr;
    LevelManager* levelManager = nullptr;
    engine::AstarPath* astar = nullptr;
    SpawnInfo zombies;
    // The driver's state before the battle set it, given back once the
    // battle is over (as the driver's unload would: no map in play).
    struct DriverBefore {
        bool isInGame = false;
        bool waitForDeadUnits = false;
        bool combatStarted = false;
        engine::Ref<Wave> wave;
        engine::Ref<Valdrenn::Hero> playerHero;
    } driverBefore;
    bool driverSet = false;
    void LeaveDriver()
    {
        if (!driverSet) return;
        driverSet = false;
        // The flags and the wave go back only when the running manager is the one the battle
        // changed; another manager keeps its own values. The player hero is restored separately,
        // through the game manager.
        if (LevelManager* levels = LevelManager::Instance(); levels != nullptr && levels == levelManager) {
            levels->IsInGame = driverBefore.isInGame;
            levels->WaitForDeadUnits = driverBefore.waitForDeadUnits;
            levels->CombatStarted = driverBefore.combatStarted;
            levels->CurrentWave = driverBefore.wave;
        }
        if (GameManager* game = GameManager::Instance()) game->PlayerHero = driverBefore.playerHero;
    }
    // The host's player records, put aside while the battle plays with none
    // of its own (Options::ownPlayer).
    struct PlayerAside {
        bool set = false;
        std::shared_ptr<UserDataDB> user;
        std::shared_ptr<InventoryDB> inventory;
    } aside;
    void PutPlayerAside()
    {
        PlayerSaveData& save = PlayerSaveData::Instance();
        // Both records are held here before the save data lets go of them, so they live on through
        // the battle.
        aside = {true, save.UserData().CurrentData(), save.Inventory().CurrentData()};
        save.UserData().SetCurrentData(nullptr);
        save.Inventory().SetCurrentData(nullptr);
    }
    void GivePlayerBack()
    {
        if (!aside.set) return;
        aside.set = false;
        PlayerSaveData& save = PlayerSaveData::Instance();
        save.UserData().SetCurrentData(aside.user);
        save.Inventory().SetCurrentData(aside.inventory);
    }
    // Declared before the seam that refers to it: members are destroyed in reverse, so the seam
    // goes before the rules do.
    OwnedItemWeaponRules itemRules;
    VelkoCore::ScopedSeam<IWeaponItemRules> itemRulesInstalled{itemRules};
    engine::LogCapture log;
};

// Member order matters: the engine exists before Impl creates its data manager, and Impl is
// destroyed while the engine is still there.
HeadlessBattle::HeadlessBattle(Options options)
    : _options(std::move(options)), _ownEngine(std::make_unique<engine::ScopedEngine>()), _engine(*_ownEngine),
      _impl(std::make_unique<Impl>(false))
{
    Build();
}

HeadlessBattle::HeadlessBattle(engine::ScopedEngine& host, Options options)
    : _options(std::move(options)), _engine(host), _impl(std::make_unique<Impl>(true))
{
    Build();
}

void HeadlessBattle::Build()
{
    const Options& options = _options;
    Impl& w = *_impl;
    // Physics and the fixed updates step with the frames.
    _previousFixedStep = engine::Time::fixedDeltaTime();
    engine::Time::SetFixedDeltaTime(static_cast<float>(options.step));
    // Two separate generators are in use, and both need the seed before anything draws from them,
    // or a replay would differ.
    VelkoCore::SeedRandom::Default().SetSeed(options.seed);
    engine::Random::InitState(options.seed);

    InstallDesign(*w.dataManager, w.hosted, options);

    // ---- managers (a host's own are kept) ----
    auto* host = engine::GameObject::Create("Managers");
    if (Existing<AddressablesManager>() == nullptr) host->AddComponent<AddressablesManager>();
    if (Existing<ObjectPoolManager>() == nullptr) host->AddComponent<ObjectPoolManager>();
    w.teams = Existing<TeamManager>();
    if (w.teams == nullptr) w.teams = host->AddComponent<TeamManager>();
    w.levelManager = Existing<LevelManager>();
    if (w.levelManager == nullptr) {
        w.levelManager = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    }
    // The driver's side of the fight: a map in play, an enemy wave running,
    // dead units waited for. The waves themselves are spawned here.
    w.driverBefore = {w.levelManager->IsInGame, w.levelManager->WaitForDeadUnits, w.levelManager->CombatStarted,
                      w.levelManager->CurrentWave, nullptr};
    auto* wave = engine::GameObject::Create("Wave")->AddComponent<Wave>();
    wave->WaveType = WaveTypes::Enemies;
    w.levelManager->CurrentWave = engine::Ref<Wave>(wave);
    w.levelManager->IsInGame = true;
    w.levelManager->WaitForDeadUnits = true;
    w.levelManager->CombatStarted = true;
    w.driverSet = true;
    // The music manager of the first scene: shots and hits ask it for their sounds.
    if (Existing<MusicManager>() == nullptr) {
        auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
        music->OneShotAudioSource = engine::Ref<engine::AudioSource>(
            engine::GameObject::Create("OneShotAudioSource", music->transform())->AddComponent<engine::AudioSource>());
    }
    if (Existing<GameManager>() == nullptr) {
        w.madeGameManager = true;
        // Unlike a one-time setup, the empty module list stays installed for the whole battle; the
        // destructor clears it, and only if it was set here.
        GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
        engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    // The ownPlayer option has no effect on the battle's own engine. The records must be aside
    // before the hero is built and any kill can grant something.
    if (w.hosted && options.ownPlayer) w.PutPlayerAside();
    PlayerSaveData::Instance().SetDataLoaded(true);

    engine::AssetCatalog::RegisterTemplate(kBulletGuid, "Projectiles/Bullet", ProjectileTemplate("Bullet"));
    engine::AssetCatalog::RegisterTemplate(kClawGuid, "Projectiles/Claw", ProjectileTemplate("Claw"));
    engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", ZombieTemplate());

    // ---- map: ground, two walls, the grid ----
    auto* ground = engine::GameObject::Create("Ground");
    ground->SetLayer(engine::LayerMask::Walkable);
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which the
    // hero and the zombies are placed.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({48, 1, 48});
    // Each wall is 5 wide: they cover x from -9.5 to -4.5 and from 4.5 to 9.5, leaving a gap of 9
    // in the middle. In depth they reach from z = 3.5 to 4.5, between the hero's start at -14 and
    // the first zombie row at 10.
    for (const float x : {-7.0f, 7.0f}) {
        auto* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(engine::LayerMask::Obstacle);
        wall->transform()->SetPosition({x, 1, 4});
        wall->AddComponent<engine::BoxCollider>()->SetSize({5, 2, 1});
    }
    w.astar = engine::GameObject::Create("Pathfinding")->AddComponent<engine::AstarPath>();
    engine::GridGraph& graph = w.astar->data();
    // 48 nodes of size 1 match the ground's 48 units on each side.
    graph.width = 48;
    graph.depth = 48;
    graph.nodeSize = 1.0f;
    graph.collisionDiameter = 0.5f;
    // Scanned only after the ground and walls are in the scene, since the grid has to take them
    // into account.
    w.astar->Scan();
    _engine.StepFrames(3, options.step);  // the local catalog gets ready

    // ---- the hero, from the player's build record ----
    auto* object = engine::GameObject::Create("Hero");
    object->SetLayer(engine::LayerMask::Unit);
    object->transform()->SetPosition({0, 0, -14});
    for (const char* solver : {"AimIK", "LookAtIK", "LimbIK"}) {
        engine::GameObject::Create(solver, object->transform())->AddComponent<engine::IKSolver>();
    }
    // The gun in the hand; its build (no part models here) puts the muzzle
    // at the gun's origin.
    auto* gun = engine::GameObject::Create("GunRight", object->transform());
    gun->transform()->SetLocalPosition({0.3f, 1.4f, 0.8f});
    gun->AddComponent<WeaponVisual>();
    auto* capsule = object->AddComponent<engine::CapsuleCollider>();
    // A height of 2 around a centre at y = 1 puts the capsule's foot at the object's origin, so
    // the hero stands on the ground at y = 0.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    object->AddComponent<engine::AIPath>();
    object->AddComponent<engine::AnimancerComponent>();
    _hero = object->AddComponent<Valdrenn::Hero>();
    _hero->IdleClip = Clip("idle");
    _hero->MoveClip = Clip("move");
    _hero->AimIdle = Clip("aim-idle");
    _hero->AimClips = {Clip("aim-low"), Clip("aim-high")};
    for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
        _hero->AimMoveClips.push_back(Clip(clip));
    }
    object->AddComponent<HeroBehavior>();
    auto* chest = engine::GameObject::Create("UpperChest", object->transform());
    chest->transform()->SetLocalPosition({0, 1.3f, 0});
    _hero->UpperChestTransform = engine::Ref<engine::Transform>(chest->transform());
    _hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kHeroGuid));
    _hero->SetTeam(w.teams->PlayerTeam());
    // The driver's hero spawning makes it the game manager's player hero.
    GameManager* game = GameManager::Instance();
    // Saved only now, apart from the other driver values: those were read before a game manager
    // was sure to exist.
    w.driverBefore.playerHero = game->PlayerHero;
    game->PlayerHero = engine::Ref<Valdrenn::Hero>(_hero);

    auto build = std::make_shared<CharacterData>();
    auto item = std::make_shared<ItemData>();
    item->ItemId = kPistolId;
    item->BlueprintLinkId = kBlueprintId;
    item->PowerUpItemLevel = 5;
    item->ItemPerks = {ItemData::PerkSlot(kPiercePerkId, 1.0f)};
    build->OverrideEquippedItems[ItemTypes::Body] = item;
    build->OverrideSelectedPassiveSkills = {301, 302};
    // The build record is complete and attached before the initialisation routine starts; that
    // routine gets one frame before Init, LateInit and Respawn follow.
    _hero->CharacterData = build;
    engine::Routines::StartFree(_hero->InitializeAnimancerUnit());
    _engine.Step(options.step);
    _hero->Init();
    _hero->LateInit();
    _hero->Respawn({0, 0, -14}, glm::quat(1, 0, 0, 0));
    _hero->SetAutoCast(true);
    _hero->SetAutoMove(true);
    _hero->StartRecordUnitStats();
    // Needs _hero to be set already, because Watch compares against it to leave out the zombie
    // handlers.
    Watch(*_hero);
    // Read after Respawn, so the health the hero starts with does not count as regained.
    _lastHeroHealth = _hero->Health()->Value();
    _heroLowestHealth = _lastHeroHealth;

    // ---- the waves' spawn entry: the pool holds one wave ----
    w.zombies.UnitAssetReference.AssetGUID = kZombieGuid;
    w.zombies.Amount = {options.zombiesPerWave, options.zombiesPerWave};
    engine::Routines::StartFree(w.zombies.Init());
    _engine.StepFrames(3, options.step);
    // Due at once: the first Step spawns the first wave, and wavePause applies only between waves.
    // The frames stepped while building advance the clock but are not counted in _frame.
    _nextWaveAt = engine::Time::timeAsDouble();
    _waveRequested = true;
}

// The subscriptions go first, as their handlers capture this battle. The rest undoes Build while
// the engine still runs, since members are destroyed only after this body. On a host's engine the
// player's save data and the framework are left running.
HeadlessBattle::~HeadlessBattle()
{
    _subscriptions.clear();
    engine::Time::SetFixedDeltaTime(_previousFixedStep);
    _impl->LeaveDriver();
    _impl->GivePlayerBack();
    if (_impl->madeGameManager) {
        GameManager::CustomModuleList = nullptr;
    }
    if (_ownEngine) {
        PlayerSaveData::DestroyInstance();
        VelkoCore::VelkoEngine::Exit();
    }
}

// Subscribes to a unit once, however often it is passed in. Zombies come back from the pool in
// later waves, and a second subscription would record each of their hits and deaths twice.
void HeadlessBattle::Watch(Unit& unit)
{
    if (std::find(_watched.begin(), _watched.end(), &unit) != _watched.end()) {
        return;
    }
    _watched.push_back(&unit);
    const engine::Ref<Unit> self(&unit);
    _subscriptions.push_back(unit.PostReceiveDamageEvent.Subscribe([this, self](HitInfo hit) {
        const Unit* attacker = hit.Attacker.get();
        // Names are read at the moment of the hit, so a pooled zombie appears under the name of
        // its current wave, and a missing attacker as "?".
        _hits.push_back({_frame, attacker != nullptr ? attacker->gameObject()->name() : std::string("?"),
                         self ? self->gameObject()->name() : std::string("?"), hit.AmountDamage, hit.CriticalHit});
    }));
    if (&unit != _hero) {
        // This reading before the hit picks up a counter that has dropped to 0 since the last one;
        // the reading at death then sees the kill's full growth.
        _subscriptions.push_back(unit.PreReceiveDamageEvent.Subscribe([this](HitInfo&) { ReadHeroGrants(); }));
        _subscriptions.push_back(unit.DeathEvent.Subscribe([this](Unit*) {
            ++_zombiesKilled;
            ReadHeroGrants();
        }));
    }
}

// Asks the pool for one wave; the units are placed in the callback, which may come later. Both
// flags change before the routine starts, because a callback run at once would otherwise have its
// cleared _waveArriving set again.
void HeadlessBattle::SpawnWave()
{
    Impl& w = *_impl;
    _waveRequested = false;
    _waveArriving = true;
    // The name takes the number before the increment, so the first wave's zombies are called
    // Zombie-0-0, Zombie-0-1 and so on, while the counter already includes this wave.
    const int wave = _wavesSpawned++;
    engine::Routines::StartFree(w.zombies.GetUnitsFromPool(_options.zombiesPerWave, [this, wave](std::vector<Unit*> units) {
        Impl& w = *_impl;
        int index = 0;
        for (Unit* unit : units) {
            // Rows behind the walls, the far side of the map.
            const float x = -10.0f + static_cast<float>(index % 10) * 2.2f;
            // Ten to a row: index 0 stands at x = -10, z = 10, index 9 at x = 9.8 in the same row,
            // and index 13 at x = -3.4, z = 12. Thirty zombies fill rows at z = 10, 12 and 14.
            const float z = 10.0f + static_cast<float>(index / 10) * 2.0f;
            unit->gameObject()->SetName("Zombie-" + std::to_string(wave) + "-" + std::to_string(index));
            unit->SetTeam(w.teams->EnemyTeam());
            unit->CanDropLoot = true;
            unit->CanDropExp = true;
            // Being watched marks a unit as already initialised, so Init and LateInit run on its
            // first use only, while Respawn runs in every wave. The test must come before Watch,
            // which adds the unit to the list.
            if (std::find(_watched.begin(), _watched.end(), unit) == _watched.end()) {
                unit->Init();
                unit->LateInit();
            }
            unit->Respawn({x, 0, z}, glm::quat(1, 0, 0, 0));
            Watch(*unit);
            ++index;
        }
        // Cleared only once the whole wave is placed; from then on an empty enemy team means a
        // cleared wave.
        _waveArriving = false;
    }));
}

std::vector<std::string> HeadlessBattle::LoggedErrors() const { return headless::CapturedErrors(_impl->log); }

std::int64_t HeadlessBattle::ExperienceGiven() const { return _experienceGiven; }
std::int64_t HeadlessBattle::CurrencyGiven() const { return _currencyGiven; }

// Adds up what the kills granted by comparing the hero's counters with the last reading. Say 50
// was seen, the counter drops to 0 and a kill raises it to 30: the reading before the hit sets the
// seen value to 0, and the one at death adds 30. Without the first, 30 would be below 50 and
// nothing would be added.
void HeadlessBattle::ReadHeroGrants()
{
    // The hero's counters grow only at a kill (its silent experience claim,
    // its currency text) and drop to 0 when its floating texts show them,
    // which never happens inside a hit; read before and after every hit,
    // only the growth counts.
    std::int64_t currency = 0;
    // The kinds of currency are summed into one figure, so the result does not tell them apart.
    for (const auto& [kind, amount] : _hero->CurrencyReceived) currency += amount;
    if (_hero->XpToGain > _seenExperience) _experienceGiven += _hero->XpToGain - _seenExperience;
    if (currency > _seenCurrency) _currencyGiven += currency - _seenCurrency;
    _seenExperience = _hero->XpToGain;
    _seenCurrency = currency;
}
// Returns the level manager's own list rather than a copy, so it is valid only as long as that
// manager lives.
const std::vector<std::shared_ptr<IDropable>>& HeadlessBattle::CollectedDrops() const
{
    return _impl->levelManager->CollectedItems;
}

bool HeadlessBattle::Over() const { return _won || _lost || _frame >= _options.maxFrames; }

// Takes the frame's measurements, then decides between loss, win and next wave. It must run after
// the engine's step, so that health and positions are those of the frame just played.
void HeadlessBattle::OnFrameEnd()
{
    Impl& w = *_impl;
    const float health = _hero->Health()->Value();
    // Health is compared once a frame, so only the net rise counts: a hit of 30 and a heal of 10
    // in the same frame add nothing.
    if (health > _lastHeroHealth) _heroHealthRegained += health - _lastHeroHealth;
    _lastHeroHealth = health;
    _heroLowestHealth = std::min(_heroLowestHealth, health);
    const auto enemies = w.teams->GetEnemies(_hero);
    for (Unit* enemy : enemies) {
        const glm::vec3 d = enemy->LastTransformPosition - _hero->LastTransformPosition;
        // The exact distance only for those that may come closer (the
        // margin covers the rounding of the squares).
        if (d.x * d.x + d.z * d.z <= _closestApproach * _closestApproach * 1.001f) {
            // With a closest distance of 5 the limit on the squares is 25.025: a zombie 3 and 4
            // away gives 25 and is measured exactly, one 6 and 0 away gives 36 and is skipped.
            // Height is ignored.
            _closestApproach = std::min(_closestApproach, std::hypot(d.x, d.z));
        }
    }
    // Tested before the cleared wave, so a hero who falls in the frame that clears the last wave
    // has lost.
    if (!_hero->IsAlive()) {
        _lost = true;
        return;
    }
    if (_waveArriving || _waveRequested) {
        return;
    }
    if (enemies.empty()) {
        // With 3 waves, the third cleared one wins and the earlier ones schedule a successor.
        // Build always requests the first wave, so even a count of 0 plays one.
        if (_wavesSpawned >= _options.waves) {
            _won = true;
            return;
        }
        _waveRequested = true;
        _nextWaveAt = engine::Time::timeAsDouble() + _options.wavePause;
    }
}

// Once the battle is over, further calls return false and leave the engine's clock alone.
bool HeadlessBattle::Step()
{
    if (Over()) {
        return false;
    }
    if (_waveRequested && engine::Time::timeAsDouble() >= _nextWaveAt) {
        SpawnWave();
    }
    _engine.Step(_options.step);
    // Counted after the engine's step, so hits in the first frame carry frame 0.
    ++_frame;
    OnFrameEnd();
    if (Over()) {
        // Given back here rather than at destruction, so a host can go on with its own player and
        // driver state while this object still exists.
        _impl->LeaveDriver();
        _impl->GivePlayerBack();
        return false;
    }
    return true;
}

// Can also finish a battle already stepped by hand. Running out of frames returns false too, with
// neither Won nor Lost set.
bool HeadlessBattle::Run()
{
    while (Step()) {
    }
    return _won;
}

}  // namespace Valdrenn::testing
