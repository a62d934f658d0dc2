/*
 * Runs a whole stage battle with the real level and game managers and keeps figures on how it
 * went. The constructor builds the design data, templates, managers, player and stage, in that
 * order. Load steps the engine until the map's coroutine ends, Start launches the game, and each
 * Step advances one frame and then samples the enemies; Run chains these until the battle is over.
 * Results and objectives arrive through the battle-screen interface, hits and zombie deaths
 * through the events subscribed in Watch.
 */
#include "combat/testing/DriverBattle.h"

#include "abilities/weapons/WeaponItemRules.h"
#include "app/AddressablesManager.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/BattleScreens.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/StageTemplates.h"
#include "battle/Wave.h"
#include "combat/behaviour/Team.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/hero/Hero.h"
#include "combat/testing/HeadlessBattleDesign.h"
#include "combat/units/HitInfo.h"
#include "combat/units/SpawnInfo.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "framework/Seam.h"
#include "framework/SeedRandom.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Audio.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "progression/stages/Stage.h"
#include "ui/audio/MusicManager.h"

#include <algorithm>
#include <cmath>

namespace Valdrenn::testing {

using namespace headless;

namespace {

// The guid and the id belong together: the stage asks for map 31, the level data turns 31 into
// this guid, and the catalog holds the map's template under it.
constexpr const char* kDriverMapGuid = "guid-driver-battle-map";
constexpr std::int32_t kDriverMapId = 31;
// Enemies at this stage level keep the strength of their design data (the
// level scale curves are 1 / level).
constexpr std::int32_t kDriverStageLevel = 12;

// Lets the reference's type be deduced from the pointer.
template <class T>
engine::Ref<T> RefOf(T* object)
{
    return engine::Ref<T>(object);
}

}  // namespace

// Members are destroyed in reverse order, so each scoped seam must stay below the object it
// installs; it is then removed before that object goes.
struct DriverBattle::Impl {
    // The battle screens as the driver reaches them: the end calls and the
    // objective lines are handed to the battle, the start-of-battle wait
    // ends at once, the rest is accepted silently.
    struct Screens final : IBattleScreens {
        // Not owned. Impl's constructor sets it, and the battle owns Impl, so it is valid for as
        // long as the screens are installed.
        DriverBattle* battle = nullptr;
        void HeroCreated(Valdrenn::Hero&) override {}
        void Show() override {}
        engine::Routine WaitForStart() override { co_return; }
        void GameOver() override {}
        void StartObjective(const std::string& text) override { battle->_objectives.push_back(text); }
        void CompleteObjective() override {}
        void StartCollectObjective(CollectTarget&) override {}
        void FinishCollectObjective(CollectTarget&) override {}
        void SetInputDisabled(bool) override {}
        void ShowGameOver() override {}
        void GameOverVictory(const std::shared_ptr<GameStatistics>& gameStats) override
        {
            // A counter rather than a flag, so a battle that reports victory twice shows 2.
            ++battle->_victories;
            battle->_endStats = gameStats;
        }
        void GameOverDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered) override
        {
            // One entry for each defeat, true if the player surrendered; the list's length is the
            // number of defeats.
            battle->_defeats.push_back(surrendered);
            battle->_endStats = gameStats;
        }
        void StageStarted(const std::shared_ptr<Stage>&, GameMode) override {}
        void ReturnToHub() override {}
        void HideHubSquadMembers() override {}
    };

    explicit Impl(DriverBattle& owner) { screens.battle = &owner; }

    engine::LogCapture log;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* data = nullptr;
    Screens screens;
    VelkoCore::ScopedSeam<IBattleScreens> screensInstalled{screens};
    OwnedItemWeaponRules itemRules;
    VelkoCore::ScopedSeam<IWeaponItemRules> itemRulesInstalled{itemRules};
    TeamManager* teams = nullptr;
    engine::Coroutine load;
};

