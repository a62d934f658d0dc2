// The claim road's experience: the stage's player experience of a battle's
// grant, and gains while the reward screen is open.
#include "rewards/RewardClaimRoad.h"

#include "battle/LevelManager.h"
#include "battle/Map.h"
#include "progression/stages/Stage.h"
#include "items/DropKinds.h"
#include "platform/engine/Debug.h"
#include "platform/system/NumberFormat.h"
#include "playerdata/LiveGameGroup.h"
#include "playerdata/PlayerSaveData.h"
#include "playerdata/UserDataSaveData.h"
#include "rewards/RewardServices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Valdrenn {

namespace {

using namespace RewardClaimRoad;

// Whether the player may still gain levels (or paragon levels).
bool CanStillLevel(const UserDataSaveData& user)
{
    const GameManagerData::GameGroup& game = LiveGameGroup();
    // Paragon levels count only at exactly the maximum level. With a maximum of 100, level 99
    // passes whatever the paragon level, and level 100 passes while paragon is below its own cap.
    return user.Level < game.MaxLevel || (user.Level == game.MaxLevel && user.ParagonLevel < game.MaxParagonLevel);
}

}  // namespace

// Does nothing unless the option is set and a map with a stage is running outside the Arena. It
// only appends an XpDrop to the list; the experience itself is added when that drop is claimed.
void RewardClaimRoad::AddStageExperience(const RewardClaimSettings& settings, DropList& output)
{
    if (!settings.AddStageExperience) {
        return;
    }
    LevelManager* level = LevelManager::Instance();
    const Map* map = level ? level->CurrentMap.get() : nullptr;
    if (!map || !map->CurrentStage || map->GameMode == GameMode::Arena) {
        return;
    }
    const std::shared_ptr<UserDataSaveData> user = Save().UserRecord();
    if (!user) {
        return;
    }
    std::int32_t penalty = 0;
    const std::int32_t gain = RewardMenu::StageExperienceGain(user->CurrentStageLevel, user->HighestItemLevel,
        map->CurrentStage->Level, LiveGameGroup().XpPenaltyFactor, &penalty);
    // Logged before the level cap is tested, so a player at the cap still sees a gain here that is
    // not granted.
    engine::Debug::Log(engine::StringFormat("XP Gain: {0} (current: {1}, stage: {2}, penalty: {3})", gain, user->Level,
        map->CurrentStage->Level, penalty));
    if (gain > 0 && CanStillLevel(*user)) {
        auto xp = std::make_shared<XpDrop>();
        xp->Amount = gain;
        xp->Type = XpDrop::XpDropType::Fixed;
        output.push_back(std::move(xp));
    }
}

// Below stage level 100 the player's stage level sets the base, from 100 on the highest item level
// does. Stage level 50 on a level 40 stage: base 150, penalty 50, gain 100. A stage above the
// player's level makes the penalty negative and so raises the gain.
std::int32_t RewardMenu::StageExperienceGain(std::int32_t currentStageLevel, std::int32_t highestItemLevel,
    std::int32_t stageLevel, float penaltyFactor, std::int32_t* penaltyOut)
{
    const std::int64_t s = currentStageLevel;
    const std::int64_t h = highestItemLevel;
    const std::int64_t p = stageLevel;
    const std::int64_t l = s < 100 ? s : h;
    const std::int64_t base = (l * 10) / 5 + 50;
    std::int64_t penalty = 0;
    if (s < 100) {
        // The integer division comes first on purpose of the result: a base of 98 gives 0 and no
        // penalty, 150 and 199 both count as 1.
        penalty = (base / 100) * 5 * (s - p);
    } else if (h != 0) {
        // f = base / H × factor as a real number, rounded up; a non-finite
        // result (an unbounded factor) gives no penalty.
        const double f = std::ceil(static_cast<double>(base) / static_cast<double>(h) * penaltyFactor);
        if (std::isfinite(f)) {
            // Item level 200, stage 179, factor 1: base 450, f = ceil(2.25) = 3, raw 63, rounded
            // up to 65, gain 385.
            const double raw = f * static_cast<double>(h - p);
            const double rounded = std::ceil(raw / 5.0) * 5.0;  // the smallest multiple of 5 not below it
            // Converting a double outside the 64-bit range to an integer is undefined, so the
            // value is bounded before the cast.
            constexpr double limit = 1e15;
            penalty = static_cast<std::int64_t>(std::clamp(rounded, -limit, limit));
        }
    }
    const std::int64_t gain = std::clamp<std::int64_t>(base - penalty, 0, std::numeric_limits<std::int32_t>::max());
    if (penaltyOut) {
        *penaltyOut = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(penalty, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    return static_cast<std::int32_t>(gain);
}

void RewardMenu::AddExperience(std::int32_t xpGain, const RewardClaimSettings& settings)
{
    const std::shared_ptr<UserDataSaveData> user = RewardClaimRoad::Save().UserRecord();
    if (!user) {
        return;
    }
    // Copied before the save data adds the gain, because the screen animates from the old values.
    const std::int32_t level = user->Level;
    const std::int32_t paragon = user->ParagonLevel;
    const std::int32_t xp = user->Xp;
    std::int32_t gain = xpGain;
    RewardClaimRoad::Save().AddExperience(gain, settings);
    Subsystem<IRewardScreen>().AnimateExperience(level, paragon, xp, gain);
}

}  // namespace Valdrenn
