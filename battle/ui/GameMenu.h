// GameMenu: the screen over a running battle. This part of it binds the
// player's hero while the map loads, runs the start-of-battle wait (intro
// camera shots, then LevelManager::StartGame), and carries the automatic
// mode, camera perspective, settings and surrender buttons and the
// objective line. The ability buttons (GameMenuAbilities.cpp), the movement
// input (GameMenuMovement.cpp) and the hero's bars and displays
// (GameMenuDisplays.cpp) are the other parts of the screen.
//
// Widgets are found by child name in AddressablesAwake. The wait runs on the
// screen manager's object so that it goes on while the screen is hidden; it
// holds the screen and the hero by Ref and ends once either is gone. The
// device keys "Auto" and "Perspective" keep the last automatic mode and
// perspective; any non-zero integer reads as on, a missing or unreadable key
// as the default. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Joystick;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class AbilityEffect;
class CollectTarget;
class Hero;
class JoystickZone;
class Unit;
class UnitAbility;
class VelkoSkillSlot;
class XPBar;
struct UISpellInfo;
enum class ManualMoveMode : std::int32_t;

class GameMenu final : public engine::CopyableComponent<GameMenu, UIMenu> {
public:
    static constexpr const char* kAutoKey = "Auto";
    static constexpr const char* kPerspectiveKey = "Perspective";
    // The time scale while the settings or the surrender question are up.
    static constexpr float kPausedTimeScale = 0.00001f;
    // The hub overview camera's priority while this screen is up, and
    // after it hides.
    static constexpr int kOverviewPriorityInBattle = 0;
    static constexpr int kOverviewPriorityInHub = 101;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> SettingsButton;          // "MainGamePanel/SettingsButton"
    engine::Ref<engine::ui::Button> AutoButton;              // "MainGamePanel/AutoButton"
    engine::Ref<engine::ui::Button> PerspectiveButton;       // "MainGamePanel/PerspectiveButton"
    engine::Ref<engine::ui::Image> AutoButtonImage;          // the AutoButton's image
    engine::Ref<engine::ui::Image> PerspectiveButtonImage;   // the PerspectiveButton's image
    engine::Ref<engine::ui::Button> SurrenderButton;         // "MainGamePanel/SurrenderButton"
    engine::Ref<engine::GameObject> MainGamePanel;           // "MainGamePanel"
    engine::Ref<engine::GameObject> ObjectiveHolder;         // "ObjectiveHolder"
    engine::Ref<engine::ui::MeshText> CollectText;           // "ObjectiveHolder/CollectText"
    engine::Ref<engine::ui::MeshText> StageText;             // "MainGamePanel/StageText"
    engine::Ref<engine::GameObject> Joystick;                // "MainGamePanel/Joystick"
    engine::Ref<engine::GameObject> JoystickZone;            // "MainGamePanel/JoystickZone"
    engine::Ref<engine::GameObject> TrialPanel;              // "TrialPanel"
    engine::Ref<VelkoSkillSlot> DefaultAttackSpellSlot;      // "MainGamePanel/DefaultAttackSlot"
    std::vector<engine::Ref<VelkoSkillSlot>> SpellSlots;     // "MainGamePanel/SpellSlot0".."SpellSlot3"
    engine::Ref<engine::ui::Joystick> MoveJoystick;          // the Joystick object's control
    engine::Ref<Valdrenn::JoystickZone> MoveJoystickZone;              // the JoystickZone object's component
    // The hero's bars and texts ("MainGamePanel/HeroBars/...").
    engine::Ref<engine::ui::Image> HealthProgressBar;
    engine::Ref<engine::ui::Image> ShieldProgressBar;
    engine::Ref<engine::ui::Image> EnergyProgressBar;
    engine::Ref<engine::ui::Image> PoisonProgressBar;
    engine::Ref<engine::ui::Image> BleedProgressBar;
    engine::Ref<engine::ui::Image> BurnProgressBar;
    engine::Ref<engine::ui::Image> HealingOverTimeProgressBar;
    engine::Ref<engine::ui::MeshText> HealthShieldText;
    engine::Ref<engine::ui::MeshText> EnergyText;
    engine::Ref<engine::ui::CanvasGroup> GameButtonsCanvasGroup;  // on MainGamePanel
    engine::Ref<XPBar> HeroExpBar;                           // "MainGamePanel/HeroExpBar"

