// The stage-select screen's entries: the region tiles of the overview and
// the stage lists with their nodes.
#include "progression/ui/stages/StageSelectMenu.h"
#include "dimensions/ui/CompassMenu.h"

#include "dimensions/ui/DimensionDungeonMenu.h"
#include "progression/ui/stages/StageSelectDetailPanel.h"
#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "framework/AddressablesExtensions.h"
#include "framework/RESTGameHost.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/RegionData.h"
#include "progression/stages/Stage.h"
#include "progression/stages/StageSelectData.h"
#include "progression/ui/hub/QuestSelectMenu.h"
#include "ui/menus/UIManager.h"
#include "ui/widgets/GameLockButton.h"

#include <algorithm>
#include <utility>

#include "screens/inventory/ui/ScreenParts.h"

namespace Valdrenn {

namespace ui = engine::ui;

namespace {

// Puts the sprite behind an asset reference on an image. A reference without a valid key empties
// the image, so a tile that is filled a second time does not keep its former picture; a missing
// image is ignored.
void EntrySprite(const engine::Ref<ui::Image>& image, const AssetReference& sprite)
{
    if (!image) return;
    if (!sprite.RuntimeKeyIsValid()) {
        image->SetSprite(nullptr);
        return;
    }
    VelkoCore::AddressablesExtensions::SetSprite(std::make_shared<engine::AssetReferenceSprite>(sprite.AssetGUID),
                                                image.get());
}

// Null while there is no game data manager, so callers must test the result before they look up a
// region in it.
std::shared_ptr<LevelManagerData> EntryLevels()
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    return data != nullptr ? data->LevelManager() : nullptr;
}

// The player's reached stage level, or 0 without a user record. With 0, the test reached >= level
// - 1 in SetRegionData passes just for nodes of level 1 or lower.
std::int32_t EntryStageLevel()
{
    const std::shared_ptr<UserDataSaveData> user = PlayerSaveData::Instance().UserRecord();
    return user ? user->CurrentStageLevel : 0;
}

// The node's stage at `difficulty`: (stage, available).
std::pair<std::shared_ptr<Stage>, bool> EntryNodeStage(const QuestNodeData& node, const RegionData& region,
                                                  std::int32_t difficulty)
{
    // GetStage reports through these two flags. The story flag is dropped here because the tiles
    // and columns have no use for it; the menu calls GetStage itself when it needs it for the
    // detail panel.
    bool available = false;
    bool isStory = false;
    std::shared_ptr<Stage> stage = node.GetStage(region, difficulty, available, isStory);
    return {std::move(stage), available};
}

// Strips square brackets from both ends, however many there are, and leaves inner ones alone:
// "[[Level 5]]" becomes "Level 5", while "[a][b]" becomes "a][b". A text made of brackets alone
// comes back empty.
std::string EntryTrimmed(std::string text)
{
    const auto bracket = [](char c) { return c == '[' || c == ']'; };
    while (!text.empty() && bracket(text.front())) text.erase(text.begin());
    while (!text.empty() && bracket(text.back())) text.pop_back();
    return text;
}

}  // namespace

// ---- StageGroupEntry ----

void StageGroupEntry::Awake()
{
    // A part that is already assigned is kept; the lookup by child name fills just the empty ones.
    if (!StageContentImage) StageContentImage = screenparts::Part<ui::Image>(transform(), "Image");
    if (!StageText) StageText = screenparts::Part<ui::TextLabel>(transform(), "Text");
    if (!LockText) LockText = screenparts::Part<ui::TextLabel>(transform(), "LockText");
    if (!Button) Button = screenparts::Part<ui::Button>(transform(), "Button");
    if (!GameLockButton) GameLockButton = screenparts::Part<Valdrenn::GameLockButton>(transform(), "Button");
    if (!Lock) Lock = screenparts::ObjectAt(transform(), "Lock");
    if (!AttributeRed) AttributeRed = screenparts::ObjectAt(transform(), "Red");
    if (!AttributeGreen) AttributeGreen = screenparts::ObjectAt(transform(), "Green");
    if (!AttributeBlue) AttributeBlue = screenparts::ObjectAt(transform(), "Blue");
}

