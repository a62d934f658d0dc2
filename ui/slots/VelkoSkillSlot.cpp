/*
 * Draws one ability in a slot and turns joystick drags on it into aiming for the hero. Assign
 * first stores the ability and rune, then derives the lock, tooltip, borders and icon from the
 * stored fields, so its order matters. Update aims through JoystickSet while the joystick is held
 * and runs down the slot's own countdown. Two cooldowns exist side by side: _currentCooldownTime
 * only feeds the bar, while the linked ability's own cooldown decides whether input is blocked.
 * Sprite loads finish later, so their callbacks compare what they were started for with what the
 * slot holds by then.
 */
#include "ui/slots/VelkoSkillSlot.h"

#include "abilities/records/AbilityData.h"
#include "abilities/PassiveTalentAction.h"
#include "abilities/RuneAbilityTalentAction.h"
#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Tooltip.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/media/Renderers.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "ui/menus/UIManager.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/slots/SlotShow.h"

#include <algorithm>

namespace Valdrenn {

namespace {

using slots::Show;

// A null talent counts as not passive, because dynamic_cast of a null pointer gives null. Callers
// can therefore pass an unset LinkedTalent or LinkedAbilityTalent directly.
bool IsPassive(const TalentAction* talent) { return dynamic_cast<const PassiveTalentAction*>(talent) != nullptr; }

// A number of the tooltip: white, with a fixed count of decimals.
std::string Number(float value, int decimals)
{
    // The decimals go into the format name: 1 gives "F1", 0 gives "F0".
    return "<color=#ffffffff>" + engine::FormatNumber(value, "F" + std::to_string(decimals)) + "</color>";
}

}  // namespace

// Has no parameter for WithJoystick, which keeps its default of false until the caller sets it on
// the finished value.
SkillSlotSettings::SkillSlotSettings(std::shared_ptr<UISpellInfo> source, std::shared_ptr<TalentAction> abilityTalent,
    std::int32_t runeId, bool unlocked, const LevelUnlock& unlockLevel, engine::Ref<Valdrenn::Unit> unit,
    engine::Ref<UnitAbility> linkedAbility)
    : Source(std::move(source)), AbilityTalent(std::move(abilityTalent)), SelectedRune(runeId), Unlocked(unlocked),
      UnlockLevel(unlockLevel), UnitReference(std::move(unit)), LinkedAbility(std::move(linkedAbility))
{
}

namespace {

}  // namespace

std::function<MapCameraDirection()>& VelkoSkillSlot::CameraDirection()
{
    // One function shared by all slots, created on first use and handed out by reference so that
    // it can be replaced. It is empty until someone sets it, so it must be tested before it is
    // called.
    static std::function<MapCameraDirection()> direction;
    return direction;
}

// Leaves out _didInit, the subscriptions, the countdown and the assigned ability, so a copy starts
// uninitialised and its own Init wires its own joystick and click. The unlock event is also
// created anew, so listeners of the source do not hear the copy.
VelkoSkillSlot::VelkoSkillSlot(const VelkoSkillSlot& other)
    : engine::CopyableComponent<VelkoSkillSlot, VelkoSlot<VelkoSkillSlot, UISpellInfo>>(other),
      LockedRoot(other.LockedRoot), UnlockTextRoot(other.UnlockTextRoot), UnlockText(other.UnlockText),
      DisabledOverlay(other.DisabledOverlay), QueueOverlay(other.QueueOverlay), SelectedOutline(other.SelectedOutline),
      CooldownProgresBar(other.CooldownProgresBar), ShowTooltipDelay(other.ShowTooltipDelay), RuneImage(other.RuneImage),
      RuneRoot(other.RuneRoot), UnlockLevel(other.UnlockLevel), Unlocked(other.Unlocked), Joystick(other.Joystick),
      LineRenderer(other.LineRenderer), HideBorderImages(other.HideBorderImages),
      IsPlayerPassiveTalent(other.IsPlayerPassiveTalent)
{
}

// Runs from Start, Assign and Unassign, whichever comes first, so a slot can be filled before its
// Start. The flag keeps later calls from subscribing twice or hiding overlays that are already in
// use.
void VelkoSkillSlot::Init()
{
    if (_didInit) return;
    _didInit = true;
    // The qualified name calls the base version directly; a plain Start() would come back to this
    // class's override, which only calls Init.
    VelkoSlot<VelkoSkillSlot, UISpellInfo>::Start();
    Show(DisabledOverlay, false);
    Show(QueueOverlay, false);
    Show(SelectedOutline, false);
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
    Show(LockedRoot, false);
    if (Joystick) {
        // These handlers capture the bare this pointer, unlike the load callbacks, so they rely on
        // _subscriptions ending them with the slot.
        _subscriptions.Add(Joystick->OnPress.Subscribe([this] { JoystickDown(); }));
        _subscriptions.Add(Joystick->OnRelease.Subscribe([this] { JoystickUp(); }));
        // Subscribed here, ahead of the listeners screens add once they bind
        // the slot.
        _subscriptions.Add(OnClick().Subscribe([this](VelkoSkillSlot*) { JoystickClickOnce(); }));
    }
}

void VelkoSkillSlot::Assign(const SkillSlotSettings& settings)
{
    Init();
    // Kept before Data is overwritten, because OnAssign hands listeners the data shown before.
    const std::shared_ptr<UISpellInfo> previous = Data;
    if (Joystick) Joystick->gameObject()->SetActive(settings.WithJoystick);
    Unit = settings.UnitReference;
    Data = settings.Source;
    LinkedAbility = settings.LinkedAbility;
    SelectedRune = settings.SelectedRune;

    const std::shared_ptr<RuneAbilityTalentAction> rune = SelectedRune.GetData();
    if (rune && RuneImage) {
        // Hidden while the icon loads; only the rune still shown gets it.
        RuneImage->gameObject()->SetActive(false);
        const Color tint = rune->TalentIconColor();
        const engine::Ref<VelkoSkillSlot> self(this);
        // The id is captured by value: if another rune is assigned, or Unassign sets the id to 0,
        // before the load ends, the comparison fails and the late sprite is dropped.
        const std::int32_t shown = SelectedRune.RuneId;
        VelkoCore::AddressablesExtensions::SetAction(
            std::make_shared<engine::AssetReferenceSprite>(rune->TalentIconAssetReference().AssetGUID), this,
            [self, shown, tint](engine::Sprite* sprite) {
                if (!self || !self->RuneImage || self->SelectedRune.RuneId != shown) return;
                self->RuneImage->SetSprite(sprite);
                self->RuneImage->SetColor({tint.r, tint.g, tint.b, tint.a});
                self->RuneImage->gameObject()->SetActive(sprite != nullptr);
            });
    }
    Show(RuneRoot, rune != nullptr);
    // Must be set before SetupTooltip below, which reads this talent to decide on the cast-time
    // line and passes it to the rune.
    LinkedAbilityTalent = settings.AbilityTalent;

    // The slot's own unlock rule wins; the lock state and rule in the settings count only when the
    // slot has none.
    if (UnlockLevel == LevelUnlock::None()) {
        SetLocked(!settings.Unlocked, settings.UnlockLevel);
    } else {
        UpdateLockState();
    }
    if (TooltipEnabled) SetupTooltip(settings.Source);

    // A passive talent (other than the player's own) shows the info icon
    // without borders.
    const bool passive = !IsPlayerPassiveTalent && Data && IsPassive(Data->LinkedTalent.get());
    // Written for both outcomes, so a slot reused for an active ability gets back the borders that
    // a passive talent switched off.
    for (const engine::Ref<engine::ui::Image>& border : HideBorderImages) {
        if (border) border->SetEnabled(!passive);
    }
    engine::AssetReferenceSpritePtr icon;
    Color tint = Color::white();
    if (passive) {
        if (UIManager* manager = UIManager::Instance()) icon = manager->IconInfoAssetReference;
    } else if (Data) {
        icon = std::make_shared<engine::AssetReferenceSprite>(Data->IconAssetReference.AssetGUID);
        tint = Data->IconColor;
    }
    if (icon) {
        const engine::Ref<VelkoSkillSlot> self(this);
        // Compared by pointer, not content, when the sprite arrives: an icon loaded for an earlier
        // assignment must not cover the current one.
        const std::shared_ptr<UISpellInfo> shown = Data;
        VelkoCore::AddressablesExtensions::SetAction(icon, this, [self, shown, tint](engine::Sprite* sprite) {
            if (self && sprite != nullptr && self->Data == shown) self->SetSprite(sprite, {tint.r, tint.g, tint.b, tint.a});
        });
    }

    // Raised after the fields, lock and tooltip are updated, so listeners read the new state. The
    // icon may still be loading at this point.
    OnAssign().Invoke(this, previous);
    HideAimLine();

    // An ability bound into a battle slot starts with its start cooldown.
    if (Unit && settings.Source) {
        for (const engine::Ref<UnitAbility>& ability : Unit->Abilities) {
            // Matches by address: only a Source that points at the ability's own SpellInfo finds
            // it, while a copy with equal values starts no cooldown. The cooldown is set on the
            // ability, not on the slot's bar.
            if (ability && &ability->SpellInfo == settings.Source.get()) {
                ability->SetCooldown(settings.Source->StartCooldown);
                break;
            }
        }
    }
}

void VelkoSkillSlot::Unassign()
{
    // Wires the slot even when Unassign is the first call it gets, so a later Init does not redo
    // the set-up.
    Init();
    VelkoSlot<VelkoSkillSlot, UISpellInfo>::Unassign();
    Unit = {};
    Show(RuneRoot, false);
    if (RuneImage) RuneImage->gameObject()->SetActive(false);
    HideAimLine();
    SelectedRune = VelkoRuneId(0);
    LinkedAbility = {};
    if (Joystick) Joystick->gameObject()->SetActive(false);
    if (UnlockLevel == LevelUnlock::None()) {
        // Without a rule of its own an empty slot shows as unlocked.
        SetLocked(false, LevelUnlock::None());
    } else {
        UpdateLockState();
    }
    if (TooltipEnabled) SetupTooltip(Data);
}

bool VelkoSkillSlot::IsOnCooldown() const { return LinkedAbility && LinkedAbility->IsOnCooldown(); }

bool VelkoSkillSlot::BlockedByCooldown() const
{
    // Differs from IsOnCooldown by exempting the default weapon ability, whose button keeps
    // reacting while its cooldown runs.
    return LinkedAbility && !LinkedAbility->IsDefaultWeaponAbility() && LinkedAbility->IsOnCooldown();
}

// Updates an existing tooltip in place, so repeated assignments do not stack components.
// ShowTooltipDelay is applied only when the component is created; changing it later does not reach
// an existing tooltip.
void VelkoSkillSlot::SetupTooltip(const std::shared_ptr<UISpellInfo>& spellInfo)
{
    auto* tooltip = GetComponent<engine::ui::HoverTooltip>();
    if (!spellInfo) {
        if (tooltip != nullptr) engine::Object::DestroyImmediate(tooltip);
        return;
    }
    if (tooltip == nullptr) {
        tooltip = gameObject()->AddComponent<engine::ui::HoverTooltip>();
        tooltip->showDelay = ShowTooltipDelay;
    }
    std::tie(tooltip->leftText, tooltip->rightText) = GetTooltipInfo(*spellInfo);
}

std::pair<std::string, std::string> VelkoSkillSlot::GetTooltipInfo(const UISpellInfo& spellInfo)
{
    return TooltipColumns(spellInfo, true);
}

std::pair<std::string, std::string> VelkoSkillSlot::GetTooltipInfoShort(const UISpellInfo& spellInfo)
{
    return TooltipColumns(spellInfo, false);
}

// Builds both columns from the spell's numbers, then adds the description to the left one. Besides
// spellInfo it reads the slot's Data, SelectedRune and LinkedAbilityTalent, so those must already
// be set. With a cost, a range, a cast time and a cooldown, the cost and cast time land on the
// left, the range and cooldown on the right.
std::pair<std::string, std::string> VelkoSkillSlot::TooltipColumns(const UISpellInfo& spellInfo, bool withHeader)
{
    std::string left;
    std::string right = "\n";
    int count = 0;
    // Lines go to the left and the right column in turn.
    const auto line = [&](const std::string& text) {
        (count % 2 == 0 ? left : right) += text + "\n";
        ++count;
    };
    const bool spellPassive = IsPassive(spellInfo.LinkedTalent.get());
    if (withHeader && (IsPlayerPassiveTalent || !spellPassive)) {
        left += "<color=#fcc80dff><size=32><b>" + spellInfo.Name + "</size></color></b>\n\n";
    }
    if (spellInfo.PowerCost > 0) line(Number(spellInfo.PowerCost, 1) + " Energy");
    if (spellInfo.Range > 0) line(spellInfo.Range <= 1 ? std::string("Melee range") : Number(spellInfo.Range, 0) + "yd range");
    const bool dataPassive = Data && IsPassive(Data->LinkedTalent.get());
    if (!IsPassive(LinkedAbilityTalent.get()) && !dataPassive) {
        // An ability without a cast time still adds an empty line, which takes its turn. With a
        // cost and a range before it, the cooldown is then still the fourth entry and stays in the
        // right column. Passive talents skip the line altogether.
        line(spellInfo.CastTime > 0 ? Number(spellInfo.CastTime, 1) + "s cast" : std::string());
    }
    if (spellInfo.Cooldown > 0) line(Number(spellInfo.Cooldown, 1) + "s cooldown");

    const std::string spellText = "<color=#ffffffff><size=32>" + spellInfo.Description + "</size></color>";
    const std::shared_ptr<RuneAbilityTalentAction> rune = SelectedRune.RuneId != 0 ? SelectedRune.GetData() : nullptr;
    // Rune id 0 shows the plain spell text. With a rune, AppendDescription decides whether its
    // text follows the spell text or replaces it; an empty rune text adds nothing.
    if (SelectedRune.RuneId == 0) {
        left += spellText;
    } else if (rune) {
        // Writes to the rune object itself, so building a tooltip is not a pure read.
        rune->LinkedAbility = LinkedAbilityTalent;
        const std::string runeText = rune->TalentDescription();
        if (rune->AppendDescription) {
            left += spellText;
            if (!runeText.empty()) {
                left += "\n<color=#cf7508>" + rune->TalentName() + ": </color><color=#ffffffff><size=32>"
                    + rune->GetRuntimeDescription(runeText, 0) + "</size></color>";
            }
        } else if (!runeText.empty()) {
            left += "<color=#ffffffff><size=32>" + rune->GetRuntimeDescription(runeText, 0) + "</size></color>";
        }
    }
    return {left, right};
}

// Never negative, and 0 without data, which keeps the upper bound passed to std::clamp from
// falling below the lower one. The argument order matters too: with 0 first, a cooldown that is
// not a number also gives 0.
float VelkoSkillSlot::ShownCooldownLength() const { return Data ? std::max(0.0f, Data->Cooldown) : 0.0f; }

void VelkoSkillSlot::SetUnlockLevel(const Valdrenn::LevelUnlock& rule)
{
    UnlockLevel = rule;
    // Clearing the rule leaves the current lock as it is and registers nothing.
    if (rule == LevelUnlock::None()) return;
    // Owned by this slot: withdrawn once it is destroyed.
    PlayerSaveData::Instance().InvokeOnDataLoaded(engine::Ref<engine::Object>(this), [self = engine::Ref<VelkoSkillSlot>(this)] {
        if (self) self->UpdateLockState();
    });
}

void VelkoSkillSlot::UpdateLockState()
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Before the player data is loaded the lock stays as it was; the registration in
    // SetUnlockLevel evaluates it later.
    if (!save.DataLoaded()) return;
    const std::shared_ptr<UserDataSaveData> user = save.UserRecord();
    // Starts from the current state, which therefore survives when there is no user record or the
    // rule has neither level type.
    bool locked = !Unlocked;
    // Reaching the level is enough: with a required level of 10, a user at 9 is locked and one at
    // 10 is not.
    if (user && UnlockLevel.UnlockType == LevelUnlockType::LevelUnlock) locked = user->Level < UnlockLevel.Level;
    if (user && UnlockLevel.UnlockType == LevelUnlockType::ParagonLevelUnlock) {
        locked = user->ParagonLevel < UnlockLevel.ParagonLevel;
    }
    SetLocked(locked, UnlockLevel);
}

