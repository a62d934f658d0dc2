// The arena's end of a battle: practice fights go back to the arena's
// defence tab without posting; other fights post their result, show the
// new ratings and, after a victory, claim the battle's rewards; every road
// ends back on the arena's fight tab. The claim of a won fight adds the
// arena points and hero tokens of the new rating.
#include "battle/GameOverHelper.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/PopupNotices.h"
#include "battle/LevelManager.h"
#include "framework/JsonExtensions.h"
#include "platform/serializer/Json.h"
#include "platform/serializer/TypeInfo.h"
#include "framework/RESTPost.h"
#include "framework/RequestFailHandler.h"
#include "items/DropKinds.h"
#include "platform/engine/Debug.h"
#include "playerdata/PlayerSaveData.h"
#include "social/PlayerSnapshots.h"
#include "progression/quests/QuestManager.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"

#include <fmt/format.h>

namespace Valdrenn {

std::optional<ArenaBattleData>& GameOverHelper::ArenaFight()
{
    static std::optional<ArenaBattleData> fight;
    return fight;
}

bool& GameOverHelper::ArenaPracticeMode()
{
    static bool practice = false;
    return practice;
}

void GameOverHelper::ReturnToArena()
{
    CleanGame(false);
    ArenaPracticeMode() = false;
    GameOverScreens().ShowArena(IGameOverScreens::ArenaTab::Fight);
}

void GameOverHelper::EndPracticeFight(bool victory, bool surrendered)
{
    IGameOverScreens& screens = GameOverScreens();
    if (LevelManager* levels = LevelManager::Instance()) screens.SetGameStats(levels->GetGameStats(true));
    CleanGame(false);
    ArenaPracticeMode() = false;
    screens.ShowArena(IGameOverScreens::ArenaTab::Defense);
    if (!victory && surrendered) return;
    PopupNotices().ShowYesNo(std::string("Practice Fight"), std::string(victory ? "You won!" : "You lost!"),
        std::string("Continue"), std::string("GameStats"), {}, [] { GameOverScreens().ShowGameStats(); });
}

namespace {

// The arena points and hero tokens a won fight grants by the new rating,
// added to the stage's rewards before they are claimed.
void AddRatingRewards(GameOverHelper::DropList& rewards, std::int32_t newRating)
{
    GameDataManager* data = GameDataManager::RuntimeInstance();
    const std::shared_ptr<ArenaUIData> arena = data ? data->ArenaUI() : nullptr;
    if (!arena) return;
    if (std::shared_ptr<Currency> points = arena->GetArenaPoints(newRating)) rewards.push_back(std::move(points));
    if (std::shared_ptr<HeroXpDrop> tokens = arena->GetHeroPoint(newRating)) rewards.push_back(std::move(tokens));
}

}  // namespace

bool GameOverHelper::ArenaAnswerMatches(const ArenaBattleData& sent, const ArenaBattleData& answer)
{
    return answer.BattleSession == sent.BattleSession && answer.MyId == sent.MyId &&
           answer.OpponentId == sent.OpponentId && answer.Victory == sent.Victory;
}

engine::Routine GameOverHelper::ArenaPost(bool victory, DropList rewards, std::shared_ptr<GameStatistics> gameStats,
    std::string title)
{
    const std::optional<ArenaBattleData> fight = ArenaFight();
    if (!fight) co_return;
    struct State {
        std::optional<bool> succeeded;
        std::optional<ArenaBattleData> answer;
    };
    const auto state = std::make_shared<State>();
    ArenaBattleData sent;
    sent.Victory = victory;
    sent.BattleSession = fight->BattleSession;
    sent.MyId = fight->MyId;
    sent.OpponentId = fight->OpponentId;
    // All eight members, defaults included (ratings 0, a lost fight's
    // "victory": false) whatever the global JSON settings say.
    engine::serializer::JsonOptions options = VelkoCore::JsonExtensions::Settings(true);
    options.includeDefaults = true;
    engine::serializer::WriteContext context(options);
    engine::serializer::Json tree;
    engine::serializer::WriteValue(&sent, engine::serializer::TypeOf<ArenaBattleData>(), tree, context);
    const std::string json = tree.dump();
    auto failed = std::make_shared<VelkoCore::RequestFailHandler>([state] { state->succeeded = false; }, true);
    VelkoCore::RESTPost<ArenaBattleData> post(fmt::format("v2/user/arena/end/{0}", sent.OpponentId),
        {{std::string("battle_data"), json}},
        [state, sent](std::optional<ArenaBattleData> answer) {
            if (!answer) {
                state->succeeded = false;
                return;
            }
            if (!ArenaAnswerMatches(sent, *answer)) {
                // Ratings for another battle or player: nothing of it is kept.
                engine::Debug::LogWarning("The arena result answers another battle; it is ignored");
                PopupNotices().ShowOk(std::string("Error"), std::string("The arena result could not be read."),
                    std::string("Ok"));
                state->succeeded = false;
                return;
            }
            state->answer = answer;
            state->succeeded = true;
            if (auto own = PlayerSaveData::Instance().Arena().CurrentData()) own->Rating = answer->MyNewRating;
        },
        failed);
    co_yield post;
    engine::WaitUntil marked([state] { return state->succeeded.has_value(); });
    co_yield marked;
    ArenaFight().reset();
    if (!*state->succeeded) {
        // The player reads the request's error (and any other popup) on
        // the battle before it is left.
        engine::WaitUntil closed([] { return !PopupNotices().AnyOpen(); });
        co_yield closed;
        ReturnToArena();
        co_return;
    }
    IGameOverScreens& screens = GameOverScreens();
    if (victory) AddRatingRewards(rewards, state->answer->MyNewRating);
    IGameOverScreens::Action closed = [victory, rewards, gameStats, title] {
        if (victory) {
            RewardClaimSettings settings;
            settings.Title = title;
            settings.Randomizer = SharedSeedRandom();
            settings.GameOverReward = true;
            settings.GameMode = GameMode::Arena;
            RewardMenu::TryClaimReward(settings, rewards, [] { ReturnToArena(); }, [] { ReturnToArena(); });
        } else {
            ReturnToArena();
        }
        GameOverScreens().SetGameStats(gameStats);
        GameOverScreens().ShowRewardStatsButton();
    };
    screens.ShowArenaResult(*state->answer, std::move(closed));
}

}  // namespace Valdrenn
