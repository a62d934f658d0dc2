// The reward screen's level-up queue: rewards of the levels reached,
// granted silently, then the level-up screen.
#include "rewards/ui/RewardMenuScreen.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/GameManager.h"
#include "app/gamedata/GameManagerData.h"
#include "framework/CoroutineExtensions.h"
#include "framework/VelkoTime.h"
#include "items/CurrencyKinds.h"
#include "items/GameHelper.h"
#include "items/IDropableExtensions.h"
#include "items/ItemData.h"
#include "online/AdNetwork.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Controls.h"
#include "platform/engine/ui/UIElements.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/PlayerTables.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardMenu.h"
#include "rewards/ui/RewardPanelEntry.h"
#include "rewards/RewardServices.h"
#include "battle/LevelManager.h"
#include "tutorials/TutorialManager.h"
#include "playerdata/LevelUnlock.h"
#include "ui/audio/MusicManager.h"
#include "ui/menus/ModalPopupMenu.h"
#include "ui/menus/UIManager.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include "rewards/ui/RewardScreenParts.h"
#include "screens/shop/summon/SummonFlow.h"


namespace Valdrenn {

namespace ui = engine::ui;
using engine::Ref;
using namespace RewardPanelParts;
using namespace RewardScreenParts;

// --------------------------------------------------------- level-up rewards

std::vector<std::int32_t>& RewardMenuScreen::QueuedLevelUpRewards() { return LevelUps().levels; }
// Both lists are returned by reference into the shared queue, so a caller's change reaches the
// runner.
std::vector<std::int32_t>& RewardMenuScreen::QueuedParagonLevelUpRewards() { return LevelUps().paragonLevels; }
bool RewardMenuScreen::HandlingLevelUp() { return LevelUps().handling; }
// True while a runner exists, from before its first wait until it finds both lists empty or the
// queue is reset.
bool RewardMenuScreen::LevelUpQueueActive() { return LevelUps().active; }

// The runner is stopped first, because the assignment discards its handle and the routine would
// otherwise go on working with the fresh queue. Afterwards active is false, so the next call can
// become the runner.
void RewardMenuScreen::ResetLevelUpQueue()
{
    LevelUpQueue& queue = LevelUps();
    engine::Routines::Stop(queue.runner);
    queue = LevelUpQueue{};
}

void RewardMenuScreen::StartShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps)
{
    if (levelUps.empty() && paragonLevelUps.empty()) {
        return;
    }
    // Read before the start, because the new routine may set the flag itself as soon as it runs.
    const bool wasActive = LevelUps().active;
    engine::Coroutine handle = StartOnGameManager(ShowLevelUpReward(std::move(levelUps), std::move(paragonLevelUps)));
    // Only the call that became the runner stores its handle. A later call merely adds its levels
    // and ends, and storing its handle would lose the one ResetLevelUpQueue has to stop.
    if (!wasActive && handle.running()) {
        LevelUps().runner = handle;
    }
}

// Normal levels take precedence when both lists have entries. The range spans the lowest and
// highest level in whatever order they came: {7} gives "Level 7" and {4, 6, 5} gives "Level 4-6".
std::string RewardMenuScreen::LevelUpTitle(const std::vector<std::int32_t>& levels, const std::vector<std::int32_t>& paragonLevels)
{
    auto range = [](const std::vector<std::int32_t>& list, const char* one, const char* many) {
        // Both results are dereferenced, so the list must not be empty; the two callers test that
        // first.
        const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
        return list.size() == 1 ? engine::StringFormat(one, *lo) : engine::StringFormat(many, *lo, *hi);
    };
    if (!levels.empty()) {
        return range(levels, "Level {0}", "Level {0}-{1}");
    }
    if (!paragonLevels.empty()) {
        return range(paragonLevels, "Slayer Level {0}", "Slayer Level {0}-{1}");
    }
    return "Level Up";
}

