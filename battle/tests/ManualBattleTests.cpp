// A short manual battle played by touches alone: the hero walks by a tap,
// a tap near an enemy targets it (with and without automatic mode), and
// the default-attack button fires at it until it is hurt.
#include "battle/WaveTypes.h"
#include "battle/tests/BattleHudFixture.h"

#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/UnitAttributeBar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UIElements.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"

#include <glm/geometric.hpp>

namespace Valdrenn::testing {
namespace {

namespace eui = engine::ui;

StageWorld::Options WithEnemies()
{
    StageWorld::Options options = BattleHudTest::Options();
    options.waveTypes = {WaveTypes::Enemies, WaveTypes::Enemies, WaveTypes::Enemies};
    options.zombiesPerWave = 1;
    options.waveRadius = 1.0f;
    return options;
}

class ManualBattle : public BattleHudTest {
protected:
    ManualBattle() : BattleHudTest(WithEnemies()) {}
    Unit* FirstEnemy()
    {
        for (int i = 0; i < 300; ++i) {
            const std::vector<Unit*> enemies = TeamManager::Instance()->GetEnemies(&TheHero());
            for (Unit* enemy : enemies) {
                if (enemy != nullptr && enemy->IsAlive()) return enemy;
            }
            world.Step();
        }
        return nullptr;
    }
};

TEST_F(ManualBattle, TouchesMoveTheHeroTargetAnEnemyAndFireAtIt)
{
    Start();
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    game->TargetEnemyMaxDistance = 2.0f;
    game->TargetEnemyMaxDistanceManualPlay = 2.0f;
    ASSERT_FALSE(TheHero().AutoCast());
    Unit* enemy = FirstEnemy();
    ASSERT_NE(enemy, nullptr);
    UnitBehavior* behavior = TheHero().Behavior();
    // The enemy carries its bar, made when it spawned.
    UnitAttributeBar* bar = enemy->GetComponentInChildren<UnitAttributeBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_EQ(bar->Unit.get(), enemy);

    // Walk a little by a tap on the ground.
    const glm::vec3 walkTo = TheHero().transform()->position() + glm::vec3(1, 0, 1);
    Tap(walkTo);
    EXPECT_NEAR(behavior->AgentDestination().x, walkTo.x, 0.1f);
    EXPECT_NEAR(behavior->AgentDestination().z, walkTo.z, 0.1f);

    // Automatic mode: a tap near the enemy targets it without a move.
    Screen().SetAutoMode(true, false);
    const glm::vec3 nearEnemy = enemy->transform()->position() + glm::vec3(0.5f, 0, 0);
    LookAt(nearEnemy);
    Tap(nearEnemy);
    EXPECT_EQ(behavior->Target(), enemy);
    EXPECT_GT(glm::distance(behavior->AgentDestination(), nearEnemy), 0.2f) << "no move to the tap in automatic mode";

    // Manual mode: the hero walks toward the tap and keeps the enemy as its
    // target, even while input is disabled.
    Screen().SetAutoMode(false, false);
    behavior->SetTarget(nullptr);
    Screen().InputDisabled = true;
    Tap(nearEnemy);
    EXPECT_EQ(behavior->Target(), enemy);
    EXPECT_NEAR(behavior->AgentDestination().x, nearEnemy.x, 0.1f);
    Screen().InputDisabled = false;

    // Fire with the default-attack button until the enemy is hurt.
    const float full = enemy->Health()->Value();
    bool hurt = false;
    for (int shot = 0; shot < 40 && !hurt; ++shot) {
        ASSERT_TRUE(eui::UITest::Press("DefaultAttackSlot"));
        world.Step(10);
        hurt = !enemy->IsAlive() || enemy->Health()->Value() < full;
    }
    EXPECT_TRUE(hurt) << "the default attack reached the enemy";
    if (enemy->IsAlive()) {
        EXPECT_FLOAT_EQ(bar->HealthProgressBar->fillAmount(), enemy->Health()->Percentage()) << "its bar follows";
    }
}

}  // namespace
}  // namespace Valdrenn::testing
