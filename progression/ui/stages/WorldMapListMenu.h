// WorldMapListMenu: the automatic-battle screen's stage list. A column of
// region rows (RegionSelectEntry, one per region record not hidden from the
// automatic-battle screen) and, for the selected region, a row per node
// that is no event node (StoryStageEntry: level, objective, icon, entry
// cost, enter button). The automatic-battle screen stays open underneath,
// so a stage entered here starts an automatic run, which hides this screen
// when it begins. Story nodes are listed but cannot be entered here.
//
// Every check that can refuse a start (another battle running, inventory
// room with and without the tutorial exception) runs before the entry cost
// is taken, so a refused start keeps the player's currency.
//
// Widgets are found by child name at set-up. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "progression/RegionData.h"
#include "ui/menus/UIMenu.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ui {
class Button;
class Dropdown;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class Stage;
class WorldMapListMenu;
enum class NodeIcon;

class RegionSelectEntry final : public engine::CopyableComponent<RegionSelectEntry> {
public:
    engine::Ref<engine::ui::TextLabel> StageNameText;  // "Name"
    engine::Ref<engine::GameObject> SelectedBorder;    // "SelectedBorder"
    engine::Ref<engine::ui::Button> SelectButton;      // on the root
    // The list the row belongs to (set by the list; the menu manager's
    // screen when unset).
    engine::Ref<WorldMapListMenu> Screen;

    std::int32_t DataStage() const { return _dataStage; }

    void Awake() override;
    void SetData(std::int32_t regionId);
    void OnSelect();
    void ShowBorder();
    void HideBorder();

private:
    std::int32_t _dataStage = 0;
    bool _bound = false;
};

class StoryStageEntry final : public engine::CopyableComponent<StoryStageEntry> {
public:
    static constexpr const char* kNoRoomBeforeText =
        "You don't have enough inventory space to start this quest.\nRequired inventory space: ";
    static constexpr const char* kNoRoomText =
        "You don't have enough inventory space to start this mission.\nRequired inventory space: ";

    engine::Ref<engine::ui::TextLabel> LevelText;        // "Level"
    engine::Ref<engine::ui::TextLabel> MissionTypeText;  // "MissionType"
    engine::Ref<engine::ui::Button> EnterButton;         // "EnterButton"
    std::shared_ptr<Valdrenn::Stage> Stage;
    engine::Ref<engine::ui::Image> EntryCostImage;       // "EntryCost/Icon"
    engine::Ref<engine::ui::TextLabel> EntryCostText;    // "EntryCost/Value"
    engine::Ref<engine::ui::Image> MissionTypeImage;     // "MissionTypeIcon"
    engine::Ref<engine::GameObject> ClearedTransform;    // "Cleared"

    const std::shared_ptr<QuestNodeData>& DataStage() const { return _dataStage; }
    std::int32_t Level() const { return _level; }
    bool CanEnterStage() const { return _canEnterStage; }

    void Awake() override;
    void SetData(const RegionData& region, std::int32_t difficulty, std::shared_ptr<QuestNodeData> node);
    // The node's icon: none for event nodes and node types past Boss,
    // otherwise by quest type. Throws std::out_of_range naming
    // "questType" for a quest type outside the enumeration.
    static std::optional<NodeIcon> GetNodeSprite(NodeTypes nodeType, QuestTypes questType);
    void EnterStage();
    void LoadStage();

private:
    // The room check; false after its "Notice" popup. With `beforePayment`
    // it is the first check (skipped during a tutorial, "quest" wording).
    bool HasInventoryRoom(bool beforePayment);

    std::shared_ptr<QuestNodeData> _dataStage;
    std::int32_t _level = 0;
    bool _canEnterStage = false;
    bool _bound = false;
};

class WorldMapListMenu final : public engine::CopyableComponent<WorldMapListMenu, UIMenu> {
public:
    engine::Ref<engine::ui::Button> CloseButton;                       // "CloseButton"
    engine::Ref<engine::Transform> RegionTypeEntryContentTransform;    // "Regions"
    engine::Prefab RegionTypeEntryPrefab;
    engine::Ref<engine::Transform> StoryStageEntryContentTransform;    // "Stages"
    engine::Prefab StoryStageEntryPrefab;
    std::optional<std::int32_t> LastSelectedRegion;
    std::vector<engine::Ref<RegionSelectEntry>> RegionEntries;
    std::vector<engine::Ref<StoryStageEntry>> StoryStageEntries;
    engine::Ref<engine::ui::Dropdown> StageDifficultyDropdown;         // "Difficulty"

    // The menu manager's screen (none when not loaded); Open shows it.
    static WorldMapListMenu* Current();
    static void Open();

    void AddressablesAwake() override;
    void Show() override;
    void Hide() override;
    void SelectRegionEntry(std::int32_t regionId);
    void UpdateStageList();

private:
    std::int32_t Difficulty() const;
};

// The screen's template, registered as "UI/WorldMapListMenu" (GUID
// "ui-WorldMapListMenu"), with its region and stage row templates.
engine::Prefab WorldMapListMenuTemplate();
engine::AssetReferenceGameObjectPtr RegisterWorldMapListTemplates();

}  // namespace Valdrenn
