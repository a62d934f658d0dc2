/*
 * Sets up the world the combat tests share and takes it down again. The constructor creates the
 * design data and hands over a fresh configuration before it adds the manager components; the
 * destructor shuts the framework down. TestUnit counts its stat refreshes and refills and records
 * its deaths for the test to check.
 */
#include "combat/testing/CombatFixture.h"

#include "app/AddressablesManager.h"
#include "app/gamedata/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "framework/VelkoEngine.h"
#include "items/ItemData.h"
#include "items/WeaponBodyItemPrefabData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/assets/AssetCatalog.h"

namespace Valdrenn::testing {

TestUnit::TestUnit()
{
    statsToInstall.MaxHealth = 100;
    statsToInstall.MaxShield = 20;
    statsToInstall.MaxEnergy = 50;
    statsToInstall.HealthRegen = 10;
    statsToInstall.EnergyRegen = 5;
}

void TestUnit::UpdateUnitStats(bool updateCurrentValues)
{
    ++statRefreshes;
    // The bonus block is added on each refresh: 100 health with a bonus of 20 gives a maximum of
    // 120, while current health stays as it was unless a refill is asked for.
    UnitStats = statsToInstall + BonusUnitStats;
    if (updateCurrentValues) {
        ++refills;
        Health()->SetValue(UnitStats.MaxHealth);
        Shield()->SetValue(UnitStats.MaxShield);
        Energy()->SetValue(UnitStats.MaxEnergy);
    }
}

// Copies the flags as they stand at death and does not call the base class's handling.
void TestUnit::OnDeath(Unit* killer) { deaths.push_back({killer, CanDropLoot, CanDropExp, ShowHealthBarInfo}); }

CombatFixture::CombatFixture()
{
    // The catalog is shared by the whole process, so templates registered by an earlier test would
    // still be there.
    engine::AssetCatalog::Clear();
    templates = CreateBuiltInHolderTemplates();
    dataManager = GameDataManager::Create(templates);
    configuration = std::make_shared<GameManagerData>();
    dataManager->InternalUpdate(configuration);
    levels = std::make_shared<LevelManagerData>();
    dataManager->InternalUpdate(levels);
    auto* host = engine::GameObject::Create("Managers");
    assets = host->AddComponent<AddressablesManager>();
    pools = host->AddComponent<ObjectPoolManager>();
    teams = host->AddComponent<TeamManager>();
}

CombatFixture::~CombatFixture()
{
    engine::AssetCatalog::Clear();
    VelkoCore::VelkoEngine::Exit();
}

TestUnit* CombatFixture::MakeUnit(const std::string& name)
{
    auto* object = engine::GameObject::Create(name);
    return object->AddComponent<TestUnit>();
}

std::shared_ptr<WeaponBodyItemPrefabData> CombatFixture::EquipBodyItem(Unit& unit,
    std::shared_ptr<WeaponBodyItemPrefabData> body)
{
    // Replaces the whole Body list, so a second call drops the first body's template.
    configuration->Item->Items[ItemTypes::Body] = {body};
    // The cache may still hold entries built from the previous list.
    configuration->Item->CachedItemDict.clear();
    auto item = std::make_shared<ItemData>();
    // The item refers to its template by id, so the body needs its Id set before this call.
    item->ItemId = body->Id;
    unit.CharacterData->OverrideEquippedItems[ItemTypes::Body] = item;
    unit.GetBodyItem(false);
    return body;
}

}  // namespace Valdrenn::testing
