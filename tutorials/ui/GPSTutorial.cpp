/*
 * Takes the player from the defeat screen to the stage selection, into a stage that can be played
 * again, and to that stage's repeat toggle. If the stage list is empty, a scenario and a region
 * are chosen first to fill it. The row is then picked, scrolled to the top and given a few frames
 * before the overlay points at its button. Any target that is missing ends the script quietly, and
 * screens and buttons are tested again after waits because they may be gone.
 */
#include "tutorials/ui/GPSTutorial.h"

#include "app/GameManager.h"
#include "battle/ui/GPSMenu.h"
#include "battle/ui/GameOverMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/serializer/TypeRegistry.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/ui/HelpTutorialSteps.h"
#include "tutorials/ui/StageTutorialSteps.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

VALDRENN_RECORD_TABLES(Valdrenn::GPSTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// Falls back from the manager's screen to the current one and then to a search of the live
// objects; null when all three fail.
template <class Menu>
Menu* FindScreen()
{
    if (UIManager* manager = UIManager::Instance()) {
        if (Menu* menu = manager->GetMenu<Menu>()) return menu;
    }
    if (Menu* current = Menu::Current()) return current;
    return engine::Object::FindObjectOfType<Menu>();
}

// Every filled node must offer an available stage that is no story stage. With nodes {A, empty, B}
// both A and B must pass, and one story stage rejects the whole row.
bool Replayable(const StageListEntry& row)
{
    if (!row.Interactable || !row.RegionData) return false;
    // Empty node slots of a row hold none.
    bool any = false;
    for (const std::shared_ptr<QuestNodeData>& node : row.NodeDatas) {
        if (!node) continue;
        bool available = false;
        bool story = false;
        if (!node->GetStage(*row.RegionData, row.RegionDifficulty, available, story) || !available || story) {
            return false;
        }
        any = true;
    }
    // A row with only empty node slots passes the loop untouched, so it is refused here.
    return any;
}

engine::ui::Button* FirstUsable(const StageListEntry& row)
{
    for (const Ref<engine::ui::Button>& button : row.StageButtons) {
        // Both tests are needed: a button can be usable while it or a parent is inactive.
        if (button && button->interactable() && button->gameObject()->activeInHierarchy()) return button.get();
    }
    return nullptr;
}

// Scrolls the list that holds `row` so the row sits at the list's top.
void SnapTo(engine::ui::ScrollRect* view, engine::Transform& row)
{
    if (view == nullptr || !view->content) return;
    // Moving the content by the opposite of the row's offset cancels it: a row at y -240 puts the
    // content at y 240. Only y changes.
    view->content->anchoredPosition.y = -row.localPosition().y;
}

}  // namespace

StageListEntry* GPSTutorial::ReplayableRow(const std::vector<Ref<StageListEntry>>& rows)
{
    std::vector<StageListEntry*> found;
    for (const Ref<StageListEntry>& row : rows) {
        if (row && Replayable(*row)) found.push_back(row.get());
    }
    if (found.empty()) return nullptr;
    // With four matches this takes index 2, with two it takes index 0. The single match is handled
    // first because size() - 2 would wrap around for an unsigned size of 1.
    return found.size() == 1 ? found.front() : found[found.size() - 2];
}

bool GPSTutorial::CanTrigger() const
{
    if (!MenuTutorial::CanTrigger()) return false;
    if (const GameManager* game = GameManager::Instance(); game != nullptr && game->AutoBattleActive()) return false;
    const GameOverMenu* over = GameOverMenu::Current();
    if (over == nullptr || !over->IsOpen()) return false;
    const QuestSelectMenu* hub = FindScreen<QuestSelectMenu>();
    // The lock is a component on the button's own object; without a hub, a button or a lock the
    // pointer stays null and the test below is false.
    const GameLockButton* lock = hub != nullptr && hub->GPSButton ? hub->GPSButton->gameObject()->GetComponent<GameLockButton>() : nullptr;
    return lock != nullptr && lock->IsUnlocked();
}

engine::Routine GPSTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    if (const GameOverMenu* over = GameOverMenu::Current(); over != nullptr && over->IsOpen()) {
        if (engine::GameObject* back = HelpTutorialSteps::Shown(over->BackButton)) {
            co_yield TutorialOverlay::ShowCoroutine(back, "PressBack");
        }
    }
    co_yield engine::WaitForNextFrame{};

    const Ref<StageSelectMenu> stages(FindScreen<StageSelectMenu>());
    if (!stages) co_return;
    if (!stages->IsOpen()) stages->Show();
    // With the automatic-battle screen already open there is nothing left to lead to, so the
    // script ends.
    if (const GPSMenu* gps = FindScreen<GPSMenu>(); gps != nullptr && gps->IsOpen()) co_return;

    if (stages->StageListEntries.empty()) {
        if (stages->StageGroupEntries.empty() || !stages->StageGroupEntries.front()) co_return;
        const Ref<StageGroupEntry> first = stages->StageGroupEntries.front();
        // Held only within this block, so these scroll views are free again before the chosen list
        // is moved and held below.
        StageTutorialSteps::ScrollViewsHeld held(StageTutorialSteps::ScrollViewOf(first->transform()));
        if (first->Button) {
            co_yield TutorialOverlay::ShowCoroutine(first->Button->gameObject(), "SelectScenario");
        }
        engine::GameObject* region = nullptr;
        if (stages) {
            for (const Ref<StageGroupEntry>& entry : stages->StageGroupEntries) {
                // No break: the last unlocked entry wins. With unlocked, unlocked, locked the
                // second one is chosen.
                if (entry && entry->IsUnlocked && entry->Button) region = entry->Button->gameObject();
            }
        }
        if (region != nullptr) {
            co_yield TutorialOverlay::ShowCoroutine(region, "SelectRegion");
        }
    }
    if (!stages) co_return;

    // Read after the region step, which may have filled the list. If it is still empty no row is
    // found and the script ends.
    StageListEntry* row = ReplayableRow(stages->StageListEntries);
    engine::ui::Button* found = row != nullptr ? FirstUsable(*row) : nullptr;
    if (found == nullptr) co_return;
    // A Ref, because the button has to be tested again after the frames below. The plain row
    // pointer is used only before them.
    const Ref<engine::ui::Button> button(found);
    engine::ui::ScrollRect* list = StageTutorialSteps::ScrollViewOf(button->transform());
    SnapTo(list, *row->transform());
    // Gives the layout time to take up the new scroll position before the view is held still and
    // the overlay is placed on the button.
    for (int frame = 0; frame < 3; ++frame) co_yield engine::WaitForNextFrame{};
    if (!button || !stages) co_return;
    StageTutorialSteps::ScrollViewsHeld held(StageTutorialSteps::ScrollViewOf(button->transform()));
    co_yield TutorialOverlay::ShowCoroutine(button->gameObject(), "SelectStage");

    const Ref<engine::ui::Toggle> toggle = stages && stages->StageDetailPanel ? stages->StageDetailPanel->GPSToggle : Ref<engine::ui::Toggle>();
    if (!toggle || !toggle->gameObject()->activeInHierarchy()) co_return;
    // Switched off first, so that the player's press in the step turns it on rather than off.
    if (toggle->isOn()) toggle->SetIsOn(false);
    co_yield TutorialOverlay::ShowCoroutine(toggle->gameObject(), "ToggleGPS");
}

VALDRENN_REGISTER_TYPE(GPSTutorial, Tutorial);

}  // namespace Valdrenn
