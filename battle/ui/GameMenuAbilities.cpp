// The battle screen's ability buttons: binding them to the hero's abilities,
// taps, the default-attack hold and the hero's cast events.
#include "battle/ui/GameMenu.h"

#include "abilities/UnitAbility.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "ui/menus/UIManager.h"
#include "ui/slots/VelkoSkillSlot.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Valdrenn {

namespace {

// False for a missing button or one without Data, so callers may dereference both after a true
// result. It does not look at IsAssigned(), which callers test on their own where it matters.
bool ShowsName(const VelkoSkillSlot* button, const std::string& name)
{
    return button != nullptr && button->Data != nullptr && button->Data->Name == name;
}

bool IsAssigned(const VelkoSkillSlot* button) { return button != nullptr && button->IsAssigned(); }

// While this is true, OnSpellClick and DefaultAttack drop every tap and press. With no level
// manager or no current map it answers false, so the buttons react.
bool NoTapMode()
{
    const LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr || !levels->CurrentMap) return false;
    const GameMode mode = levels->CurrentMap->GameMode;
    return mode == GameMode::SquadDimension || mode == GameMode::Arena;
}

// The settings hold a plain address inside the ability, so the ability must outlive the slot's use
// of Data. The aliasing pointer is non-null although it owns nothing, so null tests on Data still
// pass.
SkillSlotSettings BattleSettings(UnitAbility& ability, Hero* hero)
{
    // The slot's Data is the ability's own SpellInfo, so a slot finds the
    // ability that shows it (an aliasing pointer that owns nothing).
    std::shared_ptr<UISpellInfo> source(std::shared_ptr<UnitAbility>(), &ability.SpellInfo);
    // A rune id of 0 stands for an ability without a rune.
    SkillSlotSettings settings(source, ability.TalentAction(), ability.Rune ? ability.Rune->Id : 0, true,
        LevelUnlock::None(), engine::Ref<Unit>(hero), engine::Ref<UnitAbility>(&ability));
    settings.WithJoystick = true;
    return settings;
}

void HideToolTip()
{
    if (UIManager* ui = UIManager::Instance()) ui->HideToolTip();
}

// A dead target counts as missing, so callers look for a new enemy instead of keeping a corpse as
// the target.
bool TargetMissing(const UnitBehavior& behavior)
{
    const Unit* target = behavior.Target();
    return target == nullptr || !target->IsAlive();
}

}  // namespace

// Rebinds every button from scratch: old handlers go first, then old assignments, then the new
// abilities are placed by index. Ability i goes to SpellSlots[i]; a null ability leaves its slot
// unassigned, and with 4 slots and 5 abilities the fifth gets no button.
void GameMenu::SetAbilities(UnitAbility* defaultAbility, const std::vector<UnitAbility*>& abilities)
{
    // The hero may bind its buttons before the screen learned of it.
    Hero* hero = _hero ? _hero.get() : dynamic_cast<Hero*>(defaultAbility != nullptr ? defaultAbility->Owner() : nullptr);
    SetAutoMode(hero != nullptr && hero->AutoCast(), true);
    // Must come before the new subscriptions. With two click handlers left on one slot, a single
    // tap would run OnSpellClick twice, and the second run would take back the skill the first had
    // just queued.
    _slotSubscriptions.Clear();
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (slot) slot->Unassign();
    }
    // Each handler keeps this reference and tests it before use, since an event can arrive when
    // the screen is gone.
    const engine::Ref<GameMenu> self(this);
    if (VelkoSkillSlot* button = DefaultAttackSpellSlot.get()) {
        button->Unassign();
        if (defaultAbility != nullptr) {
            button->Assign(BattleSettings(*defaultAbility, hero));
            const engine::Ref<VelkoSkillSlot> ref(button);
            // Pressing starts the hold: released is false, which starts the requeue coroutine.
            _slotSubscriptions.Add(button->PointerDownEvent().Subscribe([self, ref](const engine::ui::PointerEventData&) {
                if (self && ref) self->DefaultAttack(ref.get(), false);
            }));
            _slotSubscriptions.Add(button->PointerUpEvent().Subscribe([self, ref](const engine::ui::PointerEventData&) {
                if (self && ref) self->DefaultAttack(ref.get(), true);
            }));
            // Click and pointer-up both take the release path. If both arrive for one tap, a
            // default weapon ability is simply queued again, because the take-back toggle in
            // UpdateQueuedAbility applies to other abilities only.
            _slotSubscriptions.Add(button->OnClick().Subscribe([self](VelkoSkillSlot* s) {
                if (self) self->DefaultAttack(s, true);
            }));
            // Only a weapon behaviour is told of the button; for any other behaviour, or without a
            // hero, the cast gives null and the step is skipped.
            if (auto* heroBehavior = hero != nullptr ? dynamic_cast<WeaponUnitBehavior*>(hero->Behavior()) : nullptr) {
                heroBehavior->DefaultAttackSkillSlot = engine::Ref<engine::Component>(button);
            }
        }
    }
    for (std::size_t i = 0; i < abilities.size(); ++i) {
        if (abilities[i] == nullptr || i >= SpellSlots.size() || !SpellSlots[i]) continue;
        VelkoSkillSlot* button = SpellSlots[i].get();
        button->Assign(BattleSettings(*abilities[i], hero));
        _slotSubscriptions.Add(button->OnClick().Subscribe([self](VelkoSkillSlot* s) {
            if (self) self->OnSpellClick(s);
        }));
    }
}

