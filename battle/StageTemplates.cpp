/*
 * Builds the battle's object templates in code: maps, units, projectiles, props and pickups, each
 * by a function that adds components and children to an empty root. RegisterStageTemplates hands
 * these builders to the asset catalog under their guids, and BuildMapTemplate runs a map's builder
 * directly on a given root. A campaign map starts as a design (waves, scenery, events), which
 * BuildCampaignMap turns into a layout for BuildStageMap before adding the scenery and triggers.
 * Guids tie the parts together: maps refer to props and the survivor by guid, so those must be
 * registered too.
 */
#include "battle/StageTemplates.h"

#include "battle/CollectTarget.h"
#include "battle/Map.h"
#include "battle/MapEventTrigger.h"
#include "battle/VelkoMapExporter.h"
#include "battle/Wave.h"
#include "combat/behaviour/AllyBehaviors.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "combat/hero/Hero.h"
#include "combat/hero/HeroTemplate.h"
#include "combat/projectiles/HeroProjectile.h"
#include "combat/units/EnemyUnits.h"
#include "combat/units/InteractableAlly.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/weapons/WeaponVisual.h"
#include "items/pickup/ItemDropHolder.h"
#include "platform/animation/Animancer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Transform.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/media/Cameras.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/AIPath.h"
#include "platform/navigation/AstarPath.h"
#include "platform/physics/Collider.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Valdrenn {

