// SquadMissionsMenu: the squad missions tab of the squad screen. It fetches
// the squad afresh, turns its progression into the squad mission dimension
// (SquadMission) shown in a dimension information panel that enters it in
// the squad dimension mode, and keeps the loadout the squad battles use.
// Just before the map loads it fetches the squad again: when the squad has
// advanced meanwhile the entry is vetoed and the view rebuilt after the
// player's "Ok". The view is built once per opening. Widgets are found by
// child name. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"

#include <memory>

namespace engine::ui {
class Dropdown;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class DimensionInfoPanel;
struct DimensionData;
struct DimensionStage;

class SquadMissionsMenu final : public engine::CopyableComponent<SquadMissionsMenu, UIMenu> {
public:
    // The squad notices' game-sync kinds.
    static constexpr const char* SquadLeave = "squad-leave";
    static constexpr const char* SquadJoin = "squad-join";
    static constexpr const char* SquadFind = "squad-find";
    static constexpr const char* SquadInvite = "squad-invite";
    static constexpr const char* SquadDeclineInvite = "squad-decline-invite";
    static constexpr const char* SquadKick = "squad-kick";
    static constexpr const char* kAdvancedText = "Squad Mission stage is already advanced to ";

    engine::Ref<engine::GameObject> LoadingRoot;                    // "Loading"
    engine::Ref<engine::GameObject> SquadMissionRoot;               // "Content"
    engine::Ref<Valdrenn::DimensionInfoPanel> DimensionInfoPanel;   // "Content/InfoPanel"
    engine::Ref<engine::ui::TextLabel> NotInSquadText;              // "Content/NotInSquad"
    engine::Ref<engine::ui::Dropdown> LoadoutDropdown;              // "Content/Loadout"

    // The view was built since the screen was last hidden.
    bool SquadMissionUpdated = false;

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;

    // Builds the view from a fresh squad record.
    static engine::Routine UpdateSquadMissionView(engine::Ref<SquadMissionsMenu> screen);
    void LoadoutValueChanged(int index);
    // The panel's check after the try is paid: vetoes an advanced squad.
    engine::Routine CustomPollEnumerator(std::shared_ptr<DimensionData> dimension);
    // A squad mission grants nothing through the stage's own rewards.
    static void CustomStageProcessor(DimensionStage* stage);
    // Run first when the panel's enter button is pressed: hides the squad screen.
    static void EnterButtonHook();
    // Whether a view update started from Show runs.
    bool Updating() const { return _viewUpdate.running(); }

    static SquadMissionsMenu* Current();

private:
    void StartUpdate();

    engine::Coroutine _viewUpdate;
};

// The screen's template ("UI/SquadMissionsMenu", GUID "ui-SquadMissionsMenu");
// the registration returns its reference for UIManager::UIMenuAssetReferences.
engine::Prefab SquadMissionsMenuTemplate();
engine::AssetReferenceGameObjectPtr RegisterSquadMissionsMenuTemplate();

}  // namespace Valdrenn