DriverBattle::DriverBattle(Options options) : _options(options)
{
    engine::AssetCatalog::Clear();
    PlayerSaveData::DestroyInstance();
    // Creating Impl installs the screens and the weapon rules, so it comes before the managers and
    // units that may reach for them.
    _impl = std::make_unique<Impl>(*this);
    Impl& w = *_impl;
    // The fixed step is global; the destructor restores this value.
    _previousFixedStep = engine::Time::fixedDeltaTime();
    // Fixed time and frame time advance by the same amount.
    engine::Time::SetFixedDeltaTime(static_cast<float>(options.step));
    // Both random sources are seeded before any of the set-up below could draw from them.
    VelkoCore::SeedRandom::Default().SetSeed(options.seed);
    engine::Random::InitState(options.seed);

    // ---- design data: the shared unit kinds, pistol, perk and talents ----
    w.templates = CreateBuiltInHolderTemplates();
    w.data = GameDataManager::Create(w.templates);
    InstallDesign(*w.data, false, HeadlessBattle::Options{});
    // A negative option keeps the design's value, while 0 counts as an override. With
    // heroMaxHealth 500 and heroHealthRegen -1, only the health changes.
    if (options.heroMaxHealth >= 0 || options.heroHealthRegen >= 0) {
        const std::shared_ptr<GameManagerData> configuration = w.data->GameManager();
        for (auto& entry : configuration->Unit->UnitDataList) {
            if (entry.Key != kHeroGuid) continue;
            if (options.heroMaxHealth >= 0) entry.Value.Data.BaseUnitStats.MaxHealth = options.heroMaxHealth;
            if (options.heroHealthRegen >= 0) entry.Value.Data.BaseUnitStats.HealthRegen = options.heroHealthRegen;
        }
        w.data->InternalUpdate(configuration);
    }
    const std::shared_ptr<LevelManagerData> levels = w.data->LevelManager();
    levels->MapAssetReferences[kDriverMapId] = AssetReference{kDriverMapGuid};
    // A single key makes the curve flat: 1/12 at whatever level it is read, which cancels the
    // stage's level of 12.
    levels->HealthScaleNew = AnimationCurve{{{0, 1.0f / kDriverStageLevel, 0, 0}}};
    levels->DamageScaleNew = AnimationCurve{{{0, 1.0f / kDriverStageLevel, 0, 0}}};

    // ---- templates: the hero, the zombie, the projectiles, the map ----
    engine::AssetCatalog::RegisterTemplate(kHeroGuid, "Units/Hero", engine::Prefab("Hero", [](engine::GameObject& root) {
        BuildBattleHero(root, kHeroGuid);
    }));
    engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", ZombieTemplate());
    engine::AssetCatalog::RegisterTemplate(kBulletGuid, "Projectiles/Bullet", engine::Prefab("Bullet", &BuildProjectile));
    engine::AssetCatalog::RegisterTemplate(kClawGuid, "Projectiles/Claw", engine::Prefab("Claw", &BuildProjectile));
    StageMapLayout layout;
    layout.waves = 1 + options.enemyWaves;
    layout.waveRadius = options.waveRadius;
    layout.waveTypes = {WaveTypes::Empty};
    // Growing the list keeps its first entry and fills the rest: enemyWaves 3 gives four waves,
    // one Empty followed by three of Enemies.
    layout.waveTypes.resize(static_cast<std::size_t>(layout.waves), WaveTypes::Enemies);
    engine::AssetCatalog::RegisterTemplate(kDriverMapGuid, "Maps/DriverBattle", engine::Prefab("DriverBattleMap",
        [layout](engine::GameObject& root) { BuildStageMap(root, layout); }));

    // ---- the first scene's managers, as the client builds them ----
    GameManager::CustomModuleList = [] { return GameManager::ModuleList{}; };
    auto* host = engine::GameObject::Create("Managers");
    host->AddComponent<AddressablesManager>();
    host->AddComponent<ObjectPoolManager>();
    w.teams = host->AddComponent<TeamManager>();
    _levels = engine::GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    _levels->InfiniteWaves = false;
    auto* music = engine::GameObject::Create("MusicManager")->AddComponent<MusicManager>();
    music->OneShotAudioSource =
        RefOf(engine::GameObject::Create("OneShotAudioSource", music->transform())->AddComponent<engine::AudioSource>());
    auto* game = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    game->HeroAssetAddressable = std::make_shared<engine::AssetReferenceGameObject>(kHeroGuid);
    game->SetUserName("Tester");

    // ---- the player: level 10, the build's two talents, the pistol ----
    InstallPlayer(true);

    // ---- the stage: its spawn entry holds the waves' zombies ----
    _stage = std::make_shared<Stage>();
    _stage->Level = kDriverStageLevel;
    _stage->MapId = kDriverMapId;
    _stage->QuestId = "driver-battle";
    SpawnInfo zombies;
    zombies.UnitAssetReference.AssetGUID = kZombieGuid;
    // Both values are the same, which leaves no spread: zombiesPerWave 5 gives {5, 5}.
    zombies.Amount = {options.zombiesPerWave, options.zombiesPerWave};
    _stage->SpawnInfos.push_back(zombies);

    // Gives the new components one frame before Load. It counts neither as a load frame nor as a
    // battle frame.
    _engine.Step(options.step);
}

DriverBattle::~DriverBattle()
{
    // Goes first, while the engine still runs and the members that the callbacks write to still
    // exist.
    _subscriptions.clear();
    engine::Time::SetFixedDeltaTime(_previousFixedStep);
    // The hook is static, so the empty module list would otherwise carry over to a later
    // GameManager.
    GameManager::CustomModuleList = nullptr;
    PlayerSaveData::DestroyInstance();
    // Exit is called only if the engine has not already been shut down.
    if (VelkoCore::VelkoEngine::IsInitialized()) {
        VelkoCore::VelkoEngine::Exit();
    }
    engine::AssetCatalog::Clear();
}

