/*
 * Lets the player choose between stopping a trial run and going on to its next level, and drives
 * the battle panel that opens this choice. The panel's next button fetches the current run, shows
 * the popup and passes the run to SetTrial, which resets any earlier pick and fills both halves.
 * PickChoice then generates and stores one choice, and Continue applies that stored choice to the
 * same shared run, while Stop leaves the run as it is. Either answer is left in PlayerReady for
 * the battle flow. Objects spawned into a half are recorded in that half's list, and ClearHalf
 * must remove them before the half is drawn again.
 */
#include "dimensions/ui/TrialPopupMenu.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameManagerData.h"
#include "dimensions/DimensionDescriptionLists.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/UIManager.h"

#include <string>

namespace Valdrenn {

namespace {

std::string TrialTitle(std::int64_t level) { return "Trial " + std::to_string(level); }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

}  // namespace

// Also null while the manager's menus are not loaded yet, so callers have to expect null early on
// as well.
TrialPopupMenu* TrialPopupMenu::Current()
{
    if (UIManager* manager = UIManager::Instance(); manager != nullptr && manager->MenuLoaded())
        return manager->GetMenu<TrialPopupMenu>();
    return nullptr;
}

void TrialPopupMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    using engine::ui::Button;
    using engine::ui::MeshText;
    LeftPanel = engine::Ref<engine::GameObject>(FindObjectAt("Left"));
    RightPanel = engine::Ref<engine::GameObject>(FindObjectAt("Right"));
    LeftCurrentTrialText = engine::Ref<MeshText>(FindWidget<MeshText>("Left/TrialText"));
    RightCurrentTrialText = engine::Ref<MeshText>(FindWidget<MeshText>("Right/TrialText"));
    RightObjectText = engine::Ref<MeshText>(FindWidget<MeshText>("Right/ObjectText"));
    DimensionParameterEntryPrefab = engine::Ref<MeshText>(FindWidget<MeshText>("Entry"));
    LeftParameterContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Left/Parameters"));
    RightParameterContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Right/Parameters"));
    LeftCurrentRewardContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Left/Rewards"));
    RightCurrentRewardContentTransform = engine::Ref<engine::GameObject>(FindObjectAt("Right/Rewards"));
    LeftStopButton = engine::Ref<Button>(FindWidget<Button>("Left/StopButton"));
    RightContinueButton = engine::Ref<Button>(FindWidget<Button>("Right/ContinueButton"));
    // The entry is a template line inside the popup's own tree. It is kept inactive so that it
    // does not show, and each copy made from it is activated separately.
    if (DimensionParameterEntryPrefab) DimensionParameterEntryPrefab->gameObject()->SetActive(false);
    PlayerChoiceButtons.clear();
    // Stops at the first missing number, so the names must run from 0 without a gap: with Choice0,
    // Choice1 and Choice3 only two buttons are found. A button's position in the list is thus also
    // the number in its name.
    for (int i = 0;; ++i) {
        Button* button = FindWidget<Button>("Right/Choices/Choice" + std::to_string(i));
        if (button == nullptr) break;
        PlayerChoiceButtons.emplace_back(button);
    }
    // Drops earlier subscriptions first; otherwise a repeated call would make one click run its
    // handler twice.
    _subscriptions.Clear();
    const engine::Ref<TrialPopupMenu> self(this);
    for (std::size_t i = 0; i < PlayerChoiceButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        _subscriptions.Add(PlayerChoiceButtons[i]->onClick.Subscribe([self, index] {
            if (self) self->PickChoice(index);
        }));
    }
    if (LeftStopButton) _subscriptions.Add(LeftStopButton->onClick.Subscribe([self] { if (self) self->Stop(); }));
    if (RightContinueButton)
        _subscriptions.Add(RightContinueButton->onClick.Subscribe([self] { if (self) self->Continue(); }));
}

// Removes the spawned objects but keeps the run and the picked choice. Continue depends on this,
// as it hides the popup before using both, and CurrentTrialData still returns the run afterwards.
void TrialPopupMenu::Hide()
{
    UIMenu::Hide();
    ClearHalf(false);
    ClearHalf(true);
}

// Refs whose object is already gone are skipped. Both conditional expressions refer to the member
// lists themselves, so the final clear empties the real list and not a copy.
void TrialPopupMenu::ClearHalf(bool right)
{
    for (auto& object : right ? _rightObjects : _leftObjects)
        if (object) engine::Object::DestroyImmediate(object.get());
    (right ? _rightObjects : _leftObjects).clear();
}

