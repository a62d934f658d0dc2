// Shared set-up of the combat tests: a booted engine with a manual clock,
// the design-data manager holding a fresh configuration, the pool and team
// managers, and a unit kind that records the calls of its seams.
#pragma once

#include "app/AddressablesManager.h"
#include "app/GameDataBuiltIn.h"
#include "app/GameDataManager.h"
#include "app/GameDataRecords.h"
#include "app/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "framework/VelkoEngine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TestKit.h"
#include "platform/engine/assets/AssetCatalog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn::testing {

// A unit whose stat refresh installs fixed stats and refills on request,
// and whose death handling is recorded.
class TestUnit : public Unit {
public:
    UnitStatsData statsToInstall = [] {
        UnitStatsData s;
        s.MaxHealth = 100;
        s.MaxShield = 20;
        s.MaxEnergy = 50;
        s.HealthRegen = 10;
        s.EnergyRegen = 5;
        return s;
    }();
    int statRefreshes = 0;
    int refills = 0;
    struct Death {
        Unit* killer;
        bool loot;
        bool exp;
        bool info;
    };
    std::vector<Death> deaths;

    void UpdateUnitStats(bool updateCurrentValues) override
    {
        ++statRefreshes;
        UnitStats = statsToInstall + BonusUnitStats;
        if (updateCurrentValues) {
            ++refills;
            Health()->SetValue(UnitStats.MaxHealth);
            Shield()->SetValue(UnitStats.MaxShield);
            Energy()->SetValue(UnitStats.MaxEnergy);
        }
    }

protected:
    void OnDeath(Unit* killer) override { deaths.push_back({killer, CanDropLoot, CanDropExp, ShowHealthBarInfo}); }
};

class CombatFixture : public ::testing::Test {
protected:
    CombatFixture()
    {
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
    ~CombatFixture() override
    {
        engine::AssetCatalog::Clear();
        VelkoCore::VelkoEngine::Exit();
    }

    // A new unit on its own object (start-up has run).
    TestUnit* MakeUnit(const std::string& name = "Unit")
    {
        auto* object = engine::GameObject::Create(name);
        return object->AddComponent<TestUnit>();
    }

    engine::ScopedEngine engine;
    engine::LogCapture log;
    std::vector<engine::Ref<GameDataHolderBase>> templates;
    GameDataManager* dataManager = nullptr;
    std::shared_ptr<GameManagerData> configuration;
    std::shared_ptr<LevelManagerData> levels;
    AddressablesManager* assets = nullptr;
    ObjectPoolManager* pools = nullptr;
    TeamManager* teams = nullptr;
};

}  // namespace Valdrenn::testing