// Finds the ability behind a button: the linked ability first, then a match by name among the
// hidden abilities, the listed ones and last the default one. Without a hero the result is null
// even if the button has a linked ability.
UnitAbility* GameMenu::FindAbilityByName(VelkoSkillSlot* button) const
{
    Hero* hero = _hero.get();
    if (hero == nullptr || button == nullptr) return nullptr;
    if (button->LinkedAbility) return button->LinkedAbility.get();
    if (button->Data == nullptr) return nullptr;
    // Hidden abilities are searched before the visible ones, so a hidden ability wins when both
    // carry the same name.
    for (const engine::Ref<UnitAbility>& ability : hero->HiddenAbilities) {
        if (ability && ability->SpellInfo.Name == button->Data->Name) return ability.get();
    }
    for (const engine::Ref<UnitAbility>& ability : hero->Abilities) {
        if (ability && ability->SpellInfo.Name == button->Data->Name) return ability.get();
    }
    if (hero->DefaultAbility && hero->DefaultAbility->SpellInfo.Name == button->Data->Name) {
        return hero->DefaultAbility.get();
    }
    return nullptr;
}

// Turns a name into an ability and hands it to the overload below. If an assigned button shows the
// name, the hero's listed abilities and the default one are searched; if no button does, only the
// hidden abilities are. An unknown name changes nothing.
void GameMenu::UpdateQueuedAbility(const std::string& abilityName, bool onlySetQueue)
{
    Hero* hero = _hero.get();
    if (hero == nullptr) return;
    VelkoSkillSlot* button = nullptr;
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (IsAssigned(slot.get()) && ShowsName(slot.get(), abilityName)) {
            button = slot.get();
            break;
        }
    }
    if (button == nullptr && IsAssigned(DefaultAttackSpellSlot.get()) && ShowsName(DefaultAttackSpellSlot.get(), abilityName)) {
        button = DefaultAttackSpellSlot.get();
    }
    UnitAbility* ability = nullptr;
    if (button == nullptr) {
        for (const engine::Ref<UnitAbility>& hidden : hero->HiddenAbilities) {
            if (hidden && hidden->SpellInfo.Name == abilityName) {
                ability = hidden.get();
                break;
            }
        }
    } else {
        // Data needs no test here, as a button is picked only after ShowsName has found its Data.
        for (const engine::Ref<UnitAbility>& candidate : hero->Abilities) {
            if (candidate && candidate->SpellInfo.Name == button->Data->Name) {
                ability = candidate.get();
                break;
            }
        }
        if (ability == nullptr && hero->DefaultAbility && hero->DefaultAbility->SpellInfo.Name == button->Data->Name) {
            ability = hero->DefaultAbility.get();
        }
    }
    if (ability != nullptr) UpdateQueuedAbility(ability, onlySetQueue);
}

