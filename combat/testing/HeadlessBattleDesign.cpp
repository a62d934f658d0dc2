// The headless battle's design data: the hero's and the zombies' unit kinds,
// the pistol with its attack, perk and blueprint effect, the build's two
// talents and the enemy drop table. A unit of its own, so that the record
// headers it needs are not parsed together with the scene's.
#include "combat/testing/HeadlessBattleDesign.h"

#include "abilities/ItemPerk.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "abilities/perks/ItemPerkKinds.h"
#include "abilities/talents/CombatPassives.h"
#include "abilities/weapons/WeaponAttackTalents.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/behaviour/BehaviorState.h"
#include "combat/behaviour/EnemyBehaviors.h"
#include "framework/DropTable.h"
#include "items/Blueprint.h"
#include "items/CurrencyKinds.h"
#include "items/IDropable.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Collider.h"
#include "platform/navigation/AIPath.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "platform/engine/GameObject.h"
#include "platform/animation/Animancer.h"
#include "combat/units/EnemyUnits.h"

namespace Valdrenn::testing::headless {

namespace {

// Both keys hold the same value with zero slopes, so the curve is flat between them: Constant(12)
// reads 12 at 0, at 50 and at 100.
AnimationCurve Constant(float value)
{
    AnimationCurve curve;
    curve.keys = {Keyframe{0, value, 0, 0}, Keyframe{100, value, 0, 0}};
    return curve;
}

}  // namespace

// Each record is filled completely and then handed to the manager by its own InternalUpdate call:
// configuration, craft, talents, levels. The records meet InstallPlayer's save data through ids
// alone (pistol, blueprint, perk, talents 301 and 302), so an id changed on one side has to change
// on the other.
void InstallDesign(GameDataManager& manager, bool hosted, const HeadlessBattle::Options& options)
{
    // A hosted battle extends the record the manager already has, which keeps its other entries.
    // If the manager has none, the fresh record below is used, just as in a run that is not
    // hosted.
    std::shared_ptr<GameManagerData> live = hosted ? manager.GameManager() : nullptr;
    if (!live) {
        live = std::make_shared<GameManagerData>();
    }
    // Refers into the record `live` owns, so all that is added through it is part of what
    // InternalUpdate receives. Units, items and perks are appended with no check for an existing
    // entry, so call this once per running record.
    GameManagerData& configuration = *live;
    auto levels = std::make_shared<LevelManagerData>();
    auto tree = std::make_shared<TalentTreeData>();
    auto craft = std::make_shared<CraftManagerData>();

    UnitData heroKind;
    heroKind.FriendlyName = "Hero";
    heroKind.UnitType = UnitType::Player;
    heroKind.BaseUnitStats.MaxHealth = 900;
    heroKind.BaseUnitStats.HealthRegen = 20;
    heroKind.BaseUnitStats.MinMaxDamage = {18, 26};
    heroKind.BaseUnitStats.FireRate = 4;
    heroKind.BaseUnitStats.MovementSpeed = 4;
    heroKind.BaseUnitStats.MaxEnergy = 100;
    configuration.Unit->UnitDataList.emplace_back(kHeroGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(heroKind));

    UnitData zombieKind;
    zombieKind.FriendlyName = "Zombie";
    zombieKind.UnitType = UnitType::Enemy;
    zombieKind.IsZombie = true;
    zombieKind.AttackDistance = 2;
    zombieKind.AggroDistance = 80;
    // By the raw figures, the hero's 18 to 26 damage takes 45 health in two shots at best (2 x 26
    // = 52) and three at worst (3 x 18 = 54).
    zombieKind.BaseUnitStats.MaxHealth = 45;
    zombieKind.BaseUnitStats.MinMaxDamage = {3, 5};
    zombieKind.BaseUnitStats.FireRate = 1;
    zombieKind.BaseUnitStats.MovementSpeed = 2.5f;
    // A flat curve makes a kill worth 12 experience wherever between 0 and 100 it is read.
    zombieKind.ExperiencePerKillCurve = Constant(12);
    auto claw = std::make_shared<DefaultZombieMeleeAttackTalentAction>();
    claw->ProjectileAssetReference.AssetGUID = kClawGuid;
    claw->DamageModifier.StartValue = 1;
    zombieKind.DefaultAbility = claw;
    // The zombie's only state. Its condition is flagged for the default ability, which is the claw
    // set just above, and for moving into range.
    BehaviorState chase;
    auto cast = std::make_shared<CastBehaviorCondition>();
    cast->DefaultAbility = true;
    cast->MoveInRange = true;
    chase.Condition = cast;
    // The shared state is a copy of `chase`, so the condition must be set before this line; a
    // later change to `chase` would not reach the zombie.
    zombieKind.BehaviorStates = std::vector<std::shared_ptr<BehaviorState>>{std::make_shared<BehaviorState>(chase)};
    configuration.Unit->UnitDataList.emplace_back(kZombieGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombieKind));

