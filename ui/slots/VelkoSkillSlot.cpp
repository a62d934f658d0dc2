#include "ui/slots/VelkoSkillSlot.h"

#include "app/GameDataManager.h"
#include "app/GameManagerData.h"
#include "combat/units/Unit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/media/Renderers.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"

#include <algorithm>

namespace Valdrenn {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool show)
{
    if (object) object->SetActive(show);
}

}  // namespace

std::function<MapCameraDirection()>& VelkoSkillSlot::CameraDirection()
{
    static std::function<MapCameraDirection()> direction;
    return direction;
}

VelkoSkillSlot::VelkoSkillSlot(const VelkoSkillSlot& other)
    : engine::CopyableComponent<VelkoSkillSlot, VelkoSlot<VelkoSkillSlot, UISpellInfo>>(other),
      LockedRoot(other.LockedRoot), UnlockTextRoot(other.UnlockTextRoot), UnlockText(other.UnlockText),
      DisabledOverlay(other.DisabledOverlay), QueueOverlay(other.QueueOverlay), SelectedOutline(other.SelectedOutline),
      CooldownProgresBar(other.CooldownProgresBar), ShowTooltipDelay(other.ShowTooltipDelay), RuneImage(other.RuneImage),
      RuneRoot(other.RuneRoot), UnlockLevel(other.UnlockLevel), Unlocked(other.Unlocked), Joystick(other.Joystick),
      LineRenderer(other.LineRenderer), CooldownDuration(other.CooldownDuration)
{
}

void VelkoSkillSlot::Init()
{
    if (_didInit) return;
    _didInit = true;
    VelkoSlot<VelkoSkillSlot, UISpellInfo>::Start();
    Show(DisabledOverlay, false);
    Show(QueueOverlay, false);
    Show(SelectedOutline, false);
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
    Show(LockedRoot, false);
    if (Joystick) {
        _subscriptions.Add(Joystick->OnPress.Subscribe([this] { JoystickDown(); }));
        _subscriptions.Add(Joystick->OnRelease.Subscribe([this] { JoystickUp(); }));
        // Subscribed here, ahead of the listeners screens add once they bind
        // the slot.
        _subscriptions.Add(OnClick().Subscribe([this](VelkoSkillSlot*) { JoystickClickOnce(); }));
    }
}

void VelkoSkillSlot::Unassign()
{
    Init();
    VelkoSlot<VelkoSkillSlot, UISpellInfo>::Unassign();
    Unit = {};
    Show(RuneRoot, false);
    if (RuneImage) RuneImage->gameObject()->SetActive(false);
    HideAimLine();
    if (Joystick) Joystick->gameObject()->SetActive(false);
    if (UnlockLevel == LevelUnlock::None()) {
        SetLocked(false, LevelUnlock::None());
    } else {
        UpdateLockState();
    }
}

void VelkoSkillSlot::SetUnlockLevel(const Valdrenn::LevelUnlock& rule)
{
    UnlockLevel = rule;
    if (rule == LevelUnlock::None()) return;
    // Owned by this slot: withdrawn once it is destroyed.
    PlayerSaveData::Instance().InvokeOnDataLoaded(engine::Ref<engine::Object>(this), [self = engine::Ref<VelkoSkillSlot>(this)] {
        if (self) self->UpdateLockState();
    });
}

void VelkoSkillSlot::UpdateLockState()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    if (!save.DataLoaded()) return;
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    bool locked = !Unlocked;
    if (user && UnlockLevel.UnlockType == LevelUnlockType::LevelUnlock) locked = user->Level < UnlockLevel.Level;
    if (user && UnlockLevel.UnlockType == LevelUnlockType::ParagonLevelUnlock) {
        locked = user->ParagonLevel < UnlockLevel.ParagonLevel;
    }
    SetLocked(locked, UnlockLevel);
}

void VelkoSkillSlot::SetLocked(bool locked, const Valdrenn::LevelUnlock& rule)
{
    Unlocked = !locked;
    _unlockChangeEvent->Invoke(Unlocked);
    Show(LockedRoot, locked);
    if (!locked) return;
    std::int32_t number = 0;
    bool numbered = true;
    if (rule.UnlockType == LevelUnlockType::ParagonLevelUnlock) {
        number = rule.ParagonLevel;
    } else if (rule.UnlockType == LevelUnlockType::LevelUnlock) {
        number = rule.Level;
    } else {
        numbered = false;
    }
    Show(UnlockTextRoot, numbered && number > 0);
    if (numbered && number > 0 && UnlockText) UnlockText->SetText(engine::StringFormat("{0}", number));
}

