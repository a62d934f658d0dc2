// The trial entry screen: today's preview dimension in a hidden information
// panel, the day's modifiers, reward tabs and attribute icons, and the entry
// through the day's free and advert entries.
#include "dimensions/ui/TrialMenu.h"

#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/DimensionData.h"
#include "dimensions/DimensionDescriptionLists.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/TrialData.h"
#include "dimensions/TrialRules.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/ui/DimensionInfoPanel.h"
#include "dimensions/ui/TrialPopupMenu.h"
#include "framework/Logger.h"
#include "framework/TimespanExtensions.h"
#include "framework/VelkoTime.h"
#include "items/IDropableExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// A missing child and a child without a T component both end as an empty Ref, so a template that
// lacks a widget does not stop the setup. Callers therefore have to test each result before they
// use it.
template <class T>
engine::Ref<T> TrialPart(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    T* found = at != nullptr ? at->gameObject()->GetComponent<T>() : nullptr;
    return found != nullptr ? engine::Ref<T>(found) : engine::Ref<T>();
}

// Relies on DestroyImmediate taking the child out of its parent at once: childCount drops on each
// pass and index 0 is then the next child. With a delayed destroy the count would stay the same
// and the loop would not end.
void TrialClearChildren(engine::Transform* parent)
{
    if (parent == nullptr) return;
    while (parent->childCount() > 0) engine::Object::DestroyImmediate(parent->GetChild(0)->gameObject());
}

// The popup's description for `record`, "{RESET}" filled with the time to
// the next server day (compact, seconds only under a minute).
std::string TrialDescriptionWithReset(const UserDimensionSaveData& record, engine::TimeSpan left)
{
    std::string text = TrialRules::EntryDescription(record);
    const std::string reset = VelkoCore::TimespanExtensions::ToReadableStringShort(left, left < engine::TimeSpan::FromMinutes(1));
    const std::string marker = "{RESET}";
    // Only the first marker is replaced, and a text without one is returned unchanged.
    if (const std::size_t at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), reset);
    return text;
}

// Keeps the question current once a second while it is open: the counts,
// the time left, the confirm button's state and text.
engine::Routine TrialEntryDescriptionUpdater()
{
    // The server clock is read once, at the start; later passes subtract the engine time that has
    // gone by since then. Started 90 seconds before the day ends, the text shows 50 seconds left
    // after 40 seconds.
    const engine::DateTime start = ::VelkoTime::CurrentServerTime();
    const engine::TimeSpan untilTomorrow = TrialRules::ServerToday().AddDays(1) - start;
    const float shownAt = engine::Time::time();
    while (true) {
        // Checked at the top of each pass, so the routine ends by itself on the first pass after
        // the popup closes.
        ModalPopupMenu* popup = ModalPopupMenu::Current();
        if (popup == nullptr || !popup->IsOpen()) co_return;
        // The record is looked up anew on every pass instead of being held across the wait. While
        // there is none, the popup keeps its last text and the next pass tries again.
        const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
        if (record) {
            // Has to come before the description, the button state and the confirm text, because
            // all three are worked out from this same record.
            TrialRules::ResetTrialDateIfDateDiffers(*record);
            const engine::TimeSpan elapsed = engine::TimeSpan::FromSeconds(engine::Time::time() - shownAt);
            engine::TimeSpan left = untilTomorrow - elapsed;
            // Once the day has ended with the question still open, the difference turns negative;
            // the clamp shows zero time instead.
            if (left < engine::TimeSpan::Zero()) left = engine::TimeSpan::Zero();
            popup->SetDescription(TrialDescriptionWithReset(*record, left));
            popup->EnableButton(1, TrialRules::CanEnter(*record));
            if (ui::Button* confirm = popup->ConfirmButton()) {
                if (engine::Transform* label = confirm->transform()->Find("Text")) {
                    if (auto* text = label->gameObject()->GetComponent<ui::TextLabel>()) text->SetText(TrialRules::ConfirmText(*record));
                }
            }
        }
        co_yield engine::WaitForSeconds(1.0f);
    }
}

}  // namespace

// Returns null while there is no UIManager, so callers must check the result.
TrialMenu* TrialMenu::Current()
{
    UIManager* menus = UIManager::Instance();
    return menus != nullptr ? menus->GetMenu<TrialMenu>() : nullptr;
}

