// The dimension record's rules: the slot currency, the evaluated level, the
// modifier sets with their rolls and the playable stage.
#include "dimensions/DimensionData.h"

#include "app/GameDataManager.h"
#include "app/GameManager.h"
#include "app/SubsystemSeams.h"
#include "app/gamedata/GameDataRecords.h"
#include "dimensions/DimensionRecords.h"
#include "dimensions/DimensionScreens.h"
#include "dimensions/DimensionStage.h"
#include "dimensions/MapParameters.h"
#include "dimensions/parameters/StatsBoostDimensionParameter.h"
#include "framework/Seam.h"
#include "items/CurrencyKinds.h"
#include "platform/engine/Debug.h"

#include <boost/algorithm/string/predicate.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

VALDRENN_RECORD_TABLES(Valdrenn::DimensionData)

namespace Valdrenn {

namespace {

// Gives null without a running GameDataManager; the callers test for it and then keep the plain
// level and add no slot set.
std::shared_ptr<DimensionManagerData> DimensionDesignOfRecord()
{
    GameDataManager* manager = GameDataManager::RuntimeInstance();
    return manager != nullptr ? manager->DimensionManager() : nullptr;
}

// Level plus a float bonus rounded up, saturating at the int range (a NaN
// bonus adds nothing).
std::int32_t AddBonus(std::int32_t level, float bonus)
{
    // Works in double, which holds every int32 exactly, so the sum can pass the int range and be
    // compared before the cast; casting an out-of-range double is undefined. Level 10 with bonus
    // 2.1 gives 13, and with bonus -0.5 stays 10.
    const double up = std::ceil(static_cast<double>(bonus));
    if (std::isnan(up)) return level;
    const double sum = static_cast<double>(level) + up;
    if (sum >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (sum <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void IDimensionScreens::ShowDimensionPopupMenu(const DimensionData& dimension)
{
    (void)dimension;
    VelkoCore::SeamNotBuilt("IDimensionScreens::ShowDimensionPopupMenu", WaitsFor);
}

// The result keys the design's slot maps, so it carries the kind table's spelling of the name, not
// the stored one.
std::optional<std::string> DimensionData::SlotCurrencyKind() const
{
    if (DimensionSlotCurrencyName.empty()) return std::nullopt;
    for (const CurrencyKindInfo& kind : AllCurrencyKinds())
        if (boost::algorithm::iequals(kind.ClassName, DimensionSlotCurrencyName)) return std::string(kind.ClassName);
    return std::nullopt;
}

std::int32_t DimensionData::GetEvaluatedDimensionLevel(bool applyItemLevelMultiplier) const
{
    const std::optional<std::string> kind = SlotCurrencyKind();
    const std::shared_ptr<DimensionManagerData> design = DimensionDesignOfRecord();
    if (!kind || !design) return Level;
    const auto increase = design->DimensionSlotLevelIncrease.find(*kind);
    if (increase == design->DimensionSlotLevelIncrease.end()) return Level;
    // Rounding comes once, after both factors: with Level 20, an increase of 0.5 and a value of 5
    // the bonus is 2.5 and the result 23; an item multiplier of 2 makes it 5 and the result 25.
    float bonus = increase->second * static_cast<float>(DimensionSlotCurrencyValue);
    if (applyItemLevelMultiplier) bonus = bonus * design->DimensionLevelItemMultiplier;
    return AddBonus(Level, bonus);
}

std::vector<std::shared_ptr<MapParameters>> DimensionData::GetMapParameters() const
{
    std::vector<std::shared_ptr<Valdrenn::MapParameters>> sets;
    for (const VelkoMapParametersId& id : MapParameters)
        if (std::shared_ptr<Valdrenn::MapParameters> set = id.GetData(this)) sets.push_back(std::move(set));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const std::vector<float>* rolls = RewardRolls && i < RewardRolls->size() ? &(*RewardRolls)[i] : nullptr;
        auto& rewards = sets[i]->Rewards;
        for (std::size_t j = 0; j < rewards.size(); ++j) {
            if (!rewards[j]) continue;
            float roll = 0.5f;
            // A roll list shorter than the rewards lends its first roll to the rest: rolls 0.2 and
            // 0.8 on three rewards give 0.2, 0.8, 0.2. Without a list, or with an empty one, 0.5
            // stays.
            if (rolls != nullptr && !rolls->empty()) roll = j < rolls->size() ? (*rolls)[j] : (*rolls)[0];
            rewards[j]->RollValue = roll;
        }
    }
    const std::optional<std::string> kind = SlotCurrencyKind();
    const std::shared_ptr<DimensionManagerData> design = DimensionDesignOfRecord();
    if (kind && design) {
        const auto slot = design->DimensionSlotDimensionParameters.find(*kind);
        if (slot != design->DimensionSlotDimensionParameters.end() && !slot->second.empty()) {
            auto set = std::make_shared<Valdrenn::MapParameters>();
            for (const auto& parameter : slot->second) {
                if (!parameter) continue;
                // The parameter belongs to the shared design record, so the boost below goes on a
                // clone; scaling the original would compound with each call.
                std::shared_ptr<DimensionParameter> clone = parameter->Clone();
                if (!clone) continue;
                if (auto* stats = dynamic_cast<StatsBoostDimensionParameter*>(clone.get())) {
                    const float min = stats->BoostValue.MinValue;
                    // Grows linearly with the currency put in, and a value of 0 leaves it as
                    // designed: a minimum of 0.1 with value 3 becomes 0.4. MaxValue is untouched.
                    stats->BoostValue.MinValue = min + min * static_cast<float>(DimensionSlotCurrencyValue);
                }
                // The first clone made becomes the set's main parameter and later ones its
                // rewards, so the order of the design list matters.
                if (!set->MainParameter) set->MainParameter = std::move(clone);
                else set->Rewards.push_back(std::move(clone));
            }
            sets.push_back(std::move(set));
        }
    }
    return sets;
}

std::shared_ptr<DimensionStage> DimensionData::ToStage() const
{
    const std::shared_ptr<DimensionStage> design = DimensionStageId.GetData();
    if (!design) {
        engine::Debug::LogError(fmt::format(
            "Dimension stage {} does not exist; the dimension cannot be played.", DimensionStageId.DimensionStageId));
        return nullptr;
    }
    // Everything below is written to a clone, which keeps the design stage free of this run's
    // level, sets and callbacks. A clone that is no DimensionStage gives null with no log.
    auto stage = std::dynamic_pointer_cast<DimensionStage>(design->Clone());
    if (!stage) return nullptr;
    for (auto& set : GetMapParameters()) stage->MapParameters.push_back(std::move(set));
    stage->Level = GetEvaluatedDimensionLevel(false);
    stage->RollValue = RollValue;
    const std::shared_ptr<StageQuest> quest = stage->GetQuestObject();
    stage->Init(quest && quest->HasBoss());
    // The callback outlives this record (the active one may be replaced
    // before the battle ends): it keeps its own copy.
    auto record = std::make_shared<DimensionData>(*this);
    stage->GameOverCallbacks.push_back(
        [record](Stage&, bool victory, GameMode mode, const GameStatistics& stats) {
            GameManager* game = GameManager::Instance();
            if (game == nullptr) return;
            // IsTrial holds back only the Dimension mode; a squad result is submitted for a trial
            // record too, and other modes submit nothing.
            if (mode == GameMode::SquadDimension) game->SubmitSquadDimensionUpdate(record.get(), stats, victory);
            else if (mode == GameMode::Dimension && !record->IsTrial) game->SubmitDimensionUpdate(record.get(), stats, victory);
        });
    stage->AttributeType = AttributeType;
    // With no boss record, or one lacking spawn info, the stage keeps the BossSpawnInfo it already
    // has.
    if (const std::shared_ptr<DimensionBoss> boss = DimensionBossId.GetData(); boss && boss->SpawnInfo)
        stage->BossSpawnInfo = boss->SpawnInfo;
    stage->CompleteRewardList = GetRewards(false);
    return stage;
}

void DimensionData::ShowDimension() const { Subsystem<IDimensionScreens>().ShowDimensionPopupMenu(*this); }

}  // namespace Valdrenn
