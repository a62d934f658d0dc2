// The regions of the world map and their node buttons. A Region holds one
// region's QuestNodes and the lines between them: Load builds, places and
// updates a button per quest node of the region's design record, asks each
// node for its stage, hides the nodes that cannot start, redraws the lines
// when the set of startable nodes changed, counts the region's running
// world-map events and decides whether the region is unlocked. A QuestNode
// colours itself by its level against the player's average item level,
// picks an icon by its quest type (event nodes by their event's state), and
// when selected opens the stage window of the world map, remembers the
// choice on the device, pulses and is scrolled into view.
//
// Both talk to the world map screen through WorldMapView (templates,
// colours, the stage windows and the scroll focus). Main thread only.
#pragma once

#include "app/records/Color.h"
#include "battle/GameMode.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "progression/ProgressionIds.h"
#include "progression/RegionData.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Transform;
}
namespace engine::ui {
class Button;
class Image;
class UIPolyline;
}  // namespace engine::ui

namespace Valdrenn {

class QuestNode;
class Stage;

// What regions and nodes need of the screen that holds them. The colours
// are the screen's defaults; a layout may override them.
class WorldMapView {
public:
    virtual ~WorldMapView() = default;

    // A node button (with a QuestNode) and one line (with a UIPolyline).
    engine::Prefab QuestNodePrefab;
    engine::Prefab WorldMapLineRendererPrefab;
    Color EasyDifficultyColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color SuperEasyDifficultyColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color NormalDifficultyColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    Color HardDifficultyColor{1.0f, 0.0f, 0.0f, 1.0f};
    Color SuperHardDifficultyColor{1.0f, 0.0f, 0.0f, 1.0f};
    Color UnavailableNodeColor{1.0f, 0.0f, 0.0f, 1.0f};

    // Opens the stage window (the event stage window for GameMode::Event).
    virtual void ShowQuestWindow(std::shared_ptr<Stage> stage, GameMode mode, bool canStart, QuestNode* node) = 0;
    virtual void CloseQuestWindow() = 0;
    // Scrolls the region map to the node.
    virtual void FocusNode(engine::Transform* node) = 0;
};

// Where an event node stands in its running event.
enum class EventNodeState { Completed, Current, Ahead };

// The icon a node shows.
enum class NodeIcon { Skull, Question, Store, Gather, Escort, Map, EventCompleted, Event, EventQuestionMark };

class Region final : public engine::CopyableComponent<Region> {
public:
    // The region's key in LevelManagerData::RegionData (set in the layout).
    std::int32_t RegionId = 0;
    std::vector<engine::Ref<QuestNode>> QuestNodes;
    engine::Ref<engine::Transform> NodesRoot;
    std::vector<engine::Ref<engine::ui::UIPolyline>> LineRenderers;
    bool RegionUnlocked = false;
    std::int32_t NumActiveEvents = 0;
    engine::Ref<QuestNode> LastSelectedNode;
    // The screen holding the region (set by the screen; not owned).
    WorldMapView* View = nullptr;

    // The region's design record, looked up on first use; none when the id
    // has none.
    std::shared_ptr<Valdrenn::RegionData> RegionData();

    // Without a design record the region is left out (logged): no nodes,
    // locked, no events.
    void Load();
    void DrawRegionLines();
    // The last startable node in list order that is no event node.
    QuestNode* GetHighestAvailableQuestNode() const;

    // ceil(sum of the equipped items' TotalItemLevelWithTalent / 6): the
    // divisor is 6 whatever the number of equipped items.
    static std::int32_t AverageEquippedItemLevel();

private:
    std::shared_ptr<Valdrenn::RegionData> _regionData;
};

class QuestNode final : public engine::CopyableComponent<QuestNode> {
public:
    VelkoQuestNodeId QuestNodeId;
    bool IsStory = false;
    std::shared_ptr<Valdrenn::Stage> Stage;
    bool CanStart = false;
    engine::Ref<engine::ui::Image> MissionTypeImage;  // "MissionType"
    engine::Ref<engine::ui::Image> CircleImage;       // "Circle"
    engine::Ref<engine::ui::Button> NodeButton;       // on the root, else "Button"
    glm::vec3 ObjectSize{1.0f, 1.0f, 1.0f};
    engine::Ref<Valdrenn::Region> Region;

    void Awake() override;

    std::shared_ptr<Valdrenn::QuestNodeData> QuestNodeData();
    bool HasStage() const { return Stage != nullptr; }

    void AssignStage(Valdrenn::Region& region, std::int32_t averageItemLevel, std::int32_t playerChapter);
    Color GetNodeColor(std::int32_t averageItemLevel, std::int32_t playerChapter, std::int32_t level);
    // The icon by node type and quest type (event nodes by their event's
    // state; none without a running event). Throws std::out_of_range naming
    // "questType" for a quest type outside the enumeration.
    static std::optional<NodeIcon> NodeIconOf(NodeTypes nodeType, QuestTypes questType,
                                              std::optional<EventNodeState> eventState);
    // The event node's state in the event running on it; none without one.
    std::optional<EventNodeState> EventState();
    void SelectNode();
    void SetSelected(bool selected);
    void Clear();

private:
    engine::Routine Pulse(float scale, float duration);

    engine::Coroutine _animateCoroutine;
    std::shared_ptr<Valdrenn::QuestNodeData> _questNodeData;
};

}  // namespace Valdrenn
