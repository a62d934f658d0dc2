/*
 * Equips unit tests with fakes that count or log the calls they get, so a test can act on a unit
 * and then read the numbers. The constructor puts a zombie kind and a template under the same
 * guid, marks combat as started and steps the engine. Spawned makes a unit directly and ties it to
 * that guid, while Claim goes through the object pool.
 */
#include "combat/testing/UnitFixture.h"
#include "battle/LevelManager.h"

#include "app/gamedata/GameManagerData.h"
#include "app/ObjectPoolManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "ui/settings/GameLocalSettings.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn::testing {

void FakeBehavior::UpdateBehaviour() { ++updates; }
void FakeBehavior::Respawn() { ++respawns; }
void FakeBehavior::OnInstantiated() { ++instantiated; }
glm::vec3 FakeBehavior::AgentVelocity() const { return velocity; }

void FakeAbility::EventFireProjectile() { ++fired; }
void FakeAbility::EventEndTime() { ++ended; }
void FakeAbility::LateInit(Unit&) { ++lateInits; }
void FakeAbility::SetStartCooldown() { ++startCooldowns; }

// `order` starts null and is not owned, so a test must point it at a list first. Talents that
// share one list show the order in which they were initialised.
void CountingTalent::LateInit(Unit&) { order->push_back(name); }

void FakeBattle::SetUpAttributeBar(Unit&) { ++barSetUps; }
void FakeBattle::AddStatusEffectIcon(Unit&, AbilityEffect&) { ++iconsShown; }
void FakeBattle::RemoveStatusEffectIcon(Unit&, AbilityEffect&) { ++iconsHidden; }
void FakeBattle::SetStatusEffectIconVisible(Unit&, AbilityEffect&, bool visible) { iconVisibility.push_back(visible); }
void FakeBattle::SetSpellSlotCooldown(const std::string& name, float seconds) { slotCooldowns.emplace_back(name, seconds); }

// The old setting is saved in the initialiser, before the body overwrites it, so the destructor
// can put back what was there.
UnitTest::HudEffectOn::HudEffectOn() : before(GameLocalSettings::Settings().EnableHudEffect)
{
    GameLocalSettings::Settings().EnableHudEffect = true;
}

UnitTest::HudEffectOn::~HudEffectOn() { GameLocalSettings::Settings().EnableHudEffect = before; }

UnitTest::UnitTest()
{
    UnitData zombie;
    zombie.FriendlyName = "Zombie";
    zombie.AttackDistance = 4;
    zombie.IsZombie = true;
    configuration->Unit->UnitDataList.emplace_back(kZombieGuid, VelkoCore::VelkoMTVariableWrapperT<UnitData>(zombie));
    engine::AssetCatalog::RegisterTemplate(kZombieGuid, "Enemies/Zombie", engine::Prefab("Zombie", [](engine::GameObject& root) {
        root.AddComponent<TestUnit>();
        root.AddComponent<FakeBehavior>();
    }));
    driver.Levels().CombatStarted = true;
    engine.StepFrames(3);  // the local catalog gets ready
}

// The asset reference and the team are set before Respawn, so the unit already has its kind and
// side when it starts. A null team is skipped.
TestUnit* UnitTest::Spawned(const std::shared_ptr<Team>& team)
{
    TestUnit* unit = MakeUnit();
    unit->SetAssetReferenceGameObject(std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid));
    if (team) unit->SetTeam(team);
    unit->Respawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    return unit;
}

TestUnit* UnitTest::Claim()
{
    TestUnit* got = nullptr;
    pools->StartCoroutine(pools->GetAssetReferenceCoroutine<Unit>(AddressableGroupType::Game,
        std::make_shared<engine::AssetReferenceGameObject>(kZombieGuid),
        [&](Unit* unit) { got = dynamic_cast<TestUnit*>(unit); }));
    // Waits five steps at most. The result is null if nothing arrived by then or if the pooled
    // unit is not a TestUnit.
    for (int i = 0; i < 5 && got == nullptr; ++i) engine.Step();
    return got;
}

}  // namespace Valdrenn::testing
