/*
 * Setup ties one bar to one unit: it subscribes to the unit's events, fills in the static parts
 * and hands the unit to the cast bar, after which callbacks and per-frame updates drive the
 * display. A status effect enters through AddStatusEffect, waits in a queue while PanelFetch gets
 * an icon panel, and is matched to that panel in HandleQueue. The panel then counts down by itself
 * and goes back through ForceReleasePanel. Callbacks hold an engine::Ref to their target and test
 * it first, because the target may be gone when they run.
 */
#include "battle/ui/UnitAttributeBar.h"

#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/ObjectPoolManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/ui/BarOverlay.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "combat/units/HitInfo.h"
#include "combat/units/Unit.h"
#include "framework/AddressablesExtensions.h"
#include "app/gamedata/GameDataRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Camera.h"
#include "playerdata/LiveGameGroup.h"
#include "ui/menus/UIManager.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool visible)
{
    if (object) object->SetActive(visible);
}

// A unit may lack an attribute, such as a shield. It then counts as value 0 with maximum 0, so
// callers of these two helpers need no null check of their own.
float ValueOf(const AttributeValueFloat* a) { return a != nullptr ? a->Value() : 0.0f; }
float MaxOf(const AttributeValueFloat* a) { return a != nullptr ? a->MaxValue() : 0.0f; }

// With no UIManager the answer is false, so Setup goes on as in normal play.
bool BarCinematicMode()
{
    const UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->IsCinematicModeActive;
}

// 1 ÷ a world scale; an axis of scale 0 (or a broken one) keeps its value.
glm::vec3 InverseScale(const glm::vec3& world, const glm::vec3& current)
{
    glm::vec3 out = current;
    for (int i = 0; i < 3; ++i) {
        // A world scale of 2 gives 0.5 and one of 0.25 gives 4. The finite check below also
        // catches a scale so tiny that its inverse overflows, and a scale that is not a number.
        const float inverse = world[i] != 0.0f ? 1.0f / world[i] : 0.0f;
        if (world[i] != 0.0f && std::isfinite(inverse)) out[i] = inverse;
    }
    return out;
}

// The callback is also called when a manager is absent, with null and before this function
// returns. Code that calls PanelFetch must therefore have its own state ready before the call.
void DefaultPanelFetch(UnitAttributeBar& bar, std::function<void(StatusEffectPanel*)> callback)
{
    GameManager* game = GameManager::Instance();
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    UIManager* ui = UIManager::Instance();
    if (game == nullptr || pools == nullptr || ui == nullptr) {
        callback(nullptr);
        return;
    }
    // The parent is held by Ref and tested again on arrival, since the bar's icon row can be
    // destroyed while the fetch is running.
    engine::Ref<engine::GameObject> parent = bar.StatusEffectRootTransform;
    auto place = [parent, callback = std::move(callback)](StatusEffectPanel* panel) {
        if (panel != nullptr && parent) panel->transform()->SetParent(parent->transform(), false);
        callback(panel);
    };
    engine::Routine fetch = pools->GetAssetReferenceCoroutine<StatusEffectPanel>(
        AddressableGroupType::ReleaseOnDestroy, ui->StatusEffectPanelAssetReference, std::move(place));
    game->StartCoroutine(std::move(fetch));
}

}  // namespace

// ---- StatusEffectPanel ----

void StatusEffectPanel::SetStatusEffect(UnitAttributeBar& bar, AbilityEffect& effect)
{
    FromBar = engine::Ref<UnitAttributeBar>(&bar);
    EffectType = std::type_index(typeid(effect));
    Effect = engine::Ref<AbilityEffect>(&effect);
    const std::vector<std::string>& beneficial = LiveGameGroup().BeneficialEffects;
    const bool good = std::find(beneficial.begin(), beneficial.end(), std::string(effect.EffectTypeName())) != beneficial.end();
    if (BackgroundImage) BackgroundImage->SetColor(good ? BeneficialColor : HarmfulColor);
    UpdateSprite(effect.Sprite.get(), engine::ui::Color{effect.SpriteColor.r, effect.SpriteColor.g, effect.SpriteColor.b, effect.SpriteColor.a});
    // The effect's name rises over the bar's unit.
    HitInfoExtensions::VisualizeStatusEffect(&effect, bar.Unit.get());
    // Set last, so that Update starts only when the bar, the effect and the images are all in
    // place.
    CanUpdate = true;
}