void TrialPopupMenu::SetTrial(std::shared_ptr<UserTrialData> run)
{
    _run = std::move(run);
    // A null run is stored, but the widgets keep what they showed.
    if (!_run) return;
    // At level 0 no level has been cleared yet, so there is nothing to show on the left. At level
    // 3 the left title reads "Trial 3" and the right one "Trial 4".
    SetShown(LeftPanel, _run->CurrentLevel != 0);
    SetShown(RightPanel, TrialRules::CanContinue(*_run));
    if (LeftCurrentTrialText) LeftCurrentTrialText->SetText(TrialTitle(_run->CurrentLevel));
    // Widened before adding one, so the sum is made in 64 bits.
    if (RightCurrentTrialText) RightCurrentTrialText->SetText(TrialTitle(static_cast<std::int64_t>(_run->CurrentLevel) + 1));
    if (RightObjectText) {
        std::string text;
        // The line break goes in front of a line once there is text before it, so the result
        // neither starts nor ends with an added break.
        for (const std::string& line : TrialRules::Objectives(*_run)) text += (text.empty() ? "" : "\n") + line;
        RightObjectText->SetText(text);
    }
    // A pick belongs to the run state it was made for, so it is dropped here and the continue
    // button stays off until PickChoice runs again.
    _choice = TrialChoice{};
    if (RightContinueButton) RightContinueButton->SetInteractable(false);
    // -1 means nothing is picked; Continue returns early on it even if it is called without the
    // button.
    _currentChoice = -1;
    ClearHalf(true);
    UpdateOutline(-1);
    UpdateVisuals();
}

void TrialPopupMenu::PickChoice(int index)
{
    if (!_run) return;
    _currentChoice = index;
    if (RightContinueButton) RightContinueButton->SetInteractable(true);
    // Stored so that Continue applies exactly the choice whose modifiers and rewards are shown,
    // without generating it a second time.
    _choice = TrialRules::GenerateChoice(*_run, index);
    // Removes the lines and rewards of an earlier pick: pressing choice 0 and then choice 2 leaves
    // only those of choice 2.
    ClearHalf(true);
    if (RightParameterContentTransform && DimensionParameterEntryPrefab)
        for (const std::string& line :
             DimensionParameterLines::GetMapParametersDescription(_choice.Sets, _choice.RewardSetRolls, false)) {
            engine::GameObject* entry = engine::Object::Instantiate(*DimensionParameterEntryPrefab->gameObject(),
                                                                    RightParameterContentTransform->transform());
            if (entry == nullptr) continue;
            // The copy starts inactive like its template and would stay invisible without this.
            entry->SetActive(true);
            if (auto* text = entry->GetComponent<engine::ui::MeshText>()) text->SetText(line);
            _rightObjects.emplace_back(entry);
        }
    if (RightCurrentRewardContentTransform) {
        // The choice's own rewards come first, followed by the extra rewards of the level, so both
        // are drawn as one list.
        std::vector<std::shared_ptr<IDropable>> rewards = TrialRules::GetRewards(_choice.Sets, _choice.RewardSetRolls, true);
        for (auto& extra : TrialRules::ExtraRewardsOfLevel(*_run)) rewards.push_back(std::move(extra));
        // The returned slots are recorded so that ClearHalf can destroy them with the modifier
        // lines.
        for (RewardPanelEntry* slot : RewardPanelEntry::VisualizeRewards(rewards, RewardEntryPrefab,
                                                                         RightCurrentRewardContentTransform->transform()))
            if (slot != nullptr) _rightObjects.emplace_back(slot->gameObject());
    }
    UpdateOutline(index);
}

void TrialPopupMenu::UpdateOutline(int index)
{
    // Needed only for the rarity colours. Without game data the outlines are still updated and the
    // buttons keep their present colour.
    const std::shared_ptr<GameManagerData> game =
        GameDataManager::RuntimeInstance() ? GameDataManager::RuntimeInstance()->GameManager() : nullptr;
    for (std::size_t i = 0; i < PlayerChoiceButtons.size(); ++i) {
        engine::ui::Button* button = PlayerChoiceButtons[i].get();
        if (button == nullptr) continue;
        // Positions start at 0, so an index of -1 turns off every outline.
        if (engine::Transform* outline = button->transform()->Find("Outline"))
            outline->gameObject()->SetActive(static_cast<int>(i) == index);
        if (auto* image = button->gameObject()->GetComponent<engine::ui::Image>(); image != nullptr && _run && game)
            image->SetColor(game->GetColor(TrialRules::ChoiceRarity(*_run, static_cast<int>(i))));
    }
}

