/*
 * Settles a finished battle for both outcomes: a win is paid out, a loss gets its hints, and the
 * player is taken back to the hub. Victory is a coroutine of ordered steps, each of which can end
 * it: reach the server, take a cost due at victory, raise story progress, build the reward list,
 * then claim it. Arena fights leave that path once the list is built and go on through
 * EndPracticeFight, ArenaPost or ReturnToArena. Popups, payments and claims answer through
 * callbacks that write to a shared State, and the coroutine waits on it. CleanGame unloads the
 * map, so whatever is needed from the map must be read before it runs.
 */
#include "battle/GameOverHelper.h"

#include "battle/GameOverAirdrop.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/behaviour/UnitBehavior.h"
#include "combat/hero/Hero.h"
#include "items/Blueprint.h"
#include "items/DropKinds.h"
#include "items/PetSkinDrops.h"

#include "abilities/ItemEffectAction.h"
#include "abilities/TalentAction.h"
#include "abilities/itemeffects/ItemEffectKinds.h"
#include "app/gamedata/GameManagerData.h"
#include "items/ItemData.h"
#include "items/RandomItemDrop.h"
#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/PopupNotices.h"
#include "app/gamedata/GameDataRecords.h"
#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "framework/DropTable.h"
#include "framework/SeedRandom.h"
#include "framework/StrongRandom.h"
#include "framework/VelkoTime.h"
#include "items/Currency.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "platform/engine/Debug.h"
#include "playerdata/LevelUnlock.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataDB.h"
#include "playerdata/UserDataSaveData.h"
#include "progression/quests/QuestKinds.h"
#include "progression/quests/QuestManager.h"
#include "progression/stages/Stage.h"
#include "rewards/RewardClaimSettings.h"
#include "rewards/RewardMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <typeindex>
#include <typeinfo>

namespace Valdrenn {

namespace {

using Hint = IGameOverScreens::Hint;

LevelManager* Levels() { return LevelManager::Instance(); }

// The pointer is borrowed from the level manager and must not be kept across CleanGame, which
// unloads the map. Null means there is no level manager or no current map.
const Map* LoadedMap()
{
    const LevelManager* levels = Levels();
    return levels != nullptr && levels->CurrentMap ? levels->CurrentMap.get() : nullptr;
}

bool AutoBattle()
{
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->AutoBattleActive();
}

std::shared_ptr<UserDataSaveData> UserRecord()
{
    UserDataDB* table = PlayerSaveData::Instance().UserData_();
    return table != nullptr ? table->GetData(true) : nullptr;
}

// A null record or a missing table makes this a no-op, so callers can pass the result of
// UserRecord unchecked.
void StoreUser(const std::shared_ptr<UserDataSaveData>& user)
{
    if (UserDataDB* table = PlayerSaveData::Instance().UserData_(); table != nullptr && user) table->SaveData(user);
}

// Hands a player table's record back to it, so the next save stores it.
template <typename Helper>
void StoreTable(Helper& helper)
{
    if (auto table = helper.CurrentData()) {
        if (auto record = table->GetData(true)) table->SaveData(record);
    }
}

// The cost must not be null, since its value is read here without a check.
void SendSpendQuest(const std::shared_ptr<Currency>& cost)
{
    SpendCurrencyQuest spent;
    spent.Locations = SpendCurrencyQuest::SpendLocations::Game;
    spent.Target = cost;
    spent.TargetValue = cost->GetValue();
    QuestManager::SendQuestMessage(spent, true);
}

// A ticket stage paid at victory while the stock is full: regeneration
// counts from now on.
void RestartTicketClock(const Currency& cost, UserDataSaveData& user)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    PlayerSaveData& save = PlayerSaveData::Instance();
    // typeid on the reference gives the concrete class of the cost, so the comparisons below match
    // exactly these ticket classes and every other currency passes through untouched.
    const std::type_index kind(typeid(cost));
    const std::int64_t now = VelkoTime::CurrentServerTime().Ticks();
    if (kind == typeid(EventTicket)) {
        // The stock is compared as it stands before the payment. With a maximum of 5, a player
        // holding 5 gets the clock set to now; one holding 4 keeps the earlier time, so the
        // progress towards the next ticket is not lost.
        if (ICurrencySaveDataHelper* held = save.GetCurrency<EventTicket>();
            held != nullptr && held->GetValue(&user) == game.MaxEventTickets) {
            user.EventTimeLastClaimTicks = now;
            StoreUser(UserRecord());
        }
    } else if (kind == typeid(ArenaTicket)) {
        if (ICurrencySaveDataHelper* held = save.GetCurrency<ArenaTicket>();
            held != nullptr && held->GetValue(&user) == game.MaxArenaTickets) {
            user.ArenaTimeLastClaimTicks = now;
            StoreUser(UserRecord());
        }
    }
}

// The end of an arena fight: every hero still standing, on both sides,
// takes the victory state.
void ArenaHeroesStandDown()
{
    TeamManager* teams = TeamManager::Instance();
    if (teams == nullptr) return;
    // Units that are not heroes are passed over, and dead heroes keep the state they have. Both
    // Victory and RunDefeat call this, so the losing side's survivors take the same state as the
    // winners.
    for (Unit* unit : teams->GetAllUnits()) {
        Hero* hero = dynamic_cast<Hero*>(unit);
        if (hero == nullptr || !hero->IsAlive()) continue;
        if (UnitBehavior* behavior = hero->Behavior()) behavior->SetUnitState(UnitState::Victory);
    }
}

std::string ClaimTitle(const Stage& stage)
{
    return fmt::format("[{0}] {1}", stage.Level, QuestManager::GetQuestNameFromQuestId(stage.QuestId));
}

// The way back after a payment at victory that did not go through: nothing
// is granted, the player is told and leaves the battle; an automatic run
// stops with its insufficient-funds toast instead (leaving only the map
// would keep the run going without a battle).
void LeaveUnpaid(const std::shared_ptr<Currency>& cost)
{
    if (AutoBattle()) {
        GameOverScreens().StopAutoBattleUnpaid(cost);
        return;
    }
    PopupNotices().ShowOk(std::string("Error"), std::string(GameOverHelper::kInsufficientFundsText), std::string("Ok"));
    GameOverHelper::CleanGame(true);
}

}  // namespace

