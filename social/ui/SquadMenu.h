// SquadMenu: the squad screen. One slot per possible member (SquadEntry),
// the member count, leave and automatic-search controls, and the squad
// tabs of the design data (UIManagerData.SquadTabs); it reopens on the tab
// it last showed. While open, the hub's hero and squad-mate models stand on
// the screen's stage positions and go back when it hides.
//
// RefreshView redraws the slots from the squad record after every player
// data load and on the hub's squad notices (SquadScreenPresenter). The
// search and leave routines run on the game manager's object; without a
// squad record they ask nothing and give their controls back. The search
// may start at most once a minute of server time (LastFindSquad, kept for
// the screen object's life). Widgets are found by child name
// (SquadTemplates.cpp). Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "platform/system/DateTime.h"
#include "social/SquadInfoData.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"
#include "webapi/Dto/Squad.h"

#include <optional>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
class Toggle;
}  // namespace engine::ui

namespace Valdrenn {

class SquadEntry;
class TabButtonEntry;
class VelkoToggle;

class SquadMenu final : public engine::CopyableComponent<SquadMenu, UIMenu> {
public:
    using Tabs = SquadMenuTabs;

    // ---- template values ----
    engine::Prefab TabButtonEntryPrefab;
    engine::Prefab SquadEntryPrefab;

    // ---- widgets (found by child name) ----
    engine::Ref<engine::ui::Button> CloseButton;                 // "CloseButton"
    engine::Ref<engine::Transform> TabButtonEntryContent;        // "Tabs"
    std::vector<engine::Ref<engine::Transform>> SquadMateTransforms;  // "Stage/Position0", "Stage/Position1", ...
    engine::Ref<engine::Transform> SquadEntryRectTransform;      // "SquadInfo/Slots"
    engine::Ref<engine::ui::TextLabel> SquadMemberAmountText;    // "SquadInfo/MemberAmount"
    engine::Ref<engine::ui::Button> ExitButton;                  // "SquadInfo/ExitButton"
    engine::Ref<engine::ui::Button> SquadMissionButton;          // "SquadInfo/SquadMissionButton" (unused)
    engine::Ref<VelkoToggle> FindSquadToggle;                    // "SquadInfo/FindSquad/FindSquadToggle"
    engine::Ref<engine::GameObject> FindSquadRoot;               // "SquadInfo/FindSquad"
    engine::Ref<engine::GameObject> SquadInfoRoot;               // "SquadInfo"

    // ---- run-time state ----
    std::optional<Tabs> ActiveTab;
    std::vector<engine::Ref<SquadEntry>> SquadEntries;
    // Server time until which a new search may not start.
    engine::DateTime LastFindSquad = engine::DateTime::MinValue();

    // The set-up screen instance; null before set-up.
    static SquadMenu* Current();

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void OnDestroy() override;

    void OnDataLoaded();
    // Redraws the slots from the squad record; ends once they are drawn.
    static engine::Routine RefreshView(engine::Ref<SquadMenu> screen, bool fromCache);
    void ClickCallback(TabButtonEntry* tabButtonEntry, const SquadInfoData& tab);
    // Closes a tab's content; an unknown tab is logged and ignored.
    void ClearTabData(Tabs tab);
    // Hides the hub's squad-mate models and asks each other member's model
    // to be posed from the member's build.
    void UpdateSquadView();
    // The search toggle's change handler.
    void FindSquad(bool findSquad);
    // The leave button.
    void LeaveSquad();

    // The tab buttons built by the last Show, in order.
    std::vector<TabButtonEntry*> TabEntries() const;
    engine::ui::Toggle* SearchToggle() const;
    bool Busy() const { return _busy > 0; }

private:
    // Sets the search toggle without raising its change, then redraws it.
    void SetToggle(bool on);
    void RedrawToggle();
    void DrawSlots(const std::vector<std::optional<HalvaneWebAPIShared::Dto::Squad::SquadMember>>& members,
        const HalvaneWebAPIShared::Dto::Squad::SquadMember* leader, bool allLeaders);
    static engine::Routine SearchRoutine(engine::Ref<SquadMenu> screen, bool findSquad);
    static engine::Routine LeaveRoutine(engine::Ref<SquadMenu> screen);

    std::vector<engine::Ref<TabButtonEntry>> _tabEntries;
    std::vector<std::pair<engine::Ref<engine::Transform>, engine::Ref<engine::Transform>>> _fullSquadTransforms;
    WidgetSubscriptions _subscriptions;
    int _busy = 0;
    // Counts the searches started: a refresh that began before one keeps
    // its stale search flag off the toggle.
    std::int64_t _searchesStarted = 0;
};

// The screen's template ("UI/SquadMenu", GUID "ui-SquadMenu") with its
// slot and tab templates; RegisterSquadMenuTemplates registers it and
// returns its reference for UIManager::UIMenuAssetReferences.
engine::Prefab SquadMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterSquadMenuTemplates();

}  // namespace Valdrenn
