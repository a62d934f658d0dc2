/*
 * Builds a running battle for the HUD tests and turns world points into touches. The constructor
 * resets the process-wide settings store, clock scale and input before a test; Start() then loads
 * the stage, waits for combat and puts a camera above the hero. That order matters, because the
 * screen, the hero and the point helpers need what Start() sets up. ScreenOf() and LookAt() share
 * cameraAt, and a tap's pixel is worked out from it, not from the camera object.
 */
#include "battle/tests/BattleHudFixture.h"

#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/LevelManager.h"
#include "battle/WaveTypes.h"
#include "battle/ui/GameMenu.h"
#include "combat/hero/Hero.h"
#include "framework/VelkoEngine.h"
#include "framework/VelkoEngineManager.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Screen.h"
#include "platform/physics/Camera.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"

#include <glm/gtc/quaternion.hpp>

namespace Valdrenn::testing {

// Static, because the constructor's argument is made from it before the object's members exist.
StageWorld::Options BattleHudTest::Options()
{
    StageWorld::Options options;
    options.objective = false;
    options.battleScreen = true;
    options.waveTypes = {WaveTypes::Empty, WaveTypes::Empty, WaveTypes::Empty};
    return options;
}

BattleHudTest::BattleHudTest(StageWorld::Options options) : world(std::move(options))
{
    engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
    engine::Time::SetTimeScale(1);
    engine::Screen::Reset();
    engine::ui::EventSystem::Reset();
    // The engine dispatch the skill buttons' deferred clicks go through.
    previousLogTarget = VelkoCore::Logger::LogTarget();
    if (!VelkoCore::VelkoEngine::IsInitialized()) VelkoCore::VelkoEngineManager::RuntimeInitializeOnLoad();
}

BattleHudTest::~BattleHudTest()
{
    VelkoCore::Logger::SetLogTarget(previousLogTarget);
    engine::ui::EventSystem::Reset();
    GameLocalSettings::Settings().MoveMode = ManualMoveMode::Joystick;
    engine::PlayerPrefs::SetStore(engine::KeyValueStore::InMemory());
}

void BattleHudTest::Start(bool joystick)
{
    auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    game->JoystickEnabled = joystick;
    game->JoystickZoneEnabled = joystick;
    GameLocalSettings::Settings().MoveMode = joystick ? ManualMoveMode::Joystick : ManualMoveMode::ClickToMove;
    ASSERT_TRUE(world.Load(world.MakeStage(), GameMode::Story));
    // Waits at most 300 frames, so a battle that doesn't start fails the next check instead of
    // hanging.
    for (int i = 0; i < 300 && !world.Levels().CombatStarted; ++i) world.Step();
    ASSERT_TRUE(world.Levels().CombatStarted);
    cameraAt = TheHero().transform()->position() + glm::vec3(0, 30, 0);
    engine::GameObject* object = engine::GameObject::Create("MainCamera");
    object->SetTag(engine::Camera::kMainCameraTag);
    object->transform()->SetPosition(cameraAt);
    // Looking straight down; the screen's up is the world's +z.
    object->transform()->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    camera = object->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // This is half the view's height: 540 / 54 = 10 world units, which puts one unit on 54 pixels
    // of a screen 1080 pixels high.
    camera->orthographicSize = 540.0f / kPixelsPerUnit;
    world.Step();
}

GameMenu& BattleHudTest::Screen() { return *GameMenu::Current(); }
Hero& BattleHudTest::TheHero() { return *GameManager::Instance()->PlayerHero; }

glm::vec2 BattleHudTest::ScreenOf(const glm::vec3& p) const
{
    // World z becomes screen y, and the point's height is ignored because the view is straight
    // down. A point at +3 in x and +2 in z from the camera lands at 960 + 162 = 1122 and 540 + 108
    // = 648.
    return {960.0f + (p.x - cameraAt.x) * kPixelsPerUnit, 540.0f + (p.z - cameraAt.z) * kPixelsPerUnit};
}

void BattleHudTest::TapScreen(glm::vec2 at)
{
    engine::ui::EventSystem::PointerDown(at);
    world.Step();
    engine::ui::EventSystem::PointerUp(at);
    world.Step();
}

void BattleHudTest::LookAt(const glm::vec3& p)
{
    // Both have to move together: with the camera alone moved, ScreenOf() would still measure from
    // the old spot.
    cameraAt = glm::vec3(p.x, cameraAt.y, p.z);
    camera->transform()->SetPosition(cameraAt);
}

void BattleHudTest::Tap(const glm::vec3& p) { TapScreen(ScreenOf(p)); }

UnitAbility& BattleHudTest::AddSkill(const char* name)
{
    auto* skill = TheHero().gameObject()->AddComponent<UnitAbility>();
    skill->SpellInfo.Name = name;
    // Taken from the list's size before the push, so the next added skill gets another id: a hero
    // with 2 abilities gives 102, then 103.
    skill->SpellInfo.Id = static_cast<std::int32_t>(TheHero().Abilities.size() + 100);
    TheHero().Abilities.push_back(engine::Ref<UnitAbility>(skill));
    return *skill;
}

}  // namespace Valdrenn::testing
