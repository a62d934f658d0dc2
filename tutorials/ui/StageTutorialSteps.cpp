/*
 * Holds scroll views still and walks the player through the stage selection for the tutorials that
 * need it. The walk depends on what each tap changes in the screen: first a region, then a node,
 * and only then is a stage column chosen and its detail opened. Because taps and waits can outlast
 * the screen, its handle is tested again after each suspension.
 */
#include "tutorials/ui/StageTutorialSteps.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "progression/RegionData.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "progression/ui/stages/StageSelectMenu.h"
#include "tutorials/ui/TutorialOverlay.h"

#include <algorithm>

namespace Valdrenn::StageTutorialSteps {

using engine::Ref;

ScrollViewsHeld::ScrollViewsHeld(engine::GameObject& screen)
{
    for (engine::ui::ScrollRect* view : screen.GetComponentsInChildren<engine::ui::ScrollRect>(true)) {
        view->SetEnabled(false);
        _views.emplace_back(view);
    }
}

ScrollViewsHeld::ScrollViewsHeld(engine::ui::ScrollRect* view)
{
    if (view != nullptr) {
        view->SetEnabled(false);
        _views.emplace_back(view);
    }
}

void ScrollViewsHeld::Release()
{
    for (const Ref<engine::ui::ScrollRect>& view : _views) {
        if (view) view->SetEnabled(true);
    }
    // Emptying the list makes a second Release do nothing, as when the destructor runs after an
    // explicit call.
    _views.clear();
}

// Works in two passes. The first climbs the parents of the control and notes the topmost one; the
// second searches every view below that root for one whose content is an ancestor of the control,
// or the control itself.
engine::ui::ScrollRect* ScrollViewOf(engine::Transform* at)
{
    engine::Transform* root = at;
    for (engine::Transform* up = at; up != nullptr; up = up->parent()) {
        if (auto* view = up->gameObject()->GetComponent<engine::ui::ScrollRect>()) return view;
        root = up;
    }
    // A view that scrolls a content placed elsewhere in the screen.
    if (root == nullptr) return nullptr;
    for (engine::ui::ScrollRect* view : root->gameObject()->GetComponentsInChildren<engine::ui::ScrollRect>(true)) {
        engine::Transform* content = view->content ? view->content->transform() : nullptr;
        for (engine::Transform* up = at; content != nullptr && up != nullptr; up = up->parent()) {
            if (up == content) return view;
        }
    }
    return nullptr;
}

engine::GameObject* FirstUnlockedEntry(const StageSelectMenu& screen)
{
    for (const Ref<StageGroupEntry>& entry : screen.StageGroupEntries) {
        if (entry && entry->IsUnlocked && entry->Button) return entry->Button->gameObject();
    }
    return nullptr;
}

// The handle is taken by value, so the routine's frame keeps its own copy while it is suspended.
engine::Routine EnterHighestStage(Ref<StageSelectMenu> stages)
{
    if (!stages) co_return;
    if (!stages->LastSelectedRegion) {
        if (engine::GameObject* mode = FirstUnlockedEntry(*stages)) {
            co_yield TutorialOverlay::ShowCoroutine(mode, "SelectGameMode");
        }
    }
    // The tiles are read again, since the first tap may have replaced them or already selected a
    // region.
    if (stages && !stages->LastSelectedRegion) {
        if (engine::GameObject* region = FirstUnlockedEntry(*stages)) {
            co_yield TutorialOverlay::ShowCoroutine(region, "SelectRegion");
        }
    }
    if (!stages || !stages->LastSelectedRegion) {
        co_return;
    }
    // Also true when the screen has gone, so the wait ends and the test after it can leave.
    auto nodeSelected = [stages] { return !stages || stages->LastSelectedNode != nullptr; };
    co_yield engine::WaitUntil(nodeSelected);
    if (!stages) co_return;

    // The column whose highest node level is largest (the first of equals).
    StageListEntry* best = nullptr;
    std::int32_t bestLevel = 0;
    for (const Ref<StageListEntry>& column : stages->StageListEntries) {
        if (!column || !column->Interactable || column->NodeDatas.empty()) continue;
        // Missing nodes and negative levels count as 0. With column tops of 5, 12 and 12 the
        // second column wins, because only a strictly larger level replaces it.
        std::int32_t top = 0;
        for (const auto& node : column->NodeDatas) top = std::max(top, node ? node->Level : 0);
        if (best == nullptr || top > bestLevel) {
            best = column.get();
            bestLevel = top;
        }
    }
    // The highest level only picks the column; the detail panel is opened with that column's first
    // node, which therefore must exist.
    if (best == nullptr || !best->NodeDatas.front()) {
        co_return;
    }
    stages->OnSelectListEntryDetail(stages->LastSelectedRegion, best->NodeDatas.front());
    if (stages && stages->StageDetailPanel && stages->StageDetailPanel->FightButton) {
        co_yield TutorialOverlay::ShowCoroutine(stages->StageDetailPanel->FightButton->gameObject(), "EnterMission");
    }
}

}  // namespace Valdrenn::StageTutorialSteps