// Queues the ability on the hero, marks its button and prepares the cast. An ability without a
// button can still be queued; only the mark is left out.
void GameMenu::UpdateQueuedAbility(UnitAbility* ability, bool onlySetQueue)
{
    Hero* hero = _hero.get();
    if (ability == nullptr) return;
    const std::string& name = ability->SpellInfo.Name;
    VelkoSkillSlot* button = nullptr;
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (IsAssigned(slot.get()) && ShowsName(slot.get(), name)) {
            button = slot.get();
            break;
        }
    }
    if (button == nullptr && ShowsName(DefaultAttackSpellSlot.get(), name)) button = DefaultAttackSpellSlot.get();
    // This mode just lights the button. It returns before the hero is needed and leaves the hero's
    // queue and state alone.
    if (onlySetQueue) {
        if (button != nullptr) button->SetQueued(true);
        return;
    }
    if (hero == nullptr) return;
    // Default weapon abilities skip the toggle and the reset. RequeueDefaultAttack queues the same
    // attack again and again during a hold, and with the toggle every second call would remove it.
    if (!ability->IsDefaultWeaponAbility()) {
        if (hero->QueuedAbility.get() == ability) {
            // A second tap on the queued skill takes it back.
            ResetQueuedAbilities();
            hero->QueuedAbility = nullptr;
            return;
        }
        ResetQueuedAbilities();
    }
    hero->QueuedAbility = engine::Ref<UnitAbility>(ability);
    UnitBehavior* behavior = hero->Behavior();
    // An ability that is not available stays queued, but the hero's state is not switched to
    // Casting for it.
    if (behavior != nullptr && ability->IsAvailable()) behavior->SetUnitState(UnitState::Casting);
    if (button != nullptr) button->SetQueued(true);
    // A living target is kept; the search runs only if the ability needs a target and there is
    // none alive.
    if (behavior != nullptr && ability->RequireTarget && TargetMissing(*behavior)) {
        behavior->FindClosestEnemyInRange(true);
    }
}

// Matches by Id, not by name as the queue and cooldown methods do. Spell slots come first, and the
// default attack button is tried only when none of them fits.
void GameMenu::UpdateSkillToolTip(const UISpellInfo& spellInfo)
{
    VelkoSkillSlot* button = nullptr;
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (IsAssigned(slot.get()) && slot->Data && slot->Data->Id == spellInfo.Id) {
            button = slot.get();
            break;
        }
    }
    if (button == nullptr && DefaultAttackSpellSlot && DefaultAttackSpellSlot->Data
        && DefaultAttackSpellSlot->Data->Id == spellInfo.Id) {
        button = DefaultAttackSpellSlot.get();
    }
    // The slot's own Data is the ability's SpellInfo; the tooltip re-reads it.
    if (button != nullptr) button->SetupTooltip(button->Data);
}

// The first assigned slot with this name takes the cooldown and ends the search, so the default
// attack button is reached only if no spell slot matched. A name on no button does nothing.
void GameMenu::SetSpellSlotCooldown(const std::string& spellName, float seconds)
{
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (IsAssigned(slot.get()) && ShowsName(slot.get(), spellName)) {
            slot->SetCooldown(seconds);
            return;
        }
    }
    if (ShowsName(DefaultAttackSpellSlot.get(), spellName)) DefaultAttackSpellSlot->SetCooldown(seconds);
}

// Clears the marks on the buttons only. hero->QueuedAbility stays as it is, so a caller that wants
// to cancel the cast must clear that as well.
void GameMenu::ResetQueuedAbilities()
{
    if (DefaultAttackSpellSlot) DefaultAttackSpellSlot->SetQueued(false);
    for (const engine::Ref<VelkoSkillSlot>& slot : SpellSlots) {
        if (IsAssigned(slot.get())) slot->SetQueued(false);
    }
}

// The checks run from cheap to lasting: a tap on an unassigned button, or on an ability that is
// cooling down, ends before auto mode is touched.
void GameMenu::OnSpellClick(VelkoSkillSlot* button)
{
    if (!IsAssigned(button) || NoTapMode()) return;
    const UnitAbility* ability = FindAbilityByName(button);
    if (ability == nullptr || ability->IsOnCooldown()) return;
    if (_hero && _hero->AutoCast()) ToggleAutoMode();
    // A drag beyond the dead zone that ended in a cancel casts nothing. The flag is used up here,
    // so that the next tap is not swallowed too.
    if (button->Input.JoystickOverDeadZone && button->Input.CancelCast) {
        button->Input.CancelCast = false;
        return;
    }
    // Remembered before the ability is queued, because OnPreCastAbility, OnPostCastAbility and
    // OnCastAbilityCanceled compare this slot's name with the ability to tell a tapped cast from
    // others.
    LastQueuedAbilitySkillSlot = engine::Ref<VelkoSkillSlot>(button);
    UpdateQueuedAbility(button->Data->Name, false);
}

