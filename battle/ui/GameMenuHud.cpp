/*
 * Routes what the battle asks of its HUD to the current battle screen, looked up afresh on each
 * call, and to the IBattleHud defaults when there is none. Unit bars take another path: they are
 * searched for under the unit itself, built when first set up, and need no screen. The GameMenu
 * part finds the screen's widgets by path, subscribes to joystick, settings and game-data events,
 * and drops the settings and data listeners at destruction. FindHudWidgets has to run before
 * BindInput, because joystick callbacks are attached only to a joystick already found.
 */
#include "battle/ui/GameMenuHud.h"

#include "abilities/UnitAbility.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "battle/ui/GameMenu.h"
#include "battle/ui/JoystickZone.h"
#include "battle/ui/UnitAttributeBar.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/Joystick.h"
#include "platform/engine/ui/UIElements.h"
#include "ui/settings/GameLocalSettings.h"
#include "ui/settings/LocalSettingsData.h"
#include "ui/slots/VelkoSkillSlot.h"
#include "ui/widgets/SmallControls.h"

#include <string>

namespace Valdrenn {

void GameMenuHud::MarkQueuedAbility(UnitAbility& ability)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->UpdateQueuedAbility(&ability, true);
    } else {
        IBattleHud::MarkQueuedAbility(ability);
    }
}

void GameMenuHud::SetSpellSlotCooldown(const std::string& spellName, float seconds)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->SetSpellSlotCooldown(spellName, seconds);
    } else {
        IBattleHud::SetSpellSlotCooldown(spellName, seconds);
    }
}

void GameMenuHud::UpdateSkillToolTip(const UISpellInfo& info)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->UpdateSkillToolTip(info);
    } else {
        IBattleHud::UpdateSkillToolTip(info);
    }
}

// The flag passes through unchanged: in GameMenu, true can also halt the hero, while false lets
// him walk on to his last destination.
void GameMenuHud::StopMoveInputUpdater(bool fromJoystick)
{
    if (GameMenu* screen = GameMenu::Current()) {
        screen->StopMoveInputUpdater(fromJoystick);
    } else {
        IBattleHud::StopMoveInputUpdater(fromJoystick);
    }
}

// The default attack goes to the screen apart from the selected abilities, just as FindHudWidgets
// keeps DefaultAttackSpellSlot outside SpellSlots.
void GameMenuHud::SetAbilities(Unit& hero)
{
    GameMenu* screen = GameMenu::Current();
    if (screen == nullptr) {
        IBattleHud::SetAbilities(hero);
        return;
    }
    std::vector<UnitAbility*> abilities;
    // Empty refs are pushed as null rather than skipped, so positions survive: a, empty, c becomes
    // a, null, c.
    for (const engine::Ref<UnitAbility>& ability : hero.VisualSelectedAbilities) abilities.push_back(ability.get());
    screen->SetAbilities(hero.DefaultAbility.get(), abilities);
}

void GameMenuHud::SetPerspectiveButtonClickable(bool clickable)
{
    GameMenu* screen = GameMenu::Current();
    // A screen that lacks the button also takes the default here, whereas the ability calls above
    // fall back only when there is no screen.
    if (screen != nullptr && screen->PerspectiveButton) {
        screen->PerspectiveButton->SetInteractable(clickable);
    } else {
        IBattleHud::SetPerspectiveButtonClickable(clickable);
    }
}

// ---- the screen's HUD widgets and input bindings ----

