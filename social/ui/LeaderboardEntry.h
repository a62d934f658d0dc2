// LeaderboardEntry: one row of the leaderboard screen (also its heading row
// and the pinned own row): bulleted name lines, the score, the place and
// colours by place or for the player's own row. Names from the server are
// shown literally (rich-text markup escaped); a score that is no number is
// shown as it came. Widgets are found by child name ("PlayerNameText",
// "LevelText", "RankText" (optional), "Background"). Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "social/LeaderboardResponse.h"
#include "webapi/Dto/Squad.h"

#include <string>

namespace engine::ui {
class Image;
class TextLabel;
}  // namespace engine::ui

namespace Valdrenn {

class LeaderboardEntry final : public engine::CopyableComponent<LeaderboardEntry> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText;
    engine::Ref<engine::ui::TextLabel> LevelText;
    engine::Ref<engine::ui::TextLabel> RankText;
    engine::Ref<engine::ui::Image> BackgroundImage;
    engine::ui::Color FirstColor{1.0f, 0.84f, 0.0f, 1.0f};
    engine::ui::Color SecondColor{0.75f, 0.75f, 0.75f, 1.0f};
    engine::ui::Color ThirdColor{0.8f, 0.5f, 0.2f, 1.0f};
    engine::ui::Color RestColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::ui::Color MyColor{0.27f, 0.96f, 0.97f, 1.0f};
    engine::ui::Color BackgroundColor1{0.1f, 0.1f, 0.1f, 1.0f};
    engine::ui::Color BackgroundColor2{0.15f, 0.15f, 0.15f, 1.0f};

    void Awake() override;
    // Fills the row; `index` picks the background shade (odd, even).
    void SetEntry(const LeaderboardEntryData& entry, bool isMine, int index);

    // The name column: "• " + the name; without one each of the names on
    // its own line; without either "• Null player".
    static std::string NameText(const LeaderboardEntryData& entry);
    // The score column: a number read in single precision without
    // decimals, anything else unchanged.
    static std::string ScoreText(const std::string& data);

private:
    void Resolve();
    bool _resolved = false;
};

// A row of squad standings: the squad's member names, its mission
// progression and its rank; only the rank is coloured.
class SquadDimensionLeaderboardEntry final : public engine::CopyableComponent<SquadDimensionLeaderboardEntry> {
public:
    engine::Ref<engine::ui::TextLabel> PlayerNameText;
    engine::Ref<engine::ui::TextLabel> LevelText;
    engine::Ref<engine::ui::TextLabel> RankText;
    engine::ui::Color FirstColor{1.0f, 0.84f, 0.0f, 1.0f};
    engine::ui::Color SecondColor{0.75f, 0.75f, 0.75f, 1.0f};
    engine::ui::Color ThirdColor{0.8f, 0.5f, 0.2f, 1.0f};
    engine::ui::Color RestColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::ui::Color MyColor{0.27f, 0.96f, 0.97f, 1.0f};

    void Awake() override;
    void SetEntry(const HalvaneWebAPIShared::Dto::Squad& squad, bool isMine);

private:
    void Resolve();
    bool _resolved = false;
};

engine::Prefab LeaderboardEntryTemplate();

}  // namespace Valdrenn