// Handles both ends of a press: released false begins a hold, true ends it. Manual use also
// toggles auto mode if the hero is auto-casting.
void GameMenu::DefaultAttack(VelkoSkillSlot* button, bool released)
{
    if (!IsAssigned(button) || NoTapMode()) return;
    Hero* hero = _hero.get();
    if (hero != nullptr && hero->AutoCast()) ToggleAutoMode();
    IsHoldingDefaultAttack = !released;
    UnitBehavior* behavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (auto* heroBehavior = dynamic_cast<HeroBehavior*>(behavior)) {
        heroBehavior->SetIsHoldingDefaultAttack(!released);
        if (!released) {
            heroBehavior->DefaultAttackDelayTime = engine::Time::time();
            const UnitAbility* ability = FindAbilityByName(button);
            // Applies only to a hero who is moving while the weapon ability cools down; in other
            // cases the press leaves the unit state alone.
            if (ability != nullptr && ability->IsDefaultWeaponAbility() && ability->IsOnCooldown()
                && heroBehavior->CurrentUnitState() == UnitState::Moving) {
                // Restarts the moving state.
                heroBehavior->SetUnitState(UnitState::None);
                heroBehavior->SetUnitState(UnitState::Moving);
            }
        } else {
            heroBehavior->SetDefaultAttackReleaseTime(engine::Time::time());
        }
    }
    GameManager* game = GameManager::Instance();
    if (!released) {
        if (game != nullptr) {
            // The earlier loop is stopped first, so two presses in a row never leave two
            // coroutines requeuing the attack.
            game->StopCoroutine(_stopQueueDefaultAttackCoroutine);
            _stopQueueDefaultAttackCoroutine =
                game->StartCoroutine(RequeueDefaultAttack(engine::Ref<GameMenu>(this), engine::Ref<VelkoSkillSlot>(button)));
        }
        return;
    }
    if (game != nullptr) game->StopCoroutine(_stopQueueDefaultAttackCoroutine);
    _stopQueueDefaultAttackCoroutine = {};
    // Released inside the dead zone, the press was a plain tap: one shot is allowed and one attack
    // queued. Released outside it, the press was a drag, so a default attack still in the queue is
    // dropped and the firing ends with the hold.
    if (!button->Input.JoystickOverDeadZone) {
        if (behavior != nullptr) behavior->DefaultAttackAllowSingleFire = true;
        UpdateQueuedAbility(button->Data->Name, false);
    } else if (hero != nullptr && hero->QueuedAbility && hero->QueuedAbility->IsDefaultWeaponAbility()) {
        hero->QueuedAbility = nullptr;
        if (behavior != nullptr) behavior->DefaultAttackAllowSingleFire = false;
    }
    // Removes the mark that the tap branch has just set, while the attack itself stays in
    // hero->QueuedAbility.
    ResetQueuedAbilities();
}

// Runs during a hold. It waits for the joystick to leave the dead zone, then queues the default
// attack on each pass until DefaultAttack stops it on release, or the screen, button, game manager
// or player hero is gone.
engine::Routine GameMenu::RequeueDefaultAttack(engine::Ref<GameMenu> screen, engine::Ref<VelkoSkillSlot> button)
{
    {
        // A vanished button also ends the wait, so the coroutine cannot hang on it; the loop test
        // below then finishes it.
        engine::WaitUntil overDeadZone([button] { return !button || button->Input.JoystickOverDeadZone; });
        co_yield overDeadZone;
    }
    while (screen && button) {
        const GameManager* game = GameManager::Instance();
        if (game == nullptr || !game->PlayerHero) co_return;
        if (button->Data) screen->UpdateQueuedAbility(button->Data->Name, false);
        co_yield nullptr;
    }
}

// These go into _heroSubscriptions, apart from the slot handlers, so SetAbilities can clear and
// rebind the buttons without losing the hero's cast events.
void GameMenu::BindHeroCasts(Hero& hero)
{
    const engine::Ref<GameMenu> self(this);
    _heroSubscriptions.Add(hero.PreCastAbilityEvent.Subscribe([self](UnitAbility* a) {
        if (self) self->OnPreCastAbility(a);
    }));
    _heroSubscriptions.Add(hero.PostCastAbilityEvent.Subscribe([self](UnitAbility* a) {
        if (!self) return;
        // The order matters: OnPostCastAbility needs LastQueuedAbilitySkillSlot to hide the skill
        // target, and OnCastAbilityCanceled clears that field. The second call then mainly returns
        // the caster to the None state. The screen is tested again in between, as the first call
        // may have ended it.
        self->OnPostCastAbility(a);
        if (self) self->OnCastAbilityCanceled(a);
    }));
    _heroSubscriptions.Add(hero.FinishCastAbilityEvent.Subscribe([self](UnitAbility* a) {
        if (self) self->OnFinishCastAbility(a);
    }));
}

