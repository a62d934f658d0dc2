// The dungeon screen: one tab per dungeon stage with an enabled floor, one
// row per enabled floor of the selected dungeon ("B1", "B2", ...) with its
// level, cost, reward preview and cleared mark, and the auto-repeat toggle
// stored per player on the device. A row's enter button pays the floor's
// cost, then hands the battle to the auto-repeat screen when the toggle is
// on, and loads the floor (dimensions/DungeonFloor.h). Widgets are found by
// child name. Main thread only.
#pragma once

#include "dimensions/DungeonFloor.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class MeshText;
class Toggle;
}  // namespace engine::ui

namespace Valdrenn {

class DimensionDungeonMenu;

class DungeonTypeEntry final : public engine::CopyableComponent<DungeonTypeEntry, engine::Component> {
public:
    engine::Ref<engine::ui::MeshText> StageNameText;   // "Name"
    engine::Ref<engine::GameObject> SelectedBorder;    // "Border"
    engine::Ref<engine::ui::Button> SelectButton;      // "Button"
    VelkoDimensionStageId DataStage;
    // The screen that made the tab.
    engine::Ref<DimensionDungeonMenu> Owner;

    void Awake() override;
    void SetData(const VelkoDimensionStageId& stage);
    void ShowBorder();
    void HideBorder();
    void OnSelect();

private:
    WidgetSubscriptions _subscriptions;
};

class DungeonStageEntry final : public engine::CopyableComponent<DungeonStageEntry, engine::Component> {
public:
    engine::Ref<engine::ui::MeshText> LevelText;       // "Level"
    engine::Ref<engine::ui::MeshText> FloorText;       // "Floor"
    engine::Ref<engine::ui::MeshText> EntryCostText;   // "Cost"
    engine::Ref<engine::GameObject> ClearedText;       // "Cleared"
    engine::Ref<engine::ui::Button> EnterButton;       // "EnterButton"
    engine::Ref<engine::ui::MeshText> EnterButtonText; // "EnterButton/Text"
    engine::Ref<engine::GameObject> ItemContentTransform;  // "Items"
    engine::Prefab RewardPanelEntryPrefab;
    std::string EnterText = "Battle";
    // The floor the row stands for.
    DungeonFloor Floor;
    // The screen that made the row (its toggle decides the repeat road).
    engine::Ref<DimensionDungeonMenu> Owner;

    void Awake() override;
    void SetData(const VelkoDimensionStageId& stage, std::shared_ptr<const DimensionDungeon> dungeon,
                 std::int32_t floorLevel);
    void EnableGPS(bool on);
    void EnterStage();
    bool CanEnterStage() const { return Floor.CanEnterStage; }

private:
    std::vector<engine::Ref<engine::GameObject>> _entries;
    WidgetSubscriptions _subscriptions;
};

class DimensionDungeonMenu final : public engine::CopyableComponent<DimensionDungeonMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;            // "CloseButton"
    engine::Ref<engine::GameObject> DungeonTypeEntryContentTransform;   // "Tabs"
    engine::Ref<engine::GameObject> DungeonStageEntryContentTransform;  // "Floors"
    engine::Prefab DungeonTypeEntryPrefab;
    engine::Prefab DungeonStageEntryPrefab;
    engine::Ref<engine::GameObject> GPSToggleRoot;          // "GPS"
    engine::Ref<engine::ui::Toggle> GPSToggle;              // "GPS/Toggle"

    std::optional<VelkoDimensionStageId> LastSelectedDungeon;
    std::vector<engine::Ref<DungeonTypeEntry>> TypeEntries;
    std::vector<engine::Ref<DungeonStageEntry>> StageEntries;

    void AddressablesAwake() override;
    void Show() override;
    void CloseClicked() { Hide(); }
    void SelectTypeEntry(DungeonTypeEntry& entry);
    void UpdateStageList();
    void GPSToggleValueChanged(bool on);
    // Whether the toggle is on and shown (rows enter through the repeat screen).
    bool GPSOn() const;

    // The device key of the toggle for the signed-in player.
    static std::string GPSKey();
    static DimensionDungeonMenu* Current();

private:
    WidgetSubscriptions _subscriptions;
};

engine::Prefab DimensionDungeonMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDungeonTemplates();

}  // namespace Valdrenn
