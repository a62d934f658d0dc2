// GameMenu: the screen over a running battle. This part of it binds the
// player's hero while the map loads, runs the start-of-battle wait (intro
// camera shots, then LevelManager::StartGame), and carries the automatic
// mode, camera perspective, settings and surrender buttons and the
// objective line. The ability buttons, movement input, bars and the button
// animation are other parts of the screen and do nothing here yet.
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

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Image;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class Hero;
class VelkoSkillSlot;

class GameMenu final : public engine::CopyableComponent<GameMenu, UIMenu> {
public:
    static constexpr const char* kAutoKey = "Auto";
    static constexpr const char* kPerspectiveKey = "Perspective";
    // The time scale while the settings or the surrender question are up.
    static constexpr float kPausedTimeScale = 0.00001f;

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
    engine::Ref<engine::GameObject> Joystick;                // "MainGamePanel/Joystick"
    engine::Ref<engine::GameObject> JoystickZone;            // "MainGamePanel/JoystickZone"
    engine::Ref<engine::GameObject> TrialPanel;              // "TrialPanel"
    engine::Ref<VelkoSkillSlot> DefaultAttackSpellSlot;      // none until the ability buttons exist
    std::vector<engine::Ref<VelkoSkillSlot>> SpellSlots;

    // ---- template values ----
    std::shared_ptr<engine::Sprite> StartAutoImage;
    std::shared_ptr<engine::Sprite> PauseAutoImage;
    std::shared_ptr<engine::Sprite> ThirdPersonImage;
    std::shared_ptr<engine::Sprite> FirstPersonImage;
    // Seconds of one intro camera shot.
    float animateTime = 1.0f;

    // ---- state ----
    // While true, taps and the joystick do not move the hero.
    bool InputDisabled = false;
    // A skill tapped on its button is being cast.
    bool PlayerCastBlockMovement = false;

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

    // Joystick mode from the design data and the local setting.
    static bool UseJoystick();
    Hero* BoundHero() const { return _hero.get(); }
    bool HasActiveObjective() const { return _hasActiveObjective; }

    // The screen in the menu manager; none before the screens are loaded.
    static GameMenu* Current();

private:
    static engine::Routine WaitForStartRoutine(engine::Ref<GameMenu> screen, engine::Ref<Hero> hero);
    static GameMode CurrentMode();
    void ShowJoystick(bool autoMode);

    engine::Ref<Hero> _hero;
    bool _animateText = false;
    bool _hasActiveObjective = false;
    WidgetSubscriptions _subscriptions;
    WidgetSubscriptions _heroSubscriptions;
};

}  // namespace Valdrenn