namespace {

// Each call makes a new clip object, so units built from the same template code don't share clips.
engine::AnimationClipPtr Clip(const char* name) { return std::make_shared<const engine::AnimationClip>(name, 1.0f, true); }

template <class T>
engine::Ref<T> RefOf(T* object)
{
    return engine::Ref<T>(object);
}

// The camera lives on its own child object, so it can be switched on or off without touching the
// parent. The scene owns it; callers keep a Ref.
engine::VirtualCamera* Camera(const char* name, engine::Transform* parent)
{
    return engine::GameObject::Create(name, parent)->AddComponent<engine::VirtualCamera>();
}

// The position is relative to root, so a chest or gun offset holds wherever the unit stands.
engine::Transform* Child(engine::GameObject& root, const char* name, glm::vec3 localPosition)
{
    engine::Transform* child = engine::GameObject::Create(name, root.transform())->transform();
    child->SetLocalPosition(localPosition);
    return child;
}

// The first story stage's map: an empty approach wave, then two of enemies.
StageMapLayout FirstStoryLayout()
{
    // No waveSpecs are given, so BuildStageMap spaces the three waves itself: x -4, 0 and 4, all
    // at z 10.
    StageMapLayout layout;
    layout.waves = 3;
    layout.waveRadius = 3.0f;
    layout.waveTypes = {WaveTypes::Empty, WaveTypes::Enemies, WaveTypes::Enemies};
    return layout;
}

// ---- the campaign's maps ----

// A scenery placement of the map's exporter; id 0: no scripted event finds it.
SerializedMapData Placed(glm::vec3 at, glm::vec3 size, std::int32_t id = 0)
{
    // Props have unit-cube colliders, so the scale is also the size in world units. The position
    // is the centre: a crate 2 high goes at y 1 to rest on the ground, whose top is at y 0.
    SerializedMapData placement;
    placement.Position = at;
    placement.Scale = size;
    placement.Layer = engine::LayerMask::Obstacle;
    placement.InstanceId = id;
    return placement;
}

using MapScenery = std::vector<std::pair<const char*, std::vector<SerializedMapData>>>;

// One scripted event of a map: the steps raised when wave `wave` runs.
struct MapEventSpec {
    // Zero-based index into the design's waves; BuildCampaignMap throws if there is no such wave.
    int wave = 0;
    std::vector<MapEventTrigger::Step> steps;
};

// The design functions fill this by position in braces, so a new or moved member means changing
// each of them.
struct CampaignMapDesign {
    std::vector<StageWaveSpec> waves;
    MapScenery scenery;
    // The survivor stands by for Conversation and Event waves.
    bool survivor = false;
    // Each entry becomes a trigger object of its own, and its steps run in the listed order.
    std::vector<MapEventSpec> events;
};

// Sets type and place alone; a wave that needs a conversation, horde or collect id gets it
// afterwards in its design function.
StageWaveSpec At(WaveTypes type, float x, float z)
{
    StageWaveSpec placed;
    placed.type = type;
    placed.position = {x, 0.0f, z};
    return placed;
}

// Crates along the approach, away from the waves' paths.
std::vector<SerializedMapData> ApproachCrates()
{
    // These keep id 0 and stand at x 12 or further out, while the waves of the maps that use them
    // stay within x -4 to 6.
    return {Placed({-12, 1, -8}, {2, 2, 2}), Placed({12, 1, -4}, {2, 2, 2}), Placed({-13, 1, 12}, {2, 2, 2})};
}

// Chapel Road, the second chapter's story stage: two fights up the road,
// then out of the area.
CampaignMapDesign ChapelRoadDesign()
{
    // The waves advance along z from -6 to 16, away from the player's spawn at z -14. Their order
    // here is the play order.
    return {{At(WaveTypes::Empty, 0, -6), At(WaveTypes::Enemies, -4, 4), At(WaveTypes::Enemies, 4, 10),
             At(WaveTypes::Finish, 0, 16)},
        {{kCratePropGuid, ApproachCrates()}}, false, {}};
}

// The courier's camp: the lost courier is found and talked to, the
// shamblers that tracked her are fought off, and both get out.
CampaignMapDesign CourierCampDesign()
{
    // The conversation wave goes with the survivor flag set to true below, which makes
    // BuildCampaignMap give the map its ally template.
    StageWaveSpec courier = At(WaveTypes::Conversation, 3, 2);
    courier.conversation = "courier-found";
    return {{At(WaveTypes::Empty, 0, -6), courier, At(WaveTypes::Enemies, -3, 10), At(WaveTypes::Finish, 0, 16)},
        {{kCratePropGuid, ApproachCrates()}}, true, {}};
}

// The boneyard: the boss's guard, then the boss among the graves.
CampaignMapDesign BoneyardDesign()
{
    // There is no Finish wave on this map: the boss wave is the last in play order.
    return {{At(WaveTypes::Empty, 0, -6), At(WaveTypes::Enemies, 0, 4), At(WaveTypes::Boss, 0, 12)},
        {{kCratePropGuid, ApproachCrates()}}, false, {}};
}

// The pumpworks: a guard at the gate, then the medical supplies are loaded
// from the cache while the horde comes, and out.
CampaignMapDesign PumpworksDesign()
{
    // This horde wave carries a collect id as well as a horde id; the dock streets' hordes set
    // just the horde id.
    StageWaveSpec supplies = At(WaveTypes::Horde, 0, 10);
    supplies.collectId = 1;
    supplies.hordeId = 1;
    return {{At(WaveTypes::Empty, 0, -6), At(WaveTypes::Enemies, 0, 2), supplies, At(WaveTypes::Finish, 6, 16)},
        {{kCratePropGuid, ApproachCrates()}}, false, {}};
}

// The dock streets: the siege is broken by kills, held against the tide
// until it turns, then the way out.
CampaignMapDesign DockStreetsDesign()
{
    // Both waves have type Horde and differ by horde id, 2 here and 3 for the tide, so their order
    // in the list below matters.
    StageWaveSpec kills = At(WaveTypes::Horde, -2, 4);
    kills.hordeId = 2;
    StageWaveSpec tide = At(WaveTypes::Horde, 2, 11);
    tide.hordeId = 3;
    return {{At(WaveTypes::Empty, 0, -6), kills, tide, At(WaveTypes::Finish, 0, 17)},
        {{kCratePropGuid, ApproachCrates()}}, false, {}};
}

// The quarry floor: the signal brazier is lit as the first fight starts, the
// rockfall (ids 21, 22) is cleared when the second starts, and at the quarry
// gate the final stand is called: the foreman asks for help (an event wave)
// or the gravemaw comes (a boss wave while the player's highest stage level
// is a multiple of five).
CampaignMapDesign QuarryFloorDesign()
{
    // A Finish wave that also carries a conversation. It is the last wave, index 4, directly after
    // the empty wave whose event calls StartFinalWave.
    StageWaveSpec stand = At(WaveTypes::Finish, 0, 15);
    stand.conversation = "quarry-foreman";
    using Action = MapEventTrigger::MapAction;
    // The numbers in the event arguments must match the placement ids above them: "11" is the
    // brazier and "21,22" the two rocks. The rocks stand at z 9, between wave 2 at z 7 and wave 3
    // at z 11. When wave 2 starts, its spawn is raised first and the rocks are switched off next.
    // A changed id must be changed in both places, since the compiler can't link the text to the
    // number.
    return {{At(WaveTypes::Empty, 0, -6), At(WaveTypes::Enemies, -4, 1), At(WaveTypes::Enemies, 4, 7),
             At(WaveTypes::Empty, 0, 11), stand},
        {{kCratePropGuid, ApproachCrates()}, {kBrazierPropGuid, {Placed({-8, 1, 2}, {1, 2, 1}, 11)}},
         {kRockfallPropGuid, {Placed({-3, 1, 9}, {2, 2, 1}, 21), Placed({3, 1, 9}, {2, 2, 1}, 22)}}},
        true,
        {{1, {{Action::PlayParticle, "11"}}},
         {2, {{Action::SpawnWave, ""}, {Action::DisableObject, "21,22"}}},
         {3, {{Action::StartFinalWave, ""}}}}};
}

// The arena's ring: the player stands at the spawn point (z -14), the
// opponent's hero is placed at the other wave's spot, within a weapon's
// range of it; crates flank the ring.
CampaignMapDesign ArenaRingDesign()
{
    // From spawn z -14 to the second wave at z -6 is 8 units; the crates at z -10 stand halfway, 7
    // units to either side. Moving the spawn in BuildStageMap changes this distance too.
    return {{At(WaveTypes::Empty, 0, -14), At(WaveTypes::Empty, 0, -6)},
        {{kCratePropGuid, {Placed({-7, 1, -10}, {2, 2, 2}), Placed({7, 1, -10}, {2, 2, 2})}}}, false, {}};
}

// The proving grounds, the trial's map: an empty approach, then the trial
// wave in the open middle of the ground, where each level's horde comes.
CampaignMapDesign ProvingGroundsDesign()
{
    // The crates sit at x -12 and 12, which leaves the middle around the trial wave at z 6 clear
    // of scenery.
    return {{At(WaveTypes::Empty, 0, -6), At(WaveTypes::Trial, 0, 6)},
        {{kCratePropGuid, {Placed({-12, 1, 0}, {2, 2, 2}), Placed({12, 1, 0}, {2, 2, 2})}}}, false, {}};
}

// Expects a root without a Map, because BuildStageMap adds one.
void BuildCampaignMap(engine::GameObject& root, const CampaignMapDesign& design)
{
    StageMapLayout layout;
    layout.waveRadius = 3.0f;
    layout.waveSpecs = design.waves;
    // Must come first: the lines below use the Map component and the Waves list that this call
    // creates.
    BuildStageMap(root, layout);
    Map* map = root.GetComponent<Map>();
    auto* exporter = root.AddComponent<VelkoMapExporter>();
    // This just records which template goes where; no prop object is created here.
    for (const auto& [guid, placements] : design.scenery) {
        exporter->MapDataList.emplace_back(std::make_shared<engine::AssetReferenceGameObject>(guid), placements);
    }
    // Without the flag the ally reference stays null.
    if (design.survivor) {
        map->InteractableAllyAssetReference = std::make_shared<engine::AssetReferenceGameObject>(kSurvivorGuid);
    }
    for (const MapEventSpec& event : design.events) {
        // Each trigger needs its own object or component because it holds one wave and one fired
        // flag.
        auto* trigger = engine::GameObject::Create("MapEvent" + std::to_string(event.wave), root.transform())
                            ->AddComponent<MapEventTrigger>();
        // Waves has the same order as design.waves, so the event's index fits both. With four
        // waves, index 3 is the last and 4 makes at() throw while the map is being built.
        trigger->AtWave = map->Waves.at(static_cast<std::size_t>(event.wave));
        trigger->Steps = event.steps;
    }
}

// Pairs each campaign map's guid with the function that makes its design. Registration and
// BuildMapTemplate both loop over this table, so a new row reaches both, but StageTemplateGuids
// keeps its own list and needs the guid added by hand. The first story map is not in here; it is
// handled separately in both places.
const std::pair<const char*, CampaignMapDesign (*)()> kCampaignMaps[] = {
    {kChapelRoadMapGuid, &ChapelRoadDesign}, {kCourierCampMapGuid, &CourierCampDesign},
    {kBoneyardMapGuid, &BoneyardDesign}, {kPumpworksMapGuid, &PumpworksDesign},
    {kDockStreetsMapGuid, &DockStreetsDesign}, {kQuarryFloorMapGuid, &QuarryFloorDesign},
    {kArenaRingMapGuid, &ArenaRingDesign}, {kProvingGroundsMapGuid, &ProvingGroundsDesign}};

// Lurcher and gravemaw share the zombie's body and behaviour at this level; the asset reference is
// what tells them apart.
void BuildEnemyKind(engine::GameObject& root, const char* guid)
{
    BuildMeleeZombie(root);
    root.GetComponent<MeleeZombie>()->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
}

void BuildSupplyCache(engine::GameObject& root)
{
    root.AddComponent<CollectTarget>();
    root.AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    auto* spot = root.AddComponent<engine::SphereCollider>();
    spot->SetIsTrigger(true);
    spot->SetRadius(2.5f);
}

// The unit size lets a placement's scale set the real size; another size here would resize each
// crate and rock on the maps.
void BuildProp(engine::GameObject& root) { root.AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1}); }