// Fills the tile from a menu entry, which must not be null. Data gets the entry and no region, and
// that is how StageDifficultyChanged tells such a tile from a region tile.
void StageGroupEntry::SetStageSelectData(std::shared_ptr<StageSelectData> data,
                                         std::function<void(std::shared_ptr<StageSelectData>)> onSelect)
{
    Data = StageSelection{data, nullptr};
    screenparts::Text(StageText, data->StageText);
    EntrySprite(StageContentImage, data->SpriteAsset);
    if (GameLockButton) {
        GameLockButton->LevelUnlock = data->LevelUnlock;
        GameLockButton->GameNotification = data->GameNotification;
    }
    for (const auto& badge : {AttributeRed, AttributeGreen, AttributeBlue}) screenparts::SetShown(badge, false);
    IsUnlocked = data->LevelUnlock.IsUnlocked();
    if (Button) {
        Button->SetInteractable(IsUnlocked);
        // Old listeners go first, since filling the tile twice would otherwise run two callbacks
        // on one click. A locked tile ends up with no listener added here.
        Button->onClick.RemoveAllListeners();
        if (IsUnlocked) {
            Button->onClick.AddListener([data, onSelect = std::move(onSelect)] {
                if (onSelect) onSelect(data);
            });
        }
    }
    screenparts::SetShown(Lock, !IsUnlocked);
    screenparts::Text(LockText, "Require " + EntryTrimmed(data->LevelUnlock.ToString()));
    screenparts::SetShown(LockText, !IsUnlocked);
}

// Fills the tile for a region at one difficulty. StageDifficultyChanged calls this again on tiles
// already on screen, so badges, button, tint and lock are set for both outcomes and not just
// switched on.
void StageGroupEntry::SetRegionData(std::shared_ptr<RegionData> region, std::int32_t difficulty,
                                    std::function<void(StageGroupEntry*, std::shared_ptr<RegionData>)> onSelect)
{
    Data = StageSelection{nullptr, region};
    screenparts::Text(StageText, region->FriendlyName);
    // Stands in for a missing node list, so that such a region runs through the same code as one
    // with an empty list: top stays 0 and no node of its own can unlock it.
    const std::vector<std::shared_ptr<QuestNodeData>> none;
    const auto& nodes = region->QuestNodeDatas ? *region->QuestNodeDatas : none;
    std::int32_t top = 0;
    bool first = true;
    for (const auto& node : nodes) {
        if (!node) continue;
        top = first ? node->GetNodeLevel(difficulty) : std::max(top, node->GetNodeLevel(difficulty));
        first = false;
    }
    // The element badge needs a node above the start level, not merely at it: with a start level
    // of 30, a top node of 30 shows no badge and one of 31 does.
    const bool element = region->AttributeStartLevel < top;
    screenparts::SetShown(AttributeRed, element && region->AttributeType == UnitAttributeType::Red);
    screenparts::SetShown(AttributeGreen, element && region->AttributeType == UnitAttributeType::Green);
    screenparts::SetShown(AttributeBlue, element && region->AttributeType == UnitAttributeType::Blue);
    EntrySprite(StageContentImage, region->RegionSpriteAsset);

    const std::int32_t reached = EntryStageLevel();
    // One node is enough to open the region: not an event, at most one level above the player, and
    // with an available stage. A level 10 node therefore counts from reached level 9 on.
    IsUnlocked = std::any_of(nodes.begin(), nodes.end(), [&](const std::shared_ptr<QuestNodeData>& node) {
        if (!node || node->NodeType == NodeTypes::Event || reached < node->GetNodeLevel(difficulty) - 1) return false;
        const auto [stage, available] = EntryNodeStage(*node, *region, difficulty);
        return stage != nullptr && available;
    });
    if (!IsUnlocked) {
        // The region right before this one opens it once its top node is within reach.
        const std::shared_ptr<LevelManagerData> levels = EntryLevels();
        // Without level data this is an empty iterator that must not be compared with anything, so
        // the condition below tests levels before it looks at previous.
        const auto previous = levels ? levels->RegionData.find(region->RegionId - 1) : decltype(levels->RegionData.end()){};
        if (levels && previous != levels->RegionData.end() && previous->second && previous->second->QuestNodeDatas) {
            std::shared_ptr<QuestNodeData> highest;
            for (const auto& node : *previous->second->QuestNodeDatas) {
                if (node && (!highest || node->GetNodeLevel(difficulty) > highest->GetNodeLevel(difficulty))) {
                    highest = node;
                }
            }
            // Here the level alone decides and no stage is asked for: if the previous region tops
            // out at level 20, reaching 19 opens this region. A previous region without nodes
            // leaves highest null and the tile locked.
            IsUnlocked = highest && reached >= highest->GetNodeLevel(difficulty) - 1;
        }
    }
    if (Button) {
        Button->SetInteractable(IsUnlocked);
        Button->onClick.RemoveAllListeners();
        if (IsUnlocked) {
            // The tile is held through a Ref and looked up at the click, so the callback may
            // receive a null tile; OnSelectRegion tests for that. The region is shared and stays
            // alive with the listener.
            Button->onClick.AddListener(
                [self = engine::Ref<StageGroupEntry>(this), region, onSelect = std::move(onSelect)] {
                    if (onSelect) onSelect(self.get(), region);
                });
        }
    }
    if (StageContentImage) StageContentImage->SetColor(IsUnlocked ? ui::Color::white() : ui::Color::black());
    screenparts::SetShown(Lock, !IsUnlocked);
    if (IsUnlocked && GameLockButton) {
        // The region's "new" badge clears once the player has opened it at this difficulty.
        std::string id = engine::StringFormat("reg{0}", region->RegionId);
        if (difficulty != 0) id += engine::StringFormat("_{0}", difficulty);
        GameLockButton->GameNotification = GameNotification{GameNotificationType::Visit, std::move(id)};
        GameLockButton->UpdateButtonState();
    }
    // Region tiles show their lock by object and tint, without the requirement text that menu
    // entries have.
    screenparts::SetShown(LockText, false);
}

