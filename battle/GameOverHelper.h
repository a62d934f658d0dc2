// GameOverHelper: the end of a battle. Victory is the one road from a won
// battle to its rewards (server liveness with a resend offer, a
// pay-on-victory entry cost, story progress, the reward list, the claim);
// Defeat stores quest progress and draws the game-over screen's hints;
// CleanGame is the one road from a battle back to the hub; RetryStage pays
// and loads the same stage again. The routines run on the game manager's
// object and reach the screens through IGameOverScreens. Main thread only.
#pragma once

#include "battle/GameMode.h"
#include "battle/GameOverScreens.h"
#include "battle/records/ArenaBattleData.h"
#include "framework/IRandomizer.h"
#include "items/IDropable.h"
#include "items/records/ItemEnums.h"
#include "platform/engine/Coroutine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Valdrenn {

class Currency;
class Stage;
class TalentTreeData;
struct GameStatistics;
struct UserDataSaveData;

class GameOverHelper {
public:
    using DropList = std::vector<std::shared_ptr<IDropable>>;

    // Texts of the way back after a payment at victory that did not go through.
    static constexpr const char* kInsufficientFundsText = "Insufficient funds for entry cost";
    static constexpr const char* kResendText =
        "Unable to send result to the server. Do you wish to resend the information to obtain your rewards?";
    static constexpr const char* kEventFetchFailedText = "Failed to fetch event data. Please try again later";
    static constexpr const char* kEventExpiredText = "The event already expired!";
    static constexpr const char* kEventNodeCompletedText = "The event node already completed.";
    // Real seconds an event retry waits for the server's event data.
    static constexpr float kEventRequestSeconds = 10.0f;

    // The victory routine of the loaded map's current stage.
    static engine::Routine Victory(std::shared_ptr<GameStatistics> gameStats);
    // The defeat routine (a single step).
    static engine::Routine Defeat(std::shared_ptr<GameStatistics> gameStats, bool surrendered);
    static void RunDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered);
    // Leaves the battle: unloads the map and, outside automatic battle,
    // shows the hub; `showWorldMap` reopens the screen the mode is entered from.
    static void CleanGame(bool showWorldMap);
    // Retries `stage` in `mode`: pays the entry cost and loads it again.
    static void RetryStage(std::shared_ptr<Stage> stage, GameMode mode);

    // ---- the arena ----
    // The running arena fight (session and both players), set when a fight
    // starts; none outside one. Cleared once its result was posted.
    static std::optional<ArenaBattleData>& ArenaFight();
    // The running fight is a practice fight: nothing is posted or granted.
    static bool& ArenaPracticeMode();
    // Posts the running fight's result; on success shows the new ratings
    // and, after a victory, claims `rewards`; every road ends back at the
    // arena. An answer for another battle counts as a failed post.
    static engine::Routine ArenaPost(bool victory, DropList rewards, std::shared_ptr<GameStatistics> gameStats,
        std::string title);
    static bool ArenaAnswerMatches(const ArenaBattleData& sent, const ArenaBattleData& answer);
    // Leaves the battle for the arena's fight tab.
    static void ReturnToArena();
    // Leaves a practice fight for the arena's defence tab, with its popup
    // (none after a surrender).
    static void EndPracticeFight(bool victory, bool surrendered);

    // ---- the reward list (pure steps) ----
    // The gold-find extra of `value` gold: the ceiling of the single-precision
    // product, as the reward rules compute it (double precision can differ).
    static std::int32_t GoldFindExtra(float goldFind, std::int32_t value);
    // The stage's completion rewards with gold find applied to exact Gold
    // drops (when `goldFindApplies`), each such drop cloned.
    static DropList CompletionRewards(const DropList& stageRewards, bool goldFindApplies, float goldFind);
    // Currencies taken out, merged per exact kind in order of first
    // appearance into Fixed clones, and appended after the other drops;
    // a kind summing to less than 1 is dropped.
    static DropList MergeCurrencies(const DropList& rewards);
    // One extra item when an equipped item's extra-stage-item effect procs
    // (the first that passes; at most one): the first random item entry of
    // the enemy drop table rolled at the stage level's enemy rarities. None
    // without a proc, an entry or an item.
    static std::shared_ptr<IDropable> ExtraStageItem(std::int32_t stageLevel, VelkoCore::IRandomizer& random);
    // The story level a won stage raises the player to: its level clamped to
    // 0..maxLevel.
    static std::int32_t StoryLevel(std::int32_t stageLevel, std::int32_t maxLevel);
    // The supply chest's rarity: the highest of the items, blueprints, pets,
    // skins and blueprint drops among `rewards` (any other drop counts as
    // Common); Common for an empty list.
    static Rarities ChestRarity(const DropList& rewards);
    // A story victory's bonus currency (event tickets, unstable energy):
    // with `drop` set, `held` below `maximum` and a draw of
    // random.NextDouble() at most `chance`, a fixed drop of the drop's kind
    // worth its value rolled again with `random`, capped at the room left;
    // none when the stock is full, the draw fails or the amount is below 1.
    static std::shared_ptr<Currency> StoryBonus(const std::shared_ptr<Currency>& drop, float chance, std::int32_t held,
        std::int32_t maximum, VelkoCore::IRandomizer& random);

    // ---- the hints of a defeat (pure steps) ----
    // Whether the player has at least one active ability to choose.
    static bool HasActiveAbilityChoice(const TalentTreeData& talents, const UserDataSaveData& user);
    // `count` weighted draws without repeats from `buttons` (without the
    // stage hint in arena mode, without the skills hint when `skills` is
    // false).
    static std::vector<IGameOverScreens::Hint> DrawHints(const std::vector<IGameOverScreens::HintButton>& buttons,
        GameMode mode, bool skills, std::int32_t count, VelkoCore::IRandomizer& random);
};

}  // namespace Valdrenn