// Used for the first sprite and again by the listener that HandleQueue puts on the effect's sprite
// event. A null sprite hides the icon object, and a later call with a real sprite shows it again.
void StatusEffectPanel::UpdateSprite(engine::Sprite* sprite, engine::ui::Color color)
{
    if (!EffectIcon) return;
    EffectIcon->SetSprite(sprite);
    EffectIcon->SetColor(color);
    EffectIcon->gameObject()->SetActive(sprite != nullptr);
}

void StatusEffectPanel::SetVisibility(bool visible) { gameObject()->SetActive(visible); }

void StatusEffectPanel::Update()
{
    if (!CanUpdate) return;
    if (AbilityEffect* effect = Effect.get()) {
        // With 3 left of 12 the radial is filled to 0.25. An effect with no time left or no
        // maximum shows 0, which also keeps the division away from zero.
        const float fill = effect->Duration > 0 && effect->MaxDuration > 0 ? effect->Duration / effect->MaxDuration : 0.0f;
        if (CooldownRadial) CooldownRadial->SetFillAmount(std::isfinite(fill) ? fill : 0.0f);
        return;
    }
    // The effect no longer exists, so the panel asks its bar to take it off the row and give it
    // back. If the bar is gone as well, the panel merely stops updating.
    if (UnitAttributeBar* bar = FromBar.get()) {
        bar->ForceReleasePanel(this);
    } else {
        CanUpdate = false;
    }
}

void StatusEffectPanel::Claim() { gameObject()->SetActive(true); }

void StatusEffectPanel::Release()
{
    gameObject()->SetActive(false);
    // The panel moves out of the bar's hierarchy, so it no longer depends on the life of the bar
    // that showed it.
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) transform()->SetParent(pools->transform());
    if (EffectIcon) {
        EffectIcon->SetSprite(nullptr);
        EffectIcon->gameObject()->SetActive(false);
    }
    // Both are reset so that a panel waiting for reuse neither points at its former effect nor
    // tries to release itself again from Update.
    Effect = nullptr;
    CanUpdate = false;
}

// ---- UnitAbilityCastBar ----

void UnitAbilityCastBar::SetUnit(Unit& unit)
{
    // Dropping the old subscriptions first means a second call, for the same unit or another, does
    // not leave each event handled twice or a former unit driving this bar.
    _unitSubscriptions.Clear();
    const engine::Ref<UnitAbilityCastBar> self(this);
    _unitSubscriptions.Add(unit.PreCastAbilityEvent.Subscribe([self](UnitAbility* a) { if (self) self->PreCast(a); }));
    _unitSubscriptions.Add(unit.PostCastAbilityEvent.Subscribe([self](UnitAbility* a) { if (self) self->PostCast(a); }));
    _unitSubscriptions.Add(unit.CastAbilityCanceledEvent.Subscribe([self](UnitAbility* a) {
        if (self) self->CastAbilityCanceled(a);
    }));
    _unitSubscriptions.Add(unit.DeathEvent.Subscribe([self](Unit*) { if (self) self->OnDeath(); }));
    Show(false);
}

void UnitAbilityCastBar::Show(bool visible)
{
    if (CastBarRootTransform) CastBarRootTransform->SetActive(visible);
}

bool UnitAbilityCastBar::Shown() const { return CastBarRootTransform && CastBarRootTransform->activeSelf(); }

// The handle is reset even when there is no GameManager, because DelayedHide refuses to start
// while the stored coroutine still counts as running.
void UnitAbilityCastBar::StopPendingHide()
{
    if (GameManager* game = GameManager::Instance()) game->StopCoroutine(_activeCoroutine);
    _activeCoroutine = {};
}

