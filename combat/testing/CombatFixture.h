// Shared set-up of the combat tests: a booted engine with a manual clock,
// the design-data manager holding a fresh configuration, the pool and team
// managers, and a unit kind that records the calls of its seams.
//
// The bodies live in CombatFixture.cpp, so a test unit compiles only the
// record and manager headers it uses itself (app/gamedata/GameManagerData.h for
// `configuration`, app/ObjectPoolManager.h for `pools`, ...).
#pragma once

#include "app/Fwd.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/units/Unit.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Valdrenn {
class AddressablesManager;
class ObjectPoolManager;
class TeamManager;
class WeaponBodyItemPrefabData;
}  // namespace Valdrenn

namespace Valdrenn::testing {

// A unit whose stat refresh installs fixed stats and refills on request,
// and whose death handling is recorded.
class TestUnit : public Unit {
public:
    TestUnit();

    UnitStatsData statsToInstall;
    int statRefreshes = 0;
    int refills = 0;
    struct Death {
        Unit* killer;
        bool loot;
        bool exp;
        bool info;
    };
    std::vector<Death> deaths;

    void UpdateUnitStats(bool updateCurrentValues) override;

protected:
    void OnDeath(Unit* killer) override;
};

class CombatFixture : public ::testing::Test {
protected:
    CombatFixture();
    ~CombatFixture() override;

    // A new unit on its own object (start-up has run).
    TestUnit* MakeUnit(const std::string& name = "Unit");
    // `body` as the Item group's one body template, and an item of it in the
    // unit's Body slot; returns `body`.
    std::shared_ptr<WeaponBodyItemPrefabData> EquipBodyItem(Unit& unit, std::shared_ptr<WeaponBodyItemPrefabData> body);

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