    auto body = std::make_shared<WeaponBodyItemPrefabData>();
    body->Id = kPistolId;
    body->ItemType = ItemTypes::Body;
    body->WeaponType = WeaponTypes::Pistol;
    body->Range = 11;
    body->FireRate = 4;
    body->ClipSize = 12;
    body->ReloadDelay = 0.5f;
    body->AttackSafeDistance = 0;
    configuration.Item->Items[ItemTypes::Body].push_back(body);
    auto pistol = std::make_shared<DefaultAttackPistolTalentAction>();
    pistol->ProjectileAssetReference.AssetGUID = kBulletGuid;
    pistol->ProjectileSpeed.StartValue = 40;
    pistol->DamageModifier.StartValue = 1;
    // Keyed by the id that the body item above and InstallPlayer's pistol carry, which is how the
    // equipped item and its attack are matched. It is assigned, not appended, so a repeat replaces
    // the entry.
    configuration.Item->DefaultItemAbility[ItemId{kPistolId}] = pistol;
    // The pistol's perk: a chance for a shot to pierce.
    auto pierce = std::make_shared<ProjectilePierceItemPerkAction>();
    // The two bounds are equal, which leaves no spread for a roll to vary: the chance is 0.2, one
    // shot in five on average.
    pierce->PierceChance = ItemPerkValueData{0.2f, 0.2f, ValueType::Fixed};
    auto piercing = std::make_shared<ItemPerk>(kPiercePerkId, "Piercing", pierce);
    // Both lists share this one ItemPerk object, so a change made through either of them shows in
    // the other.
    configuration.Item->AllItemPerks.push_back(piercing);
    configuration.Item->ItemGlobalPerks.push_back(piercing);
    configuration.Item->ItemUpgradePerPerk = 5;  // one perk slot per 5 power-up levels
    // Comes after the last unit, item and perk is added, so anything the manager works out from
    // the record on this call can see them all.
    manager.InternalUpdate(live);

    // The pistol's blueprint effect: a kill gives back a share of health.
    auto blueprint = std::make_shared<Blueprint>();
    blueprint->InternalBlueprintId = kBlueprintId;
    auto restore = std::make_shared<RestoreHealthOnKillItemEffect>();
    // Taken as a share of the hero's 900 MaxHealth, 0.02 comes to 18 health.
    restore->HealthRestoreFactor.MinValue = 0.02f;
    // A fixed chance of 1 takes luck out of the effect, so its outcome in a battle does not hang
    // on a roll.
    restore->ProcChanceFactor = ItemEffectValueData{1, 1, ValueType::Fixed};
    blueprint->ItemEffectAction = restore;
    craft->DefaultBlueprints = {blueprint};
    manager.InternalUpdate(craft);

    // The two talents of the build: faster bullets and slowing hits.
    auto accurate = std::make_shared<AccuratePassiveTalentAction>();
    // This id and the 302 below are the ones InstallPlayer lists in SelectedPassiveSkills; a
    // talent with another id would not be among the player's picks.
    accurate->Id = 301;
    accurate->Speed.StartValue = 5;
    auto knees = std::make_shared<AimForTheKneesPassiveTalentAction>();
    knees->Id = 302;
    knees->Duration.StartValue = 0.5f;
    tree->PassiveAbilities.emplace_back(LevelUnlock{}, std::vector<std::shared_ptr<IPassiveTalentAction>>{accurate, knees});
    manager.InternalUpdate(tree);
    // Every kill drops a few gold coins, or what the options say.
    levels->EnemyDropTableNew = std::make_shared<VelkoCore::DropTable<std::shared_ptr<IDropable>>>();
    // The gold is a fallback, not an extra. With no drops in the options it is the table's sole
    // entry and the loop below does nothing; with one or more, only those go in.
    if (options.enemyDrops.empty()) {
        levels->EnemyDropTableNew->Add(std::shared_ptr<IDropable>(std::make_shared<Gold>(3)), 1.0);
    }
    for (const auto& [drop, weight] : options.enemyDrops) {
        levels->EnemyDropTableNew->Add(drop, weight);
    }
    manager.InternalUpdate(levels);
}