// ---- StageListEntry ----

void StageListEntry::Awake()
{
    if (!PathLeft) PathLeft = screenparts::ObjectAt(transform(), "PathLeft");
    if (!PathRight) PathRight = screenparts::ObjectAt(transform(), "PathRight");
    if (!PathTop) PathTop = screenparts::ObjectAt(transform(), "PathTop");
    if (!PathBottom) PathBottom = screenparts::ObjectAt(transform(), "PathBottom");
    for (int i = 0; i < kSlots; ++i) {
        const std::string slot = "Node" + std::to_string(i) + "/";
        if (!StageButtons[i]) StageButtons[i] = screenparts::Part<ui::Button>(transform(), slot + "Button");
        if (!StageImages[i]) StageImages[i] = screenparts::Part<ui::Image>(transform(), slot + "Image");
        if (!StageIconImages[i]) StageIconImages[i] = screenparts::Part<ui::Image>(transform(), slot + "Icon");
        if (!StageTexts[i]) StageTexts[i] = screenparts::Part<ui::TextLabel>(transform(), slot + "Level");
        if (!ActiveStageGlows[i]) ActiveStageGlows[i] = screenparts::ObjectAt(transform(), slot + "Glow");
        if (!Locks[i]) Locks[i] = screenparts::ObjectAt(transform(), slot + "Lock");
        if (!StageAnimators[i]) StageAnimators[i] = screenparts::ObjectAt(transform(), slot + "Selected");
    }
}

// Fills one column with the nodes of one level. The fields are stored before the slots are drawn
// because SetNode reads RegionData, NodeIndex and MaxGroups from the object instead of taking them
// as arguments.
void StageListEntry::SetData(std::shared_ptr<Valdrenn::RegionData> region, std::int32_t difficulty,
                             const std::vector<std::shared_ptr<QuestNodeData>>& nodes, std::int32_t nodeIndex,
                             std::int32_t maxGroups, Select onSelect)
{
    RegionData = std::move(region);
    RegionDifficulty = difficulty;
    NodeIndex = nodeIndex;
    MaxGroups = maxGroups;
    SelectCallback = std::move(onSelect);
    NodeDatas = nodes;
    if (NodeDatas.size() > static_cast<std::size_t>(kSlots)) {
        engine::Debug::LogWarningFormat("Stage map column {} holds {} nodes of one level; only {} are shown.",
                                        nodeIndex, NodeDatas.size(), kSlots);
        NodeDatas.resize(kSlots);
    }
    // Pads the list with null nodes up to kSlots. Code that indexes NodeDatas by slot, here, in
    // SetSelected and in DrawRegion, relies on this length.
    NodeDatas.resize(kSlots);
    // The first column has nothing to its left. The filler columns DrawRegion adds have no region
    // and an index equal to maxGroups, so they get no path either.
    screenparts::SetShown(PathLeft, nodeIndex < maxGroups && nodeIndex != 0 && RegionData != nullptr);
    // These three start hidden; SetNode then switches on the ones that belong to occupied slots.
    for (const auto& path : {PathRight, PathTop, PathBottom}) screenparts::SetShown(path, false);
    for (int slot = 0; slot < kSlots; ++slot) SetNode(slot, NodeDatas[slot], difficulty);
}