// The particle system is what a PlayParticle step plays, as the quarry's first event does with id
// 11.
void BuildBrazier(engine::GameObject& root)
{
    BuildProp(root);
    root.AddComponent<engine::ParticleSystem>();
}

// The supply chest: its first child is the lid the airdrop opens.
void BuildSupplyChest(engine::GameObject& root) { engine::GameObject::Create("Lid", root.transform()); }

void BuildChestSpark(engine::GameObject& root) { root.AddComponent<engine::ParticleSystem>(); }

// A walking unit's body: its layer, capsule, path finder and animator.
void AddUnitBody(engine::GameObject& root)
{
    // A capsule 2 high centred at y 1 runs from y 0 to 2, so the unit's origin is at its feet.
    root.SetLayer(engine::LayerMask::Unit);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.4f);
    capsule->SetHeight(2.0f);
    root.AddComponent<engine::AIPath>();
    root.AddComponent<engine::AnimancerComponent>();
}

}  // namespace

void BuildSurvivor(engine::GameObject& root)
{
    AddUnitBody(root);
    auto* survivor = root.AddComponent<StoryAlly>();
    survivor->IdleClip = Clip("idle");
    survivor->MoveClip = Clip("move");
    survivor->InteractionClip = Clip("talk");
    survivor->EventObjectName = "Help the survivor";
    survivor->UpperChestTransform = RefOf(Child(root, "UpperChest", {0, 1.3f, 0}));
    // The same guid that BuildCampaignMap puts in the map's ally reference.
    survivor->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kSurvivorGuid));
    root.AddComponent<StoryAllyBehavior>();
}