void GameMenu::FindHudWidgets()
{
    namespace ui = engine::ui;
    // A path that finds nothing gives an empty ref and the search goes on, so users of these
    // members must test them, as BindInput does with MoveJoystick.
    const auto image = [this](const std::string& path) { return engine::Ref<ui::Image>(FindWidget<ui::Image>(path)); };
    const auto text = [this](const std::string& path) { return engine::Ref<ui::MeshText>(FindWidget<ui::MeshText>(path)); };
    // A skill button takes its parts from its children.
    const auto slot = [this](const std::string& path) {
        VelkoSkillSlot* found = FindWidget<VelkoSkillSlot>(path);
        // Parts are looked up by path below the slot: the slot at MainGamePanel/SpellSlot0 takes
        // its cooldown image from MainGamePanel/SpellSlot0/Cooldown.
        if (found != nullptr) {
            found->Joystick = engine::Ref<ui::Joystick>(FindWidget<ui::Joystick>(path + "/Joystick"));
            found->QueueOverlay = engine::Ref<engine::GameObject>(FindObjectAt(path + "/Queue"));
            found->CooldownProgresBar = engine::Ref<ui::Image>(FindWidget<ui::Image>(path + "/Cooldown"));
            found->IconGraphic = engine::Ref<ui::Graphic>(FindWidget<ui::Image>(path + "/Icon"));
        }
        return engine::Ref<VelkoSkillSlot>(found);
    };
    DefaultAttackSpellSlot = slot("MainGamePanel/DefaultAttackSlot");
    // Clearing first keeps a second search from appending the same slots again.
    SpellSlots.clear();
    for (int i = 0;; ++i) {
        const std::string path = "MainGamePanel/SpellSlot" + std::to_string(i);
        // The first missing number ends the list, so slots must be numbered from 0 without gaps:
        // with SpellSlot0, SpellSlot1 and SpellSlot3 present, only the first two are found.
        if (FindObjectAt(path) == nullptr) break;
        // An object without the slot component still adds an empty entry, which keeps index i
        // equal to the number in the object's name.
        SpellSlots.push_back(slot(path));
    }
    MoveJoystick = engine::Ref<ui::Joystick>(FindWidget<ui::Joystick>("MainGamePanel/Joystick"));
    // The class name is qualified because inside GameMenu the plain name JoystickZone means a
    // member, the zone's game object.
    MoveJoystickZone = engine::Ref<Valdrenn::JoystickZone>(FindWidget<Valdrenn::JoystickZone>("MainGamePanel/JoystickZone"));
    if (MoveJoystickZone) MoveJoystickZone->Bind(MoveJoystick.get());
    HealthProgressBar = image("MainGamePanel/HeroBars/HealthBar");
    ShieldProgressBar = image("MainGamePanel/HeroBars/ShieldBar");
    EnergyProgressBar = image("MainGamePanel/HeroBars/EnergyBar");
    PoisonProgressBar = image("MainGamePanel/HeroBars/PoisonBar");
    BleedProgressBar = image("MainGamePanel/HeroBars/BleedBar");
    BurnProgressBar = image("MainGamePanel/HeroBars/BurnBar");
    HealingOverTimeProgressBar = image("MainGamePanel/HeroBars/HealingOverTimeBar");
    HealthShieldText = text("MainGamePanel/HeroBars/HealthShieldText");
    EnergyText = text("MainGamePanel/HeroBars/EnergyText");
    HeroExpBar = engine::Ref<XPBar>(FindWidget<XPBar>("MainGamePanel/HeroExpBar"));
    if (MainGamePanel) {
        GameButtonsCanvasGroup = engine::Ref<ui::CanvasGroup>(MainGamePanel->GetComponent<ui::CanvasGroup>());
    }
}

// May be called repeatedly: joystick subscriptions are cleared and made anew, while the settings
// and data listeners are guarded so that they are not added twice.
void GameMenu::BindInput()
{
    _inputSubscriptions.Clear();
    // Each callback captures this ref and tests it before use, so an event that arrives once the
    // ref is empty does nothing.
    const engine::Ref<GameMenu> self(this);
    if (MoveJoystick) {
        _inputSubscriptions.Add(MoveJoystick->OnPress.Subscribe([self] {
            if (self) self->OnJoystickDown();
        }));
        _inputSubscriptions.Add(MoveJoystick->OnRelease.Subscribe([self] {
            if (self) self->OnJoystickUp();
        }));
    }
    LocalSettingsData& settings = GameLocalSettings::Settings();
    // Token 0 means not registered. This one token stands for all three settings listeners, so
    // they must be added and removed together.
    if (_moveModeToken == 0) {
        _moveModeToken = settings.MoveModeSettings.AddListener([self](ManualMoveMode mode) {
            if (self) self->SettingsOnManualMoveModeChangedEvent(mode);
        });
        _autoAimToken = settings.AutoAimSettings.AddListener([self](bool on) {
            // The hero is read when the setting changes, not when the listener is added, so the
            // change reaches whichever hero the screen holds then.
            if (self && self->_hero && self->_hero->Behavior()) self->_hero->Behavior()->EnableAutoAim = on;
        });
        _autoFireToken = settings.AutoFireSettings.AddListener([self](bool on) {
            if (self && self->_hero && self->_hero->Behavior()) self->_hero->Behavior()->EnableAutoFire = on;
        });
    }
    if (!_gameDataBound) {
        // Without a data manager the flag stays false, and a later BindInput tries again.
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            _gameDataBound = true;
            _gameDataToken = data->GameDataUpdate([self](const std::shared_ptr<GameData>& record) {
                // The cast gives null for other kinds of record, so only GameManagerData changes
                // lay the joystick out again.
                if (self && std::dynamic_pointer_cast<GameManagerData>(record)) self->GameDataUpdate();
            });
        }
    }
}