    // ---- template values ----
    std::shared_ptr<engine::Sprite> StartAutoImage;
    std::shared_ptr<engine::Sprite> PauseAutoImage;
    std::shared_ptr<engine::Sprite> ThirdPersonImage;
    std::shared_ptr<engine::Sprite> FirstPersonImage;
    // Seconds of one intro camera shot.
    float animateTime = 1.0f;
    // Colour of the shield part of the health text (red, green, blue, alpha).
    float ShieldTextColor[4] = {0.3f, 0.7f, 1.0f, 1.0f};
    float FadeInDuration = 0.5f;
    // How often the objective line's show and hide feedbacks played (their
    // animations are assets of the screen).
    int ShowObjectiveFeedbacksPlayed = 0;
    int HideObjectiveFeedbacksPlayed = 0;

    // ---- state ----
    // While true, taps and the joystick do not move the hero.
    bool InputDisabled = false;
    // A skill tapped on its button is being cast.
    bool PlayerCastBlockMovement = false;
    bool IsHoldingDefaultAttack = false;
    engine::Ref<VelkoSkillSlot> LastQueuedAbilitySkillSlot;
    // Movement joystick state.
    bool JoystickMoving = false;
    bool JoystickDidUpdate = false;
    std::optional<bool> DidMoveWithJoystick;
    // The hero's current over-time effects of each overlay kind.
    engine::Ref<AbilityEffect> CurrentPoisonEffect;
    engine::Ref<AbilityEffect> CurrentBleedEffect;
    engine::Ref<AbilityEffect> CurrentBurnEffect;
    engine::Ref<AbilityEffect> CurrentHealingOverTimeEffect;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    // Binds the screen to the loading battle's hero.
    void HeroCreated(Hero& hero);
    // The start-of-battle wait; ends without starting the battle when the
    // hero is gone.
    engine::Routine WaitForStart();
    // Sets automatic mode (only its display with `onlyVisual`).
    void SetAutoMode(bool value, bool onlyVisual);
    // Flips automatic mode and stores "Auto"; nothing in squad dimensions.
    void ToggleAutoMode();
    void SetPerspective(bool thirdPerson);
    // Flips the perspective and stores "Perspective".
    void TogglePerspective();
    // Pauses and opens the settings screen.
    void ShowSettings();
    // Pauses and asks "Surrender?"; yes ends the battle as a surrender.
    void AskSurrender();
    // The camera blend time of the end of a battle.
    void GameOver();
    // The objective line.
    void StartObjective(const std::string& text);
    void CompleteObjective();
    // The collect objective of a wave's target: the line follows the
    // target's fills until FinishCollectObjective.
    void StartCollectObjective(CollectTarget& target);
    void FinishCollectObjective(CollectTarget& target);
    // "{name} {collected}/{amount} {friendly name}" of the target.
    static std::string CollectObjectiveText(const CollectTarget& target);
    void Update() override;

    // ---- ability buttons ----
    void SetAbilities(UnitAbility* defaultAbility, const std::vector<UnitAbility*>& abilities);
    void UpdateQueuedAbility(UnitAbility* foundAbility, bool onlySetQueue);
    void UpdateQueuedAbility(const std::string& abilityName, bool onlySetQueue);
    void UpdateSkillToolTip(const UISpellInfo& spellInfo);
    // Shows `seconds` of cooldown on the buttons showing `spellName`.
    void SetSpellSlotCooldown(const std::string& spellName, float seconds);
    UnitAbility* FindAbilityByName(VelkoSkillSlot* button) const;
    void ResetQueuedAbilities();
    void OnSpellClick(VelkoSkillSlot* button);
    void DefaultAttack(VelkoSkillSlot* button, bool released);
    void OnPreCastAbility(UnitAbility* ability);
    void OnPostCastAbility(UnitAbility* ability);
    void OnCastAbilityCanceled(UnitAbility* ability);
    void OnFinishCastAbility(UnitAbility* ability);

    // ---- movement input ----
    void StopMoveInputUpdater(bool fromJoystick);
    bool HeldInputRunning() const { return _inputDownCoroutine.running(); }
    void OnJoystickDown();
    void OnJoystickOnSet(glm::vec2 value);
    void OnJoystickUp();
    // Joystick layout from the design data.
    void GameDataUpdate();
    void SettingsOnManualMoveModeChangedEvent(ManualMoveMode mode);