// Builds the parts each map has in common, then its waves. If waveSpecs is filled, it decides the
// number, place and type of the waves, and the layout's waves and waveTypes are ignored.
void BuildStageMap(engine::GameObject& root, const StageMapLayout& layout)
{
    auto* map = root.AddComponent<Map>();
    auto* ground = engine::GameObject::Create("Ground", root.transform());
    ground->SetLayer(engine::LayerMask::Walkable);
    // The box is 1 thick and centred at y -0.5, so its top is at y 0, the height at which waves
    // and spawn are placed. It reaches 24 units from the centre each way.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({48, 1, 48});
    // Each wall is 5 wide, covering x -9.5 to -4.5 and 4.5 to 9.5 at z 4, which leaves a gap 9
    // units wide in the middle.
    for (const float x : {-7.0f, 7.0f}) {
        auto* wall = engine::GameObject::Create("Wall", root.transform());
        wall->SetLayer(engine::LayerMask::Obstacle);
        wall->transform()->SetPosition({x, 1, 4});
        wall->AddComponent<engine::BoxCollider>()->SetSize({5, 2, 1});
    }
    auto* astar = engine::GameObject::Create("Pathfinding", root.transform())->AddComponent<engine::AstarPath>();
    // Width and depth count nodes; with a node size of 1 the grid spans 20 units a side.
    astar->data().width = 20;
    astar->data().depth = 20;
    astar->data().nodeSize = 1.0f;
    astar->data().collisionDiameter = 0.5f;

    auto* spawn = engine::GameObject::Create("PlayerSpawn", root.transform());
    // Fixed for all maps built here, so designs choose their wave positions with this point in
    // mind.
    spawn->transform()->SetPosition({0, 0, -14});
    map->PlayerSpawnTransform = RefOf(spawn->transform());
    map->PlayerVirtualCamera = RefOf(Camera("PlayerCamera", root.transform()));
    // The player camera starts switched off, while the overview camera is left on.
    map->PlayerVirtualCamera->gameObject()->SetActive(false);
    map->OverviewCamera = RefOf(Camera("OverviewCamera", root.transform()));
    map->FocusTargetGroup =
        RefOf(engine::GameObject::Create("FocusGroup", root.transform())->AddComponent<engine::CameraTargetGroup>());
    // One entry each, for the focus group's member 0; the two lists must stay the same length.
    map->TargetGroupMemberWeight = {2.0f};
    map->TargetGroupMemberRadius = {3.0f};

    const bool specified = !layout.waveSpecs.empty();
    const int count = specified ? static_cast<int>(layout.waveSpecs.size()) : layout.waves;
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        auto* object = engine::GameObject::Create("Wave" + std::to_string(i), root.transform());
        auto* wave = object->AddComponent<Wave>();
        wave->Radius = layout.waveRadius;
        if (specified) {
            const StageWaveSpec& placed = layout.waveSpecs[index];
            object->transform()->SetPosition(placed.position);
            wave->WaveType = placed.type;
            wave->CollectId.Id = placed.collectId;
            wave->HordeId.Id = placed.hordeId;
            wave->Conversation = placed.conversation;
        } else {
            // Centres three waves on x 0: i = 0, 1, 2 gives x -4, 0, 4. A fourth would land at x
            // 8.
            object->transform()->SetPosition({static_cast<float>(i * 4 - 4), 0, 10});
            // waveTypes may be shorter than the wave count; waves past its end keep the type a new
            // Wave starts with.
            if (index < layout.waveTypes.size()) {
                wave->WaveType = layout.waveTypes[index];
            }
        }
        // A child of the wave's object with no offset of its own, so it follows the wave if that
        // is moved.
        auto* target = engine::GameObject::Create("MoveTarget", object->transform());
        wave->MoveTarget = RefOf(target->transform());
        // Appending in loop order keeps a wave's index equal to its index in the layout, which
        // event triggers and the current wave index depend on.
        map->Waves.push_back(RefOf(wave));
    }
}