// Returns the gold to add on top of the value, rounded up. A gold find of 0.25 on 10 gold gives
// 2.5 and so 3 extra; 0.01 on 5 gives 0.05 and still 1 extra.
std::int32_t GameOverHelper::GoldFindExtra(float goldFind, std::int32_t value)
{
    // Single precision on purpose: the product is rounded to float before
    // the ceiling, which decides some cases differently from double.
    const float product = goldFind * static_cast<float>(value);
    // NaN and infinity have no integer value, so they count as no extra gold.
    if (!std::isfinite(product)) return 0;
    return static_cast<std::int32_t>(std::ceil(product));
}

// Copies the stage's reward list in its order and raises plain gold by the gold find. Other drops
// are passed on as the same shared objects, so a caller that changes one also changes the stage's
// own.
GameOverHelper::DropList GameOverHelper::CompletionRewards(const DropList& stageRewards, bool goldFindApplies,
    float goldFind)
{
    DropList rewards;
    for (const std::shared_ptr<IDropable>& drop : stageRewards) {
        auto* gold = dynamic_cast<Gold*>(drop.get());
        // The second type test keeps classes derived from Gold out: they survive the cast but are
        // not exactly Gold, and go through without a bonus.
        if (!goldFindApplies || gold == nullptr || typeid(*gold) != typeid(Gold)) {
            rewards.push_back(drop);
            continue;
        }
        // The work is done on a clone because the stage owns the original; raising that one would
        // add the bonus again on each further victory.
        std::shared_ptr<Currency> clone = gold->Clone();
        const std::int32_t value = clone->GetValue();
        const std::int32_t extra = GoldFindExtra(goldFind, value);
        if (extra >= 1) {
            engine::Debug::Log(fmt::format("Gold drop: {0} (extra={1})", value, extra));
            // The value read above is fixed together with its extra: 10 gold with 3 extra becomes
            // a fixed 13. Without clearing the roll table and the type, the drop would still
            // describe a roll instead of this sum.
            clone->Type = Currency::DropType::Fixed;
            clone->RollDropTable.reset();
            clone->Value = value + extra;
        }
        rewards.push_back(clone);
    }
    return rewards;
}

