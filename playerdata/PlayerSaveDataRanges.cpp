// The item-level ranges of the player's progress.
#include "playerdata/PlayerSaveData.h"

#include "app/GameDataManager.h"
#include "app/gamedata/GameDataRecords.h"
#include "app/gamedata/GameManagerData.h"
#include "playerdata/UserDataSaveData.h"

#include <cmath>

namespace Valdrenn {

namespace {

// a when v < a, else b when v > b, else v (no ordering of a and b assumed).
std::int32_t ClampTo(std::int32_t v, std::int32_t a, std::int32_t b)
{
    // The lower bound is tested first, so crossed bounds still give a result: ClampTo(5, 10, 3) is
    // 10 and ClampTo(12, 10, 3) is 3.
    return v < a ? a : (v > b ? b : v);
}

struct RangeConfig {
    std::int32_t maxItemLevel = 0;
    std::shared_ptr<AnimationCurve> highestItemLevelScale;
    LevelManagerData levels;
};

// Missing data leaves the defaults. With no manager or no Game group maxItemLevel stays 0, and the
// last clamp of both range methods then gives (0, 0).
RangeConfig Config()
{
    RangeConfig config;
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    if (!manager) {
        return config;
    }
    if (const std::shared_ptr<GameManagerData> data = manager->GameManager(); data && data->Game) {
        config.maxItemLevel = data->Game->MaxItemLevel;
        config.highestItemLevelScale = data->Game->HighestItemLevelScale;
    }
    if (const std::shared_ptr<LevelManagerData> levels = manager->LevelManager()) {
        // Only these four members are copied; a rule that needs another one must copy it here too.
        config.levels.ItemLevelMinRangeProgressionFactor = levels->ItemLevelMinRangeProgressionFactor;
        config.levels.ItemLevelMaxRangeProgressionFactor = levels->ItemLevelMaxRangeProgressionFactor;
        config.levels.ItemLevelMinRangeProgressionCap = levels->ItemLevelMinRangeProgressionCap;
        config.levels.ItemLevelMaxRangeProgressionCap = levels->ItemLevelMaxRangeProgressionCap;
    }
    return config;
}

// ⌊f·v⌋ in single precision, as the level rules state.
std::int32_t FloorTimes(float f, std::int32_t v)
{
    return static_cast<std::int32_t>(std::floor(f * static_cast<float>(v)));
}

}  // namespace

glm::ivec2 PlayerSaveData::GetItemLevelRangeFromProgression() const
{
    const RangeConfig config = Config();
    const std::shared_ptr<UserDataSaveData> user = UserRecord();
    std::int32_t p = user ? user->CurrentStageLevel : 0;
    // From stage 100 on the highest item level can raise p but not lower it: stage 120, highest
    // item level 150 and a curve value of 0.9 give 135, while a missing curve gives 0 and keeps
    // 120.
    if (user && p >= 100) {
        const float scale =
            config.highestItemLevelScale ? config.highestItemLevelScale->Evaluate(static_cast<float>(user->HighestItemLevel))
                                         : 0.0f;
        // Nearest integer, halves to even; a value that is not finite counts as 0.
        const float s = scale * static_cast<float>(user->HighestItemLevel);
        // The bounds keep the value inside the int32 range, as converting a larger float is
        // undefined.
        const auto scaled = std::isfinite(s) ? static_cast<std::int32_t>(std::nearbyint(std::clamp(s, -2.0e9f, 2.0e9f))) : 0;
        p = std::max(p, scaled);
    }
    const LevelManagerData& l = config.levels;
    // The minimum factor gives a level, and the cap limits its distance below p: p = 40, factor
    // 0.75 and cap (2, 8) give c = 30, a distance of 10 cut to 8, and lowest = 32.
    const std::int32_t c = std::max(1, FloorTimes(l.ItemLevelMinRangeProgressionFactor, p));
    const std::int32_t lowest =
        std::max(1, p - ClampTo(p - c, l.ItemLevelMinRangeProgressionCap.x, l.ItemLevelMinRangeProgressionCap.y));
    // Here the factor gives the distance itself: p = 40, factor 0.25 and cap (2, 8) give e = 10,
    // cut to 8, and highest = 48.
    const std::int32_t e = std::max(1, FloorTimes(l.ItemLevelMaxRangeProgressionFactor, p));
    const std::int32_t highest =
        std::max(1, p + ClampTo(e, l.ItemLevelMaxRangeProgressionCap.x, l.ItemLevelMaxRangeProgressionCap.y));
    return {ClampTo(lowest, 0, config.maxItemLevel), ClampTo(highest, 0, config.maxItemLevel)};
}

glm::ivec2 PlayerSaveData::GetItemLevelRangeWithUtilityBoost(glm::ivec2 range, std::optional<glm::vec2> boost)
{
    const RangeConfig config = Config();
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    // x scales the lower end, while y is a share added to the upper end without a step cap: (40,
    // 48) with boost (1.5, 0.25) gives 60 and 48 + 12 = 60.
    if (boost) {
        lowest = std::max(1, FloorTimes(boost->x, range.x));
        highest = std::max(1, static_cast<std::int32_t>(
                                  std::floor(boost->y * static_cast<float>(range.y) + static_cast<float>(range.y))));
    } else {
        // Without a boost the lower end stays and the upper one takes a capped step: 48 with
        // factor 0.25 and cap (2, 8) becomes 56.
        const LevelManagerData& l = config.levels;
        lowest = std::max(1, range.x);
        highest = std::max(1, range.y + ClampTo(std::max(1, FloorTimes(l.ItemLevelMaxRangeProgressionFactor, range.y)),
                                                l.ItemLevelMaxRangeProgressionCap.x,
                                                l.ItemLevelMaxRangeProgressionCap.y));
    }
    return {ClampTo(lowest, 0, config.maxItemLevel), ClampTo(highest, 0, config.maxItemLevel)};
}

}  // namespace Valdrenn