void BuildBattleHero(engine::GameObject& root, const std::string& guid)
{
    // The loop text is the child's name, which is all that tells the three solver objects apart.
    for (const char* solver : {"AimIK", "LookAtIK", "LimbIK"}) {
        engine::GameObject::Create(solver, root.transform())->AddComponent<engine::IKSolver>();
    }
    // The gun in the right hand; the unit finds its builder when it wakes.
    Child(root, "GunRight", {0.3f, 1.4f, 0.8f})->gameObject()->AddComponent<WeaponVisual>();
    AddUnitBody(root);
    auto* hero = root.AddComponent<Hero>();
    GiveHeroClips(*hero);
    // The list order is fixed here, so code that picks a clip by index would get another one if
    // these names were reordered.
    for (const char* clip : {"strafe-stand", "strafe-back", "strafe-left", "strafe-right", "strafe-forward"}) {
        hero->AimMoveClips.push_back(Clip(clip));
    }
    root.AddComponent<HeroBehavior>();
    hero->UpperChestTransform = RefOf(Child(root, "UpperChest", {0, 1.3f, 0}));
    engine::VirtualCamera* third = Camera("ThirdPersonCamera", root.transform());
    // Just this camera gets a follow component; Map::TestCameraRotation sets the third-person
    // follow offset.
    third->gameObject()->AddComponent<engine::CameraFollow>();
    hero->UnitCameraThirdPerson = RefOf(third);
    hero->UnitCameraFirstPerson = RefOf(Camera("FirstPersonCamera", root.transform()));
    hero->IntroCamera = RefOf(Camera("IntroCamera", root.transform()));
    // Behind and to the side of the hero, where its pet stands.
    hero->PetPosition = RefOf(Child(root, "PetPosition", {1, 0, -1}));
    hero->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(guid));
}