    // ---- displays ----
    void HealthChanged(float oldValue, float newValue);
    void ShieldChanged(float oldValue, float newValue);
    void EnergyChanged(float oldValue, float newValue);
    void AbilityEffectAdded(AbilityEffect* effect);
    void AbilityEffectRemoved(AbilityEffect* effect);
    // Redraws the experience bar from the player's record (the gain is not
    // read).
    void UpdateExperience(int gain);
    // The title of the loading battle's stage (see StageText).
    static std::string StageTitle();
    // The ring under the hero's target ("TargetRing", made under the map).
    void OnTargetChangedEvent(Unit* target);
    engine::GameObject* TargetRing() const { return _targetRing.get(); }
    // Fade-in of the battle buttons.
    engine::Routine Animate();
    void FadeIn();
    void FadeOut();
    // Animates `progressBar` toward `targetPercentage` over `lerpDuration`
    // seconds; a request during a running animation retargets it.
    void ProgressBarLerpTowards(float targetPercentage, float lerpDuration, engine::Ref<engine::ui::Image> progressBar,
        engine::Ref<engine::ui::MeshText> progressBarText, std::function<void(float)> updateEvent,
        std::function<void(float)> targetReachedEvent);
    std::string HealthText() const;
    // The joystick's (scaled) value as a ground offset (x, z) for a map
    // camera direction (Map::CameraDirection: Up, Down, Left, Right).
    static glm::vec2 MoveOffset(glm::vec2 value, std::int32_t cameraRotation);
    void OnDestroy() override;

    // Joystick mode from the design data and the local setting.
    static bool UseJoystick();
    Hero* BoundHero() const;
    bool HasActiveObjective() const { return _hasActiveObjective; }

    // The screen in the menu manager; none before the screens are loaded.
    static GameMenu* Current();

private:
    static engine::Routine WaitForStartRoutine(engine::Ref<GameMenu> screen, engine::Ref<Hero> hero);
    static GameMode CurrentMode();
    void ShowJoystick(bool autoMode);
    void FindHudWidgets();
    void BindHeroDisplays(Hero& hero);
    void BindHeroCasts(Hero& hero);
    static engine::Routine RequeueDefaultAttack(engine::Ref<GameMenu> screen, engine::Ref<VelkoSkillSlot> button);
    // Movement input of one frame.
    void UpdateMovementInput();
    void JoystickHandling();
    void TapHandling();
    void JoystickStep();
    void TapTarget(const glm::vec3& point, bool autoMode, bool move);
    // Whether a press at `position` landed on a control other than the
    // movement joystick and its zone.
    bool PressOverControl(glm::vec2 position) const;
    void BindInput();
    void SetHandleHitTest(bool on);
    static engine::Routine JoystickHeldInput(engine::Ref<GameMenu> screen);
    static engine::Routine TapHeldInput(engine::Ref<GameMenu> screen);
    static engine::Routine LerpRoutine(engine::Ref<GameMenu> screen, float lerpDuration,
        engine::Ref<engine::ui::Image> bar, engine::Ref<engine::ui::MeshText> text, std::function<void(float)> update);
    void LayoutHealthOverlays();

    engine::Ref<Hero> _hero;
    bool _animateText = false;
    bool _hasActiveObjective = false;
    WidgetSubscriptions _subscriptions;
    WidgetSubscriptions _heroSubscriptions;
    WidgetSubscriptions _slotSubscriptions;
    WidgetSubscriptions _inputSubscriptions;
    WidgetSubscriptions _collectSubscription;
    engine::Ref<CollectTarget> _collectTarget;
    bool _pressOverUI = false;
    glm::vec2 _lastJoystickValue{0.0f};
    int _moveModeToken = 0;
    int _autoAimToken = 0;
    int _autoFireToken = 0;
    engine::EventToken _gameDataToken{};
    bool _gameDataBound = false;
    engine::Coroutine _stopQueueDefaultAttackCoroutine;
    engine::Coroutine _inputDownCoroutine;
    engine::Ref<engine::GameObject> _targetRing;
    // Bar animation state.
    std::vector<std::function<void(float)>> _targetReachedActions;
    float _targetPercentage = 0;
    engine::Coroutine _activeLerpCoroutine;
    float _durationLeft = 0;
    float _fromProgressBar = 0;
};

}  // namespace Valdrenn
