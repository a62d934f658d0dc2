// StageSelectMenu: the battle chooser the hub's battle button opens. It
// walks the design tree of LevelManagerData::StageSelectDatas: the root
// tiles, a Dimension entry's sub-list, a Scenario entry's region tiles (with
// the difficulty dropdown, remembered per user under "SSM_DIFF_{userId}"),
// and inside a region the stage map: columns of up to three nodes of one
// level, the newest enterable column glowing. Picking a node opens the
// detail popup and remembers region, node and difficulty, so that coming
// back reopens the same stage.
//
// StageGroupEntry is one tile of a list, StageListEntry one column of the
// stage map. Parts are found by child name at set-up. The arena entry
// leaves for the arena screen; entries whose screen is not loaded step back
// to the list they came from. Opened from the automatic-battle screen
// (CameFromGPS), the screen leaves out the entries a run cannot repeat and
// returns there when it hides. The chat hides while the screen shows; its
// currency bar counts unstable energy. Main thread only.
#pragma once

#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/assets/AssetReference.h"
#include "ui/menus/UIMenu.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::ui {
class Button;
class Dropdown;
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class CreditInfo;
class GameLockButton;
class StageSelectDetailPanel;
struct QuestNodeData;
struct RegionData;
struct StageSelectData;

// What a tile or the screen shows: a tree entry, a region, or nothing.
struct StageSelection {
    std::shared_ptr<StageSelectData> Entry;
    std::shared_ptr<RegionData> Region;
    bool Empty() const { return !Entry && !Region; }
};

class StageGroupEntry final : public engine::CopyableComponent<StageGroupEntry> {
public:
    engine::Ref<engine::ui::Image> StageContentImage;  // "Image"
    engine::Ref<engine::ui::TextLabel> StageText;      // "Text"
    engine::Ref<engine::ui::TextLabel> LockText;       // "LockText"
    engine::Ref<engine::ui::Button> Button;            // "Button"
    engine::Ref<Valdrenn::GameLockButton> GameLockButton;  // on "Button": feature lock and visit badge
    engine::Ref<engine::GameObject> Lock;              // "Lock"
    engine::Ref<engine::GameObject> AttributeRed, AttributeGreen, AttributeBlue;  // "Red", "Green", "Blue"
    StageSelection Data;
    bool IsUnlocked = false;

    void Awake() override;
    void SetStageSelectData(std::shared_ptr<StageSelectData> data,
                            std::function<void(std::shared_ptr<StageSelectData>)> onSelect);
    void SetRegionData(std::shared_ptr<RegionData> region, std::int32_t difficulty,
                       std::function<void(StageGroupEntry*, std::shared_ptr<RegionData>)> onSelect);
};

class StageListEntry final : public engine::CopyableComponent<StageListEntry> {
public:
    static constexpr int kSlots = 3;
    using Select = std::function<void(std::shared_ptr<Valdrenn::RegionData>, std::shared_ptr<QuestNodeData>)>;

    engine::Ref<engine::GameObject> PathLeft, PathRight, PathTop, PathBottom;  // "PathLeft" ...
    // Per node slot "Node{i}": "Button", "Image", "Icon", "Level", "Glow", "Lock".
    std::array<engine::Ref<engine::ui::Button>, kSlots> StageButtons;
    std::array<engine::Ref<engine::ui::Image>, kSlots> StageImages;
    std::array<engine::Ref<engine::ui::Image>, kSlots> StageIconImages;
    std::array<engine::Ref<engine::ui::TextLabel>, kSlots> StageTexts;
    std::array<engine::Ref<engine::GameObject>, kSlots> ActiveStageGlows;
    std::array<engine::Ref<engine::GameObject>, kSlots> Locks;
    // The slot's selection mark ("Selected"), standing in for its animation.
    std::array<engine::Ref<engine::GameObject>, kSlots> StageAnimators;
    std::vector<std::shared_ptr<QuestNodeData>> NodeDatas;
    std::shared_ptr<Valdrenn::RegionData> RegionData;
    Select SelectCallback;
    bool Interactable = false;
    bool Glowing = false;
    std::int32_t MaxGroups = 0;
    std::int32_t NodeIndex = 0;
    std::int32_t RegionDifficulty = 0;

    void Awake() override;
    void SetData(std::shared_ptr<Valdrenn::RegionData> region, std::int32_t difficulty,
                 const std::vector<std::shared_ptr<QuestNodeData>>& nodes, std::int32_t nodeIndex,
                 std::int32_t maxGroups, Select onSelect);
    void SetNode(int slot, const std::shared_ptr<QuestNodeData>& node, std::int32_t difficulty);
    void SetGlow(bool glow);
    void SetSelected(const std::shared_ptr<QuestNodeData>& node, bool selected);
    void HandleNodeClick(const std::shared_ptr<QuestNodeData>& node);
    bool Holds(const std::shared_ptr<QuestNodeData>& node) const;
    // Whether the slot's quest-type icon shows (the node kind has one).
    static bool HasNodeIcon(const QuestNodeData& node);
};

