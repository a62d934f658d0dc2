/*
 * Carries a dimension's modifiers through the life of a stage. Init folds the spawn modifiers into
 * the stage's spawn entries, and the stage hooks pass entry, each unit and completion on to the
 * modifiers. The hooks and Init all read the modifiers through GetAllParameters, which flattens
 * the stage's sets in order. Completion also empties the player's active dimension after a victory
 * on a dimension map, unless the wave is a trial.
 */
#include "dimensions/DimensionStage.h"

#include "battle/LevelManager.h"
#include "battle/Wave.h"
#include "combat/behaviour/TeamManager.h"
#include "combat/weapons/WeaponUnitBehavior.h"
#include "combat/records/UnitData.h"
#include "combat/units/Unit.h"
#include "dimensions/ActiveDimension.h"
#include "dimensions/UserDimensionSaveData.h"
#include "dimensions/parameters/SpawnInfoDimensionParameter.h"
#include "playerdata/PlayerSaveData.h"

#include <cmath>
#include <limits>

VALDRENN_RECORD_TABLES(Valdrenn::DimensionStage)

namespace Valdrenn {

VALDRENN_REGISTER_TYPE(DimensionStage, Stage);

namespace {

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// True when the two share at least one bit, so a combined `flag` does not need all its bits
// present.
bool Has(UnitType flags, UnitType flag) { return (static_cast<std::int32_t>(flags) & static_cast<std::int32_t>(flag)) != 0; }

}  // namespace

// Scales the roll to the int range: 0.5 gives 1073741824. A roll of 1 scales to one past the
// largest int and is held at that maximum.
std::int32_t DimensionStage::RandomSeed() const
{
    // Single precision on purpose: the seed must match the one the stored
    // roll has always produced.
    const float scaled = std::floor(RollValue * 2147483648.0f);
    if (std::isnan(scaled)) return 0;
    // As a float this bound rounds up to 2147483648, so anything below it fits an int and the
    // final cast is defined.
    if (scaled >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(scaled);
}

std::vector<std::shared_ptr<DimensionParameter>> DimensionStage::GetAllParameters() const
{
    std::vector<std::shared_ptr<DimensionParameter>> all;
    for (const auto& set : MapParameters) {
        if (!set) continue;
        for (auto& parameter : set->GetAllParameters(false)) all.push_back(std::move(parameter));
    }
    return all;
}

void DimensionStage::Init(bool hasBoss)
{
    Stage::Init(hasBoss);
    // The base Init runs on every call, but the spawn amounts may grow only once. Without the
    // flag, an entry of 3 to 5 with a modifier of 2 would become 5 to 7 and then 7 to 9 on a
    // second call.
    if (DidProcessedSpawnInfoParameters) return;
    DidProcessedSpawnInfoParameters = true;
    for (const auto& parameter : GetAllParameters()) {
        const auto* spawn = dynamic_cast<const SpawnInfoDimensionParameter*>(parameter.get());
        if (spawn == nullptr) continue;
        const std::int32_t n = spawn->SpawnAmount();
        bool matched = false;
        for (SpawnInfo& entry : SpawnInfos) {
            // Entries are matched by asset GUID, and only the first match grows.
            if (entry.UnitAssetReference.AssetGUID != spawn->UnitId.UnitGuid) continue;
            entry.Amount.x = SaturatingAdd(entry.Amount.x, n);
            entry.Amount.y = SaturatingAdd(entry.Amount.y, n);
            matched = true;
            break;
        }
        // The new entry has a fixed amount, both ends being n. It joins the list at once, so later
        // modifiers in this loop search it too.
        if (!matched) {
            SpawnInfo entry;
            entry.UnitAssetReference = spawn->UnitId.GetAssetReference().value_or(AssetReference{});
            entry.UnitId = spawn->UnitId;
            entry.Amount = glm::ivec2(n, n);
            SpawnInfos.push_back(std::move(entry));
        }
    }
}

std::shared_ptr<Stage> DimensionStage::Clone() const
{
    // The spawn entries are values, so the copy's amounts are its own: Init
    // on a played copy never grows the design data's entries.
    auto copy = std::make_shared<DimensionStage>(*this);
    copy->ForgetQuestObject();
    return copy;
}

void DimensionStage::StageEnterApply()
{
    for (const auto& parameter : GetAllParameters()) parameter->StageEnterApply();
}

void DimensionStage::ApplyParameterEffect(Unit& unit)
{
    // Clearing first keeps a repeated call from stacking the same modifiers. The unit is notified
    // only once its list is complete.
    unit.DimensionParams.clear();
    for (const auto& parameter : GetAllParameters()) HandleDimensionalParameterUnit(unit, parameter);
    unit.DimensionParamsInitialized();
}

void DimensionStage::HandleDimensionalParameterUnit(Unit& unit, const std::shared_ptr<DimensionParameter>& parameter)
{
    if (!parameter) return;
    TeamManager* teams = TeamManager::Instance();
    const std::shared_ptr<Team>& team = unit.Team();
    // Without a team manager or a team the unit is on neither side, and no modifier reaches it.
    const bool player = teams != nullptr && team && team == teams->PlayerTeam();
    const bool enemy = teams != nullptr && team && team == teams->EnemyTeam();
    const std::shared_ptr<UnitData> data = enemy ? unit.UnitData() : nullptr;
    const UnitType unitType = data ? data->UnitType : UnitType::None;
    const UnitType target = parameter->Target;
    if (Has(target, UnitType::Player) && player) parameter->ApplyParameterEffect(unit);
    if ((Has(target, UnitType::Enemy) || Has(target, UnitType::Boss) || Has(target, UnitType::Elite)) && enemy) {
        // Every bit of the unit's type must be in the target, so a type of Boss is not reached by
        // a target of Enemy alone. Elite is the exception below: Enemy covers it as well. A type
        // with no bits set passes.
        const bool inside = (static_cast<std::int32_t>(unitType) & ~static_cast<std::int32_t>(target)) == 0;
        if (inside || (unitType == UnitType::Elite && Has(target, UnitType::Enemy))) parameter->ApplyParameterEffect(unit);
    }
}

void DimensionStage::StageCompleteApply(bool victory)
{
    // Runs before the early returns, so the modifiers hear of defeats, trials and other game modes
    // too.
    for (const auto& parameter : GetAllParameters()) parameter->StageCompleteApply(victory);
    const LevelManager* levels = LevelManager::Instance();
    if (levels == nullptr) return;
    // A trial keeps its own run: the owned dimension is not touched.
    if (levels->CurrentWave && levels->CurrentWave->WaveType == WaveTypes::Trial) return;
    if (!victory || !levels->CurrentMap || levels->CurrentMap->GameMode != GameMode::Dimension) return;
    const std::shared_ptr<UserDimensionSaveData> record = CurrentDimensionSave();
    if (!record) return;
    // A new empty record replaces the pointer, so other holders of the finished dimension keep
    // theirs unchanged.
    record->ActiveDimension = std::make_shared<DimensionData>(DimensionData::Empty());
    // The player data is saved only when the changed record was stored.
    if (StoreDimensionSave(record)) PlayerSaveData::Instance().SaveDirtyData();
}

}  // namespace Valdrenn
