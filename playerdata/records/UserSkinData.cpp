// The type tables of the records in UserSkinData.h, and the skin levels.
#include "playerdata/records/UserSkinData.h"

#include "app/records/AnimationCurve.h"
#include "framework/Seam.h"
#include "app/records/AnimationCurve.h"
#include "playerdata/PlayerDataHooks.h"

#include <cmath>

namespace Valdrenn {

namespace {

// Asks the hook for the curve on each call. The result can be null either because the hook is
// unset or because the hook itself returned null, so callers test it before use.
std::shared_ptr<const AnimationCurve> SkinCurve()
{
    const auto& curve = PlayerDataHooks::Current().SkinExperienceCurve;
    if (!curve) {
        VelkoCore::SeamNotBuilt("PlayerDataHooks::SkinExperienceCurve", "the shop screens (the skin design)");
        return nullptr;
    }
    return curve();
}

bool IsColour(UnitAttributeType attribute)
{
    return attribute == UnitAttributeType::Red || attribute == UnitAttributeType::Green
        || attribute == UnitAttributeType::Blue;
}

}  // namespace

std::int32_t UserSkinData::GetMaxLevel()
{
    const std::shared_ptr<const AnimationCurve> curve = SkinCurve();
    // The last key stands for the highest level only if it exists and has a finite time;
    // converting NaN or infinity to an integer is undefined in C++.
    if (!curve || curve->keys.empty() || !std::isfinite(curve->keys.back().time)) {
        return 0;
    }
    return static_cast<std::int32_t>(curve->keys.back().time);  // truncated
}

std::int32_t UserSkinData::GetRequiredExperience(std::int32_t level)
{
    const std::shared_ptr<const AnimationCurve> curve = SkinCurve();
    if (!curve) {
        return 0;
    }
    // The curve is read at the level itself, so a value of 149.9 asks for 149 experience.
    const float value = curve->Evaluate(static_cast<float>(level));
    return std::isfinite(value) ? static_cast<std::int32_t>(value) : 0;  // truncated
}

std::int32_t UserSkinData::GetCurrentExperience(UnitAttributeType attribute, std::int32_t& level) const
{
    level = 0;
    if (attribute != SelectedAttribute) {
        return 0;
    }
    std::int32_t xp = SkinExperience;
    const std::int32_t maxLevel = GetMaxLevel();
    // Pays for one level at a time out of the total. With needs of 100 and 150, a maximum level of
    // 2 and 300 experience, level ends at 2 and 50 is returned. Without a curve maxLevel is 0, so
    // the whole experience comes back at level 0.
    while (level < maxLevel) {
        const std::int32_t need = GetRequiredExperience(level + 1);
        if (xp < need) {
            break;
        }
        ++level;
        xp -= need;
    }
    return xp;
}

std::int32_t UserSkinData::GetLevel(std::optional<UnitAttributeType> attribute) const
{
    const UnitAttributeType asked = attribute.value_or(SelectedAttribute);
    // Tested before the selection, so None and Neutral give 1 even when they are the selected
    // attribute.
    if (!IsColour(asked)) {
        return 1;
    }
    if (asked != SelectedAttribute) {
        return 0;
    }
    std::int32_t level = 0;
    GetCurrentExperience(asked, level);
    return level;
}

bool UserSkinData::CanUpgrade(UnitAttributeType attribute, std::int32_t maxUpgrades) const
{
    if (attribute == UnitAttributeType::None || attribute == UnitAttributeType::Neutral) {
        return false;
    }
    // GetLevel gives 0 for a colour that is not selected, so only the selected colour can block
    // the others. Red selected at level 2 blocks Green, while Red selected at level 0 does not.
    if (IsColour(attribute)) {
        for (const UnitAttributeType other : {UnitAttributeType::Red, UnitAttributeType::Green, UnitAttributeType::Blue}) {
            if (other != attribute && GetLevel(other) != 0) {
                return false;
            }
        }
    }
    return GetLevel(attribute) < maxUpgrades;
}

}  // namespace Valdrenn

VALDRENN_RECORD_TABLES(Valdrenn::UserSkinData, Valdrenn::UserPetData)
