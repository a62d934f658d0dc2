/*
 * Fills the arena screen's two side panels and answers their widgets. ArenaHistoryPanel keeps both
 * result lists and rebuilds its rows from one of them whenever a tab is picked. ArenaDefensePanel
 * mirrors the choice held by ArenaDefence in a dropdown and passes changes back to it. Both
 * LoadPanel methods call Awake themselves, so they also work on a panel the engine has not woken
 * yet.
 */
#include "social/ui/ArenaPanels.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "social/ArenaRewards.h"
#include "social/SquadActions.h"
#include "social/ui/ArenaEntryPanel.h"
#include "social/ui/ArenaUI.h"

namespace Valdrenn {

using engine::Ref;
namespace eui = engine::ui;

namespace {

// Gives an empty Ref both when the child is missing and when it lacks the component, so callers
// test the result before wiring it.
template <class W>
Ref<W> PanelWidget(engine::Transform* root, const char* path)
{
    engine::Transform* at = root->Find(path);
    return Ref<W>(at ? at->gameObject()->GetComponent<W>() : nullptr);
}

void PaintTabButton(eui::Button* button, const eui::Color& color)
{
    if (button == nullptr) return;
    if (auto* image = button->gameObject()->GetComponent<eui::Image>()) image->SetColor(color);
}

}  // namespace

void ArenaHistoryPanel::Awake()
{
    // LoadPanel and the engine can both call this. A second pass would subscribe the buttons
    // again, and one click would then rebuild the rows twice.
    if (_awake) return;
    _awake = true;
    DefenseTabButton = PanelWidget<eui::Button>(transform(), "DefenseTabButton");
    AttackTabButton = PanelWidget<eui::Button>(transform(), "AttackTabButton");
    if (engine::Transform* content = transform()->Find("Content")) ContentTransform = Ref<engine::Transform>(content);
    const Ref<ArenaHistoryPanel> self(this);
    if (DefenseTabButton) _subscriptions.Add(DefenseTabButton->onClick.Subscribe([self] { if (self) self->ShowDefenseTab(); }));
    if (AttackTabButton) _subscriptions.Add(AttackTabButton->onClick.Subscribe([self] { if (self) self->ShowAttackTab(); }));
}

void ArenaHistoryPanel::LoadPanel(engine::Prefab entryPrefab, std::vector<ArenaBattleResultDB> defense,
    std::vector<ArenaBattleResultDB> attack)
{
    Awake();
    EntryPrefab = std::move(entryPrefab);
    Defense = std::move(defense);
    Attack = std::move(attack);
    // Must follow the assignments above, because it builds its rows from EntryPrefab and Defense.
    ShowDefenseTab();
}

void ArenaHistoryPanel::ShowRows(const std::vector<ArenaBattleResultDB>& rows, bool defending)
{
    for (const Ref<ArenaEntryPanel>& entry : Entries) {
        // Destroyed at once and not at the end of the frame, so the old rows are no longer
        // children of the content when the new ones are added.
        if (entry) engine::Object::DestroyImmediate(entry->gameObject());
    }
    Entries.clear();
    // Without a "Content" child the rows go directly under the panel.
    engine::Transform* parent = ContentTransform ? ContentTransform.get() : transform();
    for (const ArenaBattleResultDB& result : rows) {
        engine::GameObject* row = engine::Object::Instantiate(EntryPrefab, parent);
        auto* entry = row != nullptr ? row->GetComponent<ArenaEntryPanel>() : nullptr;
        if (entry == nullptr) continue;
        entry->SetEntry(result, defending);
        Entries.emplace_back(entry);
    }
}

void ArenaHistoryPanel::ShowDefenseTab()
{
    ShowRows(Defense, true);
    SetTab(DefenseTabButton.get());
}

void ArenaHistoryPanel::ShowAttackTab()
{
    ShowRows(Attack, false);
    SetTab(AttackTabButton.get());
}

void ArenaHistoryPanel::SetTab(eui::Button* button)
{
    // Repaints both buttons on each call, so the one picked before loses its highlight. A missing
    // button is null here and PaintTabButton ignores it.
    for (eui::Button* side : {DefenseTabButton.get(), AttackTabButton.get()}) {
        PaintTabButton(side, side == button ? HighlightColor : NormalColor);
    }
}

void ArenaDefensePanel::Awake()
{
    if (_awake) return;
    _awake = true;
    PracticeButton = PanelWidget<eui::Button>(transform(), "PracticeButton");
    LoadoutDropdown = PanelWidget<eui::Dropdown>(transform(), "LoadoutDropdown");
    const Ref<ArenaDefensePanel> self(this);
    if (PracticeButton) _subscriptions.Add(PracticeButton->onClick.Subscribe([self] { if (self) self->StartPractice(); }));
    if (LoadoutDropdown) {
        _subscriptions.Add(LoadoutDropdown->onValueChanged.Subscribe([self](int index) {
            if (self) self->LoadoutValueChanged(index);
        }));
    }
}

void ArenaDefensePanel::LoadPanel()
{
    Awake();
    // Runs before the dropdown check, so a player's first choice is settled even when the panel
    // has no dropdown.
    const std::int32_t chosen = ArenaDefence::EnsureChoice();
    if (!LoadoutDropdown) return;
    LoadoutDropdown->options.clear();
    for (std::string& option : ArenaDefence::LoadoutOptions()) LoadoutDropdown->options.push_back({std::move(option)});
    // A notifying setter would run LoadoutValueChanged and choose the same loadout again. The
    // refresh redraws the caption, which is needed when the index stays the same but the option
    // texts have changed.
    LoadoutDropdown->SetValueWithoutNotify(chosen);
    LoadoutDropdown->RefreshShownValue();
}

// The dropdown index serves directly as the loadout index, because LoadPanel adds the options in
// the order LoadoutOptions gives them.
void ArenaDefensePanel::LoadoutValueChanged(int index) { (void)ArenaDefence::Choose(index); }

void ArenaDefensePanel::StartPractice()
{
    if (ArenaUI* screen = ArenaUI::Current()) screen->PracticeFight(SquadActions::SignedInUserId());
}

}  // namespace Valdrenn
