// TrialPopupMenu: the choice between two trial levels. The left half shows
// the run so far (the level just cleared, its modifiers and rewards, the
// stop button), the right half the next level (objectives, and once a
// choice button is picked, that choice's modifiers and rewards and the
// continue button). The choice buttons are coloured by the rarity each one
// rolls. Widgets are found by child name in AddressablesAwake; choices come
// from TrialRules. Main thread only.
//
// TrialPanel: the trial part of the battle HUD: the level timer and the
// button that reopens the popup for the current run.
#pragma once

#include "dimensions/TrialRules.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class MeshText;
}  // namespace engine::ui

namespace Valdrenn {

class TrialPopupMenu final : public engine::CopyableComponent<TrialPopupMenu, UIMenu> {
public:
    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::MeshText> LeftCurrentTrialText;             // "Left/TrialText"
    engine::Ref<engine::ui::MeshText> RightCurrentTrialText;            // "Right/TrialText"
    engine::Ref<engine::ui::MeshText> RightObjectText;                  // "Right/ObjectText"
    engine::Ref<engine::ui::MeshText> DimensionParameterEntryPrefab;    // "Entry" (inactive template line)
    engine::Ref<engine::GameObject> LeftParameterContentTransform;      // "Left/Parameters"
    engine::Ref<engine::GameObject> RightParameterContentTransform;     // "Right/Parameters"
    engine::Prefab RewardEntryPrefab;                                   // set by the template
    engine::Ref<engine::GameObject> LeftCurrentRewardContentTransform;  // "Left/Rewards"
    engine::Ref<engine::GameObject> RightCurrentRewardContentTransform; // "Right/Rewards"
    std::vector<engine::Ref<engine::ui::Button>> PlayerChoiceButtons;   // "Right/Choices/Choice{i}"
    engine::Ref<engine::ui::Button> LeftStopButton;                     // "Left/StopButton"
    engine::Ref<engine::ui::Button> RightContinueButton;                // "Right/ContinueButton"
    engine::Ref<engine::GameObject> LeftPanel;                          // "Left"
    engine::Ref<engine::GameObject> RightPanel;                         // "Right"

    // The player's answer: none while undecided, true = continue, false =
    // stop. The battle flow clears it and waits for it.
    std::optional<bool> PlayerReady;

    void AddressablesAwake() override;
    void Hide() override;

    // Fills the popup for `run` (kept as CurrentTrialData).
    void SetTrial(std::shared_ptr<UserTrialData> run);
    // Generates and shows choice `index` (bound to that choice button).
    void PickChoice(int index);
    // Continue with the picked choice / stop the run (the two buttons).
    void Continue();
    void Stop();
    // Outlines choice button `index` (-1: none) and colours every button by
    // the rarity it rolls.
    void UpdateOutline(int index);
    // Redraws the left half.
    void UpdateVisuals();
    // The run's rewards (the trial stage's victory grants these).
    std::vector<std::shared_ptr<IDropable>> GetRewardsDropable(bool forVisualization) const;

    const std::shared_ptr<UserTrialData>& CurrentTrialData() const { return _run; }
    int CurrentChoice() const { return _currentChoice; }
    const TrialChoice& PickedChoice() const { return _choice; }
    // The description lines shown on one half (for tests and the HUD).
    std::vector<std::string> Lines(bool right) const;

    static TrialPopupMenu* Current();

private:
    void ClearHalf(bool right);

    std::shared_ptr<UserTrialData> _run;
    int _currentChoice = -1;
    TrialChoice _choice;
    std::vector<engine::Ref<engine::GameObject>> _leftObjects;
    std::vector<engine::Ref<engine::GameObject>> _rightObjects;
    WidgetSubscriptions _subscriptions;
};

class TrialPanel final : public engine::CopyableComponent<TrialPanel, engine::Component> {
public:
    engine::Ref<engine::ui::Image> TrialFillImage;     // "Fill"
    engine::Ref<engine::ui::MeshText> TrialText;       // "Text" (not written)
    engine::Ref<engine::ui::MeshText> TrialTimerText;  // "Timer"
    engine::Ref<engine::ui::Button> TrialNextButton;   // "NextButton"

    // The run the next button opens the popup for (the battle's current
    // wave's run); none: the button does nothing.
    std::function<std::shared_ptr<UserTrialData>()> CurrentRun;

    void Awake() override;
    void ShowNextButton(bool show);
    void ShowTimer(bool show);
    // Seconds left with one decimal and the elapsed fraction as the fill.
    void UpdateTimer(float elapsed, float timer);

private:
    WidgetSubscriptions _subscriptions;
};

// The popup's template and its registration with the screen manager.
engine::Prefab TrialPopupMenuTemplate(int choiceButtons = 3);
// Adds the panel's widgets and component under `panel` (the HUD's
// "TrialPanel" node).
void BuildTrialPanel(engine::GameObject& panel);
std::vector<engine::AssetReferenceGameObjectPtr> RegisterTrialTemplates();

}  // namespace Valdrenn
