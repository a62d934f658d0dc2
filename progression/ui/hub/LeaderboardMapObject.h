// LeaderboardMapObject: the board in the hub city that shows the top names
// of one leaderboard at a time in world-space text. On creation it waits
// for the player data, then fetches the top rows of every leaderboard in one
// GET ("v2/game/leaderboard_top3"), caches the answer for
// LeaderboardCacheTime seconds of server time, starts at a random board and
// steps to the next one every LeaderboardTop3RotationTime seconds. A failed
// or empty answer is fetched again every 10 s while the player data is
// loaded. The leaderboards screen keeps a reference to the one live board.
//
// Names from the server go into rich text: '<' and '>' are dropped from
// them before they are cut to LeaderboardCharacterNameLimit characters.
// Routines run on the game manager's object. Main thread only.
#pragma once

#include "framework/TimeCacheHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Color.h"
#include "social/LeaderboardResponse.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::ui {
class TextLabel;
}

namespace Valdrenn {

class LeaderboardMapObject final : public engine::CopyableComponent<LeaderboardMapObject> {
public:
    static constexpr const char* Top3Path = "v2/game/leaderboard_top3";
    static constexpr float RetrySeconds = 10.0f;

    // ---- template values ----
    // The board's text; the child "Text" when not set.
    engine::Ref<engine::ui::TextLabel> Text;
    std::vector<engine::ui::Color> RankColors;
    std::vector<engine::ui::Color> PlayerNameColors;

    void Awake() override;

    // The board text: the title line, then one line per name while both
    // colour arrays have an entry for it.
    void SetText(const std::string& title, const std::vector<std::string>& names);
    // Shows the leaderboard at the rotation index (nothing without a valid
    // cached answer, or when its kind has no tab).
    void ShowLeaderboard();
    // Starts a fetch on the game manager's object (the data-loaded step's
    // last step).
    void StartFetch();
    // A fetched answer with its "top" list: cached for LeaderboardCacheTime
    // seconds, a random start board drawn, the rotation started when it
    // does not run.
    void Fetched(LeaderboardResponseTop3 answer);

    // ---- read by tests ----
    const TimeCacheHelper<LeaderboardResponseTop3>& Cache() const { return _cache; }
    std::optional<int> RotationIndex() const { return _rotationIndex; }
    void SetRotationIndex(std::optional<int> index) { _rotationIndex = index; }
    bool Rotating() const { return _rotationRoutine.running(); }

    // Cleans a server name for the board: no '<' or '>', at most `limit`
    // characters (code points) then "..." when longer.
    static std::string BoardName(const std::string& name, int limit);
    // "RRGGBBAA" of a colour (channels clamped to [0, 1], rounded to 0..255).
    static std::string HexRGBA(const engine::ui::Color& color);

private:
    void DataLoaded();
    void DrawRotationIndex();
    static engine::Routine Fetch(engine::Ref<LeaderboardMapObject> self);
    static engine::Routine Rotate(engine::Ref<LeaderboardMapObject> self);

    TimeCacheHelper<LeaderboardResponseTop3> _cache;
    std::optional<int> _rotationIndex;
    engine::Coroutine _rotationRoutine;
};

}  // namespace Valdrenn