void TrialPopupMenu::UpdateVisuals()
{
    // Cleared before the run is checked, so without a run the left half ends up empty.
    ClearHalf(false);
    if (!_run) return;
    if (LeftCurrentRewardContentTransform)
        for (RewardPanelEntry* slot : RewardPanelEntry::VisualizeRewards(GetRewardsDropable(true), RewardEntryPrefab,
                                                                         LeftCurrentRewardContentTransform->transform()))
            if (slot != nullptr) _leftObjects.emplace_back(slot->gameObject());
    // Shows the modifiers and reward sets held by the run itself; the right half shows those of
    // the picked choice instead.
    if (LeftParameterContentTransform && DimensionParameterEntryPrefab)
        for (const std::string& line : DimensionParameterLines::GetMapParametersDescription(_run->Parameters, _run->RewardSets, false)) {
            engine::GameObject* entry = engine::Object::Instantiate(*DimensionParameterEntryPrefab->gameObject(),
                                                                    LeftParameterContentTransform->transform());
            if (entry == nullptr) continue;
            entry->SetActive(true);
            if (auto* text = entry->GetComponent<engine::ui::MeshText>()) text->SetText(line);
            _leftObjects.emplace_back(entry);
        }
}

// Without a run the result is an empty list, so callers need no null check.
std::vector<std::shared_ptr<IDropable>> TrialPopupMenu::GetRewardsDropable(bool forVisualization) const
{
    return _run ? TrialRules::GetRewardsDropable(*_run, forVisualization) : std::vector<std::shared_ptr<IDropable>>{};
}

void TrialPopupMenu::Continue()
{
    if (!_run || _currentChoice < 0) return;
    Hide();
    PlayerReady = true;
    // A copy is passed, so the argument stays the same even if the stored choice is reset while
    // the run is being advanced.
    const TrialChoice chosen = _choice;
    TrialRules::Continue(*_run, chosen);
}

void TrialPopupMenu::Stop()
{
    Hide();
    // False is an answer of its own, distinct from the empty value that means undecided. The run
    // is kept, so its rewards can still be read after stopping.
    PlayerReady = false;
}

// Looks for a text on the recorded object itself and not on its children, so a reward slot adds a
// line only if it carries a text component directly.
std::vector<std::string> TrialPopupMenu::Lines(bool right) const
{
    std::vector<std::string> lines;
    for (const auto& object : right ? _rightObjects : _leftObjects)
        if (object)
            if (auto* text = object->GetComponent<engine::ui::MeshText>()) lines.push_back(text->text());
    return lines;
}

void TrialPanel::Awake()
{
    engine::Transform* root = transform();
    const auto find = [root](const char* name) { return root != nullptr ? root->Find(name) : nullptr; };
    if (engine::Transform* fill = find("Fill")) TrialFillImage = engine::Ref<engine::ui::Image>(fill->gameObject()->GetComponent<engine::ui::Image>());
    if (engine::Transform* text = find("Text")) TrialText = engine::Ref<engine::ui::MeshText>(text->gameObject()->GetComponent<engine::ui::MeshText>());
    if (engine::Transform* timer = find("Timer"))
        TrialTimerText = engine::Ref<engine::ui::MeshText>(timer->gameObject()->GetComponent<engine::ui::MeshText>());
    if (engine::Transform* next = find("NextButton"))
        TrialNextButton = engine::Ref<engine::ui::Button>(next->gameObject()->GetComponent<engine::ui::Button>());
    // As in the popup, old subscriptions go first so that a repeated Awake does not double the
    // click handler.
    _subscriptions.Clear();
    const engine::Ref<TrialPanel> self(this);
    if (TrialNextButton)
        _subscriptions.Add(TrialNextButton->onClick.Subscribe([self] {
            // Calling an empty std::function throws, so it is tested before the call.
            if (!self || !self->CurrentRun) return;
            // Asked at the time of the click, so the popup gets the run that is current then and
            // not the one from when the panel was set up.
            const std::shared_ptr<UserTrialData> run = self->CurrentRun();
            TrialPopupMenu* popup = TrialPopupMenu::Current();
            if (!run || popup == nullptr) return;
            popup->Show();
            popup->SetTrial(run);
        }));
}

void TrialPanel::ShowNextButton(bool show)
{
    if (TrialNextButton) TrialNextButton->gameObject()->SetActive(show);
}

// Toggles only the timer text; the fill image is not affected.
void TrialPanel::ShowTimer(bool show)
{
    if (TrialTimerText) TrialTimerText->gameObject()->SetActive(show);
}

void TrialPanel::UpdateTimer(float elapsed, float timer)
{
    if (TrialTimerText) TrialTimerText->SetText(engine::FormatNumber(timer - elapsed, "F1"));
    // At 12.5 of 50 seconds the text shows 37.5 and the fill is 0.25. A timer of zero or less
    // skips the fill, which avoids dividing by zero, while the text is still written.
    if (TrialFillImage && timer > 0) TrialFillImage->SetFillAmount(elapsed / timer);
}

}  // namespace Valdrenn
