// The dungeon screen: one tab per dungeon stage with an enabled floor, one
// row per enabled floor of the selected dungeon ("B1", "B2", ...) with its
// level, cost, reward preview and cleared mark, and the auto-repeat toggle
// stored per player on the device, the loadouts button and the dungeon
// currencies' bar. A frame after the floor list is built it scrolls to the
// last enterable floor. A row's enter button pays the floor's cost, then
// hands the battle to the auto-repeat screen when the toggle is on, and loads
// the floor (dimensions/DungeonFloor.h). A DungeonNode placed elsewhere opens
// the screen on its dungeon while that dungeon has an enabled floor. Widgets
// are found by child name. Main thread only.
#pragma once

#include "combat/records/UnitAttributeType.h"
#include "dimensions/DungeonFloor.h"
#include "platform/engine/Event.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"
#include "ui/widgets/WidgetSubscriptions.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {
class Button;
class Image;
class MeshText;
class ScrollRect;
class Toggle;
}  // namespace engine::ui

namespace Valdrenn {

class CreditInfo;
class DimensionDungeonMenu;
class GameData;

class DungeonTypeEntry final : public engine::CopyableComponent<DungeonTypeEntry, engine::Component> {
public:
    engine::Ref<engine::ui::MeshText> StageNameText;   // "Name"
    engine::Ref<engine::ui::Image> IconImage;          // "Icon": the dungeon boss's icon
    engine::Ref<engine::GameObject> SelectedBorder;    // "Border"
    engine::Ref<engine::ui::Button> SelectButton;      // "Button"
    VelkoDimensionStageId DataStage;
    // The screen that made the tab.
    engine::Ref<DimensionDungeonMenu> Owner;

    void Awake() override;
    // The name, the boss's icon, and, with a feature lock on the object, the
    // lock's stage level set to the lowest floor level (disabled floors
    // included) and the lock refreshed.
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
    engine::Ref<engine::ui::Image> EntryCostImage;     // "CostIcon": the cost's currency icon
    engine::Ref<engine::ui::Image> DungeonImage;       // "Image": the floor's picture
    engine::Ref<engine::GameObject> ClearedText;       // "Cleared"
    engine::Ref<engine::ui::Button> EnterButton;       // "EnterButton"
    engine::Ref<engine::ui::MeshText> EnterButtonText; // "EnterButton/Text"
    engine::Ref<engine::GameObject> ItemContentTransform;  // "Items"
    engine::Prefab RewardPanelEntryPrefab;
    std::string EnterText = "Battle";
    // One marker per element attribute ("Attributes/Neutral", "/Red",
    // "/Green", "/Blue"); only the floor's own is shown.
    std::vector<std::pair<UnitAttributeType, engine::Ref<engine::ui::Button>>> AttributeButtons;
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
    engine::Ref<engine::ui::Button> LoadoutsButton;         // "LoadoutsButton": the loadouts screen
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;           // "CreditInfo": DungeonCurrencyInfoTypes
    engine::Ref<engine::ui::ScrollRect> ScrollView;         // "ScrollView": scrolls the floor list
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
    // Rebuilds the rows; for a selected dungeon, a frame later the list
    // scrolls to the last enterable row.
    void UpdateStageList();
    // Moves the content so that `row` is shown (see UpdateStageList).
    void ScrollTo(DungeonStageEntry& row);
    void GPSToggleValueChanged(bool on);
    // Whether the toggle is on and shown (rows enter through the repeat screen).
    bool GPSOn() const;

    // The device key of the toggle for the signed-in player.
    static std::string GPSKey();
    static DimensionDungeonMenu* Current();

private:
    WidgetSubscriptions _subscriptions;
};

// A button elsewhere (a map) that opens the dungeon screen on StageData. It
// is shown only while the dimension design data holds an enabled floor of
// that dungeon, and follows design-data updates.
class DungeonNode final : public engine::CopyableComponent<DungeonNode> {
public:
    VelkoDimensionStageId StageData;
    // The object's own button unless set.
    engine::Ref<engine::ui::Button> NodeButton;

    DungeonNode() = default;
    // A copy takes the settings; its registrations are its own.
    DungeonNode(const DungeonNode& other)
        : engine::CopyableComponent<DungeonNode>(other), StageData(other.StageData), NodeButton(other.NodeButton)
    {
    }

    void Awake() override;
    void OnDestroy() override;
    void NodeButtonClicked();
    // The design-data callback: the dimension record shows or hides the node.
    void GameDataLoaded(const std::shared_ptr<GameData>& record);

private:
    engine::EventSubscription _click;
    std::optional<engine::EventToken> _dataToken;
};

// A dungeon node: a button opening the dungeon screen on `stage`.
engine::Prefab DungeonNodeTemplate(const VelkoDimensionStageId& stage);

engine::Prefab DimensionDungeonMenuTemplate();
std::vector<engine::AssetReferenceGameObjectPtr> RegisterDungeonTemplates();

}  // namespace Valdrenn