// Repeats the body values of AddUnitBody instead of calling it, so a change to the layer or
// capsule there doesn't reach zombies. Lurcher and gravemaw are built through this function and
// follow it.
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

// Used for both the bullet and the claw. As a trigger, the sphere reports overlaps without pushing
// what it hits.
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

// Switched off before it is built, so no active, half-made pickup ever sits under the parent. The
// caller gets a pointer to a component that its scene object owns.
ItemDropHolder* CreateItemPickupTemplate(engine::Transform* parent)
{
    engine::GameObject* object = engine::GameObject::Create("ItemDropHolder", parent);
    object->SetActive(false);
    BuildItemPickup(*object);
    return object->GetComponent<ItemDropHolder>();
}

// Registers builders, which make their objects later from the root they are given. The return
// value is a reference to the battle hero's template.
engine::AssetReferenceGameObjectPtr RegisterStageTemplates()
{
    const std::string hero = kBattleHeroGuid;
    // The guid is captured by value because the builder outlives this call.
    engine::AssetCatalog::RegisterTemplate(hero, "Units/HeroBattle", engine::Prefab("Hero", [hero](engine::GameObject& root) {
        BuildBattleHero(root, hero);
    }));
    engine::AssetCatalog::RegisterTemplate(kMeleeZombieGuid, "Enemies/Zombie", engine::Prefab("Zombie", &BuildMeleeZombie));
    engine::AssetCatalog::RegisterTemplate(kBulletProjectileGuid, "Projectiles/Bullet", engine::Prefab("Bullet", &BuildProjectile));
    engine::AssetCatalog::RegisterTemplate(kClawProjectileGuid, "Projectiles/Claw", engine::Prefab("Claw", &BuildProjectile));
    engine::AssetCatalog::RegisterAsset(kSkillShotClipGuid, "Animations/SkillShot", [] {
        // The event sits at 0.25 in a clip of length 0.5, halfway through; its text names the call
        // to make, so it must match the receiver's name.
        return engine::Asset::Create<engine::AnimationClip>("SkillShot", "SkillShot", 0.5f, false,
            std::vector<engine::AnimationEvent>{{0.25f, "AnimationFireProjectile", "", 0, 0}});
    });
    engine::AssetCatalog::RegisterTemplate(kItemPickupGuid, "Items/ItemDropHolder", engine::Prefab("ItemDropHolder", &BuildItemPickup));
    engine::AssetCatalog::RegisterTemplate(kFirstStoryMapGuid, "Maps/FirstStory", engine::Prefab("FirstStory", [](engine::GameObject& root) {
        BuildStageMap(root, FirstStoryLayout());
    }));
    // A builder receives just the root, so the lambda supplies the guid that BuildEnemyKind needs.
    engine::AssetCatalog::RegisterTemplate(kLurcherGuid, "Enemies/Lurcher", engine::Prefab("Lurcher", [](engine::GameObject& root) {
        BuildEnemyKind(root, kLurcherGuid);
    }));
    engine::AssetCatalog::RegisterTemplate(kGravemawGuid, "Enemies/Gravemaw", engine::Prefab("Gravemaw", [](engine::GameObject& root) {
        BuildEnemyKind(root, kGravemawGuid);
    }));
    engine::AssetCatalog::RegisterTemplate(kSurvivorGuid, "Units/Survivor", engine::Prefab("Survivor", &BuildSurvivor));
    engine::AssetCatalog::RegisterTemplate(kSupplyCacheGuid, "Game/SupplyCache", engine::Prefab("SupplyCache", &BuildSupplyCache));
    engine::AssetCatalog::RegisterTemplate(kCratePropGuid, "Props/Crate", engine::Prefab("Crate", &BuildProp));
    engine::AssetCatalog::RegisterTemplate(kBrazierPropGuid, "Props/Brazier", engine::Prefab("Brazier", &BuildBrazier));
    engine::AssetCatalog::RegisterTemplate(kRockfallPropGuid, "Props/Rockfall", engine::Prefab("Rockfall", &BuildProp));
    engine::AssetCatalog::RegisterTemplate(kSupplyChestGuid, "Maps-Data/SupplyChest", engine::Prefab("SupplyChest", &BuildSupplyChest));
    engine::AssetCatalog::RegisterTemplate(kChestSparkGuid, "Maps-Data/ChestSpark", engine::Prefab("ChestSpark", &BuildChestSpark));
    for (const auto& [guid, design] : kCampaignMaps) {
        // Drops the first five characters, the length of "maps-", to get the name: "maps-x" would
        // be registered as "Maps/x". The prefix itself isn't checked, so each guid in the table
        // has to start with it.
        const std::string name = std::string(guid).substr(std::string_view("maps-").size());
        // Captures the design function, not its result, so each build works from a fresh design.
        engine::AssetCatalog::RegisterTemplate(guid, "Maps/" + name, engine::Prefab(name, [design](engine::GameObject& root) {
            BuildCampaignMap(root, design());
        }));
    }
    return std::make_shared<engine::AssetReferenceGameObject>(hero);
}