bool StageListEntry::HasNodeIcon(const QuestNodeData& node)
{
    switch (node.NodeType) {
    case NodeTypes::Normal:
    case NodeTypes::Story:
    case NodeTypes::Boss:
        switch (node.QuestType) {
        case QuestTypes::DangerousTargetChurch:
        case QuestTypes::DangerousTargetOutskirts:
        case QuestTypes::Missing:
        case QuestTypes::GoShopping:
        case QuestTypes::GatherMedicalSupplies:
        case QuestTypes::Escort:
            return true;
        }
        engine::Debug::LogErrorFormat("Stage map: argument out of range: QuestType {}; the node shows no icon.",
                                      static_cast<std::int32_t>(node.QuestType));
        return false;
    case NodeTypes::Event:
        // World-map events are not run in this client: an event node has no running event.
        return false;
    }
    return false;
}

// Draws one slot; a null node blanks it and disables its button. The slot must lie in 0 to kSlots
// - 1, since it indexes the part arrays unchecked.
void StageListEntry::SetNode(int slot, const std::shared_ptr<QuestNodeData>& node, std::int32_t difficulty)
{
    if (StageImages[slot]) {
        screenparts::SetShown(StageImages[slot], node != nullptr);
        if (node) {
            if (slot == 2) screenparts::SetShown(PathBottom, true);
            if (slot == 1) screenparts::SetShown(PathTop, true);
            // The last column has no onward path: with 4 groups, columns 0 to 2 show it and column
            // 3 does not.
            if (slot == 0) screenparts::SetShown(PathRight, NodeIndex < MaxGroups - 1);
        }
        if (StageButtons[slot]) {
            const engine::Ref<ui::Button>& button = StageButtons[slot];
            button->onClick.RemoveAllListeners();
            if (node && RegionData) {
                const auto [stage, available] = EntryNodeStage(*node, *RegionData, difficulty);
                const bool enterable = available && stage != nullptr;
                button->SetInteractable(enterable);
                Interactable = enterable;
                // The lock follows availability alone, while the click also needs a stage to
                // exist.
                screenparts::SetShown(Locks[slot], !available);
                if (enterable) {
                    button->onClick.AddListener([self = engine::Ref<StageListEntry>(this), node] {
                        if (StageListEntry* column = self.get()) column->HandleNodeClick(node);
                    });
                }
            } else {
                button->SetInteractable(false);
                screenparts::SetShown(Locks[slot], false);
            }
        }
    }
    if (node) {
        screenparts::Text(StageTexts[slot], std::to_string(node->GetNodeLevel(difficulty)));
        screenparts::SetShown(StageTexts[slot], true);
        // HasNodeIcon is asked last, so a column that is not interactable does not write its error
        // log for an unlisted quest type.
        screenparts::SetShown(StageIconImages[slot], Interactable && HasNodeIcon(*node));
    } else {
        screenparts::SetShown(StageIconImages[slot], false);
        screenparts::SetShown(StageTexts[slot], false);
    }
    // Glows start hidden; DrawRegion lights one column after all of them are filled.
    screenparts::SetShown(ActiveStageGlows[slot], false);
}

void StageListEntry::SetGlow(bool glow)
{
    Glowing = glow;
    for (int slot = 0; slot < kSlots; ++slot) screenparts::SetShown(ActiveStageGlows[slot], glow);
}

// Marks the slot that holds this very node object; nodes are compared by pointer, not by level.
// The null test matters because padded slots are null too and would otherwise match a missing
// node.
void StageListEntry::SetSelected(const std::shared_ptr<QuestNodeData>& node, bool selected)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        screenparts::SetShown(StageAnimators[slot], selected && node != nullptr && NodeDatas[slot] == node);
    }
}

// The click sound is played here and not in the menu's callback, because DrawRegion also calls
// OnSelectListEntryDetail on its own while drawing, and that must stay silent.
void StageListEntry::HandleNodeClick(const std::shared_ptr<QuestNodeData>& node)
{
    if (UIManager* menus = UIManager::Instance()) menus->PlayButtonAudio();
    if (SelectCallback) SelectCallback(RegionData, node);
}

// Null is refused up front: the padding would make any column with an empty slot appear to hold a
// forgotten selection.
bool StageListEntry::Holds(const std::shared_ptr<QuestNodeData>& node) const
{
    return node != nullptr && std::find(NodeDatas.begin(), NodeDatas.end(), node) != NodeDatas.end();
}

}  // namespace Valdrenn