void UnitAbilityCastBar::PreCast(UnitAbility* ability)
{
    // A hide left over from the previous cast would otherwise fire in the middle of this one and
    // blank the bar.
    StopPendingHide();
    // Default weapon abilities and instant casts never take over the bar. Writing the test as a
    // negated "greater than" also turns away a cast time that is not a number.
    if (ability == nullptr || ability->IsDefaultWeaponAbility() || !(ability->SpellInfo.CastTime > 0)) return;
    _ability = engine::Ref<UnitAbility>(ability);
    Show(true);
    _currentCastTime = 0;
    if (SkillIcon && ability->SpellInfo.IconAssetReference.RuntimeKeyIsValid()) {
        VelkoCore::AddressablesExtensions::SetSprite(
            std::make_shared<engine::AssetReferenceSprite>(ability->SpellInfo.IconAssetReference.AssetGUID), SkillIcon.get());
    }
    if (SkillNameText) SkillNameText->SetText(ability->SpellInfo.Name);
    if (SkillCastTimeText) SkillCastTimeText->SetText(fmt::format("{:.1f}/{:.1f}", 0.0f, ability->SpellInfo.CastTime));
}

// Advances the displayed cast with frame time, independently of the ability's own progress. With a
// cast time of 1.0 and frames of 0.4 the bar shows 0.4, 0.8 and then 1.0 because of the clamp; the
// update after that hides it, so the full bar stays up for one frame.
void UnitAbilityCastBar::Update()
{
    UnitAbility* ability = _ability.get();
    if (ability == nullptr) return;
    const float castTime = ability->SpellInfo.CastTime;
    if (_currentCastTime < castTime) {
        _currentCastTime = std::min(_currentCastTime + engine::Time::deltaTime(), castTime);
        if (SkillCastTimeText) SkillCastTimeText->SetText(fmt::format("{:.1f}/{:.1f}", _currentCastTime, castTime));
        if (SkillProgressBar) SkillProgressBar->SetFillAmount(SafeFill(_currentCastTime, castTime));
        return;
    }
    Show(false);
    _ability = nullptr;
    StopPendingHide();
}

void UnitAbilityCastBar::PostCast(UnitAbility* ability)
{
    // Only the ability on display may hide the bar. An instant ability that finishes during a
    // longer cast is ignored here, as PreCast did not store it.
    if (ability != nullptr && ability == _ability.get()) DelayedHide();
}

void UnitAbilityCastBar::CastAbilityCanceled(UnitAbility* ability)
{
    if (ability == nullptr || ability != _ability.get()) return;
    engine::Debug::Log(fmt::format("Ability {} got interrupted!", ability->SpellInfo.Name));
    DelayedHide();
}

void UnitAbilityCastBar::DelayedHide()
{
    // The first request keeps its timer; a second one during the wait does not prolong it.
    if (_activeCoroutine.running()) return;
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    // The bar and the delay are parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures would live in this local lambda, which is destroyed when
    // DelayedHide returns and long before the wait ends.
    auto hide = [](engine::Ref<UnitAbilityCastBar> bar, float delay) -> engine::Routine {
        co_yield engine::WaitForSeconds(delay);
        // The cast bar may have been destroyed during the wait, so the Ref must be tested before
        // any member is touched.
        if (!bar) co_return;
        bar->Show(false);
        bar->_ability = nullptr;
        bar->_activeCoroutine = {};
    };
    _activeCoroutine = game->StartCoroutine(hide(engine::Ref<UnitAbilityCastBar>(this), DelayInactive));
}

// Death hides the bar at once, without the short delay used after a finished or cancelled cast.
void UnitAbilityCastBar::OnDeath()
{
    StopPendingHide();
    Show(false);
    _ability = nullptr;
    _currentCastTime = 0;
}

// ---- UnitAttributeBar ----

UnitAttributeBar::PanelSource& UnitAttributeBar::PanelFetch()
{
    static PanelSource source = &DefaultPanelFetch;
    return source;
}

// The one place that turns the bar's object on or off. Code that changes Active or
// CurrentCameraType has to call this afterwards, or the change does not show.
void UnitAttributeBar::ApplyVisibility()
{
    gameObject()->SetActive(CurrentCameraType != GameCameraType::VoidCamera && Active);
}