// Joins currencies of the same concrete class into one drop each. Everything else keeps its order
// and comes first, followed by the currencies in order of first appearance: gold 30, an item, gold
// 12 becomes the item, then gold 42. Null entries are not currencies and are kept as they are.
GameOverHelper::DropList GameOverHelper::MergeCurrencies(const DropList& rewards)
{
    DropList kept;
    // A vector searched in order, not a map, so that the merged currencies come out in the order
    // in which they were first met. The raw pointers stay valid because the rewards argument holds
    // the drops for the whole call.
    std::vector<std::pair<std::type_index, std::vector<Currency*>>> groups;
    for (const std::shared_ptr<IDropable>& drop : rewards) {
        auto* currency = dynamic_cast<Currency*>(drop.get());
        if (currency == nullptr) {
            kept.push_back(drop);
            continue;
        }
        const std::type_index kind(typeid(*currency));
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == kind; });
        if (group == groups.end()) {
            groups.emplace_back(kind, std::vector<Currency*>{});
            group = std::prev(groups.end());
        }
        group->second.push_back(currency);
    }
    for (const auto& [kind, members] : groups) {
        (void)kind;
        // Summed in 64 bits so that several large 32-bit amounts cannot overflow; the result is
        // capped at INT32_MAX when it is stored below.
        std::int64_t sum = 0;
        for (Currency* member : members) sum += member->Clone()->GetValue();
        // A group that adds up to zero or less disappears from the rewards.
        if (sum < 1) continue;
        // The first drop of the group serves as the template, so whatever else the clone carries
        // comes from that one.
        std::shared_ptr<Currency> merged = members.front()->Clone();
        merged->Type = Currency::DropType::Fixed;
        merged->RollDropTable.reset();
        merged->MinMaxValue = {0, 0};
        merged->Value = static_cast<std::int32_t>(std::min<std::int64_t>(sum, INT32_MAX));
        kept.push_back(std::move(merged));
    }
    return kept;
}

std::int32_t GameOverHelper::StoryLevel(std::int32_t stageLevel, std::int32_t maxLevel)
{
    // std::clamp requires the upper bound not to be below the lower one, hence the inner max.
    // Stage 12 with a maximum of 10 gives 10; a negative maximum gives 0.
    return std::clamp(stageLevel, 0, std::max(0, maxLevel));
}

// Finds the highest rarity in the list, which picks the look of the supply chest.
Rarities GameOverHelper::ChestRarity(const DropList& rewards)
{
    Rarities best = Rarities::None;
    for (const std::shared_ptr<IDropable>& drop : rewards) {
        // A null drop, or one without a rarity of its own, counts as common. An empty list leaves
        // the starting value None, which the return turns into common as well.
        const std::optional<DropRarity> own = drop ? drop->ObjectRarity() : std::nullopt;
        const Rarities rarity = own ? own->Rarity : Rarities::Common;
        if (static_cast<std::int32_t>(rarity) > static_cast<std::int32_t>(best)) best = rarity;
    }
    return best == Rarities::None ? Rarities::Common : best;
}

// Rolls for a bonus and cuts it to the room left under the maximum; null means no bonus. With 8
// held, a maximum of 10 and a roll of 5, the bonus is 2. The drop passed in belongs to the design
// data, so the amount is set on a clone.
std::shared_ptr<Currency> GameOverHelper::StoryBonus(const std::shared_ptr<Currency>& drop, float chance,
    std::int32_t held, std::int32_t maximum, VelkoCore::IRandomizer& random)
{
    // A full stock is turned away before any random number is drawn.
    if (!drop || held >= maximum) return nullptr;
    if (random.NextDouble() > static_cast<double>(chance)) return nullptr;
    std::shared_ptr<Currency> bonus = drop->Clone();
    const std::int64_t rolled = bonus->GetValue(&random, true);
    // The room is worked out in 64 bits, so the subtraction cannot overflow for any held amount.
    const std::int64_t amount = std::min<std::int64_t>(static_cast<std::int64_t>(maximum) - held, rolled);
    if (amount < 1) return nullptr;
    bonus->Type = Currency::DropType::Fixed;
    bonus->RollDropTable.reset();
    bonus->MinMaxValue = {0, 0};
    bonus->Value = static_cast<std::int32_t>(amount);
    return bonus;
}

