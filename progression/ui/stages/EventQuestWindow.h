// EventQuestWindow: the stage window of an event node. On top of the stage
// window it shows the running world-map event's name, the player's event
// tickets, a difficulty choice that rescales the stage (level, gold, entry
// cost, rewards, enemies; the last choice is remembered on the device under
// "EventDifficulty"), a ladder of reward tiers (EventQuestWindowEntryPanel,
// highest on top), a once-a-second timer (time left, the next free ticket)
// and the event's leaderboard. Starting is the stage window's start flow
// in event mode.
//
// EventQuestLeaderboardEntry is one leaderboard row; server names are shown
// without '<' and '>'. Parts are found by child name at set-up. Main thread
// only.
#pragma once

#include "app/records/Color.h"
#include "progression/ui/stages/QuestWindow.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
}

namespace Valdrenn {

class EventQuestWindowEntryPanel;
class IDropable;
class WorldMapEventData;

using HalvaneWebAPIShared::Websocket::WSWorldMapEventLeaderboardData;
using HalvaneWebAPIShared::Websocket::WSWorldMapEventLeaderboardEntry;

class EventQuestLeaderboardEntry final : public engine::CopyableComponent<EventQuestLeaderboardEntry> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText;  // "Name"
    engine::Ref<engine::ui::TextLabel> RatingText;      // "Rating"
    engine::Ref<engine::ui::TextLabel> RankText;        // "Rank" (may be absent)
    Color FirstColor{1.0f, 0.84f, 0.0f, 1.0f};
    Color SecondColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color ThirdColor{0.8f, 0.5f, 0.2f, 1.0f};
    Color RestColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color MyColor{0.0f, 1.0f, 0.0f, 1.0f};
    WSWorldMapEventLeaderboardEntry Data;

    void Awake() override;
    void SetEntry(const WSWorldMapEventLeaderboardEntry& entry, bool myScoreEntry);
    // A name as the row shows it: without '<' and '>', so a name cannot
    // carry markup into the label.
    static std::string DisplayName(const std::optional<std::string>& name);
};

class EventQuestWindow final : public engine::CopyableComponent<EventQuestWindow, QuestWindow> {
public:
    static constexpr const char* kDifficultyKey = "EventDifficulty";

    engine::Ref<engine::ui::Button> CloseButton;             // "CloseButton"
    engine::Ref<engine::ui::Button> LeaderboardCloseButton;  // "Leaderboard/CloseButton"
    engine::Ref<engine::ui::Button> EasyButton;              // "Easy"
    engine::Ref<engine::ui::Button> NormalButton;            // "Normal"
    engine::Ref<engine::ui::Button> HardButton;              // "Hard"
    engine::Ref<engine::ui::Button> LeaderboardButton;       // "LeaderboardButton"
    engine::Ref<engine::GameObject> LeaderboardRoot;         // "Leaderboard"
    engine::Ref<EventQuestLeaderboardEntry> MyLeaderboardEntry;  // "Leaderboard/Mine"
    engine::Prefab LeaderboardEntryPrefab;
    engine::Ref<engine::Transform> LeaderboardEntryContentTransform;  // "Leaderboard/Content"
    engine::Ref<engine::ui::TextLabel> EventTicketText;      // "EventTicket"
    engine::Ref<engine::ui::TextLabel> EventTicketTimerText; // "EventTicketTimer"
    engine::Ref<engine::ui::TextLabel> EventTimeRemainingText;  // "TimeRemaining"
    engine::Ref<engine::ui::Image> EnergyCostIcon;           // "EnergyCost/Icon"
    engine::Ref<engine::ui::TextLabel> EnergyCostText;       // "EnergyCost/Value"
    engine::Ref<engine::GameObject> ReachChapterGameObject;  // "ReachChapter"
    engine::Ref<engine::ui::TextLabel> ReachChapterText;     // "ReachChapter/Text"
    engine::Prefab EntryPrefab;                              // a tier panel
    engine::Ref<engine::Transform> ContentTransform;         // "Tiers"
    std::vector<engine::Ref<EventQuestWindowEntryPanel>> EventRewardEntries;
    engine::Coroutine _updateTimerCoroutine;
    bool _handleClaimTicket = false;

    void Awake() override;
    void AssignStage(std::shared_ptr<Valdrenn::Stage> stage, GameMode mode, bool canStart, QuestNode* node) override;
    void Show() override;
    void Hide() override;
    // 0 Easy, 1 Normal, 2 Hard; nothing without an event node in progress.
    // Throws std::out_of_range naming "difficulty" for any other value.
    void ChangeDifficulty(std::int32_t difficulty);
    void CloseClicked();
    void LoadLeaderboard();
    // `data` none: the server gave no answer.
    void DrawLeaderboards(const WSWorldMapEventLeaderboardData* data);
    // Hides every tier panel, then one frame later shows those whose
    // IsVisible holds.
    void UpdateEntryLayout();
    // The seconds to the next free ticket: interval - (elapsed mod
    // interval), truncated; none for an interval of 0 or less (no countdown).
    static std::optional<std::int64_t> SecondsToNextTicket(double elapsedSeconds, double intervalSeconds);

private:
    std::shared_ptr<WorldMapEventData> NodeEvent() const;
    void ShowTickets();
    void ClearLeaderboardRows();
    void ClearTierPanels();
    void CountTicketsTo(std::int32_t amount);
    void TimerTick();
    static engine::Routine UpdateTimer(engine::Ref<EventQuestWindow> self);
    static engine::Routine ShowVisibleEntries(engine::Ref<EventQuestWindow> self);
    static engine::Routine ResetTierScroll(engine::Ref<EventQuestWindow> self);

    // The rewards the node's stage offered before any difficulty was applied.
    std::vector<std::shared_ptr<IDropable>> _offeredRewards;
    std::shared_ptr<Valdrenn::Stage> _offeredFor;
};

engine::Prefab EventQuestWindowTemplate();

}  // namespace Valdrenn
