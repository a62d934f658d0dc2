// The battle screen's displays: the hero's health, shield and energy bars
// and texts with the over-time overlays, the target ring, the fade of the
// battle buttons and the fill-bar animation.
#include "battle/ui/GameMenu.h"

#include "app/GameManager.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "battle/ui/BarOverlay.h"
#include "battle/ui/JoystickZone.h"
#include "combat/effects/AbilityEffect.h"
#include "combat/effects/kinds/StatusEffectKinds.h"
#include "combat/hero/Hero.h"
#include "combat/units/AttributeValueFloat.h"
#include "framework/CoroutineExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/physics/Physics.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/SmallControls.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "battle/Wave.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Valdrenn {

namespace {

// A missing attribute reads as 0, so a hero without a shield or energy shows zeros and callers
// need no null test.
float ValueOf(const AttributeValueFloat* a) { return a != nullptr ? a->Value() : 0.0f; }
float MaxOf(const AttributeValueFloat* a) { return a != nullptr ? a->MaxValue() : 0.0f; }

void SetFill(const engine::Ref<engine::ui::Image>& bar, float fill)
{
    if (bar) bar->SetFillAmount(fill);
}

// Two hexadecimal digits of a 0..1 colour channel.
unsigned Channel(float c)
{
    // NaN and infinity give 0 here, because clamping does not remove a NaN and rounding one has no
    // defined result. A channel of 0.5 becomes 127.5, rounds to 128 and prints as 80.
    if (!std::isfinite(c)) return 0;
    return static_cast<unsigned>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Builds the text from the attributes' current values. Health 350 of 500 gives "350/500", and a
// shield of 40 adds " (+40)" with the +40 inside a colour tag. Without a hero the text is empty.
std::string GameMenu::HealthText() const
{
    const Hero* hero = _hero.get();
    if (hero == nullptr) return {};
    std::string text = fmt::format("{:.0f}/{:.0f}", ValueOf(hero->Health()), MaxOf(hero->Health()));
    const float shield = ValueOf(hero->Shield());
    if (shield > 0) {
        // Two digits for each of the four channels in index order, so a colour of all ones becomes
        // FFFFFFFF.
        const std::string colour = fmt::format("{:02X}{:02X}{:02X}{:02X}", Channel(ShieldTextColor[0]),
            Channel(ShieldTextColor[1]), Channel(ShieldTextColor[2]), Channel(ShieldTextColor[3]));
        text += fmt::format(" (<color=#{}>+{:.0f}</color>)", colour, shield);
    }
    return text;
}

// The number passed in is ignored; the bar is set from the whole user record.
void GameMenu::UpdateExperience(int)
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    if (HeroExpBar && user) HeroExpBar->Set(*user);
}

// The title depends on the mode: Arena shows the quest name alone, Dimension with a trial wave
// shows nothing, and the rest show the level in front, as in "[12] Name". Without a stage it is
// empty.
std::string GameMenu::StageTitle()
{
    const LevelManager* levels = LevelManager::Instance();
    const Map* map = levels != nullptr ? levels->CurrentMap.get() : nullptr;
    const Stage* stage = map != nullptr ? map->CurrentStage.get() : nullptr;
    // A stage can only have come from a map, so past this line the map needs no test either.
    if (stage == nullptr) return {};
    if (map->GameMode == GameMode::Arena) return QuestManager::GetQuestNameFromQuestId(stage->QuestId);
    if (map->GameMode == GameMode::Dimension) {
        // One trial wave is enough to drop the title; empty wave references are passed over.
        const bool trial = std::any_of(map->Waves.begin(), map->Waves.end(),
            [](const engine::Ref<Wave>& wave) { return wave && wave->WaveType == WaveTypes::Trial; });
        if (trial) return {};
    }
    return fmt::format("[{}] {}", stage->Level, QuestManager::GetQuestNameFromQuestId(stage->QuestId));
}

// Subscribes to the hero's changes, then fills all bars and texts once, because the events report
// changes only and the screen would otherwise show old values until the first one. An attribute
// the hero lacks gets no subscription and is drawn as 0.
void GameMenu::BindHeroDisplays(Hero& hero)
{
    const engine::Ref<GameMenu> self(this);
    if (AttributeValueFloat* health = hero.Health()) {
        _heroSubscriptions.Add(health->ValueChangeEvent().Subscribe([self](float o, float n) {
            if (self) self->HealthChanged(o, n);
        }));
    }
    if (AttributeValueFloat* shield = hero.Shield()) {
        _heroSubscriptions.Add(shield->ValueChangeEvent().Subscribe([self](float o, float n) {
            if (self) self->ShieldChanged(o, n);
        }));
    }
    if (AttributeValueFloat* energy = hero.Energy()) {
        _heroSubscriptions.Add(energy->ValueChangeEvent().Subscribe([self](float o, float n) {
            if (self) self->EnergyChanged(o, n);
        }));
    }
    _heroSubscriptions.Add(hero.AbilityEffectAddedEvent.Subscribe([self](AbilityEffect* e) {
        if (self) self->AbilityEffectAdded(e);
    }));
    _heroSubscriptions.Add(hero.AbilityEffectRemovedEvent.Subscribe([self](AbilityEffect* e) {
        if (self) self->AbilityEffectRemoved(e);
    }));
    if (EnergyText) {
        EnergyText->SetText(fmt::format("{:.0f}/{:.0f}", ValueOf(hero.Energy()), MaxOf(hero.Energy())));
    }
    if (HealthShieldText) HealthShieldText->SetText(HealthText());
    const float maxHealth = MaxOf(hero.Health());
    SetFill(HealthProgressBar, SafeFill(ValueOf(hero.Health()), maxHealth));
    // The shield bar is scaled by the maximum health.
    SetFill(ShieldProgressBar, SafeFill(ValueOf(hero.Shield()), maxHealth));
    SetFill(EnergyProgressBar, SafeFill(ValueOf(hero.Energy()), MaxOf(hero.Energy())));
}

// The old value is not needed. The bar uses the value from the event, while HealthText reads the
// hero's attributes again to include the shield.
void GameMenu::HealthChanged(float, float newValue)
{
    const Hero* hero = _hero.get();
    if (hero == nullptr) return;
    SetFill(HealthProgressBar, SafeFill(newValue, MaxOf(hero->Health())));
    if (HealthShieldText) HealthShieldText->SetText(HealthText());
    // Comes after the health bar is filled, because the overlays are laid out against that bar.
    LayoutHealthOverlays();
}

// Places the four over-time overlays on the health bar, all scaled by the maximum health. An
// effect that is not running is passed as null, so each overlay is updated on every call.
void GameMenu::LayoutHealthOverlays()
{
    const Hero* hero = _hero.get();
    if (hero == nullptr) return;
    const float scale = MaxOf(hero->Health());
    // Poison, bleed and burn are given this one variable, in that order. Healing gets its own,
    // starting at 0, so the harmful effects do not shift it.
    float harmful = 0;
    UpdateProgressBar(HealthProgressBar.get(), PoisonProgressBar.get(), scale, CurrentPoisonEffect.get(), false, true, harmful);
    UpdateProgressBar(HealthProgressBar.get(), BleedProgressBar.get(), scale, CurrentBleedEffect.get(), false, true, harmful);
    UpdateProgressBar(HealthProgressBar.get(), BurnProgressBar.get(), scale, CurrentBurnEffect.get(), false, true, harmful);
    float healing = 0;
    UpdateProgressBar(HealthProgressBar.get(), HealingOverTimeProgressBar.get(), scale,
        CurrentHealingOverTimeEffect.get(), true, true, healing);
}

void GameMenu::ShieldChanged(float, float newValue)
{
    const Hero* hero = _hero.get();
    if (hero == nullptr) return;
    // Scaled by the maximum health, as in BindHeroDisplays; with another scale here the bar would
    // jump at the first change.
    SetFill(ShieldProgressBar, SafeFill(newValue, MaxOf(hero->Health())));
    if (HealthShieldText) HealthShieldText->SetText(HealthText());
}

void GameMenu::EnergyChanged(float, float newValue)
{
    const Hero* hero = _hero.get();
    if (hero == nullptr) return;
    SetFill(EnergyProgressBar, SafeFill(newValue, MaxOf(hero->Energy())));
    if (EnergyText) EnergyText->SetText(fmt::format("{:.0f}/{:.0f}", newValue, MaxOf(hero->Energy())));
}

// Keeps one reference for each over-time kind, which LayoutHealthOverlays then reads. A newer
// effect of the same kind replaces the older one, and effects of other kinds are ignored.
void GameMenu::AbilityEffectAdded(AbilityEffect* effect)
{
    if (effect == nullptr) return;
    const engine::Ref<AbilityEffect> ref(effect);
    if (dynamic_cast<PoisonEffect*>(effect) != nullptr) {
        CurrentPoisonEffect = ref;
    } else if (dynamic_cast<BleedEffect*>(effect) != nullptr) {
        CurrentBleedEffect = ref;
    } else if (dynamic_cast<BurnEffect*>(effect) != nullptr) {
        CurrentBurnEffect = ref;
    } else if (dynamic_cast<HealingOverTimeEffect*>(effect) != nullptr) {
        CurrentHealingOverTimeEffect = ref;
    }
}

// Uses the same chain of kinds as AbilityEffectAdded. A further kind has to be added to both, and
// to LayoutHealthOverlays, or its overlay would never appear or never go away.
void GameMenu::AbilityEffectRemoved(AbilityEffect* effect)
{
    if (effect == nullptr) return;
    if (dynamic_cast<PoisonEffect*>(effect) != nullptr) {
        CurrentPoisonEffect = nullptr;
    } else if (dynamic_cast<BleedEffect*>(effect) != nullptr) {
        CurrentBleedEffect = nullptr;
    } else if (dynamic_cast<BurnEffect*>(effect) != nullptr) {
        CurrentBurnEffect = nullptr;
    } else if (dynamic_cast<HealingOverTimeEffect*>(effect) != nullptr) {
        CurrentHealingOverTimeEffect = nullptr;
    }
}

// Moves the single target ring to the new target, or hides it when there is no target, a cinematic
// is playing or no ground lies below.
void GameMenu::OnTargetChangedEvent(Unit* target)
{
    // The ring is made on first need and again whenever the reference is empty. Without a current
    // map it is created with no parent.
    if (!_targetRing) {
        const LevelManager* levels = LevelManager::Instance();
        engine::Transform* parent = levels != nullptr && levels->CurrentMap ? levels->CurrentMap->transform() : nullptr;
        engine::GameObject* ring = engine::GameObject::Create("TargetRing", parent);
        _targetRing = engine::Ref<engine::GameObject>(ring);
    }
    const UIManager* ui = UIManager::Instance();
    if (target == nullptr || (ui != nullptr && ui->IsCinematicModeActive)) {
        _targetRing->SetActive(false);
        return;
    }
    const glm::vec3 at = target->transform()->position();
    engine::RaycastHit hit;
    const int mask = engine::LayerMask::GetMask({"Default", "Obstacle", "Walkable"});
    // The ray starts 20 above the target and is 40 long, so it ends 20 below: for a target at
    // height 1 it runs from 21 down to -19. The hit only decides whether the ring is shown; its
    // position is not used. Triggers do not count as ground.
    if (!engine::Physics::Raycast(at + glm::vec3(0, 20, 0), glm::vec3(0, -1, 0), hit, 40.0f, mask,
            engine::QueryTriggerInteraction::Ignore)) {
        _targetRing->SetActive(false);
        return;
    }
    _targetRing->SetActive(true);
    engine::Transform* ring = _targetRing->transform();
    // As a child of the target the ring follows it without further updates. The parent must be set
    // before the positions, since the local zero is measured from the target.
    ring->SetParent(target->transform(), false);
    ring->SetLocalPosition(glm::vec3(0.0f));
    const glm::vec3 world = ring->position();
    // Replaces the height only, so the ring lies at world height 0.05 at this moment, however high
    // the target's own origin is.
    ring->SetPosition(glm::vec3(world.x, 0.05f, world.z));
}

// Fades in the battle buttons as a coroutine and takes no input from them until the fade is over.
// Without a button group the joystick steps still run.
engine::Routine GameMenu::Animate()
{
    const engine::Ref<GameMenu> self(this);
    const GameManagerData::GameGroup& g = LiveGameGroup();
    // The joystick is hidden and disabled during the fade only when the settings ask for its
    // fading; otherwise it is left untouched.
    if (g.JoystickResetOnPointerUpFade && MoveJoystickZone) {
        if (g.JoystickResetOnPointerUp) MoveJoystickZone->ReturnToRest();
        MoveJoystickZone->SetJoystickAlpha(0);
        MoveJoystickZone->EnableJoystick(false);
    }
    if (engine::ui::CanvasGroup* group = GameButtonsCanvasGroup.get()) {
        group->SetAlpha(0);
        // Set before the fade begins, so a half-visible button cannot be pressed.
        group->interactable = false;
        engine::Routine fade = VelkoCore::CoroutineExtensions::FadeIn(group, FadeInDuration);
        co_yield std::move(fade);
    }
    // The screen may have gone during the fade, so it is tested before any member is read again.
    if (!self) co_return;
    // The settings are read afresh, since they may have changed while the coroutine was waiting.
    if (LiveGameGroup().JoystickResetOnPointerUpFade && MoveJoystickZone) {
        MoveJoystickZone->ShowJoystick();
        MoveJoystickZone->HideJoystick();
        MoveJoystickZone->EnableJoystick(true);
    }
    if (GameButtonsCanvasGroup) {
        GameButtonsCanvasGroup->interactable = true;
        // Needed after FadeOut, which turns this off; without it the buttons would be visible but
        // get no touches.
        GameButtonsCanvasGroup->blocksRaycasts = true;
    }
}

// Starts the fade on the game manager and returns at once. Without a manager nothing changes, so
// after FadeOut the buttons stay hidden.
void GameMenu::FadeIn()
{
    GameManager* game = GameManager::Instance();
    if (game == nullptr) return;
    const engine::Ref<GameMenu> self(this);
    // The screen is passed as a parameter, not captured. A coroutine copies its parameters into
    // its own frame, whereas captures live in the lambda object, which is destroyed when FadeIn
    // returns and before the fade has finished.
    auto routine = [](engine::Ref<GameMenu> screen) -> engine::Routine {
        // Unlike Animate, this ends at once if there is no button group, and the joystick is then
        // not touched.
        if (!screen || !screen->GameButtonsCanvasGroup) co_return;
        screen->GameButtonsCanvasGroup->SetAlpha(0);
        screen->GameButtonsCanvasGroup->interactable = false;
        {
            engine::Routine fade = VelkoCore::CoroutineExtensions::FadeIn(screen->GameButtonsCanvasGroup.get(), screen->FadeInDuration);
            co_yield std::move(fade);
        }
        if (!screen) co_return;
        if (LiveGameGroup().JoystickResetOnPointerUpFade && screen->MoveJoystickZone) {
            screen->MoveJoystickZone->ShowJoystick();
            screen->MoveJoystickZone->HideJoystick();
            screen->MoveJoystickZone->EnableJoystick(true);
        }
        if (screen->GameButtonsCanvasGroup) {
            screen->GameButtonsCanvasGroup->interactable = true;
            screen->GameButtonsCanvasGroup->blocksRaycasts = true;
        }
    };
    game->StartCoroutine(routine(self));
}

// Takes effect at once, with no animation. It does not stop a fade-in that is already running.
void GameMenu::FadeOut()
{
    const GameManagerData::GameGroup& g = LiveGameGroup();
    if (g.JoystickResetOnPointerUpFade && MoveJoystickZone) {
        if (g.JoystickResetOnPointerUp) MoveJoystickZone->ReturnToRest();
        MoveJoystickZone->SetJoystickAlpha(0);
        MoveJoystickZone->EnableJoystick(false);
    }
    if (GameButtonsCanvasGroup) {
        GameButtonsCanvasGroup->SetAlpha(0);
        GameButtonsCanvasGroup->interactable = false;
        // Lets touches pass through the invisible buttons to whatever lies behind them.
        GameButtonsCanvasGroup->blocksRaycasts = false;
    }
}

// Moves a fill bar to a target over time. The target is kept in a field that the running coroutine
// reads on every step, so a call during an animation redirects it instead of starting a second
// one.
void GameMenu::ProgressBarLerpTowards(float targetPercentage, float lerpDuration, engine::Ref<engine::ui::Image> progressBar,
    engine::Ref<engine::ui::MeshText> progressBarText, std::function<void(float)> updateEvent,
    std::function<void(float)> targetReachedEvent)
{
    if (!progressBar) return;
    _targetPercentage = targetPercentage;
    // A bar this close is set directly and the callback runs before the method returns: 0.4995
    // with a target of 0.5 differs by 0.0005 and needs no animation.
    if (std::abs(progressBar->fillAmount() - targetPercentage) < 0.001f) {
        progressBar->SetFillAmount(targetPercentage);
        if (progressBarText) progressBarText->SetText(fmt::format("{:.0f}%", progressBar->fillAmount() * 100.0f));
        if (targetReachedEvent) targetReachedEvent(targetPercentage);
        return;
    }
    // Callbacks gather here. If the target changes on the way, those of the earlier calls wait
    // too, and all receive the final target.
    if (targetReachedEvent) _targetReachedActions.push_back(std::move(targetReachedEvent));
    // The new run starts from the fill reached so far, so the bar does not jump back. The
    // coroutine keeps the bar, text and update callback it was started with.
    if (_activeLerpCoroutine.running()) {
        _durationLeft = lerpDuration;
        _fromProgressBar = progressBar->fillAmount();
        return;
    }
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return;
    _durationLeft = lerpDuration;
    _fromProgressBar = progressBar->fillAmount();
    if (progressBarText) progressBarText->gameObject()->SetActive(true);
    _activeLerpCoroutine = ui->StartCoroutine(
        LerpRoutine(engine::Ref<GameMenu>(this), lerpDuration, progressBar, progressBarText, std::move(updateEvent)));
}

// Counts _durationLeft down and blends from the starting fill to the target, then sets the exact
// target and runs the waiting callbacks.
engine::Routine GameMenu::LerpRoutine(engine::Ref<GameMenu> screen, float lerpDuration, engine::Ref<engine::ui::Image> bar,
    engine::Ref<engine::ui::MeshText> text, std::function<void(float)> update)
{
    while (screen && bar && screen->_durationLeft > 0) {
        screen->_durationLeft -= engine::Time::deltaTime();
        // A duration of 0 (or less) jumps to the target.
        const float t = lerpDuration > 0 ? std::clamp(screen->_durationLeft / lerpDuration, 0.0f, 1.0f) : 0.0f;
        const float target = screen->_targetPercentage;
        // The factor t falls from 1 to 0. From 0.2 to 0.8 over 2 seconds, with 1.5 left, t is 0.75
        // and the fill is 0.8 + 0.75 * (0.2 - 0.8) = 0.35.
        bar->SetFillAmount(target + t * (screen->_fromProgressBar - target));
        if (text) text->SetText(fmt::format("{:.0f}%", bar->fillAmount() * 100.0f));
        if (update) update(bar->fillAmount());
        co_yield nullptr;
    }
    if (!screen) co_return;
    if (bar) {
        // Also covers a duration of 0, for which the loop is never entered.
        bar->SetFillAmount(screen->_targetPercentage);
        if (text) text->SetText(fmt::format("{:.0f}%", bar->fillAmount() * 100.0f));
    }
    // Cleared before the callbacks run, so one that calls ProgressBarLerpTowards starts a new
    // coroutine and does not try to redirect this one, which is about to end.
    screen->_activeLerpCoroutine = {};
    std::vector<std::function<void(float)>> actions;
    // The list is emptied by the swap first. A callback may add another one, which then lands in
    // the field and waits for the next animation instead of changing the list being walked.
    actions.swap(screen->_targetReachedActions);
    for (const std::function<void(float)>& action : actions) action(screen->_targetPercentage);
}

}  // namespace Valdrenn