// Tells whether the player has at least one active ability to adjust, which decides if the skills
// hint may be drawn.
bool GameOverHelper::HasActiveAbilityChoice(const TalentTreeData& talents, const UserDataSaveData& user)
{
    const std::vector<std::int32_t> selected = user.SelectedActiveSkills.value_or(std::vector<std::int32_t>{});
    for (const auto& pair : talents.ActiveAbilities) {
        const LevelUnlock& unlock = pair.Key;
        bool reached = false;
        switch (unlock.UnlockType) {
        // A negative level in the design data marks an entry as not reachable by level; without
        // that test every player would pass it. The paragon case follows the same rule.
        case LevelUnlockType::LevelUnlock: reached = unlock.Level >= 0 && user.Level >= unlock.Level; break;
        case LevelUnlockType::ParagonLevelUnlock:
            reached = unlock.ParagonLevel >= 0 && user.ParagonLevel >= unlock.ParagonLevel;
            break;
        case LevelUnlockType::AccountUnlock: reached = true; break;
        default: break;
        }
        if (!reached) continue;
        for (const auto& ability : pair.Value) {
            if (!ability) continue;
            // An account unlock is marked as reached for everybody, so the ability itself must
            // also be among the selected ones. For level unlocks, reaching the level is enough.
            if (unlock.UnlockType == LevelUnlockType::AccountUnlock &&
                std::find(selected.begin(), selected.end(), ability->AbilityId) == selected.end()) {
                continue;
            }
            return true;
        }
    }
    return false;
}

// Draws up to count hints, weighted by each button's weight, after taking out those that do not
// fit the battle.
std::vector<Hint> GameOverHelper::DrawHints(const std::vector<IGameOverScreens::HintButton>& buttons, GameMode mode,
    bool skills, std::int32_t count, VelkoCore::IRandomizer& random)
{
    // Hints are stored one above their value: 0 is what an exhausted table yields.
    VelkoCore::DropTable<std::int32_t> table;
    for (const IGameOverScreens::HintButton& button : buttons) {
        if (button.hint == Hint::TryDifferentStage && mode == GameMode::Arena) continue;
        if (button.hint == Hint::AdjustSkills && !skills) continue;
        // A hint with the value 3 goes in as 4 and is turned back into 3 after the draw, so the
        // hint with value 0 stays distinct from an empty draw.
        table.Add(static_cast<std::int32_t>(button.hint) + 1, button.weight);
    }
    std::vector<Hint> drawn;
    if (table.Items.empty() || count < 1) return drawn;
    for (std::int32_t value : VelkoCore::RandomizerExtensions::RandomItems(random, &table, count, false)) {
        if (value > 0) drawn.push_back(static_cast<Hint>(value - 1));
    }
    return drawn;
}

// May grant one additional item through the player's item effects. Null is the ordinary outcome:
// no effect passed its roll, or the design data has no fitting drop.
std::shared_ptr<IDropable> GameOverHelper::ExtraStageItem(std::int32_t stageLevel, VelkoCore::IRandomizer& random)
{
    bool passed = false;
    // Each effect gets its own roll, and the first to pass ends the loop. More effects therefore
    // raise the chance, but not the number of items.
    for (const auto& [item, effect] : PlayerSaveData::Instance().GetItemEffects<AdditionalItemFromStageItemEffect>()) {
        if (effect && random.NextDouble() <= effect->GetProcChance(item.ItemEffectRollFactor)) {
            passed = true;
            break;
        }
    }
    if (!passed) return nullptr;
    GameDataManager* data = GameDataManager::Instance();
    const std::shared_ptr<LevelManagerData> levels = data != nullptr ? data->LevelManager() : nullptr;
    const std::shared_ptr<GameManagerData> game = data != nullptr ? data->GameManager() : nullptr;
    if (!levels || !levels->EnemyDropTableNew) return nullptr;
    // The enemy drop table is searched for its first random item entry, and that entry makes the
    // item; entry weights play no part here. Without game data the rarity table is passed as null.
    for (const auto& entry : levels->EnemyDropTableNew->Items) {
        auto drop = entry ? std::dynamic_pointer_cast<RandomItemDrop>(entry->Object) : nullptr;
        if (!drop) continue;
        const std::shared_ptr<RandomItemDrop::RarityTable> rarities =
            game && game->Item ? game->Item->GetEnemyRarityDropTableByLevel(stageLevel) : nullptr;
        return drop->RandomItem(RewardClaimSettings::Game(), rarities);
    }
    return nullptr;
}