// Every call adds its levels, but only one stays as the runner. For each batch the runner grants
// the rewards, waits until the player is free and then shows the level-up screen, so rewards are
// granted even while the screen has to wait.
engine::Routine RewardMenuScreen::ShowLevelUpReward(std::vector<std::int32_t> levelUps, std::vector<std::int32_t> paragonLevelUps)
{
    LevelUpQueue& queue = LevelUps();
    queue.levels.insert(queue.levels.end(), levelUps.begin(), levelUps.end());
    queue.paragonLevels.insert(queue.paragonLevels.end(), paragonLevelUps.begin(), paragonLevelUps.end());
    queue.handling = true;
    if (queue.active) {
        co_return;
    }
    // The runner role is taken before the wait, so a second call made
    // while this one waits only adds to the queues.
    queue.active = true;
    // The claim queue runs while a grant is on the reward screen or about to
    // be (its experience is processed before the screen opens).
    co_yield engine::WaitUntil([] {
        return PlayerSaveData::Instance().DataLoaded() && !IsScreenOpen() && !RewardMenu::QueueRunning();
    });
    // Set by the claim's callbacks, which may outlive the routine. The routine
    // holds it at its own scope and the waits read it through a plain
    // pointer: a copy held in a block that spans a wait inside this loop
    // was released a second time when the routine ended (g++ 12).
    std::shared_ptr<bool> claimDone;
    // Levels can be added during the waits below, so the lists are tested again after each batch.
    for (;;) {
        LevelUpQueue& live = LevelUps();
        if (live.levels.empty() && live.paragonLevels.empty()) {
            // There is no wait between the test for empty lists and clearing the flags, so a later
            // call finds no runner and takes the role itself.
            live.active = false;
            live.handling = false;
            co_return;
        }
        // Copied because the shared lists are cleared before the waits, while the batch's levels
        // are still needed for the title, the talents and the level range. Levels that arrive
        // later form the next batch.
        const std::vector<std::int32_t> levels = live.levels;
        const std::vector<std::int32_t> paragonLevels = live.paragonLevels;
        const GameManagerData::GameGroup& game = LiveGameGroup();
        auto merged = [](const std::map<std::int32_t, std::vector<std::shared_ptr<IDropable>>>& table,
                          const std::vector<std::int32_t>& reached) {
            DropList all;
            for (std::int32_t level : reached) {
                // find adds nothing for a level without rewards and leaves the table as it is. A
                // level that is listed twice contributes its rewards twice.
                if (const auto it = table.find(level); it != table.end()) {
                    all.insert(all.end(), it->second.begin(), it->second.end());
                }
            }
            return IDropableExtensions::MergeObjectsTogether(all, true);
        };
        DropList rewards = merged(game.LevelUpRewards, levels);
        live.levels.clear();
        const DropList paragonRewards = merged(game.ParagonLevelUpRewards, paragonLevels);
        // The two groups are merged separately and then joined, so the same kind of drop can
        // appear once from each.
        rewards.insert(rewards.end(), paragonRewards.begin(), paragonRewards.end());
        live.paragonLevels.clear();
        // A batch without rewards starts no claim and has nothing to wait for, but it still gets
        // its level-up screen.
        if (!rewards.empty()) {
            RewardClaimSettings settings;
            settings.Title = LevelUpTitle(levels, paragonLevels);
            settings.ClaimType = RewardClaimSettings::RewardClaimType::Silent;
            settings.Randomizer = SharedSeedRandom();
            claimDone = std::make_shared<bool>(false);
            // Both callbacks set the same flag, so the wait below ends whichever of them runs.
            RewardMenu::TryClaimReward(settings, rewards, [done = claimDone] { *done = true; },
                                       [done = claimDone] { *done = true; });
        }
        if (claimDone) {
            co_yield engine::WaitUntil([done = claimDone.get()] { return *done; });
            // Released only after the wait, which reads the flag through a plain pointer. Clearing
            // it also lets a later batch without rewards skip the wait.
            claimDone.reset();
        }
        if (GameDataManager* data = GameDataManager::RuntimeInstance()) {
            if (const std::shared_ptr<TalentTreeData> tree = data->TalentTree()) {
                // Added after the claim, so these unlocks are listed on the level-up screen
                // without being part of the grant.
                const DropList unlocked = tree->GetAbilitiesAndRunes(levels, paragonLevels);
                rewards.insert(rewards.end(), unlocked.begin(), unlocked.end());
            }
        }
        // All three must be false at the same check, so the end of a battle is not enough while a
        // tutorial is running.
        co_yield engine::WaitUntil(
            [] { return !TutorialRunning() && !BattleRunning() && !SummonFlow::IsSummoning(); });
        // The range starts one below the lowest level reached, the level the player came from: {5,
        // 6, 7} gives 4 to 7. With paragon levels alone it is -1 to 0.
        const std::int32_t fromLevel = (levels.empty() ? 0 : *std::min_element(levels.begin(), levels.end())) - 1;
        const std::int32_t toLevel = levels.empty() ? 0 : *std::max_element(levels.begin(), levels.end());
        // The first argument is true as soon as the batch holds a paragon level, even when normal
        // levels are in it too.
        Subsystem<IRewardServices>().ShowLevelUpMenu(!paragonLevels.empty(), fromLevel, toLevel, rewards);
    }
}

}  // namespace Valdrenn
