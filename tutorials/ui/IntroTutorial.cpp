#include "tutorials/ui/IntroTutorial.h"

#include "battle/LevelManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Controls.h"
#include "platform/serializer/TypeRegistry.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/StartOfPlay.h"
#include "tutorials/ui/TutorialOverlay.h"
#include "ui/menus/UIManager.h"

#include <algorithm>

VALDRENN_RECORD_TABLES(Valdrenn::IntroTutorial)

namespace Valdrenn {

using engine::Ref;

namespace {

// The menu manager's screen; without a menu manager, a live one.
template <class Menu>
Menu* FindScreen()
{
    if (UIManager* manager = UIManager::Instance()) {
        return manager->GetMenu<Menu>();
    }
    return engine::Object::FindObjectOfType<Menu>();
}

// Holds every scroll view of a screen still while it lives; they scroll
// again when it ends, also when the tutorial is stopped on the way.
class ScrollViewsHeld {
public:
    explicit ScrollViewsHeld(engine::GameObject& screen)
    {
        for (engine::ui::ScrollRect* view : screen.GetComponentsInChildren<engine::ui::ScrollRect>(true)) {
            view->SetEnabled(false);
            _views.emplace_back(view);
        }
    }
    ScrollViewsHeld(const ScrollViewsHeld&) = delete;
    ScrollViewsHeld& operator=(const ScrollViewsHeld&) = delete;
    ~ScrollViewsHeld()
    {
        for (const Ref<engine::ui::ScrollRect>& view : _views) {
            if (view) view->SetEnabled(true);
        }
    }

private:
    std::vector<Ref<engine::ui::ScrollRect>> _views;
};

engine::GameObject* FirstUnlockedEntry(const StageSelectMenu& screen)
{
    for (const Ref<StageGroupEntry>& entry : screen.StageGroupEntries) {
        if (entry && entry->IsUnlocked && entry->Button) return entry->Button->gameObject();
    }
    return nullptr;
}

}  // namespace

bool IntroTutorial::CanTrigger() const
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    const LevelManager* levels = LevelManager::Instance();
    const bool inBattle = levels != nullptr && levels->IsInGame;
    return (user ? user->CurrentChapter : 0) == 0 && !inBattle;
}

engine::Routine IntroTutorial::StartTutorial()
{
    co_yield MenuTutorial::StartTutorial();
    co_yield engine::WaitForNextFrame{};

    StartOfPlay::ApplyStartingSkillLoadout();
    PlayerSaveData::Instance().SaveDirtyData();

    const Ref<StageSelectMenu> stages(FindScreen<StageSelectMenu>());
    const Ref<QuestSelectMenu> hub(FindScreen<QuestSelectMenu>());
    if (!stages || !hub) {
        engine::Debug::LogError("[IntroTutorial] the hub or the stage selection is missing: the tutorial ends.");
        co_return;
    }
    ScrollViewsHeld held(*stages->gameObject());
    stages->ClearSelection();
    if (stages->IsOpen()) {
        stages->Hide();
    }
    if (!hub->IsOpen()) {
        hub->Show();
    }

    if (engine::GameObject* battle = hub && hub->QuestButton ? hub->QuestButton->gameObject() : nullptr) {
        co_yield TutorialOverlay::ShowCoroutine(battle, "Battle");
    }
    if (!stages) co_return;
    if (!stages->LastSelectedRegion) {
        if (engine::GameObject* mode = FirstUnlockedEntry(*stages)) {
            co_yield TutorialOverlay::ShowCoroutine(mode, "SelectGameMode");
        }
    }
    if (stages && !stages->LastSelectedRegion) {
        if (engine::GameObject* region = FirstUnlockedEntry(*stages)) {
            co_yield TutorialOverlay::ShowCoroutine(region, "SelectRegion");
        }
    }
    if (!stages || !stages->LastSelectedRegion) {
        co_return;
    }
    auto nodeSelected = [stages] { return !stages || stages->LastSelectedNode != nullptr; };
    co_yield engine::WaitUntil(nodeSelected);
    if (!stages) co_return;

    // The column whose highest node level is largest (the first of equals).
    StageListEntry* best = nullptr;
    std::int32_t bestLevel = 0;
    for (const Ref<StageListEntry>& column : stages->StageListEntries) {
        if (!column || !column->Interactable || column->NodeDatas.empty()) continue;
        std::int32_t top = 0;
        for (const auto& node : column->NodeDatas) top = std::max(top, node ? node->Level : 0);
        if (best == nullptr || top > bestLevel) {
            best = column.get();
            bestLevel = top;
        }
    }
    if (best == nullptr || !best->NodeDatas.front()) {
        co_return;
    }
    stages->OnSelectListEntryDetail(stages->LastSelectedRegion, best->NodeDatas.front());
    if (stages && stages->StageDetailPanel && stages->StageDetailPanel->FightButton) {
        co_yield TutorialOverlay::ShowCoroutine(stages->StageDetailPanel->FightButton->gameObject(), "EnterMission");
    }
}

VALDRENN_REGISTER_TYPE(IntroTutorial, Tutorial);

}  // namespace Valdrenn
