// VelkoSkillSlot: the slot that shows one ability. In menus it shows the
// lock with the required level, the rune holder and a selection outline; in
// battle it is the skill button: the cooldown bar that runs down by itself,
// the queued and automatic-combat overlays, and, with an aim joystick laid
// over it, a drag that starts on the button turns into aiming (the aim line,
// the hero turning toward the aimed direction, LastTargetDirection for the
// cast) with the tap / aimed-release click flags of SkillJoystickInput.
//
// The ability's display record (UISpellInfo) belongs to the ability code;
// drawing it (icon, tooltip columns, the cooldown length it holds) joins
// with that record. Until then the screen that binds the slot gives the
// cooldown length (CooldownDuration).
//
// The lock follows the slot's own unlock rule after every load of the
// player data; that registration ends with the slot, so a destroyed slot is
// never re-evaluated. A feature lock button on the slot's object answers
// from Unlocked and refreshes on UnlockChangeEvent. Main thread only.
#pragma once

#include "framework/EngineEvents.h"
#include "ui/LevelUnlock.h"
#include "ui/slots/SkillAim.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>

namespace engine {
class LineRenderer;
}
namespace engine::ui {
class Joystick;
}

namespace Valdrenn {

struct UISpellInfo;
class Unit;

class VelkoSkillSlot final : public engine::CopyableComponent<VelkoSkillSlot, VelkoSlot<VelkoSkillSlot, UISpellInfo>> {
public:
    engine::Ref<engine::GameObject> LockedRoot;
    engine::Ref<engine::GameObject> UnlockTextRoot;
    engine::Ref<engine::ui::TextLabel> UnlockText;
    engine::Ref<engine::GameObject> DisabledOverlay;
    engine::Ref<engine::GameObject> QueueOverlay;
    engine::Ref<engine::GameObject> SelectedOutline;
    engine::Ref<engine::ui::Image> CooldownProgresBar;
    float ShowTooltipDelay = 0.5f;
    engine::Ref<engine::ui::Image> RuneImage;
    engine::Ref<engine::GameObject> RuneRoot;
    Valdrenn::LevelUnlock UnlockLevel;
    bool IsQueued = false;
    engine::Ref<Valdrenn::Unit> Unit;
    bool Unlocked = true;
    engine::Ref<engine::ui::Joystick> Joystick;
    engine::Ref<engine::LineRenderer> LineRenderer;
    // The shown ability's cooldown in seconds (the bar's full length).
    float CooldownDuration = 0.0f;
    // The aim: flags of the current drag and the last aimed direction.
    SkillJoystickInput Input;
    // The joystick handle's position when the current drag began.
    std::optional<glm::vec2> JoystickHandleAnchorValue;

    // The current map's camera direction (set by the battle flow; Up
    // without one).
    static std::function<MapCameraDirection()>& CameraDirection();

    VelkoSkillSlot() = default;
    // A copy takes the template values; its registrations and drag state
    // are its own.
    VelkoSkillSlot(const VelkoSkillSlot& other);

    VelkoCore::EngineBoolEvent& UnlockChangeEvent() { return *_unlockChangeEvent; }
    float CurrentCooldownTime() const { return _currentCooldownTime; }

    // One-time set-up: base start-up, overlays hidden, the joystick and the
    // slot's own click wired.
    void Init();
    // Empties the slot: unit, rune and joystick hidden; the lock re-read.
    void Unassign() override;
    // Stores the slot's own rule; when it is not None the lock is re-read
    // now (data loaded) and after every load, for as long as the slot lives.
    void SetUnlockLevel(const Valdrenn::LevelUnlock& rule);
    void UpdateLockState();
    void SetLocked(bool locked, const Valdrenn::LevelUnlock& rule);
    void SetQueued(bool enable);
    void SetAuto(bool enable);
    // Clamped to 0..CooldownDuration; the bar shows while above 0.
    void SetCooldown(float canCastTime);
    void AddCooldown(float seconds);
    void ResetCooldown();
    void ShowSelectedOutline(bool enable);
    // Ends aiming from outside; no click follows.
    void HideSkillTarget();

    // The joystick's press, value and release, and the slot's own click.
    void JoystickDown();
    void JoystickSet(glm::vec2 value);
    void JoystickUp();
    void JoystickClickOnce();

    std::optional<bool> SlotUnlocked() const override { return Unlocked; }
    VelkoCore::EngineBoolEvent* SlotUnlockChangeEvent() override { return _unlockChangeEvent.get(); }

    void Start() override { Init(); }
    void Update() override;

protected:
    void OnTooltip(bool) override {}

private:
    void HideAimLine();
    std::unique_ptr<VelkoCore::EngineBoolEvent> _unlockChangeEvent = std::make_unique<VelkoCore::EngineBoolEvent>();
    float _currentCooldownTime = 0.0f;
    bool _didInit = false;
    bool _joystickHeld = false;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
