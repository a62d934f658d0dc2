// The battle screen's HUD on a loaded code-built stage, driven by touches:
// the real screen with its HUD seams installed, a main camera looking
// straight down on the hero (orthographic, 54 pixels per world unit, the
// hero at the screen's centre), and helpers that turn world points into
// screen points and press, hold and release there frame by frame.
#pragma once

#include "battle/testing/StageWorld.h"
#include "battle/ui/GameMenuHud.h"
#include "framework/Logger.h"
#include "framework/Seam.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace engine {
class Camera;
}

namespace Valdrenn {
class GameMenu;
class Hero;
class UnitAbility;
}  // namespace Valdrenn

namespace Valdrenn::testing {

class BattleHudTest : public ::testing::Test {
public:
    static StageWorld::Options Options();

protected:
    static constexpr float kPixelsPerUnit = 54.0f;
    BattleHudTest() : BattleHudTest(Options()) {}
    explicit BattleHudTest(StageWorld::Options options);
    ~BattleHudTest() override;

    // Loads the stage and steps until the battle has started.
    void Start(bool joystick = false);
    GameMenu& Screen();
    Hero& TheHero();
    // The screen point over a world point (x, z) of the ground.
    glm::vec2 ScreenOf(const glm::vec3& world) const;
    // Moves the camera over a world point (it stays at its height).
    void LookAt(const glm::vec3& world);
    // Down and up over a world point, a frame after each.
    void Tap(const glm::vec3& world);
    void TapScreen(glm::vec2 screen);
    // A skill of the hero named `name`.
    UnitAbility& AddSkill(const char* name);

    StageWorld world;
    GameMenuHud hud;
    VelkoCore::ScopedSeam<IBattleHud> hudInstalled{hud};
    // The log target the engine manager replaces, put back afterwards.
    std::shared_ptr<VelkoCore::LogTarget> previousLogTarget;
    engine::Camera* camera = nullptr;
    glm::vec3 cameraAt{0.0f};
};

}  // namespace Valdrenn::testing