void TrialMenu::AddressablesAwake()
{
    UIMenu::AddressablesAwake();
    engine::Transform* root = transform();
    CloseButton = TrialPart<ui::Button>(root, "CloseButton");
    DimensionInfoPanel = TrialPart<Valdrenn::DimensionInfoPanel>(root, "InfoPanel");
    DescriptionText = TrialPart<ui::MeshText>(root, "Description");
    if (engine::Transform* at = root->Find("Effects")) EffectsRectTransform = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("Rewards")) RewardsRectTransform = engine::Ref<engine::Transform>(at);
    if (engine::Transform* at = root->Find("RewardTabs")) RewardInfoRectTransform = engine::Ref<engine::Transform>(at);
    LoadoutsButton = TrialPart<ui::Button>(root, "LoadoutsButton");
    EnterButton = TrialPart<ui::Button>(root, "EnterButton");
    // Cleared first so that a repeated call does not append a second set. Icons that are not found
    // are still added as empty Refs, which keeps positions 0, 1 and 2 matched to the attribute
    // order used in Show.
    AttributeIcons.clear();
    for (const char* path : {"Attributes/Red", "Attributes/Green", "Attributes/Blue"}) {
        AttributeIcons.push_back(TrialPart<ui::Image>(root, path));
    }
    // The listeners capture this Ref and test it before each call, so a click that arrives after
    // the menu is gone does nothing.
    const engine::Ref<TrialMenu> self(this);
    if (CloseButton) CloseButton->onClick.AddListener([self] { if (self) self->CloseClicked(); });
    if (LoadoutsButton) {
        LoadoutsButton->onClick.AddListener([self] {
            // The hidden panel's loadouts button does the work.
            if (self && self->DimensionInfoPanel && self->DimensionInfoPanel->LoadoutsButton)
                self->DimensionInfoPanel->LoadoutsButton->onClick.Invoke();
        });
    }
    if (EnterButton) EnterButton->onClick.AddListener([self] { if (self) self->EnterClicked(); });
    if (DimensionInfoPanel) DimensionInfoPanel->gameObject()->SetActive(false);
}

void TrialMenu::Show()
{
    UIMenu::Show();
    if (Valdrenn::DimensionInfoPanel* panel = DimensionInfoPanel.get()) {
        auto preview = std::make_shared<DimensionData>(TrialRules::PreviewDimension());
        // The panel is active only while it is being filled and is switched off again at the end
        // of this block, so the player sees this menu and not the panel behind it.
        panel->gameObject()->SetActive(true);
        panel->ShowDimension(preview, DimensionInfoSettings::ReadWrite(false), true, true);
        const engine::Ref<TrialMenu> self(this);
        // Set again on every Show. It leads the panel's stage back to this menu's
        // CustomStageProcessor, and holds a Ref so that the panel may outlive the menu.
        panel->CustomStageProcessor = [self](DimensionStage* stage) {
            if (self) self->CustomStageProcessor(stage);
        };
        if (panel->DimensionSlotEntry) panel->DimensionSlotEntry->gameObject()->SetActive(false);
        if (panel->RarityText) panel->RarityText->SetText("Trial");
        panel->gameObject()->SetActive(false);
    }

    // The panel above is already refreshed at this point; without data for today only the
    // modifiers, tabs and icons are left alone.
    const std::shared_ptr<const TrialData> today = TrialRules::TodayTrialData();
    if (!today) return;  // the lists keep what they showed
    TrialClearChildren(EffectsRectTransform.get());
    if (EffectsRectTransform) {
        for (const std::string& line : DimensionParameterLines::GetDescriptionFromParameters(today->TrialDefaultParameters, false)) {
            engine::GameObject* entry = engine::Object::Instantiate(DimensionParameterEntryPrefab, EffectsRectTransform.get());
            if (auto* text = entry != nullptr ? entry->GetComponentInChildren<ui::MeshText>() : nullptr) text->SetText(line);
        }
    }

    // The old tabs are destroyed through the stored Refs and not by emptying their parent, so
    // other children of that parent stay.
    for (const engine::Ref<ui::Button>& button : RewardInfoButtons) {
        if (button) engine::Object::DestroyImmediate(button->gameObject());
    }
    RewardInfoButtons.clear();
    int tabs = 1;
    // Takes the last key as the highest, which needs the map to be ordered by key. A highest key
    // of 4 gives 1 + 5 = 6 tabs, "All" and 1 to 5. Levels missing in between still get a tab,
    // which then shows no rewards. The cap at 999 is applied before adding one, so the sum cannot
    // overflow and there are at most 1001 tabs.
    if (!today->TrialExtraRewards.empty()) {
        // One tab per level up to the highest key; a negative highest key adds none.
        tabs += std::max(0, std::min(today->TrialExtraRewards.rbegin()->first, 999) + 1);
    }
    const engine::Ref<TrialMenu> self(this);
    for (int i = 0; i < tabs && RewardInfoRectTransform; ++i) {
        engine::GameObject* go = engine::Object::Instantiate(ShowAllRewardInfoButton, RewardInfoRectTransform.get());
        auto* button = go != nullptr ? go->GetComponent<ui::Button>() : nullptr;
        if (button == nullptr) continue;
        // Each tab shares ownership of the data it was built from, so its rewards stay available
        // and consistent with its number even if the day's data is replaced while the menu is
        // open.
        button->onClick.AddListener([self, today, i] { if (self) self->SelectTrialInfo(today, i); });
        if (auto* label = go->GetComponentInChildren<ui::MeshText>()) label->SetText(i == 0 ? "All" : std::to_string(i));
        RewardInfoButtons.emplace_back(button);
    }
    // Runs after the tabs are built, since it colours the buttons stored in RewardInfoButtons.
    SelectTrialInfo(today, 0);

    const UnitAttributeType attributes[] = {UnitAttributeType::Red, UnitAttributeType::Green, UnitAttributeType::Blue};
    for (std::size_t j = 0; j < 3 && j < AttributeIcons.size(); ++j) {
        ui::Image* icon = AttributeIcons[j].get();
        if (icon == nullptr) continue;
        bool listed = false;
        // An icon is shown when at least one non-null item in the drop table names its attribute.
        // Without a table all three icons are hidden.
        if (today->TrialAttributeTypeDropTable) {
            for (const auto& item : today->TrialAttributeTypeDropTable->Items) listed = listed || (item && item->Object == attributes[j]);
        }
        icon->gameObject()->SetActive(listed);
        if (listed) {
            icon->SetColor(ShopUIData::GetAttributeColor(attributes[j]));
            ShopUIData::SetAttributeSprite(attributes[j], *icon);
        }
    }
}