void VelkoSkillSlot::SetLocked(bool locked, const Valdrenn::LevelUnlock& rule)
{
    // Stored before the event is raised, because listeners may ask SlotUnlocked during the call.
    // The event fires on every call, even when the state did not change.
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
    // A locked slot without a positive level number shows the lock alone.
    Show(UnlockTextRoot, numbered && number > 0);
    if (numbered && number > 0 && UnlockText) UnlockText->SetText(engine::StringFormat("{0}", number));
}

void VelkoSkillSlot::SetQueued(bool enable)
{
    Show(QueueOverlay, enable);
    IsQueued = enable;
}

// The automatic-combat state is shown with DisabledOverlay; it blocks no input here.
void VelkoSkillSlot::SetAuto(bool enable) { Show(DisabledOverlay, enable); }

// Sets the bar's remaining time only; the linked ability is not touched. With a Cooldown of 8, a
// value of 12 becomes 8 and -1 becomes 0. Without Data the limit is 0, so no cooldown can be
// shown.
void VelkoSkillSlot::SetCooldown(float canCastTime)
{
    const float limit = ShownCooldownLength();
    // A value that is not a number shows no cooldown.
    _currentCooldownTime = canCastTime == canCastTime ? std::clamp(canCastTime, 0.0f, limit) : 0.0f;
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(_currentCooldownTime > 0.0f);
}

