// VelkoSkillSlot: the slot that shows one ability. In menus it shows the
// ability's icon, the selected rune's small icon, the lock with the required
// level, a selection outline and a two-column tooltip of the ability's
// numbers; in battle it is the skill button: the cooldown bar that runs down
// by itself, the queued and automatic-combat overlays, and, with an aim
// joystick laid over it, a drag that starts on the button turns into aiming
// (the aim line, the hero turning toward the aimed direction,
// LastTargetDirection for the cast) with the tap / aimed-release click flags
// of SkillJoystickInput. While the linked ability (other than the weapon's
// default attack) is on cooldown, presses, releases and clicks do nothing.
//
// The lock follows the slot's own unlock rule after every load of the
// player data; that registration ends with the slot, so a destroyed slot is
// never re-evaluated. A feature lock button on the slot's object answers
// from Unlocked and refreshes on UnlockChangeEvent. Main thread only.
#pragma once

#include "abilities/records/AbilityIds.h"
#include "framework/EngineEvents.h"
#include "playerdata/LevelUnlock.h"
#include "ui/slots/SkillAim.h"
#include "ui/slots/VelkoSlot.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "abilities/Fwd.h"
#include "combat/Fwd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class LineRenderer;
}
namespace engine::ui {
class Joystick;
}

namespace Valdrenn {

// What a skill slot shows (a value, copied into the slot by Assign).
struct SkillSlotSettings {
    // The ability's display values; become the slot's Data. For a battle
    // slot, the ability's own SpellInfo (an aliasing pointer), so that the
    // slot finds the ability that shows it.
    std::shared_ptr<UISpellInfo> Source;
    // The talent that grants the ability.
    std::shared_ptr<TalentAction> AbilityTalent;
    // The rune chosen for this ability (id 0: none).
    VelkoRuneId SelectedRune;
    // Lock state and rule used when the slot has no unlock rule of its own.
    bool Unlocked = true;
    LevelUnlock UnlockLevel;
    // The unit that owns the ability (battle and previews); none in menus.
    engine::Ref<Valdrenn::Unit> UnitReference;
    // Shows the aim joystick; the battle screen sets it after construction.
    bool WithJoystick = false;
    // The unit's running ability (battle).
    engine::Ref<UnitAbility> LinkedAbility;

    SkillSlotSettings() = default;
    SkillSlotSettings(std::shared_ptr<UISpellInfo> source, std::shared_ptr<TalentAction> abilityTalent,
        std::int32_t runeId, bool unlocked, const LevelUnlock& unlockLevel, engine::Ref<Valdrenn::Unit> unit,
        engine::Ref<UnitAbility> linkedAbility);
};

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
    // The unit's running ability, the shown rune and the talent of the
    // shown ability.
    engine::Ref<UnitAbility> LinkedAbility;
    VelkoRuneId SelectedRune;
    std::shared_ptr<TalentAction> LinkedAbilityTalent;
    // Border images switched off while a passive talent is shown.
    std::vector<engine::Ref<engine::ui::Image>> HideBorderImages;
    // The slot shows the player's own passive talent: it keeps the name
    // header and the ability's icon.
    bool IsPlayerPassiveTalent = false;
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
    // Shows `settings`: unit, data, ability, rune and talent taken over, the
    // lock, the tooltip and the icon drawn, OnAssign raised with the data
    // shown before; a battle ability that shows this Source starts its
    // start cooldown.
    void Assign(const SkillSlotSettings& settings);
    // Empties the slot: unit, rune, ability and joystick hidden; the lock
    // re-read; the tooltip removed.
    void Unassign() override;
    // The linked ability exists and is on cooldown.
    bool IsOnCooldown() const;

    // Adds (or updates) the hover tooltip with the spell's two columns;
    // without a spell an existing tooltip is destroyed.
    void SetupTooltip(const std::shared_ptr<UISpellInfo>& spellInfo);
    // The tooltip's left and right rich-text columns; Short leaves out the
    // name header.
    std::pair<std::string, std::string> GetTooltipInfo(const UISpellInfo& spellInfo);
    std::pair<std::string, std::string> GetTooltipInfoShort(const UISpellInfo& spellInfo);
    // Stores the slot's own rule; when it is not None the lock is re-read
    // now (data loaded) and after every load, for as long as the slot lives.
    void SetUnlockLevel(const Valdrenn::LevelUnlock& rule);
    void UpdateLockState();
    void SetLocked(bool locked, const Valdrenn::LevelUnlock& rule);
    void SetQueued(bool enable);
    void SetAuto(bool enable);
    // Clamped to 0..Data->Cooldown; the bar shows while above 0.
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
    // Cooldown checks of presses, releases and clicks: the weapon's default
    // attack is never blocked.
    bool BlockedByCooldown() const;
    std::pair<std::string, std::string> TooltipColumns(const UISpellInfo& spellInfo, bool withHeader);
    float ShownCooldownLength() const;
    std::unique_ptr<VelkoCore::EngineBoolEvent> _unlockChangeEvent = std::make_unique<VelkoCore::EngineBoolEvent>();
    float _currentCooldownTime = 0.0f;
    bool _didInit = false;
    bool _joystickHeld = false;
    WidgetSubscriptions _subscriptions;
};

}  // namespace Valdrenn