void TrialMenu::Hide() { UIMenu::Hide(); }

void TrialMenu::CloseClicked()
{
    Hide();
    if (StageSelectMenu* select = StageSelectMenu::Current()) {
        // The previous selection is copied back before it is cleared, and the stage select is
        // shown last so that it opens with the restored selection. Clearing first would lose it.
        select->CurrentSelectedData = select->PreviousSelectedData;
        select->PreviousSelectedData = {};
        select->Show();
    }
}

void TrialMenu::SelectTrialInfo(const std::shared_ptr<const TrialData>& trialData, int index)
{
    for (std::size_t j = 0; j < RewardInfoButtons.size(); ++j) {
        ui::Button* button = RewardInfoButtons[j].get();
        auto* image = button != nullptr ? button->gameObject()->GetComponent<ui::Image>() : nullptr;
        if (image != nullptr) {
            image->SetColor(static_cast<int>(j) == index ? RewardInfoSelectedColor : RewardInfoDeselectedColor);
        }
    }
    // Emptied before the data is checked, so a call with null data leaves an empty list and not
    // the rewards of the tab shown before.
    TrialClearChildren(RewardsRectTransform.get());
    if (!trialData || !RewardsRectTransform) return;
    std::vector<std::shared_ptr<IDropable>> rewards;
    // Tab 0 joins the lists of all levels in key order. Another tab looks up its number minus one,
    // so tab 3 reads key 2; if that level has no entry, the list stays empty.
    if (index == 0) {
        for (const auto& [level, list] : trialData->TrialExtraRewards) rewards.insert(rewards.end(), list.begin(), list.end());
    } else if (const auto it = trialData->TrialExtraRewards.find(index - 1); it != trialData->TrialExtraRewards.end()) {
        rewards = it->second;
    }
    // Null entries are dropped here, before the rewards are merged and drawn.
    std::erase(rewards, nullptr);
    RewardPanelEntry::VisualizeRewards(IDropableExtensions::MergeObjectsTogether(rewards, true), RewardPanelEntryPrefab,
                                       RewardsRectTransform.get());
}

// Only asks the question; nothing is spent until the player confirms and the callback reaches
// Enter. The last argument supplies the routine that keeps the open question up to date.
void TrialMenu::EnterClicked()
{
    if (EntryInProgress()) return;
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!record) {
        VelkoCore::Logger::Core().LogError("The trial cannot be entered: the dimension record is not loaded.");
        return;
    }
    // Brings the record to the current server day before the description is built from it, so the
    // first text shown does not use the counts of an earlier day.
    TrialRules::ResetTrialDateIfDateDiffers(*record);
    const engine::TimeSpan left = TrialRules::ServerToday().AddDays(1) - ::VelkoTime::CurrentServerTime();
    const engine::Ref<TrialMenu> self(this);
    ModalPopupMenu::ShowYesNoModal("Enter Trial?", TrialDescriptionWithReset(*record, left), "Enter", "No",
                                   [self] { if (self) self->Enter(); }, nullptr,
                                   [](const std::string&) { return TrialEntryDescriptionUpdater(); });
}