void VelkoSkillSlot::SetQueued(bool enable)
{
    Show(QueueOverlay, enable);
    IsQueued = enable;
}

void VelkoSkillSlot::SetAuto(bool enable) { Show(DisabledOverlay, enable); }

void VelkoSkillSlot::SetCooldown(float canCastTime)
{
    const float limit = std::max(0.0f, CooldownDuration);
    // A value that is not a number shows no cooldown.
    _currentCooldownTime = canCastTime == canCastTime ? std::clamp(canCastTime, 0.0f, limit) : 0.0f;
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(_currentCooldownTime > 0.0f);
}

void VelkoSkillSlot::AddCooldown(float seconds) { SetCooldown(_currentCooldownTime + seconds); }

void VelkoSkillSlot::ResetCooldown()
{
    _currentCooldownTime = 0.0f;
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
}

void VelkoSkillSlot::ShowSelectedOutline(bool enable) { Show(SelectedOutline, enable); }

void VelkoSkillSlot::HideAimLine()
{
    if (LineRenderer) LineRenderer->gameObject()->SetActive(false);
}

void VelkoSkillSlot::HideSkillTarget()
{
    PointerUpEvent().Invoke(engine::ui::PointerEventData{});
    Input.Stop();
    _joystickHeld = false;
    HideAimLine();
}

void VelkoSkillSlot::JoystickDown()
{
    PointerDownEvent().Invoke(engine::ui::PointerEventData{});
    Input.Press();
    JoystickHandleAnchorValue.reset();
    _joystickHeld = true;
    HideAimLine();
}

void VelkoSkillSlot::JoystickSet(glm::vec2 value)
{
    if (Input.StopHandleJoystickInput || !Unit || Unit->AutoMove()) return;
    const bool first = !Input.JoystickScaledValue;
    const MapCameraDirection camera = CameraDirection() ? CameraDirection()() : MapCameraDirection::Up;
    const std::optional<glm::vec2> ground = Input.Move(value, camera, SkillAimSettings::FromDesignData());
    if (LineRenderer && Joystick) {
        if (first) JoystickHandleAnchorValue = Joystick->handlePosition();
        LineRenderer->gameObject()->SetActive(true);
        LineRenderer->SetPositionCount(2);
        LineRenderer->SetPosition(0, glm::vec3(JoystickHandleAnchorValue.value_or(glm::vec2(0.0f)), 0.0f));
        LineRenderer->SetPosition(1, glm::vec3(Joystick->handlePosition(), 0.0f));
    }
    if (!ground) return;
    engine::Transform* hero = Unit->transform();
    const glm::vec3 position = hero->position();
    Input.Aim(position, *ground);
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const float speed = game ? game->JoystickHeroRotationSpeed : 0.0f;
    hero->SetRotation(SkillAim::TurnToward(hero->rotation(), *Input.LastTargetDirection, speed * engine::Time::deltaTime()));
}

void VelkoSkillSlot::JoystickUp()
{
    _joystickHeld = false;
    PointerUpEvent().Invoke(engine::ui::PointerEventData{});
    const engine::Ref<VelkoSkillSlot> self(this);
    Input.Release([self] {
        if (self) self->OnClick().Invoke(self.get());
    });
    HideAimLine();
}

void VelkoSkillSlot::JoystickClickOnce()
{
    Input.OnClick();
    HideAimLine();
}

void VelkoSkillSlot::Update()
{
    if (_joystickHeld && Joystick) JoystickSet(Joystick->value());
    if (_currentCooldownTime <= 0.0f) return;
    if (CooldownProgresBar && CooldownDuration > 0.0f) {
        CooldownProgresBar->SetFillAmount(_currentCooldownTime / CooldownDuration);
    }
    _currentCooldownTime -= engine::Time::deltaTime();
    if (_currentCooldownTime <= 0.0f && CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
}

}  // namespace Valdrenn