void GameMenu::OnDestroy()
{
    LocalSettingsData& settings = GameLocalSettings::Settings();
    if (_moveModeToken != 0) {
        settings.MoveModeSettings.RemoveListener(_moveModeToken);
        settings.AutoAimSettings.RemoveListener(_autoAimToken);
        settings.AutoFireSettings.RemoveListener(_autoFireToken);
        // Zeroing the tokens makes a second destroy harmless here and lets BindInput register
        // again.
        _moveModeToken = _autoAimToken = _autoFireToken = 0;
    }
    if (_gameDataBound) {
        // The manager may already be gone; the flag is cleared either way.
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) data->RemoveGameDataUpdate(_gameDataToken);
        _gameDataBound = false;
    }
    UIMenu::OnDestroy();
}

}  // namespace Valdrenn

namespace Valdrenn {

namespace {

// The unit's bar, if it has one (under its "AttributeParent" holder).
UnitAttributeBar* BarOf(Unit& unit)
{
    // Only direct children of a holder are examined. A holder without a bar does not end the
    // search, which goes on to any further child of that name.
    for (engine::Transform* child : unit.transform()->children()) {
        if (child->gameObject()->name() != "AttributeParent") continue;
        for (engine::Transform* inner : child->children()) {
            if (auto* bar = inner->gameObject()->GetComponent<UnitAttributeBar>()) return bar;
        }
    }
    return nullptr;
}

}  // namespace

// The returned bar's root has no parent, so BarOf cannot find it until it sits under a unit's
// AttributeParent.
UnitAttributeBar* BuildUnitAttributeBar()
{
    namespace ui = engine::ui;
    engine::GameObject* root = engine::GameObject::Create("UnitAttributeBar");
    root->SetLayer(ui::kUILayer);
    auto* bar = root->AddComponent<UnitAttributeBar>();
    const auto node = [](engine::GameObject* parent, const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name, parent->transform());
        object->SetLayer(ui::kUILayer);
        object->AddComponent<ui::RectTransform>();
        return object;
    };
    // Fill images refuse raycasts so that a bar drawn over the battlefield does not catch taps:
    // PressOverControl treats a hit on the UI layer as a press on a control, and the tap would be
    // dropped.
    const auto fill = [&node](engine::GameObject* parent, const char* name) {
        auto* image = node(parent, name)->AddComponent<ui::Image>();
        image->raycastTarget = false;
        return engine::Ref<ui::Image>(image);
    };
    engine::GameObject* health = node(root, "HealthBarRoot");
    bar->HealthBarRootTransform = engine::Ref<engine::GameObject>(health);
    bar->HealthProgressBar = fill(health, "Health");
    bar->ShieldProgressBar = fill(health, "Shield");
    bar->PoisonProgressBar = fill(health, "Poison");
    bar->BleedProgressBar = fill(health, "Bleed");
    bar->BurnProgressBar = fill(health, "Burn");
    bar->HealingOverTimeProgressBar = fill(health, "HealingOverTime");
    bar->StatusEffectRootTransform = engine::Ref<engine::GameObject>(node(root, "StatusEffectRoot"));
    bar->UnitNameText = engine::Ref<ui::MeshText>(node(root, "UnitName")->AddComponent<ui::MeshText>());
    bar->UnitLevelText = engine::Ref<ui::MeshText>(node(root, "UnitLevel")->AddComponent<ui::MeshText>());
    // AttributeRoot must be assigned before the next statement, which reads it back as the parent
    // of its image.
    bar->AttributeRoot = engine::Ref<engine::GameObject>(node(root, "AttributeRoot"));
    bar->AttributeImage = fill(bar->AttributeRoot.get(), "AttributeImage");
    bar->EliteRoot = engine::Ref<engine::GameObject>(node(root, "EliteRoot"));
    bar->BossRoot = engine::Ref<engine::GameObject>(node(root, "BossRoot"));
    engine::GameObject* cast = node(root, "CastBar");
    auto* castBar = cast->AddComponent<UnitAbilityCastBar>();
    // Progress and icon hang under CastBarRoot, so it is created first; the two texts are its
    // siblings and do not follow its active state.
    castBar->CastBarRootTransform = engine::Ref<engine::GameObject>(node(cast, "CastBarRoot"));
    castBar->SkillProgressBar = fill(castBar->CastBarRootTransform.get(), "Progress");
    castBar->SkillIcon = fill(castBar->CastBarRootTransform.get(), "SkillIcon");
    castBar->SkillNameText = engine::Ref<ui::MeshText>(node(cast, "SkillName")->AddComponent<ui::MeshText>());
    castBar->SkillCastTimeText = engine::Ref<ui::MeshText>(node(cast, "SkillCastTime")->AddComponent<ui::MeshText>());
    bar->CastBar = engine::Ref<UnitAbilityCastBar>(castBar);
    return bar;
}