// The flag covers the time from confirming until the entry is handed to the panel, and the panel's
// own state covers the time after that. Both are needed to block a second entry throughout.
bool TrialMenu::EntryInProgress() const
{
    return _entryPending || (DimensionInfoPanel && DimensionInfoPanel->EntryRunning());
}

// Can be reached more than once for the same entry; a repeat changes nothing, since it only sets
// the same two states again.
void TrialMenu::EndEntry()
{
    _entryPending = false;
    if (EnterButton) EnterButton->SetInteractable(true);
}

void TrialMenu::Enter()
{
    // One entry flow at a time: a second one would count a second entry and
    // take over the first one's give-back.
    if (EntryInProgress()) return;
    _entryPending = true;
    if (EnterButton) EnterButton->SetInteractable(false);
    const engine::Ref<TrialMenu> self(this);
    const engine::Ref<Valdrenn::DimensionInfoPanel> panel = DimensionInfoPanel;
    // The two flags are shared with the callbacks because these can still run after this method
    // has returned, for instance once an advert is over. References to locals would dangle by
    // then.
    auto started = std::make_shared<bool>(false);
    auto advertPending = std::make_shared<bool>(false);
    const TrialRules::EntryFlow flow = [self, panel, started](std::function<void()> refused) {
        *started = true;
        // From here on the panel's EntryRunning stands for the entry in place of the flag.
        if (self) self->_entryPending = false;
        // With the panel gone nobody else would call the refusal callback, so it is called here to
        // give the entry back.
        if (!panel) {
            if (refused) refused();
            if (self) self->EndEntry();
            return;
        }
        // Stored before the button is pressed, so that a refusal raised during the press already
        // finds it.
        panel->EntryRefused = std::move(refused);
        panel->EnterDimensionClickedButton();
        // The panel can be done as soon as the press returns. Then there is nothing to wait for
        // and the button comes back straight away.
        if (!panel->EntryRunning()) {
            if (self) self->EndEntry();
            return;
        }
        // The button comes back once the panel's flow ends, refused or loaded.
        StartOnGameManager([](engine::Ref<TrialMenu> menu, engine::Ref<Valdrenn::DimensionInfoPanel> watched) -> engine::Routine {
            // The menu and the panel reach this coroutine as parameters, which are copied into its
            // frame. Lambda captures would live in the temporary closure, which is gone by the
            // time the routine resumes. The wait also ends when the panel itself is gone, so the
            // button cannot stay disabled because of a destroyed panel.
            engine::WaitUntil ended([watched] { return !watched || !watched->EntryRunning(); });
            co_yield ended;
            if (menu) menu->EndEntry();
        }(self, panel));
    };
    // The callback reports whether the button may be used. With false an advert is awaited:
    // advertPending is set, the check at the end of this method leaves the entry pending, and the
    // button stays off. A later true with no flow started ends the entry; if a flow did start,
    // that flow brings the button back.
    TrialRules::Enter(flow, [self, started, advertPending](bool usable) {
        *advertPending = !usable;
        if (!self) return;
        if (!usable) {
            if (self->EnterButton) self->EnterButton->SetInteractable(false);
        } else if (!*started) {
            self->EndEntry();  // the advert was not watched: no flow runs
        }
    });
    // Nothing started and no advert awaited (no entry left, no record, no map
    // can load now): the button comes back.
    if (!*started && !*advertPending) EndEntry();
}

void TrialMenu::CustomStageProcessor(DimensionStage* stage)
{
    if (stage == nullptr) return;
    // Passes a lookup and not the run itself, so the popup's current run is read when the lookup
    // is called. It yields null while there is no popup.
    TrialRules::CustomStageProcessor(*stage, []() -> std::shared_ptr<const UserTrialData> {
        TrialPopupMenu* popup = TrialPopupMenu::Current();
        return popup != nullptr ? popup->CurrentTrialData() : nullptr;
    });
}

// Reads the texts back from the live child widgets in child order, so it reflects what is on
// screen and not the day's data. Children without a text are skipped.
std::vector<std::string> TrialMenu::EffectLines() const
{
    std::vector<std::string> lines;
    engine::Transform* parent = EffectsRectTransform.get();
    if (parent == nullptr) return lines;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (auto* text = parent->GetChild(i)->gameObject()->GetComponentInChildren<ui::MeshText>()) lines.push_back(text->text());
    }
    return lines;
}

}  // namespace Valdrenn