// Binds the bar to a unit and writes its first state. Order matters in places: old subscriptions
// go before new ones are added, and the bar gets its parent before its scale is worked out from
// the world scale. In cinematic mode it stores the unit, hides the bar and stops there.
void UnitAttributeBar::Setup(Valdrenn::Unit* unit)
{
    Unit = engine::Ref<Valdrenn::Unit>(unit);
    if (BarCinematicMode()) {
        Active = false;
        ApplyVisibility();
        return;
    }
    if (unit == nullptr) return;
    _unitSubscriptions.Clear();
    const engine::Ref<UnitAttributeBar> self(this);
    GameManager* game = GameManager::Instance();
    const bool playerHero = game != nullptr && static_cast<Valdrenn::Unit*>(game->PlayerHero.get()) == unit;
    const bool autoBattle = game != nullptr && game->AutoBattleActive();
    // The player's hero gets health and shield tracking only during auto battle, and other units
    // only while targetable. Without it the health bar root is hidden, but status icons, death and
    // respawn are still handled.
    const bool bound = (!playerHero || autoBattle) && unit->IsTargetable();
    if (bound) {
        if (AttributeValueFloat* health = unit->Health()) {
            _unitSubscriptions.Add(health->ValueChangeEvent().Subscribe([self](float o, float n) {
                if (self) self->HealthChanged(o, n);
            }));
        }
        if (AttributeValueFloat* shield = unit->Shield()) {
            _unitSubscriptions.Add(shield->ValueChangeEvent().Subscribe([self](float o, float n) {
                if (self) self->ShieldChanged(o, n);
            }));
        }
        // These two handlers only record which effect is current. The overlays are laid out from
        // these slots in LayoutOverlays, which runs on a health or shield change, so a new effect
        // becomes visible there with the next such change.
        _unitSubscriptions.Add(unit->AbilityEffectAddedEvent.Subscribe([self](AbilityEffect* e) {
            if (!self || e == nullptr) return;
            if (dynamic_cast<PoisonEffect*>(e)) self->CurrentPoisonEffect = engine::Ref<AbilityEffect>(e);
            else if (dynamic_cast<BleedEffect*>(e)) self->CurrentBleedEffect = engine::Ref<AbilityEffect>(e);
            else if (dynamic_cast<BurnEffect*>(e)) self->CurrentBurnEffect = engine::Ref<AbilityEffect>(e);
            else if (dynamic_cast<HealingOverTimeEffect*>(e)) self->CurrentHealingOverTimeEffect = engine::Ref<AbilityEffect>(e);
        }));
        _unitSubscriptions.Add(unit->AbilityEffectRemovedEvent.Subscribe([self](AbilityEffect* e) {
            if (!self || e == nullptr) return;
            if (dynamic_cast<PoisonEffect*>(e)) self->CurrentPoisonEffect = nullptr;
            else if (dynamic_cast<BleedEffect*>(e)) self->CurrentBleedEffect = nullptr;
            else if (dynamic_cast<BurnEffect*>(e)) self->CurrentBurnEffect = nullptr;
            else if (dynamic_cast<HealingOverTimeEffect*>(e)) self->CurrentHealingOverTimeEffect = nullptr;
        }));
    }
    Show(HealthBarRootTransform, bound);
    // Adding, removing and clearing status effects do nothing until this is set, so those calls
    // have no effect on a bar that has not been through a full Setup.
    CanShowStatusEffect = true;
    Show(StatusEffectRootTransform, true);
    _unitSubscriptions.Add(unit->DeathEvent.Subscribe([self](Valdrenn::Unit*) {
        if (!self) return;
        self->Active = false;
        self->ApplyVisibility();
    }));
    _unitSubscriptions.Add(unit->RespawnEvent.Subscribe([self] {
        if (!self) return;
        self->Active = true;
        self->ApplyVisibility();
    }));
    if (HealthBarRootTransform) HealthBarRootTransform->transform()->SetLocalPosition(glm::vec3(unit->HealthBarAnchorPosition, 0.0f));
    if (StatusEffectRootTransform) {
        StatusEffectRootTransform->transform()->SetLocalPosition(glm::vec3(unit->StatusEffectBarAnchorPosition, 0.0f));
    }
    // The change events report only later changes, so the starting fills have to be written here.
    if (HealthProgressBar) HealthProgressBar->SetFillAmount(SafeFill(ValueOf(unit->Health()), MaxOf(unit->Health())));
    if (ShieldProgressBar) ShieldProgressBar->SetFillAmount(SafeFill(ValueOf(unit->Shield()), MaxOf(unit->Shield())));
    Show(AttributeRoot, static_cast<int>(unit->AttributeType) > 1);
    if (AttributeImage) {
        const Color colour = ShopUIData::GetAttributeColor(unit->AttributeType);
        AttributeImage->SetColor(engine::ui::Color{colour.r, colour.g, colour.b, colour.a});
        ShopUIData::SetAttributeSprite(unit->AttributeType, *AttributeImage);
    }
    // LateUpdate moves this holder through the world, which is why the bar itself can stay at
    // local position zero beneath it. The holder is made once and kept for later calls.
    if (!_attributeParent) {
        engine::GameObject* holder = engine::GameObject::Create("AttributeParent", unit->transform());
        holder->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        holder->transform()->SetLocalScale(glm::vec3(1.0f));
        _attributeParent = engine::Ref<engine::Transform>(holder->transform());
    }
    transform()->SetParent(_attributeParent.get(), false);
    const std::shared_ptr<UnitData> data = unit->UnitData();
    Show(EliteRoot, data != nullptr && data->UnitType == UnitType::Elite);
    Show(BossRoot, data != nullptr && data->UnitType == UnitType::Boss);
    transform()->SetLocalPosition(glm::vec3(0.0f));
    if (CastBar) {
        // A player-controlled unit's cast bar is switched off and gets no subscriptions from this
        // call.
        if (unit->PlayerControlled) {
            CastBar->gameObject()->SetActive(false);
        } else {
            CastBar->SetUnit(*unit);
        }
    }
    // The bar keeps its size whatever the unit's scale; a zero scale leaves it.
    transform()->SetLocalScale(InverseScale(transform()->lossyScale(), transform()->localScale()));
    if (game != nullptr) {
        Active = true;
        // The current camera is read before subscribing, since the event tells only of later
        // switches and the bar could otherwise show under the void camera until the next one.
        CurrentCameraType = game->LastCameraType();
        ApplyVisibility();
        _cameraSubscriptions.Clear();
        _cameraSubscriptions.Add(game->CameraTypeChanged.Subscribe([self](GameCameraType type) {
            if (!self) return;
            self->CurrentCameraType = type;
            self->ApplyVisibility();
        }));
    }
    // Argument 0 is the name and 1 the average gear level. The default shows the name alone; a
    // format of "{0} ({1})" would turn Wolf at level 12 into "Wolf (12)".
    std::string format = "{0}";
    if (const auto* unitGroup = GameDataManager::Instance() != nullptr ? GameDataManager::Instance()->GameManager().get() : nullptr) {
        if (unitGroup->Unit && !unitGroup->Unit->UnitNameFormat.empty()) format = unitGroup->Unit->UnitNameFormat;
    }
    if (UnitNameText) {
        std::string name;
        try {
            name = fmt::format(fmt::runtime(format), unit->FriendlyName(), unit->AverageGearLevel());
        } catch (const fmt::format_error&) {
            // A broken format from the design data shows the plain name.
            name = unit->FriendlyName();
        }
        UnitNameText->SetText(name);
    }
    if (UnitLevelText) UnitLevelText->SetText(std::to_string(unit->AverageGearLevel()));
}