// The template is registered and the reference made with the same GUID, which is what ties them
// together; a reference with another id would not lead to this template.
engine::AssetReferenceGameObjectPtr RegisterStatusEffectPanelTemplate()
{
    namespace ui = engine::ui;
    engine::AssetCatalog::RegisterTemplate(kStatusEffectPanelGuid, "UI/StatusEffectPanel",
        engine::Prefab("StatusEffectPanel", [](engine::GameObject& root) {
            root.SetLayer(ui::kUILayer);
            root.AddComponent<ui::RectTransform>()->sizeDelta = {40, 40};
            // Captures the root by reference, which is sound because the helper is used only while
            // the builder runs.
            const auto image = [&root](const char* name) {
                engine::GameObject* object = engine::GameObject::Create(name, root.transform());
                object->SetLayer(ui::kUILayer);
                object->AddComponent<ui::RectTransform>()->sizeDelta = {40, 40};
                auto* picture = object->AddComponent<ui::Image>();
                picture->raycastTarget = false;
                return engine::Ref<ui::Image>(picture);
            };
            auto* panel = root.AddComponent<StatusEffectPanel>();
            panel->BackgroundImage = image("Background");
            panel->EffectIcon = image("EffectIcon");
            panel->CooldownRadial = image("CooldownRadial");
            // A radial can show part of its picture only as a Filled image; the background and
            // icon keep the default type.
            panel->CooldownRadial->type = ui::ImageType::Filled;
        }));
    return std::make_shared<engine::AssetReferenceGameObject>(kStatusEffectPanelGuid);
}

void GameMenuHud::SetBattleScreenVisible(bool visible)
{
    GameMenu* screen = GameMenu::Current();
    if (screen == nullptr) return IBattleHud::SetBattleScreenVisible(visible);
    if (visible) {
        screen->Show();
    } else {
        screen->Hide();
    }
}

// Starts no coroutine itself: the routine is handed back for the caller to run.
engine::Routine GameMenuHud::AnimateBattleScreen()
{
    if (GameMenu* screen = GameMenu::Current()) return screen->Animate();
    return IBattleHud::AnimateBattleScreen();
}

// Reuses a bar already under the unit, so setting up the same unit again does not stack a second
// one.
void GameMenuHud::SetUpAttributeBar(Unit& unit)
{
    UnitAttributeBar* bar = BarOf(unit);
    if (bar == nullptr) bar = BuildUnitAttributeBar();
    bar->Setup(&unit);
}

// Hiding keeps the bar under the unit, so SetUpAttributeBar can find it again; RemoveAttributeBar
// destroys the object with its children.
void GameMenuHud::HideAttributeBar(Unit& unit)
{
    if (UnitAttributeBar* bar = BarOf(unit)) bar->Hide();
}

void GameMenuHud::RemoveAttributeBar(Unit& unit)
{
    if (UnitAttributeBar* bar = BarOf(unit)) engine::Object::Destroy(bar->gameObject());
}

// With no bar the effect is dropped, not remembered, so SetUpAttributeBar has to come first for
// the icon to appear.
void GameMenuHud::AddStatusEffectIcon(Unit& unit, AbilityEffect& effect)
{
    if (UnitAttributeBar* bar = BarOf(unit)) bar->AddStatusEffect(&effect);
}

void GameMenuHud::RemoveStatusEffectIcon(Unit& unit, AbilityEffect& effect)
{
    if (UnitAttributeBar* bar = BarOf(unit)) bar->RemoveStatusEffect(&effect);
}

void GameMenuHud::SetStatusEffectIconVisible(Unit& unit, AbilityEffect& effect, bool visible)
{
    if (UnitAttributeBar* bar = BarOf(unit)) bar->SetVisibility(&effect, visible);
}

}  // namespace Valdrenn