// Null while there is no game manager or it has no hero, so check the result before using it.
Valdrenn::Hero* DriverBattle::Hero() const
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr ? game->PlayerHero.get() : nullptr;
}

// Returns true at once if the map is already loaded. Load frames are counted apart from battle
// frames, so a slow load does not use up maxFrames.
bool DriverBattle::Load(int frameBudget)
{
    if (_loaded) return true;
    Impl& w = *_impl;
    w.load = GameManager::Instance()->StartCoroutine(_levels->LoadMap(_stage, GameMode::Story, false));
    while (w.load && w.load.running() && _loadFrames < frameBudget) {
        _engine.Step(_options.step);
        ++_loadFrames;
    }
    _loaded = !(w.load && w.load.running());
    if (Valdrenn::Hero* hero = Hero(); _loaded && hero != nullptr) {
        // The hero is watched before the battle starts, so it takes the first name and its hits
        // are recorded from the first frame.
        Watch(*hero);
    }
    return _loaded;
}

void DriverBattle::Start()
{
    // A repeated call does nothing, so Run also works after the caller has used Load and Start
    // directly.
    if (_started) return;
    _started = true;
    _levels->StartCoroutine(_levels->StartGame());
}

void DriverBattle::Watch(Unit& unit)
{
    // A pooled zombie comes back as the same object; subscribing to it again would count its hits
    // and deaths twice.
    if (_names.count(&unit) != 0) return;
    const bool hero = &unit == Hero();
    // The number is the count of names so far: with the hero already entered, the first zombie is
    // Zombie-1.
    _names.emplace(&unit, hero ? std::string("Hero") : "Zombie-" + std::to_string(_names.size()));
    const engine::Ref<Unit> self(&unit);
    _subscriptions.push_back(unit.PostReceiveDamageEvent.Subscribe([this, self](HitInfo hit) {
        const auto name = [this](const Unit* unit) {
            const auto found = _names.find(unit);
            // A hit without an attacker, or from a unit not being watched, is listed under a
            // question mark.
            return found != _names.end() ? found->second : std::string("?");
        };
        const Unit* attacker = hit.Attacker.get();
        _hits.push_back({_frame, name(attacker), name(self.get()), hit.AmountDamage, hit.CriticalHit});
        // Only hits on the hero by another unit count towards the distance. Height is ignored: an
        // offset of (3, 2, 4) measures 5.
        if (self && attacker != nullptr && self.get() == Hero() && attacker != self.get()) {
            const glm::vec3 d = attacker->transform()->position() - self->transform()->position();
            _farthestHitOnHero = std::max(_farthestHitOnHero, std::hypot(d.x, d.z));
        }
    }));
    // The hero's own death must not add to the kill count.
    if (!hero) {
        _subscriptions.push_back(unit.DeathEvent.Subscribe([this](Unit*) { ++_zombiesKilled; }));
    }
}

// Reaching the frame limit also ends the battle, neither won nor lost.
bool DriverBattle::Over() const { return Won() || Lost() || _frame >= _options.maxFrames; }

void DriverBattle::OnFrameEnd()
{
    const Valdrenn::Hero* hero = Hero();
    const Team* enemies = _impl->teams->EnemyTeam().get();
    if (hero == nullptr || enemies == nullptr) return;
    for (const engine::Ref<Unit>& enemy : enemies->AliveUnits) {
        if (!enemy) continue;
        // Enemies are discovered here, at the end of the first frame that finds them in the alive
        // list.
        if (_names.count(enemy.get()) == 0) Watch(*enemy);
        // A unit taken (again) from its pool and placed by a wave starts a
        // new life.
        const auto [seen, added] = _lives.try_emplace(enemy.get(), enemy->LifeGeneration());
        // An existing entry keeps the generation last seen. A zombie found at generation 1 counts
        // once, adds nothing while it stays at 1, and counts again when it returns at 2.
        if (added || seen->second != enemy->LifeGeneration()) {
            seen->second = enemy->LifeGeneration();
            ++_enemiesSpawned;
        }
        const glm::vec3 d = enemy->LastTransformPosition - hero->LastTransformPosition;
        // Sampled once a frame and horizontal only; the smallest value of the whole battle is
        // kept.
        _closestApproach = std::min(_closestApproach, std::hypot(d.x, d.z));
    }
}

// Returns false for the frame that ends the battle, although that frame has been run and sampled;
// later calls advance nothing.
bool DriverBattle::Step()
{
    if (Over()) return false;
    _engine.Step(_options.step);
    ++_frame;
    OnFrameEnd();
    return !Over();
}

// False can mean that the map did not load within its budget, the hero lost, or the frame limit
// was reached.
bool DriverBattle::Run()
{
    if (!Load()) return false;
    Start();
    while (Step()) {
    }
    return Won();
}

// The capture starts before the scene is built, so errors logged during set-up are included.
std::vector<std::string> DriverBattle::LoggedErrors() const { return headless::CapturedErrors(_impl->log); }

}  // namespace Valdrenn::testing
