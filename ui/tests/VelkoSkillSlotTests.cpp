#include "ui/tests/WidgetFixture.h"

#include "app/GameManagerData.h"
#include "combat/units/Unit.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/media/Renderers.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/GameLockButton.h"

#include <cmath>

namespace Valdrenn {
namespace {

namespace eui = engine::ui;
using testing::WidgetFixture;
using T = LevelUnlockType;

class VelkoSkillSlotTest : public WidgetFixture {
protected:
    VelkoSkillSlot* NewSlot(bool withJoystick = false)
    {
        engine::GameObject* object = engine::GameObject::Create("SkillSlot");
        object->SetActive(false);
        auto* slot = object->AddComponent<VelkoSkillSlot>();
        slot->IconGraphic = engine::Ref<eui::Graphic>(engine::GameObject::Create("Icon")->AddComponent<eui::Image>());
        slot->LockedRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Lock"));
        slot->UnlockTextRoot = engine::Ref<engine::GameObject>(engine::GameObject::Create("Number"));
        slot->UnlockText = engine::Ref<eui::TextLabel>(engine::GameObject::Create("Text")->AddComponent<eui::Text>());
        slot->CooldownProgresBar = engine::Ref<eui::Image>(engine::GameObject::Create("Cooldown")->AddComponent<eui::Image>());
        slot->QueueOverlay = engine::Ref<engine::GameObject>(engine::GameObject::Create("Queue"));
        if (withJoystick) {
            slot->Joystick = engine::Ref<eui::Joystick>(engine::GameObject::Create("Joystick")->AddComponent<eui::Joystick>());
            slot->LineRenderer = engine::Ref<engine::LineRenderer>(engine::GameObject::Create("Line")->AddComponent<engine::LineRenderer>());
        }
        object->SetActive(true);
        engine.Step();
        return slot;
    }
};

TEST_F(VelkoSkillSlotTest, LockFollowsItsRuleOnEveryLoadWhileTheSlotLives)
{
    User().Level = 4;
    LoadData();
    const std::size_t before = DataLoadedActionCount();
    VelkoSkillSlot* slot = NewSlot();
    auto* lock = slot->gameObject()->AddComponent<GameLockButton>();
    engine.Step();
    const std::size_t actions = DataLoadedActionCount();
    slot->SetUnlockLevel({T::LevelUnlock, 5});
    EXPECT_EQ(DataLoadedActionCount(), actions + 1);
    EXPECT_FALSE(slot->Unlocked) << "re-read at once: the data is loaded";
    EXPECT_FALSE(lock->IsUnlocked()) << "the lock button answers from the slot";
    EXPECT_TRUE(slot->UnlockTextRoot->activeSelf());
    EXPECT_EQ(slot->UnlockText->text(), "5");
    User().Level = 5;
    InvokeDataLoaded();
    EXPECT_TRUE(slot->Unlocked);
    EXPECT_FALSE(slot->LockedRoot->activeSelf());

    slot->SetLocked(true, {T::ChapterUnlock, 0, 0, 2});
    EXPECT_FALSE(slot->UnlockTextRoot->activeSelf()) << "no number for a chapter rule";

    int changes = 0;
    auto counted = slot->UnlockChangeEvent().Subscribe([&](bool) { ++changes; });
    engine::Object::Destroy(slot->gameObject());
    engine.Step();
    EXPECT_EQ(DataLoadedActionCount(), before) << "withdrawn with the slot (and its lock button)";
    InvokeDataLoaded();
    EXPECT_EQ(changes, 0) << "a destroyed slot is never re-evaluated";
}

TEST_F(VelkoSkillSlotTest, CooldownBarClampsAndRunsDown)
{
    VelkoSkillSlot* slot = NewSlot();
    slot->CooldownDuration = 2.0f;
    slot->SetCooldown(-1.0f);
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->SetCooldown(10.0f);
    EXPECT_EQ(slot->CurrentCooldownTime(), 2.0f) << "at most the ability's cooldown";
    engine.Step();
    EXPECT_NEAR(slot->CooldownProgresBar->fillAmount(), 1.0f, 1e-5f) << "a full bar";
    Run(1.0);
    EXPECT_NEAR(slot->CooldownProgresBar->fillAmount(), 0.5f, 0.02f);
    Run(1.1);
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->AddCooldown(0.5f);
    EXPECT_TRUE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->ResetCooldown();
    EXPECT_FALSE(slot->CooldownProgresBar->gameObject()->activeSelf());
    slot->SetQueued(true);
    EXPECT_TRUE(slot->IsQueued);
    EXPECT_TRUE(slot->QueueOverlay->activeSelf());
}

TEST_F(VelkoSkillSlotTest, AnAimedDragTurnsTheHeroAndClicksNextFrame)
{
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    game->JoystickMaxMove = 5.0f;
    game->JoystickSkillsDeadZone = 0.1f;
    game->JoystickMinMove = 0.5f;
    game->JoystickHeroRotationSpeed = 1000.0f;  // turns fully within one frame
    VelkoSkillSlot::CameraDirection() = [] { return MapCameraDirection::Right; };
    VelkoSkillSlot* slot = NewSlot(true);
    engine::GameObject* heroObject = engine::GameObject::Create("Hero");
    slot->Unit = engine::Ref<Unit>(heroObject->AddComponent<Unit>());
    slot->Unit->SetAutoMove(false);
    int clicks = 0;
    bool cancelled = true;
    auto listen = slot->OnClick().Subscribe([&](VelkoSkillSlot* s) {
        ++clicks;
        cancelled = s->Input.CancelCast;
    });

    slot->Joystick->Press({0.0f, 0.0f});
    engine.Step();
    slot->Joystick->MoveTo({0.0f, 100.0f});  // straight up on the stick
    engine.Step();
    ASSERT_TRUE(slot->Input.LastTargetDirection);
    // Right camera: (X, Y) = (0, 5) becomes the ground offset (-5, 0).
    EXPECT_NEAR(slot->Input.LastTargetDirection->x, -5.0f, 1e-3f);
    EXPECT_NEAR(slot->Input.LastTargetDirection->z, 0.0f, 1e-3f);
    const glm::vec3 forward = heroObject->transform()->forward();
    EXPECT_NEAR(forward.x, -1.0f, 1e-3f) << "the hero faces the aim";
    EXPECT_TRUE(slot->LineRenderer->gameObject()->activeSelf());

    slot->Unit->SetAutoMove(true);
    slot->Joystick->MoveTo({100.0f, 0.0f});
    engine.Step();
    EXPECT_NEAR(slot->Input.LastTargetDirection->x, -5.0f, 1e-3f) << "a unit that moves by itself is not aimed";
    slot->Joystick->Release();
    EXPECT_EQ(clicks, 0);
    engine.Step();
    engine.Step();
    EXPECT_EQ(clicks, 1) << "the release clicks on the next frame";
    EXPECT_FALSE(cancelled);
    EXPECT_FALSE(slot->LineRenderer->gameObject()->activeSelf());
    VelkoSkillSlot::CameraDirection() = nullptr;
}

}  // namespace
}  // namespace Valdrenn