// The bar stays hidden through camera changes, until the unit respawns or Setup runs again.
void UnitAttributeBar::Hide()
{
    Active = false;
    ApplyVisibility();
}

void UnitAttributeBar::LayoutOverlays(const engine::ui::Image* parent, float scale)
{
    // Poison, bleed and burn are laid out in this order with one shared variable, while healing
    // starts from its own zero, so the two groups do not mix.
    float harmful = 0;
    UpdateProgressBar(parent, PoisonProgressBar.get(), scale, CurrentPoisonEffect.get(), false, false, harmful);
    UpdateProgressBar(parent, BleedProgressBar.get(), scale, CurrentBleedEffect.get(), false, false, harmful);
    UpdateProgressBar(parent, BurnProgressBar.get(), scale, CurrentBurnEffect.get(), false, false, harmful);
    float healing = 0;
    UpdateProgressBar(parent, HealingOverTimeProgressBar.get(), scale, CurrentHealingOverTimeEffect.get(), true, false, healing);
}

void UnitAttributeBar::HealthChanged(float, float newValue)
{
    const Valdrenn::Unit* unit = Unit.get();
    if (unit == nullptr) return;
    // The maximum is read from the unit at each change, because the event carries only the old and
    // new value. A change to 30 with a maximum of 120 passes 30 and 120 to SafeFill, and 120 is
    // also the scale for the overlays.
    const float maximum = MaxOf(unit->Health());
    if (HealthProgressBar) HealthProgressBar->SetFillAmount(SafeFill(newValue, maximum));
    LayoutOverlays(HealthProgressBar.get(), maximum);
}