// The statistics are taken by value, so the coroutine's frame holds its own reference across every
// wait. A reference parameter could dangle once the caller has returned.
engine::Routine GameOverHelper::Victory(std::shared_ptr<GameStatistics> gameStats)
{
    struct State {
        bool pollResult = false;
        bool pollDone = false;
        bool exitPoll = false;
        std::optional<bool> resend;
        std::optional<bool> paid;
        std::optional<bool> claimed;
    };
    // Shared with the callbacks, which capture it by value, so that an answer arriving after the
    // coroutine has ended still writes to live memory. The optionals tell "no answer yet" from
    // "answered no", which is what the waits test.
    const auto state = std::make_shared<State>();
    IGameOverScreens& screens = GameOverScreens();

    // Step 1: the server must be reachable before anything is granted.
    while (!state->pollResult && !state->exitPoll) {
        std::function<void(bool)> answer = [state](bool ok) { state->pollResult = ok; };
        co_yield GameHelper::Poll(std::move(answer));
        if (state->pollResult) break;
        // Cleared on each round; otherwise the answer from the previous popup would satisfy the
        // wait at once and the loop would poll again without asking.
        state->resend.reset();
        IPopupNotices::Action yes = [state] { state->resend = true; };
        IPopupNotices::Action no = [state] {
            state->resend = false;
            state->exitPoll = true;
        };
        PopupNotices().ShowYesNo(std::string("Error"), std::string(kResendText), std::string("Yes"), std::string("No"),
            std::move(yes), std::move(no));
        // Yes leaves exitPoll false, so the loop polls again. No sets both flags, which ends the
        // loop and leaves the battle without rewards.
        engine::WaitUntil answered([state] { return state->resend.has_value(); });
        co_yield answered;
    }
    if (state->exitPoll) {
        if (!AutoBattle()) {
            CleanGame(true);
        } else {
            screens.StopAutoBattle(false);
        }
        co_return;
    }

    const Map* map = LoadedMap();
    if (map == nullptr || !map->CurrentStage) {
        engine::Debug::LogWarning("Victory without a loaded stage: nothing is granted");
        co_return;
    }
    // The stage is held by a shared pointer and the mode is copied, because the steps below still
    // use them after a claim callback may have unloaded the map.
    const std::shared_ptr<Stage> stage = map->CurrentStage;
    const GameMode gameMode = map->GameMode;
    const std::shared_ptr<UserDataSaveData> data = UserRecord();
    stage->InvokePreGameOverCallback(true, gameMode);
    bool isNewStage = false;

    // Step 2: a cost paid on victory is taken now.
    if (const std::shared_ptr<Currency> cost = stage->EntryCost;
        cost && stage->ConsumeType == EntryConsumeType::ConsumeOnVictory) {
        // Must come before the payment: afterwards the stock is one short of full, and the test
        // for a full stock would fail.
        if (data) RestartTicketClock(*cost, *data);
        PlayerSaveData::Instance().TryConsume(
            cost,
            [state, cost] {
                engine::Debug::Log(fmt::format("Consume entry cost: {0}", cost->ToString()));
                SendSpendQuest(cost);
                state->paid = true;
            },
            [state] {
                engine::Debug::Log(kInsufficientFundsText);
                state->paid = false;
            },
            // A failed advert, or a failed liveness poll before a key payment.
            [state] { state->paid = false; });
        // Story progress and rewards come after this wait, so an unpaid victory changes neither.
        engine::WaitUntil settled([state] { return state->paid.has_value(); });
        co_yield settled;
        if (!*state->paid) {
            LeaveUnpaid(cost);
            co_return;
        }
        engine::Debug::Log("Stage EntryCost deducted");
    }

    // Step 3: story progress.
    DropList rewards;
    if (gameMode == GameMode::Story && data) {
        const std::int32_t newLevel = StoryLevel(stage->Level, LiveGameGroup().MaxCurrentStageLevel);
        // Progress moves upwards only. With level 7 stored, beating stage 8 stores 8 and marks the
        // stage as new; replaying stage 5 changes nothing. The mark later keeps the retry button
        // from being offered.
        if (data->CurrentStageLevel < newLevel) {
            data->CurrentStageLevel = newLevel;
            engine::Debug::Log(fmt::format("Advanced to stage level {0}", newLevel));
            VelkoAnalyticsSession::ResetVictoryDefeats(data.get(), false);
            StoreUser(data);
            isNewStage = true;
        }
        // Bonus event tickets, then unstable energy, each up to its maximum.
        PlayerSaveData& save = PlayerSaveData::Instance();
        VelkoCore::IRandomizer& strong = VelkoCore::StrongRandom::Default();
        GameDataManager* design = GameDataManager::Instance();
        if (const auto events = design != nullptr ? design->WorldMapEventManager() : nullptr) {
            const std::shared_ptr<Currency>& drop = events->EventTicketStoryRewardDropChance.Key;
            const float chance = events->EventTicketStoryRewardDropChance.Value;
            ICurrencySaveDataHelper* held = save.GetCurrency<EventTicket>();
            if (drop && held != nullptr) {
                if (auto bonus = StoryBonus(drop, chance, held->GetValue(data.get()), LiveGameGroup().MaxEventTickets, strong)) {
                    rewards.push_back(std::move(bonus));
                }
            }
        }
        if (const auto dimensions = design != nullptr ? design->DimensionManager() : nullptr) {
            const std::shared_ptr<Currency>& drop = dimensions->UnstableEnergyStoryRewardDropChance.Key;
            const float chance = dimensions->UnstableEnergyStoryRewardDropChance.Value;
            ICurrencySaveDataHelper* held = save.GetCurrency<UnstableEnergy>();
            if (drop && held != nullptr) {
                if (auto bonus = StoryBonus(drop, chance, held->GetValue(data.get()),
                        save.GetUserMaxUnstableEnergy(data.get()), strong)) {
                    rewards.push_back(std::move(bonus));
                }
            }
        }
    }

    // Step 4: the reward list.
    LevelManager* levels = Levels();
    // The flag also guards the gold find lookup below: in the arena or outside a running game, 0
    // is passed and gold goes through unraised.
    const bool goldFind = levels != nullptr && levels->IsInGame && gameMode != GameMode::Arena;
    for (std::shared_ptr<IDropable>& drop :
        CompletionRewards(stage->GetRewards(), goldFind, goldFind ? PlayerSaveData::Instance().GetGoldFind() : 0.0f)) {
        rewards.push_back(std::move(drop));
    }
    if (levels != nullptr) {
        // The items picked up in battle are moved out and the list is cleared, so the level
        // manager holds no emptied pointers and cannot hand the same items out again.
        for (std::shared_ptr<IDropable>& drop : levels->CollectedItems) rewards.push_back(std::move(drop));
        levels->CollectedItems.clear();
    }
    // Merging comes after all currency sources are joined, so the story bonus, stage rewards and
    // collected drops of one kind show as a single amount.
    rewards = MergeCurrencies(rewards);
    if (gameMode == GameMode::Story || gameMode == GameMode::Event || gameMode == GameMode::Dimension) {
        if (std::shared_ptr<IDropable> extra = ExtraStageItem(stage->Level, VelkoCore::SeedRandom::Default())) {
            rewards.push_back(std::move(extra));
        }
    }

    // The arena has its own ending. A posted fight makes its claim in ArenaPost, after the server
    // has answered, so this coroutine must return before the claim below or the rewards would be
    // claimed twice.
    if (gameMode == GameMode::Arena) {
        ArenaHeroesStandDown();
        screens.FadeOutBattleScreen();
        if (ArenaPracticeMode()) {
            EndPracticeFight(true, false);
        } else if (ArenaFight()) {
            if (GameManager* game = GameManager::Instance()) {
                // Run by the game manager as a coroutine of its own, so this one can end without
                // waiting for the post.
                game->StartCoroutine(ArenaPost(true, std::move(rewards), gameStats, ClaimTitle(*stage)));
            }
        } else {
            // Nothing to post: back to the arena instead of staying on the map.
            ReturnToArena();
        }
        co_return;
    }

    // Step 5: the claim.
    RewardClaimSettings settings;
    settings.Title = ClaimTitle(*stage);
    settings.ClaimType = AutoBattle() ? RewardClaimSettings::RewardClaimType::Silent
                                      : RewardClaimSettings::RewardClaimType::Default;
    settings.Randomizer = SharedSeedRandom();
    settings.BonusReward = gameMode != GameMode::SquadDimension;
    settings.GameOverReward = true;
    settings.BroadcastToChat = true;
    settings.AddStageExperience = true;
    settings.GameMode = gameMode;
    settings.GameStats = gameStats;
    // Runs after a successful claim. An automatic run keeps its map; otherwise the battle is
    // cleaned up here, and setting claimed releases the wait at the end of Victory.
    RewardMenu::Action claimed = [state, stage, gameMode] {
        if (!AutoBattle()) {
            bool room = true;
            if (auto table = PlayerSaveData::Instance().Inventory().CurrentData()) {
                if (auto inventory = table->GetData(true)) {
                    // Checks whether the rewards of another run would still fit. With 50 slots
                    // unlocked, an inventory size of 46 and 5 slots required, 51 exceeds 50, so
                    // the player stops at the hub and the quest screens stay closed. If no
                    // inventory record is found, room is assumed.
                    room = inventory->InventorySlotsUnlocked >=
                           inventory->InventorySize + GameHelper::GetRequiredInventorySpaceFromRewards(stage.get(), gameMode);
                }
            }
            CleanGame(room);
        }
        state->claimed = true;
    };
    // A full inventory must also set claimed, or Victory would wait forever. The player is left at
    // the hub, without the quest screens.
    RewardMenu::Action inventoryFull = [state] {
        if (!AutoBattle()) CleanGame(false);
        state->claimed = true;
    };
    state->claimed.reset();
    const bool skipAirdrop = stage->SkipVictoryAirDropAnimation;
    std::shared_ptr<GameOverAirdrop> airdrop;
    if (!skipAirdrop) {
        // The supply chest plays over a frozen battle before the claim.
        const Rarities rarity = ChestRarity(rewards);
        // The earlier input state is remembered and handed back after the chest, so input that was
        // already disabled before the freeze can be told apart from input disabled by it.
        const bool inputWasDisabled = screens.FreezeBattleScreen();
        if (GameManager* game = GameManager::Instance(); game != nullptr && game->PlayerHero) {
            Hero* hero = game->PlayerHero.get();
            // The hero is stopped and set to idle before being disabled, while its behaviour can
            // still take the change.
            if (UnitBehavior* behavior = hero->Behavior()) {
                behavior->StopMovement();
                behavior->SetUnitState(UnitState::Idle);
            }
            hero->SetEnabled(false);
        }
        GameDataManager* design = GameDataManager::Instance();
        const std::shared_ptr<LevelManagerData> stages = design != nullptr ? design->LevelManager() : nullptr;
        airdrop = stages ? stages->WaveRewardAirdropVisualData : nullptr;
        if (airdrop) {
            engine::Routine chest = airdrop->PlayAnimation(rarity);
            co_yield std::move(chest);
        } else {
            engine::Debug::LogWarning("Victory: no supply chest in the stage design data; the rewards follow at once");
        }
        screens.RestoreBattleInput(inputWasDisabled);
    }
    // The callbacks may run during this call or later. Both work, because the wait below tests a
    // stored value instead of listening for an event.
    RewardMenu::TryClaimReward(settings, rewards, std::move(claimed), std::move(inventoryFull));
    co_yield nullptr;

    screens.SetGameStats(gameStats);
    screens.ShowRewardStatsButton();
    // The map is looked up afresh because the claim callback may already have unloaded it. Retry
    // is offered for stages that can be repeated and did not just advance the story.
    if (LoadedMap() != nullptr) screens.UpdateRetryButton(!stage->IsCompletableOnce && !isNewStage, true);
    if (gameStats) stage->InvokeGameOverCallback(true, gameMode, *gameStats);
    engine::WaitUntil done([state] { return state->claimed.has_value(); });
    co_yield done;
    // The chest stays in place until the claim is settled, and is empty here if the stage skips
    // the animation or has no chest data.
    if (airdrop) airdrop->Cleanup();
}

