#include "battle/StageTemplates.h"

#include "battle/Map.h"
#include "battle/Wave.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/hero/Hero.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/EnemyUnits.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Cameras.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <memory>

namespace Valdrenn {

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

engine::Transform* Child(engine::GameObject& root, const char* name, glm::vec3 localPosition)
{
    engine::Transform* child = engine::GameObject::Create(name, root.transform())->transform();
    child->SetLocalPosition(localPosition);
    return child;
}

// The first story stage's map: an empty approach wave, then two of enemies.
StageMapLayout FirstStoryLayout()
{
    StageMapLayout layout;
    layout.waves = 3;
    layout.waveRadius = 3.0f;
    layout.waveTypes = {WaveTypes::Empty, WaveTypes::Enemies, WaveTypes::Enemies};
    return layout;
}

}  // namespace

void BuildStageMap(engine::GameObject& root, const StageMapLayout& layout)
{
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

    for (int i = 0; i < layout.waves; ++i) {
        auto* object = engine::GameObject::Create("Wave" + std::to_string(i), root.transform());
        object->transform()->SetPosition({static_cast<float>(i * 4 - 4), 0, 10});
        auto* wave = object->AddComponent<Wave>();
        wave->Radius = layout.waveRadius;
        if (static_cast<std::size_t>(i) < layout.waveTypes.size()) {
            wave->WaveType = layout.waveTypes[static_cast<std::size_t>(i)];
        }
        auto* target = engine::GameObject::Create("MoveTarget", object->transform());
        wave->MoveTarget = RefOf(target->transform());
        map->Waves.push_back(RefOf(wave));
    }
}

void BuildBattleHero(engine::GameObject& root, const std::string& guid)
{
    root.SetLayer(engine::LayerMask::Unit);
    for (const char* solver : {"AimIK", "LookAtIK", "LimbIK"}) {
        engine::GameObject::Create(solver, root.transform())->AddComponent<engine::IKSolver>();
    }
    // The gun in the right hand; the unit finds its builder when it wakes.
    Child(root, "GunRight", {0.3f, 1.4f, 0.8f})->gameObject()->AddComponent<WeaponVisual>();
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
    hero->UpperChestTransform = RefOf(Child(root, "UpperChest", {0, 1.3f, 0}));
    engine::VirtualCamera* third = Camera("ThirdPersonCamera", root.transform());
    third->gameObject()->AddComponent<engine::CameraFollow>();
    hero->UnitCameraThirdPerson = RefOf(third);
    hero->UnitCameraFirstPerson = RefOf(Camera("FirstPersonCamera", root.transform()));
    hero->IntroCamera = RefOf(Camera("IntroCamera", root.transform()));
    // Behind and to the side of the hero, where its pet stands.
    hero->PetPosition = RefOf(Child(root, "PetPosition", {1, 0, -1}));
    hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
}

void BuildMeleeZombie(engine::GameObject& root)
{
    root.SetLayer(engine::LayerMask::Unit);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter(glm::vec3(0, 1, 0));
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    root.AddComponent<engine::AIPath>();
    root.AddComponent<engine::AnimancerComponent>();
    auto* zombie = root.AddComponent<MeleeZombie>();
    // Shots aim at the chest.
    zombie->UpperChestTransform = RefOf(Child(root, "UpperChest", {0, 1.3f, 0}));
    root.AddComponent<MeleeEnemyBehavior>();
}

void BuildProjectile(engine::GameObject& root)
{
    root.AddComponent<HeroProjectile>();
    auto* volume = root.AddComponent<engine::SphereCollider>();
    volume->SetIsTrigger(true);
    volume->SetRadius(0.2f);
}

void BuildItemPickup(engine::GameObject& root)
{
    auto* pickup = root.AddComponent<ItemDropHolder>();
    // The model floats above the ground; the ray stands on it.
    pickup->ItemTransform = RefOf(Child(root, "Item", {0, 0.5f, 0}));
    pickup->LootRayTransform = RefOf(Child(root, "LootRay", {0, 0, 0}));
    auto* trigger = root.AddComponent<engine::SphereCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetRadius(0.5f);
}

ItemDropHolder* CreateItemPickupTemplate(engine::Transform* parent)
{
    engine::GameObject* object = engine::GameObject::Create("ItemDropHolder", parent);
    object->SetActive(false);
    BuildItemPickup(*object);
    return object->GetComponent<ItemDropHolder>();
}

engine::AssetReferenceGameObjectPtr RegisterStageTemplates()
{
    const std::string hero = kBattleHeroGuid;
    engine::AssetCatalog::RegisterTemplate(hero, "Units/HeroBattle", engine::Prefab("Hero", [hero](engine::GameObject& root) {
        BuildBattleHero(root, hero);
    }));
    engine::AssetCatalog::RegisterTemplate(kMeleeZombieGuid, "Enemies/Zombie", engine::Prefab("Zombie", &BuildMeleeZombie));
    engine::AssetCatalog::RegisterTemplate(kBulletProjectileGuid, "Projectiles/Bullet", engine::Prefab("Bullet", &BuildProjectile));
    engine::AssetCatalog::RegisterTemplate(kClawProjectileGuid, "Projectiles/Claw", engine::Prefab("Claw", &BuildProjectile));
    engine::AssetCatalog::RegisterTemplate(kItemPickupGuid, "Items/ItemDropHolder", engine::Prefab("ItemDropHolder", &BuildItemPickup));
    engine::AssetCatalog::RegisterTemplate(kFirstStoryMapGuid, "Maps/FirstStory", engine::Prefab("FirstStory", [](engine::GameObject& root) {
        BuildStageMap(root, FirstStoryLayout());
    }));
    return std::make_shared<engine::AssetReferenceGameObject>(hero);
}

}  // namespace Valdrenn