void UnitAttributeBar::ShieldChanged(float, float newValue)
{
    const Valdrenn::Unit* unit = Unit.get();
    if (unit == nullptr) return;
    const float maximum = MaxOf(unit->Shield());
    if (ShieldProgressBar) ShieldProgressBar->SetFillAmount(SafeFill(newValue, maximum));
    LayoutOverlays(ShieldProgressBar.get(), maximum);
}

// The row shows one refreshed panel when an effect of the same dynamic type is already on it.
// Otherwise the effect is queued and a panel requested, unless a queued effect has the same type
// and the same UniqueObject. An empty UniqueObject never counts as a match.
void UnitAttributeBar::AddStatusEffect(AbilityEffect* effect)
{
    if (!CanShowStatusEffect || effect == nullptr) return;
    const std::type_index type(typeid(*effect));
    for (const engine::Ref<StatusEffectPanel>& panel : _statusEffects) {
        if (panel && panel->EffectType == type) {
            panel->SetStatusEffect(*this, *effect);
            return;
        }
    }
    for (const engine::Ref<AbilityEffect>& queued : _queuedStatusEffect) {
        if (queued && std::type_index(typeid(*queued)) == type && !queued->UniqueObject.empty()
            && queued->UniqueObject == effect->UniqueObject) {
            return;
        }
    }
    // The effect must be queued before the fetch starts, because a source may call back at once
    // and HandleQueue takes its effect from this queue.
    _queuedStatusEffect.push_back(engine::Ref<AbilityEffect>(effect));
    const engine::Ref<UnitAttributeBar> self(this);
    PanelFetch()(*this, [self](StatusEffectPanel* panel) {
        if (self) {
            self->HandleQueue(panel);
        } else if (panel != nullptr) {
            // The bar went while the icon was on its way.
            panel->CanUpdate = false;
        }
    });
}

// A panel is not tied to the effect that requested it: whichever arrives takes the oldest live
// entry. If A and B are queued and A is then removed, the first panel shows B, and the second
// finds the queue empty and is given back.
void UnitAttributeBar::HandleQueue(StatusEffectPanel* panel)
{
    if (panel == nullptr) return;
    // Drop queue entries whose effect is gone meanwhile.
    while (!_queuedStatusEffect.empty() && !_queuedStatusEffect.front()) _queuedStatusEffect.erase(_queuedStatusEffect.begin());
    if (_queuedStatusEffect.empty()) {
        // The effect was removed while its icon was fetched: give it back
        // at once, never shown.
        ForceReleasePanel(panel);
        return;
    }
    AbilityEffect* effect = _queuedStatusEffect.front().get();
    _queuedStatusEffect.erase(_queuedStatusEffect.begin());
    // Listeners left from an earlier display are dropped, so only this panel follows the effect's
    // sprite. SetStatusEffect below shows the sprite held now, and the listener replaces it if one
    // loads later.
    effect->SpriteLoadedEvent.RemoveAllListeners();
    const engine::Ref<StatusEffectPanel> ref(panel);
    effect->SpriteLoadedEvent.AddListener([ref](engine::Sprite* sprite, auto color) {
        if (ref) ref->UpdateSprite(sprite, engine::ui::Color{color.r, color.g, color.b, color.a});
    });
    _statusEffects.push_back(ref);
    panel->SetStatusEffect(*this, *effect);
}