// Nothing in a defeat needs a wait, so the work is an ordinary function, and this coroutine gives
// it the same shape as Victory for whoever starts it.
engine::Routine GameOverHelper::Defeat(std::shared_ptr<GameStatistics> gameStats, bool surrendered)
{
    RunDefeat(gameStats, surrendered);
    co_return;
}

void GameOverHelper::RunDefeat(const std::shared_ptr<GameStatistics>& gameStats, bool surrendered)
{
    PlayerSaveData& save = PlayerSaveData::Instance();
    // Quest and event progress from the battle is handed back for saving only if it was fought to
    // its end; surrendering skips this.
    if (!surrendered) {
        StoreTable(save.DailyQuest());
        StoreTable(save.GameEvent());
    }
    IGameOverScreens& screens = GameOverScreens();
    screens.SetGameStats(gameStats);
    screens.ShowGameOverStatsButton();
    const Map* map = LoadedMap();
    const std::shared_ptr<Stage> stage = map != nullptr ? map->CurrentStage : nullptr;
    // Without a map the mode falls back to story, so the hints and the retry button are treated as
    // for an ordinary stage.
    const GameMode mode = map != nullptr ? map->GameMode : GameMode::Story;
    if (stage) stage->InvokePreGameOverCallback(false, mode);
    if (mode == GameMode::Arena) {
        ArenaHeroesStandDown();
        screens.FadeOutBattleScreen();
        // A practice fight ends here, with no post, hints or retry button.
        if (ArenaPracticeMode()) {
            EndPracticeFight(false, surrendered);
            return;
        }
        // The post runs alongside the rest of this function: the hints are shown while the server
        // is still being asked, and ArenaPost leaves the battle later.
        if (ArenaFight()) {
            if (GameManager* game = GameManager::Instance()) {
                game->StartCoroutine(ArenaPost(false, {}, gameStats, stage ? ClaimTitle(*stage) : std::string()));
            }
        }
    }

    bool skills = false;
    if (GameDataManager* data = GameDataManager::Instance()) {
        if (const std::shared_ptr<TalentTreeData> talents = data->TalentTree()) {
            if (const std::shared_ptr<UserDataSaveData> user = UserRecord()) {
                skills = HasActiveAbilityChoice(*talents, *user);
            }
        }
    }
    screens.ShowHints(DrawHints(screens.HintButtons(), mode, skills, LiveGameGroup().GameOverMaxTips,
        VelkoCore::SeedRandom::Default()));
    screens.UpdateRetryButton(mode != GameMode::Arena, false);
    // Writes out the records marked earlier, including the daily quest and event tables, so it has
    // to follow them.
    save.SaveDirtyData();
    if (stage && gameStats) stage->InvokeGameOverCallback(false, mode, *gameStats);
}

