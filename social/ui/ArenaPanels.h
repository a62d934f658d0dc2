// The arena screen's two panels. ArenaHistoryPanel lists the defence and
// attack histories behind two side tabs (defence first), one row each.
// ArenaDefensePanel picks the saved loadout that defends the player in
// other players' fights (saved once per change) and starts a practice
// fight against the player's own defence build. Widgets are found by child
// name (ArenaScreenTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "social/ArenaRecords.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <vector>

namespace engine::ui {
class Button;
class Dropdown;
}  // namespace engine::ui

namespace Valdrenn {

class ArenaEntryPanel;

class ArenaHistoryPanel final : public engine::CopyableComponent<ArenaHistoryPanel> {
public:
    engine::Ref<engine::ui::Button> DefenseTabButton;  // "DefenseTabButton"
    engine::Ref<engine::ui::Button> AttackTabButton;   // "AttackTabButton"
    engine::Ref<engine::Transform> ContentTransform;   // "Content"
    engine::ui::Color HighlightColor = engine::ui::Color::white();
    engine::ui::Color NormalColor = engine::ui::Color::white();

    std::vector<ArenaBattleResultDB> Defense;
    std::vector<ArenaBattleResultDB> Attack;
    engine::Prefab EntryPrefab;
    std::vector<engine::Ref<ArenaEntryPanel>> Entries;

    void Awake() override;
    void LoadPanel(engine::Prefab entryPrefab, std::vector<ArenaBattleResultDB> defense,
        std::vector<ArenaBattleResultDB> attack);
    void ShowDefenseTab();
    void ShowAttackTab();
    void SetTab(engine::ui::Button* button);

private:
    void ShowRows(const std::vector<ArenaBattleResultDB>& rows, bool defending);

    WidgetSubscriptions _subscriptions;
    bool _awake = false;
};

class ArenaDefensePanel final : public engine::CopyableComponent<ArenaDefensePanel> {
public:
    engine::Ref<engine::ui::Button> PracticeButton;    // "PracticeButton"
    engine::Ref<engine::ui::Dropdown> LoadoutDropdown; // "LoadoutDropdown"

    void Awake() override;
    // The options are the saved loadouts; a player who never chose defends
    // with the first, which is saved now. Shown without a change event.
    void LoadPanel();
    void LoadoutValueChanged(int index);
    // A practice fight against the signed-in player's defence build.
    void StartPractice();

private:
    WidgetSubscriptions _subscriptions;
    bool _awake = false;
};

}  // namespace Valdrenn