// For a default weapon ability this only uses up the single shot and leaves movement free. Other
// abilities get a target if they need one, then the turn towards the aimed direction.
void GameMenu::OnPreCastAbility(UnitAbility* ability)
{
    if (ability == nullptr) return;
    Unit* caster = ability->Owner();
    UnitBehavior* behavior = caster != nullptr ? caster->Behavior() : nullptr;
    if (ability->IsDefaultWeaponAbility()) {
        if (behavior != nullptr) behavior->DefaultAttackAllowSingleFire = false;
        PlayerCastBlockMovement = false;
        return;
    }
    Hero* hero = _hero.get();
    UnitBehavior* heroBehavior = hero != nullptr ? hero->Behavior() : nullptr;
    if (heroBehavior != nullptr && heroBehavior->EnableAutoAim && ability->RequireTarget && TargetMissing(*heroBehavior)) {
        if (const TeamManager* teams = TeamManager::Instance()) {
            // The search reaches past the attack range: a range of 5 with an extra distance of 2
            // looks for enemies within 7. The first living enemy in the returned order becomes the
            // target.
            const float range = hero->AttackRange() + hero->ExtraSearchDistance();
            for (Unit* enemy : teams->GetEnemiesWithinRangeOrdered(hero, hero->LastTransformPosition, range)) {
                if (enemy != nullptr && enemy->IsAlive()) {
                    heroBehavior->SetTarget(enemy);
                    break;
                }
            }
        }
    }
    // Only the ability of the last tapped slot turns the hero and blocks movement; a cast begun in
    // another way leaves both alone.
    if (VelkoSkillSlot* slot = LastQueuedAbilitySkillSlot.get(); slot != nullptr && ShowsName(slot, ability->SpellInfo.Name)) {
        if (hero != nullptr && slot->Input.LastTargetDirection) {
            const glm::vec3 d = *slot->Input.LastTargetDirection;
            // A direction of nearly zero length is skipped, since atan2(0, 0) gives 0 and would
            // turn the hero to +z. A direction of (1, 0, 0) gives 90 degrees, which faces +x.
            if (std::abs(d.x) + std::abs(d.z) > 1e-6f) {
                // Only the turn about the vertical axis.
                const float yaw = std::atan2(d.x, d.z);
                hero->transform()->SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
            }
        }
        // Holds until OnPostCastAbility or OnCastAbilityCanceled sees the same slot, or a default
        // weapon cast begins.
        PlayerCastBlockMovement = true;
    }
    HideToolTip();
}

// After a default weapon cast only the single shot is cleared. Any other cast removes the queue
// marks, and if it came from the last tapped slot it also frees movement and forgets that slot.
void GameMenu::OnPostCastAbility(UnitAbility* ability)
{
    if (ability == nullptr) return;
    if (ability->IsDefaultWeaponAbility()) {
        Unit* caster = ability->Owner();
        if (UnitBehavior* behavior = caster != nullptr ? caster->Behavior() : nullptr) {
            behavior->DefaultAttackAllowSingleFire = false;
        }
    } else {
        if (_hero) ResetQueuedAbilities();
        if (VelkoSkillSlot* slot = LastQueuedAbilitySkillSlot.get(); slot != nullptr && ShowsName(slot, ability->SpellInfo.Name)) {
            PlayerCastBlockMovement = false;
            slot->HideSkillTarget();
            LastQueuedAbilitySkillSlot = nullptr;
        }
    }
    HideToolTip();
}

// Also runs after each finished cast, through BindHeroCasts. By then the slot has normally been
// cleared and the inner block does nothing, but the caster's state is reset for default weapon
// abilities as well.
void GameMenu::OnCastAbilityCanceled(UnitAbility* ability)
{
    if (ability == nullptr) return;
    if (!ability->IsDefaultWeaponAbility()) {
        if (VelkoSkillSlot* slot = LastQueuedAbilitySkillSlot.get(); slot != nullptr && ShowsName(slot, ability->SpellInfo.Name)) {
            PlayerCastBlockMovement = false;
            LastQueuedAbilitySkillSlot = nullptr;
        }
    }
    Unit* caster = ability->Owner();
    if (UnitBehavior* behavior = caster != nullptr ? caster->Behavior() : nullptr) behavior->SetUnitState(UnitState::None);
}

// Keeps the attack going while the button is held: each finished default attack queues the next
// one, until the release clears IsHoldingDefaultAttack.
void GameMenu::OnFinishCastAbility(UnitAbility* ability)
{
    if (IsHoldingDefaultAttack && ability != nullptr && ability->IsDefaultWeaponAbility()) {
        UpdateQueuedAbility(ability, false);
    }
}

}  // namespace Valdrenn