// Builds the map straight onto root without going through the catalog. For an unknown guid it
// returns false and leaves root untouched.
bool BuildMapTemplate(const std::string& guid, engine::GameObject& root)
{
    if (guid == kFirstStoryMapGuid) {
        BuildStageMap(root, FirstStoryLayout());
        return true;
    }
    for (const auto& [mapGuid, design] : kCampaignMaps) {
        // guid is a std::string, so this compares the text and not the pointers.
        if (guid == mapGuid) {
            BuildCampaignMap(root, design());
            return true;
        }
    }
    return false;
}

const std::vector<std::string>& StageTemplateGuids()
{
    // Built on the first call and kept, so the returned reference stays valid. It names everything
    // RegisterStageTemplates registers, including the skill-shot clip, which is an asset and not a
    // template; keep the two in step when adding one.
    static const std::vector<std::string> guids = {kBattleHeroGuid, kMeleeZombieGuid, kBulletProjectileGuid, kSkillShotClipGuid,
        kClawProjectileGuid, kItemPickupGuid, kFirstStoryMapGuid, kLurcherGuid, kGravemawGuid, kSurvivorGuid,
        kSupplyCacheGuid, kCratePropGuid, kBrazierPropGuid, kRockfallPropGuid, kSupplyChestGuid, kChestSparkGuid,
        kChapelRoadMapGuid, kCourierCampMapGuid, kBoneyardMapGuid, kPumpworksMapGuid, kDockStreetsMapGuid,
        kQuarryFloorMapGuid, kArenaRingMapGuid, kProvingGroundsMapGuid};
    return guids;
}

}  // namespace Valdrenn