// Adds to what is left, under the same limits: with a Cooldown of 8, 3 left plus 2 gives 5, and 7
// left plus 2 stops at 8. A negative value shortens the countdown.
void VelkoSkillSlot::AddCooldown(float seconds) { SetCooldown(_currentCooldownTime + seconds); }

void VelkoSkillSlot::ResetCooldown()
{
    _currentCooldownTime = 0.0f;
    // Hidden here because Update returns early once the time is 0 and would leave the bar visible.
    if (CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
}

void VelkoSkillSlot::ShowSelectedOutline(bool enable) { Show(SelectedOutline, enable); }

void VelkoSkillSlot::HideAimLine()
{
    if (LineRenderer) LineRenderer->gameObject()->SetActive(false);
}

void VelkoSkillSlot::HideSkillTarget()
{
    // Listeners that saw the pointer go down get a matching pointer up, although no OnClick is
    // raised here.
    PointerUpEvent().Invoke(engine::ui::PointerEventData{});
    Input.Stop();
    _joystickHeld = false;
    HideAimLine();
}

void VelkoSkillSlot::JoystickDown()
{
    if (BlockedByCooldown()) return;
    PointerDownEvent().Invoke(engine::ui::PointerEventData{});
    Input.Press();
    // Cleared on each press, so the aim line of a new drag does not start from the previous drag's
    // anchor.
    JoystickHandleAnchorValue.reset();
    _joystickHeld = true;
    HideAimLine();
}

// Called by Update for every frame of a held drag. It settles the current target first, then draws
// the aim line, then aims and finally turns the hero; each early return leaves out the later
// stages.
void VelkoSkillSlot::JoystickSet(glm::vec2 value)
{
    if (Input.StopHandleJoystickInput || !Unit || Unit->AutoMove()) return;
    UnitBehavior* behaviour = Unit->Behavior();
    if (behaviour != nullptr) {
        // Automatic aim keeps a living target; a dead one, or with manual
        // aim one outside the attack angle, is dropped.
        const Valdrenn::Unit* target = behaviour->Target();
        if (GameLocalSettings::Settings().AutoAim) {
            // With automatic aim a living target ends the call here, before the line is drawn or
            // the hero is turned.
            if (target != nullptr && target->IsAlive()) return;
            if (target != nullptr) behaviour->SetTarget(nullptr);
        } else if (target != nullptr && (!target->IsAlive() || !behaviour->IsTargetInAttackAngle(target, 0.0f))) {
            behaviour->SetTarget(nullptr);
        }
    }
    // Taken before Input.Move processes this frame's value, so it tells whether the drag had
    // produced a scaled value earlier. Only the first such frame records the anchor.
    const bool first = !Input.JoystickScaledValue;
    // The first pair of parentheses fetches the shared function, the second calls it.
    const MapCameraDirection camera = CameraDirection() ? CameraDirection()() : MapCameraDirection::Up;
    const std::optional<glm::vec2> ground = Input.Move(value, camera, SkillAimSettings::FromDesignData());
    if (LineRenderer && Joystick) {
        if (first) JoystickHandleAnchorValue = Joystick->handlePosition();
        LineRenderer->gameObject()->SetActive(true);
        // The count is set first so that points 0 and 1 exist: the anchor and the current handle
        // position.
        LineRenderer->SetPositionCount(2);
        LineRenderer->SetPosition(0, glm::vec3(JoystickHandleAnchorValue.value_or(glm::vec2(0.0f)), 0.0f));
        LineRenderer->SetPosition(1, glm::vec3(Joystick->handlePosition(), 0.0f));
    }
    // Without a ground direction the line is still drawn, but the aim and the hero's rotation stay
    // as they were.
    if (!ground) return;
    engine::Transform* hero = Unit->transform();
    const glm::vec3 position = hero->position();
    // Has to come before the turn below, which dereferences LastTargetDirection.
    Input.Aim(position, *ground);
    if (behaviour != nullptr) {
        // Comes before the movement check, so the agent is switched off for a moving unit as well.
        behaviour->SetAgentEnabled(false);
        if (behaviour->CurrentUnitState() == UnitState::Moving) return;  // aimed, not turned
    }
    const auto game = GameDataManager::LiveConfigGroup<GameManagerData::GameGroup>();
    const float speed = game ? game->JoystickHeroRotationSpeed : 0.0f;
    // The step scales with frame time, so the turning speed does not depend on the frame rate: a
    // speed of 300 and a frame of 0.02 seconds give a step of 6. Without a loaded config the speed
    // is 0 and so is the step.
    hero->SetRotation(SkillAim::TurnToward(hero->rotation(), *Input.LastTargetDirection, speed * engine::Time::deltaTime()));
}

void VelkoSkillSlot::JoystickUp()
{
    if (BlockedByCooldown()) return;
    _joystickHeld = false;
    PointerUpEvent().Invoke(engine::ui::PointerEventData{});
    const engine::Ref<VelkoSkillSlot> self(this);
    // The weak reference is tested because pointer-up listeners or the release itself may have
    // destroyed the slot. A click raised here also reaches JoystickClickOnce, which Init
    // subscribed to OnClick.
    Input.Release([self] {
        if (self) self->OnClick().Invoke(self.get());
    });
    HideAimLine();
}

// Handles every click of the slot, both those raised by JoystickUp and those from elsewhere.
void VelkoSkillSlot::JoystickClickOnce()
{
    if (BlockedByCooldown()) return;
    Input.OnClick();
    HideAimLine();
}

void VelkoSkillSlot::Update()
{
    // Comes before the cooldown check, which returns early, so aiming also works while no
    // countdown runs.
    if (_joystickHeld && Joystick) JoystickSet(Joystick->value());
    if (_currentCooldownTime <= 0.0f) return;
    // Guards the division when the slot has no data or a zero length; the time still runs down.
    // With 2 of 8 seconds left the fill is 0.25.
    if (CooldownProgresBar && ShownCooldownLength() > 0.0f) {
        CooldownProgresBar->SetFillAmount(_currentCooldownTime / ShownCooldownLength());
    }
    _currentCooldownTime -= engine::Time::deltaTime();
    // Hides the bar in the frame that crosses zero, since the next Update returns before reaching
    // this line.
    if (_currentCooldownTime <= 0.0f && CooldownProgresBar) CooldownProgresBar->gameObject()->SetActive(false);
}

}  // namespace Valdrenn
