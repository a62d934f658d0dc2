// QuestWindow: the world map's panel for one stage node. It shows the
// stage's objective, the enemies to expect (grouped by unit, with summed
// amount ranges), the rewards with their item-level ranges and the stage
// level; its accept button runs the checks before a battle (inventory
// room, the once-only chapter checks, the entry cost) and hands the stage
// to the stage driver. All checks that can refuse the start run before
// the cost is paid, so a refused start keeps the player's currency.
//
// The event stage window derives from it and reuses the start flow. Parts
// are found by child name at set-up. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class QuestNode;
class RewardPanelEntry;
class Stage;
struct SpawnInfo;

class QuestWindow : public engine::CopyableComponent<QuestWindow> {
public:
    static constexpr const char* kNoRoomText = "You don't have enough inventory space to start this quest.\nRequired inventory space: ";

    engine::Ref<engine::ui::Button> AcceptButton;                // "AcceptButton"
    engine::Ref<engine::ui::TextLabel> QuestNameText;            // "QuestName"
    engine::Ref<engine::ui::TextLabel> DescriptionText;          // "Description" (may be absent)
    engine::Ref<engine::Transform> EnemyInfoEntryContentTransform;  // "Enemies"
    engine::Prefab EnemyInfoEntryPrefab;                           // may be empty: no enemy list
    GameMode Mode = GameMode::Story;
    engine::Prefab RewardPanelEntryPrefab;
    engine::Ref<engine::Transform> RewardContentTransform;        // "Rewards"
    std::vector<engine::Ref<RewardPanelEntry>> Entries;
    engine::Ref<engine::ui::TextLabel> PowerLevelText;           // "PowerLevel"
    engine::Ref<engine::ui::TextLabel> ButtonText;               // "AcceptButton/Text" (may be absent)

    const std::shared_ptr<Valdrenn::Stage>& Stage() const { return _stage; }
    QuestNode* Node() const { return _node.get(); }
    bool IsOpen() const { return _isOpen; }

    void Awake() override;
    virtual void AssignStage(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode, bool canStart, QuestNode* node);
    virtual void Show();
    virtual void Hide();
    void UpdateInfo();
    void StartQuestButtonClicked();

    // Enemy rows: the spawns with a valid unit, grouped by unit GUID in the
    // order of their first entry, amounts summed per group.
    struct EnemyGroup {
        std::string Guid;
        glm::ivec2 Amount{0, 0};
    };
    static std::vector<EnemyGroup> GroupSpawns(const std::vector<SpawnInfo>& spawns);

protected:
    // The once-only chapter checks; false when the start is refused (after
    // the popup or the silent chapter advance).
    static bool PassesOnceOnlyChecks(Valdrenn::Stage& stage);
    // The inventory room check; false after the "Notice" popup.
    bool HasInventoryRoom();
    static engine::Routine LoadLevel(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode);

    std::shared_ptr<Valdrenn::Stage> _stage;
    engine::Ref<QuestNode> _node;
    bool _isOpen = false;
};

// The window's template (a child of the world map screen).
engine::Prefab QuestWindowTemplate();

}  // namespace Valdrenn