// Unloads the battle and returns to the hub. With showWorldMap set, it also opens the screen that
// suits the mode just played; a pending visit to the inventory takes precedence over that.
void GameOverHelper::CleanGame(bool showWorldMap)
{
    const Map* map = LoadedMap();
    const bool hadMap = map != nullptr;
    // The mode is copied before the unload, after which the map pointer must not be followed.
    // hadMap keeps the one other fact needed from it.
    const GameMode mode = hadMap ? map->GameMode : GameMode::Story;
    if (LevelManager* levels = Levels()) levels->UnloadCurrentMap();
    if (GameManager* game = GameManager::Instance()) game->UnloadUnusedResources(true, true);
    IGameOverScreens& screens = GameOverScreens();
    // An automatic run hides the end screens and stays away from the hub.
    if (AutoBattle()) {
        screens.HideBattleEndScreens();
        return;
    }
    screens.ShowHub();
    if (screens.GoToManageInventory() || !showWorldMap || !hadMap) return;
    GameManager* game = GameManager::Instance();
    switch (mode) {
    case GameMode::Story:
    case GameMode::Event:
    case GameMode::Dimension: screens.PressQuestButton(); break;
    case GameMode::Dungeon: {
        screens.PressQuestButton();
        if (game != nullptr) {
            // The dungeon screen opens one frame after the quest button is pressed. The lambda
            // must stay free of captures: its closure is gone by the time the routine resumes, and
            // captured values would go with it.
            auto later = []() -> engine::Routine {
                co_yield nullptr;
                GameOverScreens().ShowDungeonScreen();
            };
            game->StartCoroutine(later());
        }
        break;
    }
    // Squad missions open their own screen a frame later, without going through the quest button.
    case GameMode::SquadDimension: {
        if (game != nullptr) {
            auto later = []() -> engine::Routine {
                co_yield nullptr;
                GameOverScreens().ShowSquadMission();
            };
            game->StartCoroutine(later());
        }
        break;
    }
    // The arena opens nothing here; ReturnToArena and EndPracticeFight choose the arena tab
    // themselves after calling CleanGame.
    case GameMode::Arena: break;
    }
}

}  // namespace Valdrenn