// The callback captures nothing, so it does not depend on this call's locals and can run after the
// function has returned. The collider, path agent and animation player are on the object before
// MeleeZombie is added, and the behaviour comes last, once the chest reference is set.
engine::Prefab ZombieTemplate()
{
    return engine::Prefab("Zombie", [](engine::GameObject& root) {
        root.SetLayer(engine::LayerMask::Unit);
        auto* capsule = root.AddComponent<engine::CapsuleCollider>();
        // Centre 1 and height 2 make the capsule reach from 0 to 2 above the root, so the root
        // marks the feet and the chest point at 1.3 lies inside the body.
        capsule->SetCenter(glm::vec3(0, 1, 0));
        capsule->SetRadius(0.4f);
        capsule->SetHeight(2.0f);
        root.AddComponent<engine::AIPath>();
        root.AddComponent<engine::AnimancerComponent>();
        auto* zombie = root.AddComponent<MeleeZombie>();
        // Shots aim at the chest.
        auto* chest = engine::GameObject::Create("UpperChest", root.transform());
        chest->transform()->SetLocalPosition({0, 1.3f, 0});
        zombie->UpperChestTransform = engine::Ref<engine::Transform>(chest->transform());
        root.AddComponent<MeleeEnemyBehavior>();
    });
}

// Replaces the user and inventory tables of the shared save instance, so the setting outlasts this
// call and is seen by all later readers of PlayerSaveData.
void InstallPlayer(bool piercingPistol)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    auto user = std::make_shared<UserDataSaveData>();
    user->Level = 10;
    user->SelectedPassiveSkills = std::vector<std::int32_t>{301, 302};
    auto userTable = std::make_shared<UserDataDB>();
    userTable->SaveData(user);
    // Cleared after SaveData, not before, so the table enters the save with the flag off whatever
    // SaveData did to it. The inventory table below follows the same order.
    userTable->SetDirty(false);
    save.UserData().SetCurrentData(userTable);
    auto inventory = std::make_shared<InventorySaveData>();
    ItemData pistol;
    pistol.ItemId = kPistolId;
    pistol.UniqueInstanceId = 1;
    pistol.BlueprintLinkId = kBlueprintId;
    // At one perk slot per 5 levels, level 5 gives 5 / 5 = 1 slot, just enough for the piercing
    // perk. The level stays 5 when the perk is left out.
    pistol.PowerUpItemLevel = 5;
    if (piercingPistol) pistol.ItemPerks = {ItemData::PerkSlot(kPiercePerkId, 1.0f)};
    // EquippedItems starts without a value, so the map has to be created before the next line
    // dereferences it.
    inventory->EquippedItems.emplace();
    (*inventory->EquippedItems)[ItemTypes::Body] = pistol;
    auto inventoryTable = std::make_shared<InventoryDB>();
    inventoryTable->SaveData(inventory);
    inventoryTable->SetDirty(false);
    save.Inventory().SetCurrentData(inventoryTable);
    // Set last, so the save is not reported as loaded until both tables are in place.
    save.SetDataLoaded(true);
}

// Plain logs and warnings are left out. The texts are copied, so the result stays valid after the
// capture is gone; it is empty when nothing failed.
std::vector<std::string> CapturedErrors(const engine::LogCapture& log)
{
    std::vector<std::string> errors;
    for (const engine::LogMessage& message : log.messages()) {
        if (message.type == engine::LogType::Error || message.type == engine::LogType::Exception ||
            message.type == engine::LogType::Assert) {
            errors.push_back(message.message);
        }
    }
    return errors;
}

}  // namespace Valdrenn::testing::headless
