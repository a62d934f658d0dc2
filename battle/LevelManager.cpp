#include "battle/LevelManager.h"

#include "items/RandomItemDrop.h"

#include <limits>
#include <optional>

namespace Valdrenn {

namespace {

// An inclusive draw of x..y; the exclusive bound never wraps.
std::int32_t InclusiveDraw(VelkoCore::IRandomizer& randomizer, glm::ivec2 range)
{
    if (range.y < range.x) {
        return randomizer.Next(range.x, range.x + 1);
    }
    if (range.y == std::numeric_limits<std::int32_t>::max()) {
        return randomizer.Next(range.x, range.y);
    }
    return randomizer.Next(range.x, range.y + 1);
}

}  // namespace

std::int32_t Map::RandomItemLevel(VelkoCore::IRandomizer& randomizer) const
{
    if (!CurrentStage) {
        return InclusiveDraw(randomizer, {1, 1});
    }
    std::optional<glm::ivec2> kept;
    // The middle in 64 bits, so two large ends never overflow.
    const auto middle = [](glm::ivec2 r) { return (static_cast<std::int64_t>(r.x) + r.y) / 2; };
    for (const auto& reward : CurrentStage->Rewards) {
        std::optional<glm::ivec2> range;
        if (auto* multi = dynamic_cast<MultiRandomItemDrop*>(reward.get())) {
            range = multi->GetItemLevelRange();
        } else if (auto* single = dynamic_cast<RandomItemDrop*>(reward.get())) {
            range = single->ItemLevelRange;
        }
        if (range && (!kept || middle(*range) > middle(*kept))) {
            kept = range;
        }
    }
    return InclusiveDraw(randomizer, kept.value_or(CurrentStage->ItemLevelRange));
}

void LevelManager::UnloadCurrentMap()
{
    WaveLoopRunning = false;
    CurrentMap.reset();
}

void LevelManager::CleanupWave()
{
    WaveLoopRunning = false;
}

}  // namespace Valdrenn
