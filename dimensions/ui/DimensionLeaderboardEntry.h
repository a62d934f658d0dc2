// DimensionLeaderboardEntry: one row of the dimension leaderboard (name,
// level, completion time, place coloured by place) whose preview button asks
// the hub for that player's completed dimension and shows it read-only in
// the dimension popup. Player names are other players' text: markup in them
// shows literally. An answer to an earlier preview (or one arriving after
// the row is gone) is ignored. Parts are found by child name at set-up.
// Main thread only.
#pragma once

#include "app/records/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "webapi/Websocket/WSRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine::ui {
class Button;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class DimensionLeaderboardEntry final : public engine::CopyableComponent<DimensionLeaderboardEntry> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText;      // "Name"
    engine::Ref<engine::ui::TextLabel> LevelText;           // "Level"
    engine::Ref<engine::ui::TextLabel> CompletionTime;      // "Time"
    engine::Ref<engine::ui::TextLabel> RankText;            // "Rank" (may be absent)
    engine::Ref<engine::ui::Button> PreviewDimensionButton; // "PreviewButton"
    Color FirstColor{1.0f, 0.84f, 0.0f, 1.0f};
    Color SecondColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color ThirdColor{0.8f, 0.5f, 0.2f, 1.0f};
    Color RestColor = Color::white();
    Color MyColor{0.2f, 0.9f, 0.3f, 1.0f};
    std::optional<HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardEntry> Data;

    void Awake() override;
    void SetEntry(const HalvaneWebAPIShared::Websocket::WSDimensionLeaderboardEntry& entry, bool myScoreEntry);
    void PreviewDimension();
    // The answer to a preview request: the popup, the "no entry" notice or
    // nothing (a missing, malformed or empty result).
    void ShowPreviewAnswer(const HalvaneWebAPIShared::Websocket::WSGameSync& answer);

    // Seconds as "hh:mm:ss" (whole days left out; non-finite or negative: 0).
    static std::string TimeText(float seconds);

private:
    std::uint32_t _previewRequest = 0;
};

engine::Prefab DimensionLeaderboardEntryTemplate();

}  // namespace Valdrenn