class StageSelectMenu final : public engine::CopyableComponent<StageSelectMenu, UIMenu> {
public:
    engine::Ref<engine::ui::TextLabel> StageGroupTitleText;             // "StageSelectRoot/Title"
    engine::Prefab StageGroupEntryPrefab;
    engine::Ref<engine::Transform> StageGroupEntryContentTransform;      // "StageSelectRoot/Content"
    engine::Ref<engine::ui::Button> StageGroupCloseButton;              // "StageSelectRoot/CloseButton"
    engine::Ref<engine::ui::TextLabel> StageListTitleText;              // "StageDetailRoot/Title"
    engine::Prefab StageListEntryPrefab;
    engine::Ref<engine::Transform> StageListEntryContentTransform;       // "StageDetailRoot/Content"
    engine::Ref<engine::ui::Button> StageListCloseButton;               // "StageDetailRoot/CloseButton"
    engine::Ref<engine::ui::Button> StageListDetailCloseButton;         // "StageDetailPopupRoot/CloseButton"
    std::int32_t FillEmptyNodes = 4;
    std::vector<engine::Ref<StageGroupEntry>> StageGroupEntries;
    std::vector<engine::Ref<StageListEntry>> StageListEntries;
    engine::Ref<engine::GameObject> StageSelectRoot;                     // "StageSelectRoot"
    engine::Ref<engine::GameObject> StageDetailRoot;                     // "StageDetailRoot"
    engine::Ref<engine::GameObject> StageDetailPopupRoot;                // "StageDetailPopupRoot"
    engine::Ref<StageSelectDetailPanel> StageDetailPanel;                // "StageDetailPopupRoot/Panel"
    engine::Ref<engine::ui::Dropdown> StageDifficultyDropdown;          // "StageSelectRoot/Difficulty"
    std::shared_ptr<RegionData> LastSelectedRegion;
    std::shared_ptr<QuestNodeData> LastSelectedNode;
    std::int32_t LastSelectedDifficulty = 0;
    StageSelection CurrentSelectedData;
    StageSelection PreviousSelectedData;
    std::string DefaultStageGroupTitle = "Battle";
    // Where a list puts the tile or column it scrolls to.
    glm::vec2 AnchorOffset{400.0f, 0.0f};
    engine::Ref<Valdrenn::CreditInfo> CreditInfo;                        // "CreditInfo"
    bool CameFromGPS = false;

    // The menu manager's screen, shown (logged when it is not loaded).
    static void Open();
    static StageSelectMenu* Current();

    void AddressablesAwake() override;
    void Show() override;
    void OnLogout() override;
    void Hide() override;

    void DrawView();
    void ClearView();
    void ClearSelection();
    void ClearStageSelection();
    // A granted chapter advance: the remembered node goes; redrawn when open.
    void ChapterAdvanced();
    // A granted region advance: a region opened from a top-level entry goes
    // back to that entry; redrawn when open.
    void RegionAdvanced();
    void OnSelect(std::shared_ptr<StageSelectData> data);
    void OnSelectRegion(StageGroupEntry* tile, std::shared_ptr<RegionData> region);
    void OnSelectListEntryDetail(std::shared_ptr<RegionData> region, std::shared_ptr<QuestNodeData> node);
    void StageDifficultyChanged(int index);
    // One frame later, scrolls the list holding `target` (a tile, column or
    // button) so that the target sits at AnchorOffset; nothing without a
    // target, an enclosing scroll view or a horizontal layout on its content.
    void DelaySnapTo(engine::Transform* target);
    int Difficulty() const;
    // "SSM_DIFF_{userId}" (0 without a user record).
    static std::string DifficultyKey();

private:
    void DrawStageSelectData(const std::shared_ptr<StageSelectData>& data);
    void DrawRegion(const std::shared_ptr<RegionData>& region);
    void DrawEntry(const std::shared_ptr<StageSelectData>& entry);
    void BackToRoot();
    void StepBack();
    void AutoSelectNode(bool focus);
    void CloseStageGroup();
    void CloseStageList();
    static engine::Routine SnapLater(engine::Ref<engine::Transform> target, glm::vec2 offset);
};

// The screen's template, registered as "UI/StageSelectMenu" (GUID
// "ui-StageSelectMenu").
engine::Prefab StageSelectMenuTemplate();
engine::AssetReferenceGameObjectPtr RegisterStageSelectTemplates();

}  // namespace Valdrenn