// Takes the panel off the row and returns it to its pool, or releases it directly when no pool is
// found. It erases from _statusEffects, so a loop over that list must stop or work on a copy once
// this has been called. Dead references in the list are removed along the way.
void UnitAttributeBar::ForceReleasePanel(StatusEffectPanel* panel)
{
    if (panel == nullptr) return;
    panel->CanUpdate = false;
    _statusEffects.erase(std::remove_if(_statusEffects.begin(), _statusEffects.end(),
                             [panel](const engine::Ref<StatusEffectPanel>& p) { return !p || p.get() == panel; }),
        _statusEffects.end());
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    // The pool is found by the group and asset reference stored on the panel itself, so the bar
    // need not remember where a panel came from.
    const ObjectPoolManager::PoolPtr pool =
        pools != nullptr ? pools->GetAssetReferencePool(panel->AssetGroupType(), panel->AssetReferenceGameObject()) : nullptr;
    if (pool) {
        pool->Release(panel);
    } else {
        panel->Release();
    }
}

void UnitAttributeBar::RemoveStatusEffect(AbilityEffect* effect)
{
    if (!CanShowStatusEffect || effect == nullptr || ObjectPoolManager::Instance() == nullptr) return;
    const std::type_index type(typeid(*effect));
    for (const engine::Ref<StatusEffectPanel>& panel : _statusEffects) {
        if (panel && panel->EffectType == type) {
            // Returning right away is required, since the call has just changed the list being
            // looped over.
            ForceReleasePanel(panel.get());
            return;
        }
    }
    // A panel on the row is matched by effect type, but a queued effect by identity, so another
    // waiting effect of the same type keeps its place. The panel already requested for the removed
    // one is dealt with in HandleQueue.
    const auto queued = std::find_if(_queuedStatusEffect.begin(), _queuedStatusEffect.end(),
        [effect](const engine::Ref<AbilityEffect>& e) { return e.get() == effect; });
    if (queued != _queuedStatusEffect.end()) _queuedStatusEffect.erase(queued);
}

// Affects only panels already on the row; an effect still in the queue is left alone.
void UnitAttributeBar::SetVisibility(AbilityEffect* effect, bool visible)
{
    if (effect == nullptr) return;
    const std::type_index type(typeid(*effect));
    for (const engine::Ref<StatusEffectPanel>& panel : _statusEffects) {
        if (panel && panel->EffectType == type) panel->SetVisibility(visible);
    }
}

void UnitAttributeBar::ClearStatusEffects()
{
    if (!CanShowStatusEffect) return;
    // The loop runs over a copy because ForceReleasePanel erases from the member list.
    const std::vector<engine::Ref<StatusEffectPanel>> shown = _statusEffects;
    for (const engine::Ref<StatusEffectPanel>& panel : shown) {
        if (panel) ForceReleasePanel(panel.get());
    }
    _statusEffects.clear();
}

// Places the holder relative to the unit's head, along the line from the camera. With the camera
// at the origin, the head at (0, 0, 10), a forward distance of -2, an up distance of 1 and no
// rotation, it lands at (0, 1, 8): a negative forward distance brings the bar nearer to the
// camera.
void UnitAttributeBar::LateUpdate()
{
    const Valdrenn::Unit* unit = Unit.get();
    const engine::Camera* camera = engine::Camera::main();
    if (unit == nullptr || !_attributeParent || !unit->HeadTransform || camera == nullptr) return;
    const glm::vec3 head = unit->HeadTransform->position();
    const glm::vec3 toHead = head - camera->transform()->position();
    const float distance = glm::length(toHead);
    // With the camera exactly at the head there is no direction to normalise, so the forward shift
    // is dropped instead of dividing by zero.
    const glm::vec3 d = distance > 0.00001f ? toHead / distance : glm::vec3(0.0f);
    // Up is the holder's own axis, not the world's, so the offset tilts with the unit the holder
    // is attached to.
    const glm::vec3 up = _attributeParent->rotation() * glm::vec3(0, 1, 0);
    _attributeParent->SetPosition(head + d * unit->AttributeBarToCameraDistanceForward + up * unit->AttributeBarToCameraDistanceUp);
}

void UnitAttributeBar::OnDestroy()
{
    _cameraSubscriptions.Clear();
    _unitSubscriptions.Clear();
}

}  // namespace Valdrenn
